// The exporter's queries on raw kernel pointers: thin forwards to the tags, with the answers for
// a missing entity that each query gives.
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_Span.h"
#include "representation/QIROTorvBRepExporter.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_lumptag.h"
#include "tplgy/tv_shelltag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"

using xtorv2k::detail::asTag;

namespace {

// Answers topology and geometry questions about raw kernel pointers, without identifiers and
// without the exporter's caches. Nearly every query goes through ask, which has nativeEntity check
// the pointer against the registry and the wanted kind, and then calls the tag or returns the
// fallback the query passed in. The fallback is part of each query's contract: 0, null, an empty
// handle, a failure code, or a chosen true or false. Pointers handed out by one query can be fed
// to the next, as from body to face to loop to coedge, and are checked anew on each call.
constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;

// The live entity of a raw pointer when it is of the kind isKind accepts, else null. The registry
// is asked first, so that a stale or bogus pointer is never followed.
ENTITY* nativeEntity(void* pointer, int (*isKind)(const ENTITY*)) {
  ENTITY* entity = live_entity(pointer);
  // A null isKind lets a live entity of any kind through, which NativeGetEntityId relies on.
  if (entity == nullptr || (isKind != nullptr && isKind(entity) == 0)) return nullptr;
  return entity;
}

// answer(the tag) for a pointer to a live entity of the kind, else none.
template <class Tag, class Result, class Answer>
Result ask(void* pointer, int (*isKind)(const ENTITY*), Result none, Answer answer) {
  // Result is deduced from none alone, so the pointer queries pass a null already cast to void*. A
  // bare nullptr would make Result the null pointer type, which cannot carry the tag's answer.
  ENTITY* entity = nativeEntity(pointer, isKind);
  return entity != nullptr ? answer(asTag<Tag>(entity)) : none;
}

}  // namespace

// Without a document tag there are 0 bodies, so a loop over the count never reaches
// NativeGetBodyAt.
int QIROTorvBRepExporter::NativeGetNumberOfBodies() {
  return documentTag_ != nullptr ? documentTag_->GetNumberOfSolids() : 0;
}

void* QIROTorvBRepExporter::NativeGetBodyAt(int i) {
  return documentTag_ != nullptr ? documentTag_->GetSolidAt(i) : nullptr;
}

// The 0 for a pointer that is no live body cannot be told from a body without lumps. The other
// counting queries answer the same way.
int QIROTorvBRepExporter::NativeGetNumberOfLumps(void* body) {
  return ask<Tv_BodyTag>(body, is_BODY, 0, [&](Tv_BodyTag* t) { return t->getNumberOfLumps(); });
}

void* QIROTorvBRepExporter::NativeGetLumpAt(void* body, int i) {
  return ask<Tv_BodyTag>(body, is_BODY, static_cast<void*>(nullptr), [&](Tv_BodyTag* t) { return t->getLumpAt(i); });
}

int QIROTorvBRepExporter::NativeGetNumberOfFaces(void* body) {
  return ask<Tv_BodyTag>(body, is_BODY, 0, [&](Tv_BodyTag* t) { return t->getNumberOfFaces(); });
}

void* QIROTorvBRepExporter::NativeGetFaceAt(void* body, int i) {
  return ask<Tv_BodyTag>(body, is_BODY, static_cast<void*>(nullptr), [&](Tv_BodyTag* t) { return t->getFaceAt(i); });
}

int QIROTorvBRepExporter::NativeGetNumberOfShellFaces(void* shell) {
  return ask<Tv_ShellTag>(shell, is_SHELL, 0, [&](Tv_ShellTag* t) { return t->getNumberOfFaces(); });
}

// The index counts within this shell, while NativeGetFaceAt counts over the whole body, so an
// index from one must not be used with the other.
void* QIROTorvBRepExporter::NativeGetShellFaceAt(void* shell, int i) {
  return ask<Tv_ShellTag>(shell, is_SHELL, static_cast<void*>(nullptr), [&](Tv_ShellTag* t) { return t->getFaceAt(i); });
}

// Both arrays are filled only for a live face; on failure they keep what the caller put there.
VELIResult QIROTorvBRepExporter::NativeGetFaceSpan(void* face, double u[2], double v[2]) {
  return ask<Tv_FaceTag>(face, is_FACE, kFailure, [&](Tv_FaceTag* t) {
    t->getSpan().GetDoubles(u, v);
    return kOk;
  });
}

int QIROTorvBRepExporter::NativeGetNumberOfLoops(void* face) {
  return ask<Tv_FaceTag>(face, is_FACE, 0, [&](Tv_FaceTag* t) { return t->getNumberOfLoops(); });
}

void* QIROTorvBRepExporter::NativeGetLoopAt(void* face, int i) {
  return ask<Tv_FaceTag>(face, is_FACE, static_cast<void*>(nullptr), [&](Tv_FaceTag* t) { return t->getLoopAt(i); });
}

int QIROTorvBRepExporter::NativeGetNumberOfCoedges(void* loop) {
  return ask<Tv_LoopTag>(loop, is_LOOP, 0, [&](Tv_LoopTag* t) { return t->getNumberOfCoedges(); });
}

void* QIROTorvBRepExporter::NativeGetCoedgeAt(void* loop, int i) {
  return ask<Tv_LoopTag>(loop, is_LOOP, static_cast<void*>(nullptr), [&](Tv_LoopTag* t) { return t->getCoedgeAt(i); });
}

// A pointer to no live loop is answered true, so a caller that skips degenerate loops passes over
// it as well.
bool QIROTorvBRepExporter::NativeIsLoopDegenerate(void* loop) {
  return ask<Tv_LoopTag>(loop, is_LOOP, true, [&](Tv_LoopTag* t) { return t->isDegenerate(); });
}

// False means either an inner loop or no live loop at all; the answer alone does not tell which.
bool QIROTorvBRepExporter::NativeIsOuterLoop(void* loop) {
  return ask<Tv_LoopTag>(loop, is_LOOP, false, [&](Tv_LoopTag* t) { return t->isOuterLoop(); });
}

void* QIROTorvBRepExporter::NativeGetLoopFace(void* loop) {
  return ask<Tv_LoopTag>(loop, is_LOOP, static_cast<void*>(nullptr), [&](Tv_LoopTag* t) { return t->getFace(); });
}

void* QIROTorvBRepExporter::NativeGetCoedgeEdge(void* coedge) {
  return ask<Tv_CoedgeTag>(coedge, is_COEDGE, static_cast<void*>(nullptr), [&](Tv_CoedgeTag* t) { return t->getEdge(); });
}

void* QIROTorvBRepExporter::NativeGetCoedgeLoop(void* coedge) {
  return ask<Tv_CoedgeTag>(coedge, is_COEDGE, static_cast<void*>(nullptr), [&](Tv_CoedgeTag* t) { return t->getLoop(); });
}

void* QIROTorvBRepExporter::NativeGetCoedgePartner(void* coedge) {
  return ask<Tv_CoedgeTag>(coedge, is_COEDGE, static_cast<void*>(nullptr), [&](Tv_CoedgeTag* t) { return t->getPartner(); });
}

int QIROTorvBRepExporter::NativeGetNumberOfEdgeCoedges(void* edge) {
  return ask<Tv_EdgeTag>(edge, is_EDGE, 0, [&](Tv_EdgeTag* t) { return t->getNumberOfCoedges(); });
}

void* QIROTorvBRepExporter::NativeGetEdgeCoedgeAt(void* edge, int i) {
  return ask<Tv_EdgeTag>(edge, is_EDGE, static_cast<void*>(nullptr), [&](Tv_EdgeTag* t) { return t->getCoedgeAt(i); });
}

void* QIROTorvBRepExporter::NativeGetEdgeStartVertex(void* edge) {
  return ask<Tv_EdgeTag>(edge, is_EDGE, static_cast<void*>(nullptr), [&](Tv_EdgeTag* t) { return t->getStartVertex(); });
}

void* QIROTorvBRepExporter::NativeGetEdgeEndVertex(void* edge) {
  return ask<Tv_EdgeTag>(edge, is_EDGE, static_cast<void*>(nullptr), [&](Tv_EdgeTag* t) { return t->getEndVertex(); });
}

// The domain is assigned only on success, so the result code has to be read before the domain is
// used.
VELIResult QIROTorvBRepExporter::NativeGetEdgeDomain(void* edge, Gk_Domain& domain) {
  return ask<Tv_EdgeTag>(edge, is_EDGE, kFailure, [&](Tv_EdgeTag* t) {
    domain = t->getDomain();
    return kOk;
  });
}

int QIROTorvBRepExporter::NativeGetNumberOfVertexEdges(void* vertex) {
  return ask<Tv_VertexTag>(vertex, is_VERTEX, 0, [&](Tv_VertexTag* t) { return t->getNumberOfEdges(); });
}

void* QIROTorvBRepExporter::NativeGetVertexEdgeAt(void* vertex, int i) {
  return ask<Tv_VertexTag>(vertex, is_VERTEX, static_cast<void*>(nullptr), [&](Tv_VertexTag* t) { return t->getEdgeAt(i); });
}

// A body carrying the unbounded plane mark is not reported as solid even when its tag says it is.
// The mark is looked up only after the tag has said yes.
bool QIROTorvBRepExporter::NativeIsSolidBody(void* body) {
  return ask<Tv_BodyTag>(body, is_BODY, false, [&](Tv_BodyTag* t) { return t->isSolidBody() && !NativeIsUnboundedPlaneBody(body); });
}

// Asks the attribute helper instead of a tag, so it uses nativeEntity directly. The solid body and
// trim face queries call it with the pointer they were given, which repeats the registry check.
bool QIROTorvBRepExporter::NativeIsUnboundedPlaneBody(void* body) {
  ENTITY* entity = nativeEntity(body, is_BODY);
  return entity != nullptr && QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(entity);
}

// A body that is a single vertex is left to NativeIsAcornBody. Since one query demands
// isVertexBody and the other its opposite, no body gets true from both.
bool QIROTorvBRepExporter::NativeIsWireBody(void* body) {
  return ask<Tv_BodyTag>(body, is_BODY, false, [&](Tv_BodyTag* t) { return t->isWireBody() && !t->isVertexBody(); });
}

bool QIROTorvBRepExporter::NativeIsAcornBody(void* body) {
  return ask<Tv_BodyTag>(body, is_BODY, false, [&](Tv_BodyTag* t) { return t->isVertexBody(); });
}

void* QIROTorvBRepExporter::NativeGetEdgeAt(void* body, int i) {
  return ask<Tv_BodyTag>(body, is_BODY, static_cast<void*>(nullptr), [&](Tv_BodyTag* t) { return t->getEdgeAt(i); });
}

int QIROTorvBRepExporter::NativeGetNumberOfEdges(void* body) {
  return ask<Tv_BodyTag>(body, is_BODY, 0, [&](Tv_BodyTag* t) { return t->getNumberOfEdges(); });
}

void* QIROTorvBRepExporter::NativeGetShellAt(void* lump, int i) {
  return ask<Tv_LumpTag>(lump, is_LUMP, static_cast<void*>(nullptr), [&](Tv_LumpTag* t) { return t->getShellAt(i); });
}

int QIROTorvBRepExporter::NativeGetNumberOfShells(void* lump) {
  return ask<Tv_LumpTag>(lump, is_LUMP, 0, [&](Tv_LumpTag* t) { return t->getNumberOfShells(); });
}

bool QIROTorvBRepExporter::NativeIsSolidLump(void* lump) {
  return ask<Tv_LumpTag>(lump, is_LUMP, false, [&](Tv_LumpTag* t) { return t->isSolid(); });
}

// The fallback here is true, unlike NativeIsCoedgeForward, which answers false for a pointer to no
// live coedge. Code that treats the two alike must allow for that.
bool QIROTorvBRepExporter::NativeIsFaceForward(void* face) {
  return ask<Tv_FaceTag>(face, is_FACE, true, [&](Tv_FaceTag* t) { return t->isForward(); });
}

// The handle comes straight from the tag and is not put into surfaceCache_, so ReleaseGeometry has
// no part in its lifetime. An empty handle is the answer for a pointer to no live face, so test it
// before use.
Gk_Surface3Handle QIROTorvBRepExporter::NativeGetFaceSurface(void* face) {
  return ask<Tv_FaceTag>(face, is_FACE, Gk_Surface3Handle(), [&](Tv_FaceTag* t) { return t->wrappedSurface(); });
}

// Differs from NativeGetFaceSurface only in the tag method it asks; the empty handle means the
// same here.
Gk_Surface3Handle QIROTorvBRepExporter::NativeGetFaceAnalyticSurface(void* face) {
  return ask<Tv_FaceTag>(face, is_FACE, Gk_Surface3Handle(), [&](Tv_FaceTag* t) { return t->wrappedSurface2(); });
}

void* QIROTorvBRepExporter::NativeGetLoopVertex(void* loop) {
  return ask<Tv_LoopTag>(loop, is_LOOP, static_cast<void*>(nullptr), [&](Tv_LoopTag* t) { return t->getVertex(); });
}

bool QIROTorvBRepExporter::NativeIsCoedgeForward(void* coedge) {
  return ask<Tv_CoedgeTag>(coedge, is_COEDGE, false, [&](Tv_CoedgeTag* t) { return t->isForward(); });
}

QIROCurve2DHandle QIROTorvBRepExporter::NativeGetCoedgePCurve(void* coedge) {
  return ask<Tv_CoedgeTag>(coedge, is_COEDGE, QIROCurve2DHandle(), [&](Tv_CoedgeTag* t) { return t->wrappedPCurve(); });
}

QIROCurve3DHandle QIROTorvBRepExporter::NativeGetEdgeCurve(void* edge) {
  return ask<Tv_EdgeTag>(edge, is_EDGE, QIROCurve3DHandle(), [&](Tv_EdgeTag* t) { return t->wrappedCurve(); });
}

// The three coordinates are copied into the caller's array, so later moves of the vertex do not
// show in it. On failure the array is untouched.
VELIResult QIROTorvBRepExporter::NativeGetVertexPoint(void* vertex, double xyz[3]) {
  return ask<Tv_VertexTag>(vertex, is_VERTEX, kFailure, [&](Tv_VertexTag* t) {
    const QIROPoint3D point = t->getPoint();
    for (int k = 0; k < 3; ++k) xyz[k] = point[k];
    return kOk;
  });
}

// For an unbounded plane body the plain faces stand in for the trim faces. NativeGetTrimFaceAt
// makes the same choice, and the two must stay in step, or an index below this count would be
// looked up in the other list.
int QIROTorvBRepExporter::NativeGetNumberOfTrimFaces(void* body) {
  return ask<Tv_BodyTag>(body, is_BODY, 0, [&](Tv_BodyTag* t) {
    return NativeIsUnboundedPlaneBody(body) ? t->getNumberOfFaces() : t->getNumberOfTrimFaces();
  });
}

void* QIROTorvBRepExporter::NativeGetTrimFaceAt(void* body, int i) {
  return ask<Tv_BodyTag>(body, is_BODY, static_cast<void*>(nullptr), [&](Tv_BodyTag* t) -> void* {
    return NativeIsUnboundedPlaneBody(body) ? t->getFaceAt(i) : t->getTrimFaceAt(i);
  });
}

// Trim loops are the face's ordinary loops, in the same order and with the same indices.
void* QIROTorvBRepExporter::NativeGetTrimLoopAt(void* face, int i) { return NativeGetLoopAt(face, i); }

int QIROTorvBRepExporter::NativeGetNumberOfTrimLoops(void* face) { return NativeGetNumberOfLoops(face); }

// A live face is answered with parameter curves. The preference is written on failure too, as 3D
// curves, so the caller never holds an unset value.
VELIResult QIROTorvBRepExporter::GetTrimCurvePreference(void* face, QIROCurvePreference& preference) {
  if (nativeEntity(face, is_FACE) == nullptr) {
    preference = QIROCurvePreference3DCurve;
    return kFailure;
  }
  preference = QIROCurvePreferencePCurve;
  return kOk;
}

// Same choice as GetTrimCurvePreference, but without a result code: 3D curves can only mean that
// the pointer is no live face.
QIROCurvePreference QIROTorvBRepExporter::NativeGetTrimCurvePreference(void* face) {
  return nativeEntity(face, is_FACE) != nullptr ? QIROCurvePreferencePCurve : QIROCurvePreference3DCurve;
}

void* QIROTorvBRepExporter::NativeGetWireEdgeAt(void* body, int i) {
  return ask<Tv_BodyTag>(body, is_BODY, static_cast<void*>(nullptr), [&](Tv_BodyTag* t) { return t->getWireEdgeAt(i); });
}

int QIROTorvBRepExporter::NativeGetNumberOfWireEdges(void* body) {
  return ask<Tv_BodyTag>(body, is_BODY, 0, [&](Tv_BodyTag* t) { return t->getNumberOfWireEdges(); });
}

void* QIROTorvBRepExporter::NativeGetDotVertexAt(void* body, int i) {
  return ask<Tv_BodyTag>(body, is_BODY, static_cast<void*>(nullptr), [&](Tv_BodyTag* t) { return t->getDotVertexAt(i); });
}

int QIROTorvBRepExporter::NativeGetNumberOfDotVertices(void* body) {
  return ask<Tv_BodyTag>(body, is_BODY, 0, [&](Tv_BodyTag* t) { return t->getNumberOfDotVertices(); });
}

// Works for an entity of any kind. It fails for a pointer the registry does not know and also when
// the kernel cannot give an identifier.
VELIResult QIROTorvBRepExporter::NativeGetEntityId(void* entity, int& id) {
  ENTITY* found = nativeEntity(entity, nullptr);
  if (found == nullptr) return kFailure;
  // The kernel writes into a local, so id keeps the caller's value when the call fails.
  int number = 0;
  if (!api_get_entity_id(found, number).ok()) return kFailure;
  id = number;
  return kOk;
}
