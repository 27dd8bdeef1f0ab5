// The exporter's identifiers and its topology queries: how a kernel body is presented as the
// framework's bodies, volumes, 2D shells, shells, faces, loops, coedges, edges, vertices, wires
// and acorns.
#include <new>
#include <vector>

#include "qirobase/QIROBox3D.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_Span.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/QIROTorvIdentifierCast.h"
#include "representation/QIROTorvBRepExporter.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_entitytag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_lumptag.h"
#include "tplgy/tv_shelltag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "util/tv_bodyprocessor.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_topology.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// Presents a kernel body in the framework's terms and hands out an identifier for each piece.
// Lumps are sorted by isVolumeLump: closed ones without sheet faces become lumps with one volume
// each, and the shells of the others become 2D shells of the body. Wires are split in the same way
// into plain wires and acorns. An incoming identifier is resolved to an entity of the expected
// kind before a query runs, and handOut wraps what was found or fails on null. Queries that count
// and queries that index share their helpers, so that their numbering agrees.
constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;
constexpr VELIResult kBadIdentifier = QIROResult::InvalidArgument;

using Type = QIROBRepExporter::BRepType;

// A lump is a volume when it is closed: every edge's first coedge has a partner other than
// itself, or, without a partner, the edge is a curveless edge at one point (a cone's apex).
bool isClosedLump(LUMP* lump) {
  // The walk ends at the first open edge. A closed box passes because each of its 12 edges has a
  // first coedge with a different partner; a lone square face fails at its first edge that has a
  // curve but no partner.
  ENTITY_LIST edges;
  api_get_edges(lump, edges);
  for (int i = 0; i < edges.count(); ++i) {
    const EDGE* edge = static_cast<const EDGE*>(edges[i]);
    if (edge == nullptr) continue;
    const COEDGE* coedge = edge->coedge();
    // An edge without a coedge says nothing about closure and is passed over.
    if (coedge == nullptr) continue;
    const COEDGE* partner = coedge->partner();
    if (partner == nullptr) {
      // Without a partner, a curve means a free border, so the lump is open.
      if (edge->geometry() != nullptr) return false;
      // Two null vertices would compare equal, so null is ruled out first.
      if (edge->start() == nullptr || edge->start() != edge->end()) return false;
    } else if (partner == coedge) {
      return false;
    }
  }
  // A lump without edges, such as a whole sphere, ends here and counts as closed.
  return true;
}

// A sheet face: double-sided with both sides outside, as the connector makes sheets.
bool hasSheetFace(LUMP* lump) {
  ENTITY_LIST faces;
  api_get_faces(lump, faces);
  for (int i = 0; i < faces.count(); ++i) {
    const FACE* face = static_cast<const FACE*>(faces[i]);
    // Both conditions are needed: a double-sided face with material on both sides is no sheet. One
    // sheet face is enough to decide for the whole lump.
    if (face != nullptr && face->sides() == DOUBLE_SIDED && face->cont() == BOTH_OUTSIDE) return true;
  }
  return false;
}

// Closure alone is not enough: a box of six sheet faces has a partner at every edge and yet
// encloses no material, so the second test turns it down. A lump without a kernel entity is not a
// volume either.
bool isVolumeLump(const Tv_LumpTag* lump) {
  LUMP* def = asEntity<LUMP>(lump);
  return def != nullptr && isClosedLump(def) && !hasSheetFace(def);
}

// The i-th lump of the body that is (or is not) a volume; null when none matches i.
Tv_LumpTag* lumpOfKind(const Tv_BodyTag* body, bool volume, int i) {
  if (i < 0) return nullptr;
  // seen counts matching lumps only. With lumps volume, sheet, volume and a request for volume 1,
  // k 0 raises seen to 1, k 1 is skipped, and k 2 matches and is returned.
  int seen = 0;
  for (int k = 0; k < body->getNumberOfLumps(); ++k) {
    Tv_LumpTag* lump = body->getLumpAt(k);
    if (lump == nullptr || isVolumeLump(lump) != volume) continue;
    if (seen++ == i) return lump;
  }
  return nullptr;
}

// The shells of the body's lumps that are not volumes, in lump order and each lump's shell
// order: every one is a 2D shell of its own, so that a lump of several open shells (a face soup
// whose faces were not sewn) is presented whole rather than by its first shell.
std::vector<SHELL*> sheetShellsOf(const Tv_BodyTag* body) {
  // Built anew on each call and used for both the count and the look-up, so an index below the
  // count finds a shell as long as the body is unchanged. Each call walks the edges of the lumps
  // again, which adds up when a caller asks shell by shell.
  std::vector<SHELL*> shells;
  for (int k = 0; k < body->getNumberOfLumps(); ++k) {
    const Tv_LumpTag* lump = body->getLumpAt(k);
    if (lump == nullptr || isVolumeLump(lump)) continue;
    for (SHELL* shell = asEntity<LUMP>(lump)->shell(); shell != nullptr; shell = shell->next()) {
      shells.push_back(shell);
    }
  }
  return shells;
}

int countLumpsOfKind(const Tv_BodyTag* body, bool volume) {
  int n = 0;
  for (int k = 0; k < body->getNumberOfLumps(); ++k) {
    const Tv_LumpTag* lump = body->getLumpAt(k);
    // Must apply the same test as lumpOfKind, null lumps included; otherwise an index below this
    // count could find nothing.
    if (lump != nullptr && isVolumeLump(lump) == volume) ++n;
  }
  return n;
}

// The i-th wire of the body that is (or is not) an acorn; null when none matches i. With i -1,
// the count goes into count.
WIRE* wireOfKind(ENTITY* body, bool acorn, int i, int* count) {
  ENTITY_LIST wires;
  api_get_wires(body, wires);
  int seen = 0;
  for (int k = 0; k < wires.count(); ++k) {
    if (wires[k] == nullptr || Tv_BodyProcessor::IsAcornBody(wires[k]) != acorn) continue;
    // seen starts at 0 and only grows, so i -1 never matches and the loop runs through all wires.
    // With wires plain, acorn, plain and acorn false, i 1 returns the third one.
    if (seen++ == i) return static_cast<WIRE*>(wires[k]);
  }
  // Reached only when no wire matched; a successful look-up returns earlier and leaves count
  // alone.
  if (count != nullptr) *count = seen;
  return nullptr;
}

}  // namespace

// The void pointer is read back as an ENTITY with no address adjustment, so callers must pass the
// entity's own address, whether they hold it as a tag or as a kernel class. Null gives an empty
// identifier.
QIROIdentifier QIROTorvBRepExporter::identifierOf(const void* entity, int type, const char* typeName) {
  const ENTITY* e = static_cast<const ENTITY*>(entity);
  if (e == nullptr) return QIROIdentifier();
  // The non-throwing new yields null when memory runs out, and the identifier is then made with an
  // empty cast handle. The cast object is built from the entity's history.
  return QIROIdentifier(QIROTorvEntityUtils::GetIdentifier(e), type, this, QIROString(typeName),
                        QIROIdentifierCastHandle(new (std::nothrow) QIROTorvIdentifierCast(e->history())));
}

// The common end of the look-up queries: a null from a helper or tag becomes a failure, and out
// keeps its old value. Callers can therefore pass a search result on without testing it.
VELIResult QIROTorvBRepExporter::handOut(const void* entity, int type, const char* typeName, QIROIdentifier& out) {
  if (entity == nullptr) return kFailure;
  out = identifierOf(entity, type, typeName);
  return kOk;
}

// Separates two kinds of refusal: an invalid identifier or one of the wrong kind is a bad
// argument, while a well-formed identifier whose entity cannot be found is a failure. A null
// isKind accepts any kind.
VELIResult QIROTorvBRepExporter::lookUp(const QIROIdentifier& identifier, int (*isKind)(const ENTITY*),
                                        ENTITY*& entity) {
  if (!identifier.IsValid()) return kBadIdentifier;
  entity = QIROTorvEntityUtils::GetEntity(identifier.GetNativePointer());
  if (entity == nullptr) return kFailure;
  if (isKind != nullptr && isKind(entity) == 0) {
    // Cleared so that no caller goes on with an entity of the wrong kind. The return for an
    // invalid identifier does not write entity, which is why callers start it at null.
    entity = nullptr;
    return kBadIdentifier;
  }
  return kOk;
}

// Bodies -----------------------------------------------------------------------------------

VELIResult QIROTorvBRepExporter::GetNumberOfBodies(int& n) {
  if (documentTag_ == nullptr) return kFailure;
  n = documentTag_->GetNumberOfSolids();
  return kOk;
}

VELIResult QIROTorvBRepExporter::GetBodyAt(int i, QIROIdentifier& body) {
  // The range is checked against the current number of solids on each call, and a null solid
  // inside the range fails as well.
  if (documentTag_ == nullptr || i < 0 || i >= documentTag_->GetNumberOfSolids()) return kFailure;
  const void* solid = documentTag_->GetSolidAt(i);
  if (solid == nullptr) return kFailure;
  body = identifierOf(solid, Type::QIROBRepTypeBody, "Tv_BodyTag");
  return kOk;
}

// Free surfaces, curves and points are not offered. The counts fail and do not report 0, so their
// arguments stay unwritten.
VELIResult QIROTorvBRepExporter::GetNumberOfFreeSurfaces(int&) { return kFailure; }
VELIResult QIROTorvBRepExporter::GetFreeSurfaceAt(int, QIROIdentifier&) { return kFailure; }
VELIResult QIROTorvBRepExporter::GetNumberOfFreeCurves(int&) { return kFailure; }
VELIResult QIROTorvBRepExporter::GetFreeCurveAt(int, QIROIdentifier&) { return kFailure; }
VELIResult QIROTorvBRepExporter::GetNumberOfFreePoints(int&) { return kFailure; }
VELIResult QIROTorvBRepExporter::GetFreePointAt(int, QIROIdentifier&) { return kFailure; }

// Counts closed lumps only. A body with one closed lump and one open lump of two shells reports 1
// here and 2 from GetNumberOf2DShellsFromBody.
VELIResult QIROTorvBRepExporter::GetNumberOfLumpsFromBody(const QIROIdentifier& body, int& n) {
  return withTag<Tv_BodyTag>(body, is_BODY, [&](Tv_BodyTag* t) {
    n = countLumpsOfKind(t, true);
    return kOk;
  });
}

// The index runs over volumes alone, so it can differ from the position of the lump in the body.
VELIResult QIROTorvBRepExporter::GetLumpFromBody(const QIROIdentifier& body, int i, QIROIdentifier& lump) {
  return withTag<Tv_BodyTag>(body, is_BODY, [&](Tv_BodyTag* t) { return handOut(lumpOfKind(t, true, i), Type::QIROBRepTypeLump, "Tv_LumpTag", lump); });
}

VELIResult QIROTorvBRepExporter::GetNumberOf2DShellsFromBody(const QIROIdentifier& body, int& n) {
  return withTag<Tv_BodyTag>(body, is_BODY, [&](Tv_BodyTag* t) {
    n = static_cast<int>(sheetShellsOf(t).size());
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::Get2DShellFromBody(const QIROIdentifier& body, int i, QIROIdentifier& shell) {
  return withTag<Tv_BodyTag>(body, is_BODY, [&](Tv_BodyTag* t) {
    const std::vector<SHELL*> shells = sheetShellsOf(t);
    // The signed index is tested for both ends before the cast, since a negative value would turn
    // into a huge unsigned one.
    SHELL* found = i >= 0 && i < static_cast<int>(shells.size()) ? shells[static_cast<std::size_t>(i)] : nullptr;
    return handOut(found, Type::QIROBRepTypeShell, "Tv_ShellTag", shell);
  });
}

// Acorns are left out and have their own count. A body without plain wires gives 0 and success,
// unlike the edge and vertex counts of a wire, which fail when empty.
VELIResult QIROTorvBRepExporter::GetNumberOfWiresFromBody(const QIROIdentifier& body, int& n) {
  return withTag<ENTITY>(body, is_BODY, [&](ENTITY* e) {
    wireOfKind(e, false, -1, &n);
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetWireFromBody(const QIROIdentifier& body, int i, QIROIdentifier& wire) {
  return withTag<ENTITY>(body, is_BODY, [&](ENTITY* e) {
    // A negative index goes straight to null and so to a failure, without listing the wires.
    return handOut(i >= 0 ? wireOfKind(e, false, i, nullptr) : nullptr, Type::QIROBRepTypeWire, "WIRE", wire);
  });
}

VELIResult QIROTorvBRepExporter::GetNumberOfAcornsFromBody(const QIROIdentifier& body, int& n) {
  return withTag<ENTITY>(body, is_BODY, [&](ENTITY* e) {
    wireOfKind(e, true, -1, &n);
    return kOk;
  });
}

// Acorns go out under the wire type, so the wire queries accept them too.
VELIResult QIROTorvBRepExporter::GetAcornFromBody(const QIROIdentifier& body, int i, QIROIdentifier& wire) {
  return withTag<ENTITY>(body, is_BODY, [&](ENTITY* e) {
    return handOut(i >= 0 ? wireOfKind(e, true, i, nullptr) : nullptr, Type::QIROBRepTypeWire, "WIRE", wire);
  });
}

// A body has no faces of its own in this presentation; they are reached through its shells. A
// valid body gives 0 with success, and n is set to 0 before the identifier is checked, so it is 0
// on failure as well.
VELIResult QIROTorvBRepExporter::GetNumberOfFacesFromBody(const QIROIdentifier& body, int& n) {
  n = 0;
  return withTag<ENTITY>(body, is_BODY, [](ENTITY*) { return kOk; });
}

// Fits the count of 0 from GetNumberOfFacesFromBody: no index can be right.
VELIResult QIROTorvBRepExporter::GetFaceFromBody(const QIROIdentifier&, int, QIROIdentifier&) {
  return kFailure;
}

// Lumps, volumes and shells -----------------------------------------------------------------

VELIResult QIROTorvBRepExporter::GetNumberOfVolumesFromLump(const QIROIdentifier& lump, int& n) {
  return withTag<Tv_LumpTag>(lump, is_LUMP, [&](Tv_LumpTag*) {
    // One lump is one volume, which is why GetVolumeFromLump can ignore its index.
    n = 1;
    return kOk;
  });
}

// Hands out the same entity again under the volume type. The volume queries therefore check for
// is_LUMP, and a lump identifier would pass there just as well.
VELIResult QIROTorvBRepExporter::GetVolumeFromLump(const QIROIdentifier& lump, int, QIROIdentifier& volume) {
  return withTag<ENTITY>(lump, is_LUMP,
                         [&](ENTITY* e) { return handOut(e, Type::QIROBRepTypeVolume, "Tv_LumpTag", volume); });
}

// Counts the shells of the lump behind the volume, so a hollow solid with one inner void gives 2.
VELIResult QIROTorvBRepExporter::GetNumberOfShellsFromVolume(const QIROIdentifier& volume, int& n) {
  return withTag<Tv_LumpTag>(volume, is_LUMP, [&](Tv_LumpTag* t) {
    n = t->getNumberOfShells();
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetShellFromVolume(const QIROIdentifier& volume, int i, QIROIdentifier& shell) {
  return withTag<Tv_LumpTag>(volume, is_LUMP, [&](Tv_LumpTag* t) { return handOut(t->getShellAt(i), Type::QIROBRepTypeShell, "Tv_ShellTag", shell); });
}

VELIResult QIROTorvBRepExporter::GetNumberOfFacesFromShell(const QIROIdentifier& shell, int& n) {
  return withTag<Tv_ShellTag>(shell, is_SHELL, [&](Tv_ShellTag* t) {
    n = t->getNumberOfFaces();
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetFaceFromShell(const QIROIdentifier& shell, int i, QIROIdentifier& face) {
  return withTag<Tv_ShellTag>(shell, is_SHELL, [&](Tv_ShellTag* t) { return handOut(t->getFaceAt(i), Type::QIROBRepTypeFace, "Tv_FaceTag", face); });
}

// Since open is written only for an open shell, a caller that reads the flag and not the result
// must set it to false beforehand.
VELIResult QIROTorvBRepExporter::IsShellOpen(const QIROIdentifier& shell, bool& open) {
  return withTag<SHELL>(shell, is_SHELL, [&](SHELL* def) {
    // A closed shell is answered by the failure alone: consumers read it as "not open".
    if (def->is_closed()) return kFailure;
    open = true;
    return kOk;
  });
}

// Wires ------------------------------------------------------------------------------------

namespace {

// The kernel's listing of the wire's edges or vertices.
ENTITY_LIST wireList(ENTITY* wire, bool edges) {
  // Listed anew for each request. The count and the look-up use the same kernel call, so their
  // indices agree while the wire is unchanged.
  ENTITY_LIST list;
  if (edges) {
    api_get_edges(wire, list);
  } else {
    api_get_vertices(wire, list);
  }
  return list;
}

// The size of a wire's list, written only when there is something in it.
VELIResult countOf(const ENTITY_LIST& list, int& n) {
  // An empty list is a failure and leaves n as it was, so a caller must not take n for 0 without
  // reading the result.
  if (list.count() <= 0) return kFailure;
  n = list.count();
  return kOk;
}

// An index outside the list gives null, which handOut turns into a failure.
ENTITY* entryAt(const ENTITY_LIST& list, int i) { return i >= 0 && i < list.count() ? list[i] : nullptr; }

}  // namespace

// The true selects edges; GetNumberOfVerticesFromWire passes false for vertices.
VELIResult QIROTorvBRepExporter::GetNumberOfEdgesFromWire(const QIROIdentifier& wire, int& n) {
  return withTag<ENTITY>(wire, is_WIRE, [&](ENTITY* e) { return countOf(wireList(e, true), n); });
}

VELIResult QIROTorvBRepExporter::GetEdgeFromWire(const QIROIdentifier& wire, const int& i, QIROIdentifier& edge) {
  return withTag<ENTITY>(wire, is_WIRE, [&](ENTITY* e) {
    return handOut(entryAt(wireList(e, true), i), Type::QIROBRepTypeWire, "EDGE", edge);
  });
}

VELIResult QIROTorvBRepExporter::GetNumberOfVerticesFromWire(const QIROIdentifier& wire, int& n) {
  return withTag<ENTITY>(wire, is_WIRE, [&](ENTITY* e) { return countOf(wireList(e, false), n); });
}

VELIResult QIROTorvBRepExporter::GetVertexFromWire(const QIROIdentifier& wire, const int& i,
                                                   QIROIdentifier& vertex) {
  return withTag<ENTITY>(wire, is_WIRE, [&](ENTITY* e) {
    return handOut(entryAt(wireList(e, false), i), Type::QIROBRepTypeWire, "VERTEX", vertex);
  });
}

// Faces ------------------------------------------------------------------------------------

VELIResult QIROTorvBRepExporter::IsFaceOrientationCorrect(const QIROIdentifier& face, bool& correct) {
  return withTag<Tv_FaceTag>(face, is_FACE, [&](Tv_FaceTag*) {
    // Holds for every face that can be resolved; the tag is not asked. The look-up still makes a
    // bad identifier fail.
    correct = true;
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::IsFaceForward(const QIROIdentifier& face, bool& forward) {
  return withTag<Tv_FaceTag>(face, is_FACE, [&](Tv_FaceTag* t) {
    forward = t->isForward();
    return kOk;
  });
}

// u and v are written only when the face was found, each as a pair of doubles taken from the tag's
// span.
VELIResult QIROTorvBRepExporter::GetFaceSpan(const QIROIdentifier& face, double u[2], double v[2]) {
  return withTag<Tv_FaceTag>(face, is_FACE, [&](Tv_FaceTag* t) {
    t->getSpan().GetDoubles(u, v);
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetNumberOfLoopsFromFace(const QIROIdentifier& face, int& n) {
  return withTag<Tv_FaceTag>(face, is_FACE, [&](Tv_FaceTag* t) {
    n = t->getNumberOfLoops();
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetLoopFromFace(const QIROIdentifier& face, const int& i, QIROIdentifier& loop) {
  return withTag<Tv_FaceTag>(face, is_FACE, [&](Tv_FaceTag* t) { return handOut(t->getLoopAt(i), Type::QIROBRepTypeLoop, "Tv_LoopTag", loop); });
}

// Always 3D curves for a face that is found, while the queries on raw pointers prefer parameter
// curves. Consumers of the two interfaces therefore get different answers for the same face.
VELIResult QIROTorvBRepExporter::GetFaceCurvePreference(const QIROIdentifier& face, int& preference) {
  return withTag<Tv_FaceTag>(face, is_FACE, [&](Tv_FaceTag*) {
    preference = QIROCurvePreference3DCurve;
    return kOk;
  });
}

// Loops ------------------------------------------------------------------------------------

VELIResult QIROTorvBRepExporter::GetNumberOfCoedgesFromLoop(const QIROIdentifier& loop, int& n) {
  return withTag<Tv_LoopTag>(loop, is_LOOP, [&](Tv_LoopTag* t) {
    n = t->getNumberOfCoedges();
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetCoedgeFromLoop(const QIROIdentifier& loop, const int& i,
                                                   QIROIdentifier& coedge) {
  return withTag<Tv_LoopTag>(loop, is_LOOP, [&](Tv_LoopTag* t) { return handOut(t->getCoedgeAt(i), Type::QIROBRepTypeCoedge, "Tv_CoedgeTag", coedge); });
}

// A bad identifier fails and leaves the flag unwritten, where the raw pointer form answers true.
VELIResult QIROTorvBRepExporter::IsLoopDegenerate(const QIROIdentifier& loop, bool& degenerate) {
  return withTag<Tv_LoopTag>(loop, is_LOOP, [&](Tv_LoopTag* t) {
    degenerate = t->isDegenerate();
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::IsOuterLoop(const QIROIdentifier& loop, bool& outer) {
  return withTag<Tv_LoopTag>(loop, is_LOOP, [&](Tv_LoopTag* t) {
    outer = t->isOuterLoop();
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetFaceFromLoop(const QIROIdentifier& loop, QIROIdentifier& face) {
  return withTag<Tv_LoopTag>(loop, is_LOOP, [&](Tv_LoopTag* t) { return handOut(t->getFace(), Type::QIROBRepTypeFace, "Tv_FaceTag", face); });
}

// A loop whose tag has no vertex to give ends as a failure, not as an empty identifier with
// success.
VELIResult QIROTorvBRepExporter::GetVertexFromLoop(const QIROIdentifier& loop, QIROIdentifier& vertex) {
  return withTag<Tv_LoopTag>(loop, is_LOOP, [&](Tv_LoopTag* t) { return handOut(t->getVertex(), Type::QIROBRepTypeVertex, "Tv_VertexTag", vertex); });
}

// Coedges ----------------------------------------------------------------------------------

VELIResult QIROTorvBRepExporter::IsCoedgeForward(const QIROIdentifier& coedge, bool& forward) {
  return withTag<Tv_CoedgeTag>(coedge, is_COEDGE, [&](Tv_CoedgeTag* t) {
    forward = t->isForward();
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetEdgeFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& edge) {
  return withTag<Tv_CoedgeTag>(coedge, is_COEDGE, [&](Tv_CoedgeTag* t) { return handOut(t->getEdge(), Type::QIROBRepTypeEdge, "Tv_EdgeTag", edge); });
}

VELIResult QIROTorvBRepExporter::GetLoopFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& loop) {
  return withTag<Tv_CoedgeTag>(coedge, is_COEDGE, [&](Tv_CoedgeTag* t) { return handOut(t->getLoop(), Type::QIROBRepTypeLoop, "Tv_LoopTag", loop); });
}

// Parameter curves are reported as precise without looking at the coedge's geometry; only the
// identifier is checked.
VELIResult QIROTorvBRepExporter::IsPCurvePrecise(const QIROIdentifier& coedge, bool& precise) {
  return withTag<Tv_CoedgeTag>(coedge, is_COEDGE, [&](Tv_CoedgeTag*) {
    precise = true;
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetCoedgeDomain(const QIROIdentifier& coedge, Gk_Domain& domain) {
  return withTag<Tv_CoedgeTag>(coedge, is_COEDGE, [&](Tv_CoedgeTag* t) {
    domain = t->getDomain();
    return kOk;
  });
}

// When the tag gives no partner, handOut fails and partner is left alone. For a caller that walks
// across edges this is the sign of a border and not necessarily of a bad coedge.
VELIResult QIROTorvBRepExporter::GetPartnerFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& partner) {
  return withTag<Tv_CoedgeTag>(coedge, is_COEDGE, [&](Tv_CoedgeTag* t) { return handOut(t->getPartner(), Type::QIROBRepTypeCoedge, "Tv_CoedgeTag", partner); });
}

// Edges and vertices -------------------------------------------------------------------------

VELIResult QIROTorvBRepExporter::GetNumberOfCoedgesFromEdge(const QIROIdentifier& edge, int& n) {
  return withTag<Tv_EdgeTag>(edge, is_EDGE, [&](Tv_EdgeTag* t) {
    n = t->getNumberOfCoedges();
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetCoedgeFromEdge(const QIROIdentifier& edge, const int& i,
                                                   QIROIdentifier& coedge) {
  return withTag<Tv_EdgeTag>(edge, is_EDGE, [&](Tv_EdgeTag* t) { return handOut(t->getCoedgeAt(i), Type::QIROBRepTypeCoedge, "Tv_CoedgeTag", coedge); });
}

// An edge that starts and ends at one vertex, such as a full circle, gives the same entity here
// and in GetEndVertexFromEdge.
VELIResult QIROTorvBRepExporter::GetStartVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& vertex) {
  return withTag<Tv_EdgeTag>(edge, is_EDGE, [&](Tv_EdgeTag* t) { return handOut(t->getStartVertex(), Type::QIROBRepTypeVertex, "Tv_VertexTag", vertex); });
}

VELIResult QIROTorvBRepExporter::GetEndVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& vertex) {
  return withTag<Tv_EdgeTag>(edge, is_EDGE, [&](Tv_EdgeTag* t) { return handOut(t->getEndVertex(), Type::QIROBRepTypeVertex, "Tv_VertexTag", vertex); });
}

VELIResult QIROTorvBRepExporter::GetEdgeDomain(const QIROIdentifier& edge, Gk_Domain& domain) {
  return withTag<Tv_EdgeTag>(edge, is_EDGE, [&](Tv_EdgeTag* t) {
    domain = t->getDomain();
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::IsEdgeForward(const QIROIdentifier& edge, bool& forward) {
  return withTag<Tv_EdgeTag>(edge, is_EDGE, [&](Tv_EdgeTag* t) {
    forward = t->isForward();
    return kOk;
  });
}

// A tolerant edge or vertex is answered as such, with its tolerance: a consumer told that every
// edge and vertex is precise holds a tolerant one to the modelling resolution and refuses it (or
// loses its tolerance on the way into another kernel). `entity` is what the look-up found.
namespace {

// Plain is the edge or vertex class whose get_tolerance is asked. The cast is sound only because
// the caller has looked the entity up as that kind, so Plain and the kind test in the caller must
// match.
template <class Plain>
VELIResult answerPrecision(VELIResult found, const ENTITY* entity,
                           int (*isTolerant)(const ENTITY*), bool& precise, double& tolerance) {
  // Comes first because entity is null after a failed look-up.
  if (found != kOk) return found;
  precise = isTolerant(entity) == 0;
  // The tolerance is written for tolerant entities alone; for a precise one the caller's value
  // stays.
  if (!precise) tolerance = static_cast<const Plain*>(entity)->get_tolerance();
  return kOk;
}

}  // namespace

// Two tests in a row: the look-up demands an edge, then is_TEDGE tells whether it is a tolerant
// one. The look-up result is passed along unchecked because answerPrecision deals with a failure.
VELIResult QIROTorvBRepExporter::IsEdgePrecise(const QIROIdentifier& edge, bool& precise,
                                               double& tolerance) {
  ENTITY* entity = nullptr;
  const VELIResult found = lookUp(edge, is_EDGE, entity);
  return answerPrecision<EDGE>(found, entity, is_TEDGE, precise, tolerance);
}

// Uses lookUp and not a tag because the tolerance is read from the kernel vertex itself.
VELIResult QIROTorvBRepExporter::IsVertexPrecise(const QIROIdentifier& vertex, bool& precise,
                                                 double& tolerance) {
  ENTITY* entity = nullptr;
  const VELIResult found = lookUp(vertex, is_VERTEX, entity);
  return answerPrecision<VERTEX>(found, entity, is_TVERTEX, precise, tolerance);
}

VELIResult QIROTorvBRepExporter::GetNumberOfEdgesFromVertex(const QIROIdentifier& vertex, int& n) {
  return withTag<Tv_VertexTag>(vertex, is_VERTEX, [&](Tv_VertexTag* t) {
    n = t->getNumberOfEdges();
    return kOk;
  });
}

VELIResult QIROTorvBRepExporter::GetEdgeFromVertex(const QIROIdentifier& vertex, const int& i,
                                                   QIROIdentifier& edge) {
  return withTag<Tv_VertexTag>(vertex, is_VERTEX, [&](Tv_VertexTag* t) { return handOut(t->getEdgeAt(i), Type::QIROBRepTypeEdge, "Tv_EdgeTag", edge); });
}

// The null kind lets this work for any entity, from a body down to a vertex.
VELIResult QIROTorvBRepExporter::GetBoundingBox(const QIROIdentifier& entity, double low[3], double high[3]) {
  return withTag<Tv_EntityTag>(entity, nullptr, [&](Tv_EntityTag* t) {
    QIROBox3D box;
    const VELIResult boxed = t->GetBoundingBox(box);
    // The corners are copied only after the tag has succeeded, and its own error code is passed on
    // unchanged, so low and high are either both written or both left alone.
    if (boxed != kOk) return boxed;
    for (int k = 0; k < 3; ++k) {
      low[k] = box.low()[k];
      high[k] = box.high()[k];
    }
    return kOk;
  });
}
