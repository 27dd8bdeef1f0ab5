// The healing sequence of a body from a STEP source: small edges, the standard repair, tolerant
// vertices and edge splits, spline faces cut at their breaks, parameter curves, face loops,
// duplicate vertices, loop repair of trimmed bodies, faulty wires exploded and touching shells
// separated.
#include "qirobase/Gk_Def.h"
#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROString.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROStepTorvHealer.h"
#include "util/QIROTorvLoopRepair.h"
#include "util/QIROtvrepairutils.h"
#include "util/tv_edgeutl.h"
#include "util/tv_fixpcurve.h"
#include "util/tv_kernelblock.h"
#include "util/tv_vertexutil.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/api_topology.h"
#include "veltorv/surface.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// An option that is there and reads false.
bool presentAndOff(const QIROOption* option) {
  return option != nullptr && !QIROOptionUtils::GetBoolValue(option);
}

// A body of wires only: a body that also has faces is not exploded (the explosion deletes the
// body it replaces, which would take the faces with it).
bool isWire(BODY* body) {
  if (!asTag<Tv_BodyTag>(body)->isWireBody()) return false;
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  return faces.iteration_count() == 0;
}

// Parameter curves where the face's surface needs them: a plain coedge on an analytic surface
// goes without (the kernel computes its place), a tolerant one keeps one; every coedge of a spline
// face has one.
void settleParameterCurves(Tv_FaceTag* face) {
  if (face->getSurface() == nullptr) return;
  const FACE* kernelFace = asEntity<FACE>(face);
  if (kernelFace->geometry() == nullptr) return;
  const surface& sf = kernelFace->geometry()->equation();
  const bool spline = sf.type() == spline_type_number;
  for (Tv_CoedgeTag* tag : face->getCoedges()) {
    COEDGE* coedge = asEntity<COEDGE>(tag);
    if (coedge == nullptr) continue;
    if (spline || is_TCOEDGE(coedge)) {
      if (coedge->geometry() == nullptr) Tv_FixPCurve::addPCurve(coedge);
    } else {
      coedge->set_geometry(nullptr, true);
    }
  }
}

}  // namespace

int QIROStepTorvHealer::xisostd_heal_body(Tv_BodyTag* body, QIRODynamicArray<Tv_BodyTag*>& out, bool /*flag*/) {
  if (body == nullptr) return 0;
  BODY* kernelBody = asEntity<BODY>(body);
  const bool skipExact = !(Tv_OptionDoc::SplitAllNonG1ContinuousFaces != nullptr &&
                           QIROOptionUtils::GetBoolValue(Tv_OptionDoc::SplitAllNonG1ContinuousFaces));

  Tv_PostProcessUtil util(body);
  util.removeSmallEdges(Gk_Def::FuzzPos * 10.0, false);
  body->doStandardRepair();
  util.removeSmallTolerantEdges(true);
  makeVertTolIfReqd(kernelBody, true);
  splitG1DiscFaces(body, skipExact);

  const int faces = body->getNumberOfFaces();
  for (int i = 0; i < faces; ++i) {
    Tv_FaceTag* face = body->getFaceAt(i);
    if (face != nullptr) settleParameterCurves(face);
  }

  xtorv2k::detail::inApiBlock([&] { tv_repair_face_loops(kernelBody); });
  Tv_VertexUtil(kernelBody).remDuplVerticesByChangeVertGeom();

  if (body->isTrimBody()) {
    QIROTorvLoopRepair repair(body);
    repair.repair();
    QIRODynamicArray<Tv_BodyTag*> made = repair.getNewBodies();
    made.append(body);
    for (int i = 0; i < made.size(); ++i) out.append(made[i]);
  }

  const bool keepWires =
      presentAndOff(QIROInternalOptionManager::GetOption(QIROString(QIROOptionName::XIsoStd_Import_Explode_Class2Wires))) ||
      presentAndOff(QIROInternalOptionManager::GetOption(QIROString(QIROOptionName::XIsoStd_Import_Explode_Class3Wires)));

  xtorv2k::detail::inApiBlock([&] {
    if (keepWires || !isWire(kernelBody)) return;
    ENTITY_LIST exploded;
    Tv_PostProcessUtil(body).ExplodeFaultyWireBody(exploded);
    for (int i = 0; i < exploded.count(); ++i) {
      if (exploded[i] != nullptr) out.append(asTag<Tv_BodyTag>(static_cast<BODY*>(exploded[i])));
    }
  });

  if (out.size() == 0 && kernelBody->lump() != nullptr) out.append(body);

  ENTITY_LIST bodies, separated;
  for (int i = 0; i < out.size(); ++i) {
    BODY* b = asEntity<BODY>(out[i]);
    if (b != nullptr && !(keepWires && isWire(b))) bodies.add(b);
  }
  QIROTvRepairUtils::tv_separate_shells(bodies, separated);
  for (int i = 0; i < separated.count(); ++i) {
    if (separated[i] != nullptr) out.append(asTag<Tv_BodyTag>(static_cast<BODY*>(separated[i])));
  }
  return 1;
}
