// The trimmed-sheet paths of the import and the free-surface entity: source faces become loose
// trimmed faces through the stitch creator, which makes sheet bodies of them; attributes,
// layers, labels and source links follow onto faces and sheets.
#include "representation/QIROTorvBRepImporter.h"

#include <vector>

#include "qirobase/QIROHashMap.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/QIRODocumentUtils.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifierCastHandle.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvSourceWalk.h"
#include "stitch/tv_stitchce.h"
#include "stitch/tv_stitchcntl.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/surface.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/Gk_ImportMachine.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROBRepExporterUtils.h"
#include "xkern2k/QIROGeometryExporter.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;
// Tested against the PID and PName option values, which are bit masks: a value of 6 gives 6 & 4 =
// 4 and faces take part, a value of 3 gives 0 and they do not. kReleaseFace has the same value but
// goes to ReleaseGeometry as a kind, so the two must not be merged.
constexpr int kFaceBit = 4;
// The kinds of geometry the solid path lets the source release.
constexpr int kReleaseVertex = 0;
constexpr int kReleaseEdge = 1;
constexpr int kReleaseCoedge = 2;
constexpr int kReleaseFace = 4;

// What the sheet paths read once per call.
struct SheetSettings {
  QIROAttributeExporter* attributes = nullptr;
  bool transferAttribute = false;
  bool transferLayer = false;
  int pid = 0;
  int pname = 0;
  // Stays -1 unless layers are transferred, the importer has a document tag and the source has an
  // attribute exporter. It is handed on for each mapped face together with that face's sheet.
  int bodyLayer = -1;
  // Both type names stay null when there is no context, and the callback lookups are then made
  // with null for target and source.
  const char* target = nullptr;
  const char* source = nullptr;
};

QIROIdentifier madeFace(FACE* face, QIRORepresentation* importer) {
  return QIROIdentifier(face, QIROBRepExporter::QIROBRepTypeFace, importer, QIROString("TorvFace"),
                        QIROIdentifierCastHandle());
}

QIROIdentifier madeSheet(BODY* body, QIRORepresentation* importer) {
  return QIROIdentifier(body, QIROBRepExporter::QIROBRepTypeBody, importer, QIROString("TorvSheet"),
                        QIROIdentifierCastHandle());
}

// The marks and attribute copies every face made from a source face gets, on both routes.
void transferToFace(FACE* face, const QIROIdentifier& sourceFace, const SheetSettings& settings) {
  // The two unboundedness transfers take the identifier as the source gave it and run whatever the
  // options say. The copies below depend on the options and need an identifier typed as a face.
  QIROTorvBRepAttribTransfer::transferPlaneUnboundedness(face, sourceFace, settings.attributes);
  Tv_AttribTransfer::transferSurfUnboundedness(face, sourceFace, settings.attributes);
  // The type is set on a copy, because the caller goes on using its own identifier for events, the
  // face map and the release.
  QIROIdentifier typed = sourceFace;
  typed.SetType(QIROBRepExporter::QIROBRepTypeFace);
  if (settings.transferAttribute) {
    Tv_AttribTransfer::transferAttributes(face, typed, settings.attributes, settings.transferLayer);
  }
  if ((settings.pid & kFaceBit) != 0) Tv_AttribTransfer::transferPIDAttribute(face, typed, settings.attributes);
  if ((settings.pname & kFaceBit) != 0) Tv_AttribTransfer::transferPNameAttribute(face, typed, settings.attributes);
}

void appendShellFaces(QIROBRepExporter* source, const QIROIdentifier& shell, std::vector<QIROIdentifier>& faces) {
  // Starts at 0, so a count call that leaves it alone adds no faces. Faces are appended as they
  // come, without looking for duplicates, and the vector keeps what earlier shells put there.
  int n = 0;
  source->GetNumberOfFacesFromShell(shell, n);
  for (int f = 0; f < n; ++f) {
    QIROIdentifier face;
    source->GetFaceFromShell(shell, f, face);
    faces.push_back(face);
  }
}

// The faces of every shell of every volume of every lump of the body, in that order.
std::vector<QIROIdentifier> solidFaces(QIROBRepExporter* source, const QIROIdentifier& body) {
  std::vector<QIROIdentifier> faces;
  xtorv2k::detail::forEachSolidShell(*source, body, [&](const QIROIdentifier& shell) { appendShellFaces(source, shell, faces); });
  return faces;
}

// The faces of the body's 2D shells, shell by shell.
std::vector<QIROIdentifier> shellFaces(QIROBRepExporter* source, const QIROIdentifier& body) {
  std::vector<QIROIdentifier> faces;
  xtorv2k::detail::forEach2DShell(*source, body, [&](const QIROIdentifier& shell) { appendShellFaces(source, shell, faces); });
  return faces;
}

// The solid path's release: every coedge's parameter curve, its edge's curve and the edge's
// vertices, face by face.
void releaseSolidGeometry(QIROBRepExporter* source, const std::vector<QIROIdentifier>& faces) {
  // An edge is reached once from each coedge that uses it, so an edge between two faces of the
  // list is released twice, and a vertex as often as the edges around it are met. ReleaseGeometry
  // must therefore bear repeated calls for the same entity.
  for (const QIROIdentifier& face : faces) {
    int loops = 0;
    source->GetNumberOfLoopsFromFace(face, loops);
    for (int l = 0; l < loops; ++l) {
      QIROIdentifier loop;
      source->GetLoopFromFace(face, l, loop);
      int coedges = 0;
      source->GetNumberOfCoedgesFromLoop(loop, coedges);
      for (int c = 0; c < coedges; ++c) {
        QIROIdentifier coedge;
        source->GetCoedgeFromLoop(loop, c, coedge);
        // Only geometry is given up here: the coedge is still asked for its edge afterwards, and
        // the edge for its vertices after its curve has gone.
        source->ReleaseGeometry(coedge, kReleaseCoedge);
        QIROIdentifier edge;
        source->GetEdgeFromCoedge(coedge, edge);
        source->ReleaseGeometry(edge, kReleaseEdge);
        QIROIdentifier start;
        QIROIdentifier end;
        source->GetStartVertexFromEdge(edge, start);
        source->GetEndVertexFromEdge(edge, end);
        source->ReleaseGeometry(start, kReleaseVertex);
        source->ReleaseGeometry(end, kReleaseVertex);
      }
    }
  }
}

// The stitch creator gives every coedge of the faces it makes an edge of its own; on a closed
// surface the two coedges a face has along its seam are then two edges lying on each other, a
// slit through the face. They become partners on one edge again, as the source has them: that is
// the face's own topology, not a joining of faces.
void closeSeams(FACE* face) {
  // A null face is accepted, so callers may pass on what the stitch creator returned without a
  // test of their own. A face without geometry is left as it is.
  const SURFACE* geometry = face != nullptr ? face->geometry() : nullptr;
  if (geometry == nullptr) return;
  const surface& sf = geometry->equation();
  // A seam needs a surface that closes on itself in u or v. Leaving early for the others also
  // spares them the comparison of coedge pairs below, whose cost grows with the square of the
  // number of loose coedges.
  if (!sf.closed_u() && !sf.closed_v() && !sf.periodic_u() && !sf.periodic_v()) return;
  std::vector<COEDGE*> loose;
  for (LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
    COEDGE* start = loop->start();
    COEDGE* c = start;
    // The walk ends when it is back at the start coedge or meets a null next. The guard bounds it
    // for a ring that runs into a cycle without passing the start again, which would otherwise
    // loop for ever.
    for (std::size_t guard = 0; c != nullptr && guard < 100000; ++guard) {
      // Coedges that already have a partner are not touched, and those without an edge curve, such
      // as at a degenerate point, have nothing to compare. Coedges of all loops go into one list,
      // since the two sides of a seam can lie in different loops.
      if (c->partner() == nullptr && c->edge() != nullptr && c->edge()->geometry() != nullptr) loose.push_back(c);
      c = c->next();
      if (c == start) break;
    }
  }
  for (std::size_t i = 0; i < loose.size(); ++i) {
    // The test on loose[i] ends the inner loop as soon as that coedge has found its partner, so a
    // coedge is merged once at most. With four loose coedges where 0 matches 2, both slots become
    // null and only 1 and 3 are still compared.
    for (std::size_t j = i + 1; j < loose.size() && loose[i] != nullptr; ++j) {
      if (loose[j] == nullptr || !coedgesMatch(asTag<Tv_CoedgeTag>(loose[i]), asTag<Tv_CoedgeTag>(loose[j]), VELresfit)) {
        continue;
      }
      // The slots are cleared only when the merge succeeds; after a refusal both coedges stay
      // available for other candidates.
      if (mergeCoedgeOntoEdge(loose[i], loose[j], true)) {
        loose[i] = nullptr;
        loose[j] = nullptr;
      }
    }
  }
}

}  // namespace

// The last argument chooses the solid walk over lumps, volumes and shells, and the solid's way of
// releasing geometry. The unnamed bool parameter has no effect.
VELIResult QIROTorvBRepImporter::ImportSolidAsTrimmedSheets(QIROBRepExporter* source, const QIROIdentifier& body,
                                                            Gk_ImportContext* context, bool) {
  return importTrimmedSheets(source, body, context, true);
}

VELIResult QIROTorvBRepImporter::Import2DShellsAsTrimmedSheets(QIROBRepExporter* source,
                                                               const QIROIdentifier& body,
                                                               Gk_ImportContext* context, bool) {
  return importTrimmedSheets(source, body, context, false);
}

// Makes the loose faces inside one kernel block, lets the stitch creator turn them into sheets,
// then hangs layers, label, attributes and source links on the sheets that survived. Failure is
// answered for a null source only; a failed block shows as a warning and an end event with an
// empty list, and the result is still Ok.
VELIResult QIROTorvBRepImporter::importTrimmedSheets(QIROBRepExporter* source, const QIROIdentifier& body,
                                                     Gk_ImportContext* context, bool solid) {
  if (source == nullptr) return kFailure;
  SheetSettings settings;
  source->GetAttributeExporter(settings.attributes);
  settings.transferAttribute = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute);
  settings.transferLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer);
  settings.pid = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePID);
  settings.pname = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePName);
  // The body's layer is read once here, before any geometry is released, and serves all the
  // sheets.
  if (settings.transferLayer && documentTag_ != nullptr && settings.attributes != nullptr) {
    settings.attributes->GetLayer(body, settings.bodyLayer);
  }
  if (context != nullptr) {
    settings.target = QIRODocumentUtils::GetXType(context->GetTargetDocument());
    settings.source = QIRODocumentUtils::GetXType(context->GetSourceDocument());
  }
  const bool repairTrim = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::RepairTrim);

  // The handle is shared with the stitch creator: MakeSheets leaves its bodies in this holder, and
  // they are read back from it after the block.
  Tv_CocoonTagHandle sheets(new Tv_CocoonTag());
  Tv_BaseStitchCreator stitch(sheets, context, this);
  // Every face made, with the source face it came from: on both routes, so that the faces of
  // the direct route take their layers as well as those the trim-face control makes.
  QIROHashMap<FACE*, QIROIdentifier> faceMap(17, 0.75f);

  API_BEGIN
    const Gk_ObsWraper faceCallback = Gk_ImportMachine::fetchCallbackForEntity("Face", settings.target,
                                                                               settings.source, false);
    const std::vector<QIROIdentifier> faces = solid ? solidFaces(source, body) : shellFaces(source, body);
    const int n = solid ? static_cast<int>(faces.size())
                        : QIROBRepExporterUtils::GetNumberOfFacesIn2DShellsFromBody(source, body);
    QIROConversionStageEvent stage(QIROString("TrimFace"), n, 1.0, true);
    stage.Fire();
    // This progress phase is driven on the direct route of solids alone; setDone below must run
    // under the same conditions as setMax here.
    if (solid && !repairTrim) Tv_OptionDoc::ImportSurfacePhase.setMax(n);
    int number = 0;
    for (const QIROIdentifier& f : faces) {
      ++number;
      if (repairTrim) {
        // Trim repair can split one source face into several kernel faces. All of them map to the
        // same source face, and a single end event reports them together.
        const QIRODynamicArray<Tv_FaceTag*> made = stitch.CreateSheets(f, source);
        if (solid) source->ReleaseGeometry(f, kReleaseFace);
        if (!made.isEmpty()) {
          QIROIdentifiers list;
          for (Tv_FaceTag* tag : made) {
            FACE* face = asEntity<FACE>(tag);
            closeSeams(face);
            if (f.IsValid()) {
              // A face whose source identifier is invalid is still kept and stitched, but it has
              // no map entry, so it gets no layer later and is missing from the event's list.
              faceMap.insert(face, f);
              list.append(madeFace(face, this));
            }
            faceCallback.setEntityCallback(f.GetNativePointer(), face);
            transferToFace(face, f, settings);
            source->ReleaseGeometry(f, kReleaseFace);
          }
          QIROEndTranslateEntityEvent::Fire(kOk, f, list);
        }
      } else {
        int loops = 0;
        // A face without loops has no trimming to read, so it is made from its surface alone.
        // Since loops starts at 0, a count call that leaves it alone leads to the same road.
        source->GetNumberOfLoopsFromFace(f, loops);
        Tv_FaceTag* tag = loops > 0 ? stitch.CreateFace(f, source) : stitch.CreateFaceFromFreeFaceSurface(f, source);
        if (FACE* face = asEntity<FACE>(tag); face != nullptr) {
          // Seams are closed while the face is still loose, before MakeSheets takes it up.
          closeSeams(face);
          if (f.IsValid()) faceMap.insert(face, f);
          QIROEndTranslateEntityEvent::Fire(kOk, f, madeFace(face, this));
          faceCallback.setEntityCallback(f.GetNativePointer(), face);
          transferToFace(face, f, settings);
          if (solid) source->ReleaseGeometry(f, kReleaseFace);
        }
        // The number was raised before the face was tried, so a face that could not be made still
        // moves the progress on and the phase can reach its maximum.
        if (solid) Tv_OptionDoc::ImportSurfacePhase.setDone(number);
      }
      QIROStartTranslateEntityEvent::Fire(QIROString("TrimFace"), QIROString("BRep"), solid ? number : 1);
    }
    if (solid) {
      // This has to wait until the loop over the faces has ended: neighbouring faces share edges
      // and vertices, and a later face may still have to read the curve or point that an earlier
      // one used.
      releaseSolidGeometry(source, faces);
    } else {
      QIROBRepExporterUtils::ReleaseGeometryOf2DShells(source, body, 1);
    }
    stage.SetFinished();
    stage.Fire();
    // Must stay inside the block and after the last face. Sheets made here are then rolled back
    // with the faces if anything in the block fails.
    stitch.MakeSheets();
  API_END

  // A failed block has taken back everything made inside it, sheet bodies and all: none of them
  // may go on.
  if (!result.ok()) sheets->setBodies(QIRODynamicArray<Tv_BodyTag*>());
  const QIRODynamicArray<Tv_BodyTag*> bodies = sheets->getBodies();
  // A failed block has just had its list emptied, so the warning follows from the failure. A block
  // that succeeded without making a sheet, for instance for a body with no faces, passes silently.
  if (!result.ok() && bodies.isEmpty()) QIROWarningEvent::Fire(QIROString("1 sheet body failed to create"));

  const Gk_ObsWraper bodyCallback =
      Gk_ImportMachine::fetchCallbackForEntity("TrimBody", settings.target, settings.source, false);
  // Face layers.
  for (Tv_BodyTag* tag : bodies) {
    BODY* sheet = asEntity<BODY>(tag);
    ENTITY_LIST faces;
    api_get_faces(sheet, faces);
    for (int i = 0; i < faces.count(); ++i) {
      auto* face = static_cast<FACE*>(faces[i]);
      QIROIdentifier sourceFace;
      // The map is keyed by the face pointer, so a layer is found only for a face that came
      // through the stitching as the same entity. Any other face is passed over without an error.
      if (faceMap.find(face, sourceFace)) AddEntityToLayer(face, sourceFace, settings.attributes, tag, settings.bodyLayer);
    }
  }
  // The shell label, for a 2D-shell body of one shell.
  int shellCount = 0;
  // The order of the tests matters: the null and option tests come before the exporters are used,
  // and the count is filled in before it is compared with 1. With two or more source shells the
  // sheets could not be matched to a shell by this code, so no label is set.
  if (!solid && settings.transferAttribute && !bodies.isEmpty() && settings.attributes != nullptr &&
      source->GetNumberOf2DShellsFromBody(body, shellCount) == kOk && shellCount == 1) {
    QIROIdentifier shell;
    source->Get2DShellFromBody(body, 0, shell);
    QIROString name;
    BODY* first = asEntity<BODY>(bodies[0]);
    // The label goes to the first shell of the first sheet, even when one source shell has become
    // several sheets. A sheet without a lump gives null, and the label is dropped.
    SHELL* firstShell = first != nullptr && first->lump() != nullptr ? first->lump()->shell() : nullptr;
    if (settings.attributes->GetName(shell, name) == kOk && name.Length() >= 1 && firstShell != nullptr) {
      Tv_AttribTransfer::setLabel(firstShell, name);
    }
  }
  QIROIdentifiers made;
  for (Tv_BodyTag* tag : bodies) {
    BODY* sheet = asEntity<BODY>(tag);
    // Each sheet is reported against the same source body, so a listener must be ready for several
    // calls with one native pointer.
    bodyCallback.setEntityCallback(body.GetNativePointer(), sheet);
    if (settings.transferAttribute) {
      Tv_AttribTransfer::transferAttributes(sheet, body, settings.attributes, settings.transferLayer);
    }
    AddEntityToLayer(sheet, body, settings.attributes, nullptr, -1);
    made.append(madeSheet(sheet, this));
  }
  QIROEndTranslateEntityEvent::Fire(kOk, body, made);
  AttachSourceObjects(body, settings.attributes, bodies);
  // Without a valid cocoon the sheets are still made, announced and linked to the source, but they
  // are not collected here.
  if (cocoon_.IsValid()) cocoon_->appendBodies(bodies);
  return kOk;
}

// Builds one face from the surface and wraps it in a sheet body of its own. Failure is answered
// for a null exporter only: a surface that gives no face, or a failed block, adds nothing to the
// cocoon and still answers Ok.
VELIResult QIROTorvBRepImporter::ImportFreeSurface(QIROGeometryExporter* geometry, const QIROIdentifier& id,
                                                   Gk_ImportContext* context) {
  if (geometry == nullptr) return kFailure;
  QIROAttributeExporter* attributes = nullptr;
  geometry->GetAttributeExporter(attributes);
  const bool transferAttribute = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute);
  const bool transferLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer);
  const int pid = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePID);
  const int pname = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePName);
  // The creator serves only to make the face here. MakeSheets is not called, so its own new cocoon
  // plays no part in the result.
  Tv_BaseStitchCreator stitch(Tv_CocoonTagHandle(new Tv_CocoonTag()), context, this);
  BODY* body = nullptr;
  API_BEGIN
    FACE* face = stitch.CreateFaceFromFreeSurface(geometry, id);
    if (face != nullptr) {
      const int type = face->geometry() != nullptr ? face->geometry()->equation().type() : 0;
      if (type == plane_type_number) QIROTorvBRepAttribTransfer::SetPlaneUnboundedness(face);
      // Faces on planes and splines take the unbounded mark and the general attributes. The PID
      // and PName copies below do not look at the surface type.
      if (type == plane_type_number || type == spline_type_number) {
        Tv_AttribTransfer::setSurfUnBoundness(face);
        if (transferAttribute) Tv_AttribTransfer::transferAttributes(face, id, attributes, transferLayer);
      }
      if ((pid & kFaceBit) != 0) Tv_AttribTransfer::transferPIDAttribute(face, id, attributes);
      if ((pname & kFaceBit) != 0) Tv_AttribTransfer::transferPNameAttribute(face, id, attributes);
    }
    QIROStartTranslateEntityEvent::Fire(QIROString("FreeSurface"), QIROString("BRep"), 1);
    if (face != nullptr) {
      FACE* faces[1] = {face};
      // The body is made from the one face, with no existing parent given. The outcome is checked
      // inside the block, so that a failure shows in the result tested before the body is added.
      check_outcome(api_mk_by_faces(nullptr, 1, faces, body));
      QIROTorvBRepAttribTransfer::SetFreeSurface(body);
      if (transferAttribute) Tv_AttribTransfer::transferAttributes(body, id, attributes, transferLayer);
      AddEntityToLayer(body, id, attributes, nullptr, -1);
    }
  API_END
  // Only a body the block kept goes on: a failed block has deleted what it made.
  if (result.ok() && body != nullptr && cocoon_.IsValid()) cocoon_->addBody(asTag<Tv_BodyTag>(body));
  return kOk;
}
