// The document tag's cocoons and its post-processing of an import: validation, the repair
// recipe, the healing of the bodies that assemblies refer to, single-vertex bodies made free
// vertices; and the building of assembly entities.
#include "tplgy/tv_doctag.h"

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROString.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROConversionSummaryEvent.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_assemblytag.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_assembly.h"
#include "util/tv_formation.h"
#include "util/tv_morph.h"
#include "util/tv_part.h"
#include "util/tv_pt3.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/BODY.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_check.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/attrib_notify.h"
#include "xkern2k/QIROBRepExporter.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// The names whose value the new free vertex takes from its old vertex rather than the body.
const char* const kVertexWins[] = {"ATTRIB_XTORV_NAME", "ATTRIB_XTORV_ID", "ATTRIB_XTORV_LAYER", "ATTRIB_XTORV_SHOW",
                                   "ATTRIB_XTORV_ALIAS"};

// A successful search may still find nothing, so both the outcome and the pointer are tested.
bool carries(ENTITY* e, const char* name) {
  ATTRIB_GEN_NAME* found = nullptr;
  return api_find_named_attribute(e, name, found).ok() && found != nullptr;
}

QIROIdentifier identifierOf(ENTITY* e, int brepType, const char* typeName) {
  return QIROIdentifier(e, brepType, nullptr, typeName, QIROIdentifierCastHandle());
}

// A new free vertex at the position, or null when the kernel block fails.
VERTEX* freeVertexAt(const VELposition& at) {
  // Declared before the API block because it is needed after it. The block's result, not this
  // pointer, decides whether the vertex is returned.
  VERTEX* made = nullptr;
  API_BEGIN
    APOINT* point = new APOINT(at);
    if (point == nullptr) sys_error(veltorv::out_of_memory_error());
    made = new VERTEX(point);
    if (made == nullptr) sys_error(veltorv::out_of_memory_error());
  API_END
  return result.ok() ? made : nullptr;
}

}  // namespace

Tv_CocoonTag* Tv_DocumentTag::createCocoon() { return new Tv_CocoonTag(); }

QIRODynamicArray<Tv_BodyTag*> Tv_DocumentTag::extractSolids(Tv_CocoonTagHandle cocoon) {
  if (!cocoon.IsValid()) return {};
  return cocoon->getBodies();
}

VELIResult Tv_DocumentTag::Validate() {
  const QIRODynamicArray<Tv_BodyTag*> solids = solids_;
  const int total = solids.size();
  int faulty = 0;
  for (Tv_BodyTag* solid : solids) {
    // A slot emptied by RemoveBody counts as faulty. Of 5 solids with one null and one with
    // findings, the summary reports 5 in total and 3 sound.
    if (solid == nullptr) {
      ++faulty;
      continue;
    }
    ENTITY_LIST found;
    const outcome checked = api_check_entity(asEntity<ENTITY>(solid), &found);
    Gk_ErrMgr::checkAbort();
    if (!checked.ok()) Gk_ErrMgr::doAssert("tv_doctag", __LINE__);
    if (found.iteration_count() > 0) ++faulty;
  }
  QIROConversionSummaryEvent::Fire(total, total - faulty, QIROString("XTorv"));
  return 0;
}

// The order matters: validation sees the bodies before any repair, the solids are healed before
// the bodies of the assemblies, and the vertex bodies are replaced last.
VELIResult Tv_DocumentTag::PostProcess() {
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CheckBody)) Validate();
  Tv_CocoonTag cocoon;
  cocoon.appendBodies(solids_);
  // Fired twice, here as the start of the stage and again after SetFinished at the end.
  QIROConversionStageEvent stage(QIROString("ToTorvRepair"), solids_.size(), 0.4, true);
  stage.Fire();
  bool solidsHealed = false;
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::HealBody)) {
    // Stays null when the flag was given through SetAssemblyContext, so the base document is not
    // asked at all in that case.
    const QIROConverter* context =
        assemblyContextSet_ || baseDoc_ == nullptr ? nullptr : baseDoc_->GetTranslationContext();
    const bool assemblyContext =
        assemblyContextSet_ ? assemblyContext_ : context != nullptr && context->GetAssemblyContext();
    // Healing is put off only when both hold: the translation runs for an assembly and the option
    // asks for healing after the complete translation. solidsHealed records which way it went for
    // the assembly step below.
    if (!assemblyContext || !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::HealAssemBodiesAfterCompleteTranslation)) {
      cocoon.postProcessHeal();
      solidsHealed = true;
    }
  }
  // Must be read back before setBodies below gives the cocoon other contents. Healing may have
  // changed the list, and the comparison with the referred bodies needs the present one.
  solids_ = cocoon.getBodies();
  if (!assemblies_.isEmpty()) {
    QIRODynamicArray<Tv_BodyTag*> referred;
    for (Tv_AssemblyTag* assembly : assemblies_) {
      if (assembly != nullptr) assembly->fetchReferredBodies(referred);
    }
    // A part without body gives null, and a body healed as a solid already is not healed again.
    QIRODynamicArray<Tv_BodyTag*> toHeal;
    // With healed solids {A, B} and referred bodies A, C and null, only C is healed here. Had the
    // solids not been healed, it would be A and C.
    for (Tv_BodyTag* body : referred) {
      bool isHealedSolid = false;
      if (solidsHealed) {
        for (Tv_BodyTag* solid : solids_) isHealedSolid = isHealedSolid || solid == body;
      }
      if (body != nullptr && !isHealedSolid) toHeal.append(body);
    }
    // The cocoon is used again for these bodies. They belong to the assemblies, so they are not
    // added to solids_ afterwards.
    cocoon.setBodies(toHeal);
    API_BEGIN
      cocoon.postProcessHeal();
    API_END
  }
  // Comes after both healing passes because it puts vertices into solids_, and those are no
  // bodies.
  MakeAcornBodies();
  stage.SetFinished();
  stage.Fire();
  return 0;
}

VELIResult Tv_DocumentTag::MakeAcornBodies() {
  if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::OutputAcornBodyAsVERTEX)) return 0;
  // Point sets are left as bodies only when the option has a name and is switched off.
  const bool keepPointSets =
      Tv_OptionDoc::PsetToPolyline != nullptr && !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::PsetToPolyline);
  QIRODynamicArray<VERTEX*> made;
  int i = 0;
  // The index advances only past entries that stay, since removeAt moves the next one into the
  // same place. From {A, P, B} with P a single-vertex body, P goes at index 1, B is looked at
  // there next, and the list ends as {A, B, new vertex}.
  while (i < solids_.size()) {
    Tv_BodyTag* body = solids_[i];
    if (body == nullptr || !body->isVertexBody()) {
      ++i;
      continue;
    }
    BODY* kernelBody = asEntity<BODY>(body);
    if (keepPointSets && (carries(kernelBody, "PSET") || carries(kernelBody, "MDI"))) {
      ++i;
      continue;
    }
    Tv_VertexTag* dot = body->getDotVertexAt(0);
    VERTEX* oldVertex = asEntity<VERTEX>(dot);
    VERTEX* vertex = dot != nullptr ? freeVertexAt(Tv_Pt3(dot->getPoint())) : nullptr;
    // If there is no dot vertex or the new one cannot be made, the body stays in the list
    // unchanged.
    if (vertex == nullptr) {
      ++i;
      continue;
    }
    // Attributes are gathered in two steps, first from the old vertex, then from the body. What
    // the vertex must keep is therefore taken off the body in between, so that the second copy
    // cannot bring a rival value. A listed name that the vertex lacks still comes from the body.
    copy_attrib(oldVertex, vertex);
    for (const char* name : kVertexWins) {
      if (carries(vertex, name)) api_remove_generic_named_attribute(kernelBody, name);
    }
    // The same rule for the colour: the body's is unhooked only if the vertex has one of its own.
    if (find_attrib(vertex, ATTRIB_RGB_TYPE) != nullptr) {
      if (ATTRIB* colour = find_attrib(kernelBody, ATTRIB_RGB_TYPE)) colour->unhook();
    }
    copy_attrib(kernelBody, vertex);
    const QIROIdentifier newId = identifierOf(vertex, QIROBRepExporter::QIROBRepTypeVertex, "VERTEX");
    // Both the old vertex and the old body are reported as having become the new vertex, so that a
    // listener can follow either of them.
    QIROEndTranslateEntityEvent::Fire(0, identifierOf(oldVertex, QIROBRepExporter::QIROBRepTypeVertex, "VERTEX"),
                                      newId);
    QIROEndTranslateEntityEvent::Fire(0, identifierOf(kernelBody, QIROBRepExporter::QIROBRepTypeBody, "BODY"), newId);
    solids_.removeAt(i);
    made.append(vertex);
    // The body is only set aside, not deleted: the identifiers just fired refer to it and its
    // vertex. Clear deletes it later.
    replacedBodies_.add(kernelBody);
  }
  const bool convertOldIges = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferOldIgesHuskAsAttribs);
  // Appended only now, because the loop above tests the list's size on each round and would
  // otherwise reach the new vertices and treat them as bodies.
  for (VERTEX* vertex : made) {
    if (convertOldIges) QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(reinterpret_cast<BODY*>(vertex));
    solids_.append(asTag<Tv_BodyTag>(vertex));
  }
  return 0;
}

Tv_AssemblyTag* Tv_DocumentTag::createAssembly(const QIROMorph3D& assemblyTransform,
                                               QIRODynamicArray<QIROMorph3D> partTransforms,
                                               QIRODynamicArray<QIRODynamicArray<Tv_BodyTag*>> partBodies,
                                               QIRODynamicArray<QIROMorph3D> subAssemblyTransforms,
                                               QIRODynamicArray<Tv_AssemblyTag*> subAssemblies) {
  // Every group of bodies and every sub-assembly needs its transform: a shorter array would be
  // read past its end.
  if (partTransforms.size() < partBodies.size() || subAssemblyTransforms.size() < subAssemblies.size()) {
    Gk_ErrMgr::checkAbort();
    Gk_ErrMgr::doAssert("tv_doctag", __LINE__);
    return nullptr;
  }
  TV_ASSEMBLY* assembly = nullptr;
  API_BEGIN
    EE_LIST* parts = new EE_LIST(1);
    for (int i = 0; i < partBodies.size(); ++i) {
      const VELtransf placement = Tv_Morph(partTransforms[i]);
      for (Tv_BodyTag* body : partBodies[i]) {
        if (body != nullptr) parts->add(new TV_PART(asEntity<BODY>(body), placement));
      }
    }
    EE_LIST* formations = new EE_LIST(1);
    for (int k = 0; k < subAssemblies.size(); ++k) {
      const VELtransf placement = Tv_Morph(subAssemblyTransforms[k]);
      // A null sub-assembly is passed over, but its index is still used up, so the ones after it
      // keep their own transforms.
      if (subAssemblies[k] != nullptr) {
        formations->add(new TV_FORMATION(asEntity<TV_ASSEMBLY>(subAssemblies[k]), placement));
      }
    }
    assembly = new TV_ASSEMBLY(parts, formations, Tv_Morph(assemblyTransform));
  API_END
  Gk_ErrMgr::checkAbort();
  if (!result.ok()) {
    Gk_ErrMgr::doAssert("tv_doctag", __LINE__);
    // The pointer may have been set inside the failed block, so it is dropped rather than
    // returned.
    assembly = nullptr;
  }
  return asTag<Tv_AssemblyTag>(assembly);
}
