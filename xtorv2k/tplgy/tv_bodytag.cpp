/*
 * Answers questions about one kernel body and hands its topology out as tags. A count or an
 * indexed getter first looks for a record in Tv_DocumentTag::bodyCacheMap and passes the question
 * on to it; without one it builds the complete array by a kernel walk and takes the size or one
 * entry. Edges are the base of the vertex getters: the kernel's edge listing is split into wire
 * and other edges, and the vertices are the ends of either part. The classification methods read
 * the lump, shell and wire structure directly, and the dot vertices depend on their verdict.
 * Copying, deleting and transforming go to the kernel through its API functions.
 */
#include "tplgy/tv_bodytag.h"

#include <memory>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROBox3D.h"
#include "qirobase/QIROHashList.h"
#include "qirobase/QIROMorph3D.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_morph.h"
#include "util/tv_pt3.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_block.h"
#include "veltorv/api_body_class.h"
#include "veltorv/api_box.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_transf.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::walkChain;

namespace {

// A lump counts when its first shell has a first face: a lump of wires alone is no region.
bool hasFaces(const LUMP* lump) { return lump->shell() != nullptr && lump->shell()->face() != nullptr; }

QIRODynamicArray<Tv_LumpTag*> walkLumps(BODY* body) {
  QIRODynamicArray<Tv_LumpTag*> lumps;
  // The filter sits in the visitor, not in the step function, so a lump without faces is left out
  // while the walk still goes on to the lumps behind it.
  walkChain(body->lump(), [](LUMP* l) { return l->next(); }, [&](LUMP* l) {
    if (hasFaces(l)) lumps.append(asTag<Tv_LumpTag>(l));
    return true;
  });
  return lumps;
}

// The kernel's listing of one kind below the body. The outcome is not read: a failed listing is
// an empty one.
template <class Tag>
QIRODynamicArray<Tag*> listed(BODY* body, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  lister(body, list);
  QIRODynamicArray<Tag*> tags;
  for (int i = 0; i < list.count(); ++i) {
    // Null entries of the kernel list are dropped, so the array can be shorter than list.count()
    // and its indices need not match the list's.
    if (list[i] != nullptr) tags.append(asTag<Tag>(list[i]));
  }
  return tags;
}

// Called with false and with true, this splits the listing in two: each listed edge falls into
// exactly one of the arrays, and both keep the kernel's order.
QIRODynamicArray<Tv_EdgeTag*> edgesWhere(BODY* body, bool wanted) {
  QIRODynamicArray<Tv_EdgeTag*> edges;
  for (Tv_EdgeTag* edge : listed<Tv_EdgeTag>(body, api_get_edges)) {
    if (edge->isWire() == wanted) edges.append(edge);
  }
  return edges;
}

template <class T>
T* entryAt(const QIRODynamicArray<T*>& array, int index) {
  // Callers pass temporary arrays; that works because the pointer itself is returned, not a
  // reference into the array. With 3 entries, indices 0 to 2 give an entry, while -1 and 3 give
  // null.
  return index >= 0 && index < array.size() ? array[index] : nullptr;
}

// The distinct ends of the edges, in the order of a pointer hash list's slots.
QIRODynamicArray<Tv_VertexTag*> endsOf(const QIRODynamicArray<Tv_EdgeTag*>& edges) {
  // Neighbouring edges share their ends, so the hash list keeps one key per vertex. The 12 edges
  // of a plain box offer 24 ends and leave 8 vertices.
  QIROHashList<Tv_VertexTag*> ends;
  for (Tv_EdgeTag* edge : edges) {
    if (edge->getStartVertex() != nullptr) ends.insert(edge->getStartVertex());
    if (edge->getEndVertex() != nullptr) ends.insert(edge->getEndVertex());
  }
  QIRODynamicArray<Tv_VertexTag*> vertices;
  // Used slots lie scattered over the table, so the loop must run to the capacity and not to the
  // number of keys.
  for (int slot = 0; slot < ends.capacity(); ++slot) {
    if (ends.isUsed(slot)) vertices.append(ends.keyAt(slot));
  }
  return vertices;
}

// Whether a coedge stands alone in its chain: its next and previous are each absent or itself.
bool standsAlone(const COEDGE* c) {
  // An absent neighbour and a link back to itself both mean alone. In a ring of two coedges, next
  // is the other one and the test fails.
  return (c->next() == nullptr || c->next() == c) && (c->previous() == nullptr || c->previous() == c);
}

// An edge without curve from one vertex back to it.
bool isPointEdge(const EDGE* edge) {
  // The missing curve is what tells a point from a closed edge: a full circle also starts and ends
  // at one vertex, but has a geometry.
  return edge != nullptr && edge->start() == edge->end() && edge->geometry() == nullptr;
}

}  // namespace

BODY* Tv_BodyTag::getDef() const { return asEntity<BODY>(this); }

// ---- counts and indexed access ---------------------------------------------------------------

int Tv_BodyTag::getNumberOfLumps() const {
  // The map is keyed by non-const tag pointers, hence the const_cast in this const method; the
  // other cached getters do the same.
  if (const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(const_cast<Tv_BodyTag*>(this))) {
    return record->getNumberOfLumps();
  }
  return walkLumps(getDef()).size();
}

Tv_LumpTag* Tv_BodyTag::getLumpAt(int index) const {
  if (const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(const_cast<Tv_BodyTag*>(this))) {
    return record->getLumpAt(index);
  }
  return entryAt(walkLumps(getDef()), index);
}

int Tv_BodyTag::getNumberOfFaces() const {
  if (const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(const_cast<Tv_BodyTag*>(this))) {
    return record->getNumberOfFaces();
  }
  return listed<Tv_FaceTag>(getDef(), api_get_faces).size();
}

Tv_FaceTag* Tv_BodyTag::getFaceAt(int index) const {
  if (const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(const_cast<Tv_BodyTag*>(this))) {
    return record->getFaceAt(index);
  }
  // Without a cache record each call lists all the faces again. Going through 100 faces by index
  // costs 100 listings, so getFaces is the better choice for a loop.
  return entryAt(listed<Tv_FaceTag>(getDef(), api_get_faces), index);
}

int Tv_BodyTag::getNumberOfEdges() const {
  if (const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(const_cast<Tv_BodyTag*>(this))) {
    return record->getNumberOfEdges();
  }
  return edgesWhere(getDef(), false).size();
}

// The index counts non-wire edges only. If the kernel lists edge, wire edge, edge, then index 1 is
// the third listed edge.
Tv_EdgeTag* Tv_BodyTag::getEdgeAt(int index) const {
  if (const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(const_cast<Tv_BodyTag*>(this))) {
    return record->getEdgeAt(index);
  }
  return entryAt(edgesWhere(getDef(), false), index);
}

int Tv_BodyTag::getNumberOfWireEdges() const {
  if (const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(const_cast<Tv_BodyTag*>(this))) {
    return record->getNumberOfWireEdges();
  }
  return edgesWhere(getDef(), true).size();
}

Tv_EdgeTag* Tv_BodyTag::getWireEdgeAt(int index) const {
  if (const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(const_cast<Tv_BodyTag*>(this))) {
    return record->getWireEdgeAt(index);
  }
  return entryAt(edgesWhere(getDef(), true), index);
}

// ---- whole collections -----------------------------------------------------------------------

QIRODynamicArray<Tv_LumpTag*> Tv_BodyTag::getLumps() const { return walkLumps(getDef()); }

QIRODynamicArray<Tv_FaceTag*> Tv_BodyTag::getFaces() const { return listed<Tv_FaceTag>(getDef(), api_get_faces); }

QIRODynamicArray<Tv_EdgeTag*> Tv_BodyTag::getEdges() const { return edgesWhere(getDef(), false); }

QIRODynamicArray<Tv_EdgeTag*> Tv_BodyTag::getWireEdges() const { return edgesWhere(getDef(), true); }

// A vertex touched by wire edges alone is absent here and appears in getWireVertices; one that
// both kinds of edge share is in both arrays.
QIRODynamicArray<Tv_VertexTag*> Tv_BodyTag::getVertices() const { return endsOf(getEdges()); }

QIRODynamicArray<Tv_VertexTag*> Tv_BodyTag::getWireVertices() const { return endsOf(getWireEdges()); }

QIRODynamicArray<Tv_VertexTag*> Tv_BodyTag::getDotVertices() const {
  QIRODynamicArray<Tv_VertexTag*> dots;
  if (!isVertexBody()) return dots;
  // Walked, not taken from the cache: a cached vertex body lists its edge as a dot, not as a wire
  // edge.
  const QIRODynamicArray<Tv_EdgeTag*> wireEdges = getWireEdges();
  // One end is enough, since a point edge starts and ends at the same vertex. At most one dot is
  // appended, so without a cache record only index 0 of getDotVertexAt can give a vertex.
  if (!wireEdges.isEmpty() && wireEdges[0]->getStartVertex() != nullptr) dots.append(wireEdges[0]->getStartVertex());
  return dots;
}

Tv_VertexTag* Tv_BodyTag::getDotVertexAt(int index) const {
  if (const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(const_cast<Tv_BodyTag*>(this))) {
    return record->getDotVertexAt(index);
  }
  return entryAt(getDotVertices(), index);
}

int Tv_BodyTag::getNumberOfDotVertices() const {
  if (const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(const_cast<Tv_BodyTag*>(this))) {
    return record->getNumberOfDotVertices();
  }
  return getDotVertices().size();
}

// ---- box -------------------------------------------------------------------------------------

VELIResult Tv_BodyTag::GetBoundingBox(QIROBox3D& box) const {
  VELIResult result = 0x1000001;
  // The box is set before the kernel is asked, so a failure cannot leave the caller's earlier
  // contents in it.
  box.Set(QIROPoint3D(), QIROPoint3D(), Gk_Def::FuzzKnot);
  ENTITY_LIST list;
  list.add(getDef());
  VELbox kernelBox;
  if (api_get_entity_box(list, nullptr, 0, kernelBox).ok()) {
    result = box.Set(Tv_Pt3(kernelBox.low()), Tv_Pt3(kernelBox.high()), Gk_Def::FuzzKnot);
  }
  return result;
}

// ---- copy, transform, deletion ---------------------------------------------------------------

Tv_BodyTag* Tv_BodyTag::Copy() const {
  // Starting from null gives a defined return value when the kernel fails without setting the
  // copy.
  BODY* copy = nullptr;
  const outcome result = api_copy_body(getDef(), copy);
  Gk_ErrMgr::checkAbort();
  if (!result.ok()) Gk_ErrMgr::doAssert("tv_bodytag", 273);
  return asTag<Tv_BodyTag>(copy);
}

void Tv_BodyTag::release() {
  // The body is gone after a successful call, so the lines below may read the outcome but must not
  // call getDef again.
  const outcome result = api_del_entity(getDef());
  Gk_ErrMgr::checkAbort();
  if (!result.ok()) Gk_ErrMgr::doAssert("tv_bodytag", 262);
}

void Tv_BodyTag::apply(const QIROMorph3D& morph) {
  const VELtransf transform = Tv_Morph(morph);
  // The order matters: this call puts the movement into the body's transformation, and the next,
  // given no new transformation, folds it into the geometry.
  api_apply_transf(getDef(), transform);
  api_change_body_trans(getDef(), nullptr, false);
}

void Tv_BodyTag::applyTrans() { api_change_body_trans(getDef(), nullptr, false); }

// ---- classification --------------------------------------------------------------------------

bool Tv_BodyTag::isTrimBody() const {
  // Only the head of the topology is looked at, so further lumps or shells do not change the
  // answer. A single-face sheet passes this test and isSolidBody as well.
  const LUMP* lump = getDef()->lump();
  const SHELL* shell = lump != nullptr ? lump->shell() : nullptr;
  return shell != nullptr && shell->face() != nullptr && shell->face()->next() == nullptr;
}

// The test asks for a face, not for a closed shell, so an open sheet counts too.
bool Tv_BodyTag::isSolidBody() const {
  const LUMP* lump = getDef()->lump();
  const SHELL* shell = lump != nullptr ? lump->shell() : nullptr;
  return shell != nullptr && shell->face() != nullptr;
}

bool Tv_BodyTag::isWireBody() const {
  const BODY* body = getDef();
  if (body->wire() != nullptr) return true;
  bool found = false;
  walkChain(body->lump(), [](LUMP* l) { return l->next(); }, [&](LUMP* l) {
    walkChain(l->shell(), [](SHELL* s) { return s->next(); }, [&](SHELL* s) {
      // Each shell overwrites found, so both walks must stop at the first wire; returning !found
      // does that, first for the shells and then for the lumps.
      found = s->wire() != nullptr;
      return !found;
    });
    return !found;
  });
  return found;
}

bool Tv_BodyTag::isVertexBody() const {
  // The wire test comes first because it is cheap and spares bodies without wires the coedge
  // listing.
  if (!isWireBody()) return false;
  ENTITY_LIST coedges;
  api_get_coedges(getDef(), coedges);
  for (int i = 0; i < coedges.count(); ++i) {
    const COEDGE* c = static_cast<const COEDGE*>(coedges[i]);
    if (c != nullptr && standsAlone(c) && isPointEdge(c->edge())) return true;
  }
  return false;
}

Tv_BodyTag::NonManifoldType Tv_BodyTag::isNonManifold() const {
  // Declared outside the exception block and preset, so a failed outcome or an absorbed kernel
  // error leaves Manifold as the answer.
  int kind = Manifold;
  // Whatever the kernel hands back is released here, also when an interruption is raised again
  // at the end of the exception block.
  std::unique_ptr<ENTITY_LIST[]> lumpFaces, lumpWires, badEdges, badVertices;
  int err = 0;
  EXCEPTION_BEGIN
    ENTITY_LIST *faces = nullptr, *wires = nullptr, *edges = nullptr, *vertices = nullptr;
    ENTITY_LIST goodEdges, goodVertices;
    const outcome result = api_manifold_class(getDef(), faces, wires, goodEdges, goodVertices, edges, vertices);
    lumpFaces.reset(faces);
    lumpWires.reset(wires);
    badEdges.reset(edges);
    badVertices.reset(vertices);
    if (result.ok()) {
      if (badEdges != nullptr) kind = badEdges[0].iteration_count() > 0 ? NonManifoldEdges : Manifold;
      if (badVertices != nullptr && badVertices[0].iteration_count() > 0) {
        // Manifold, 3, is the largest value, so a smaller kind means that bad edges were found
        // just above. With bad vertices, 0 becomes NonManifoldBoth, 2, and 3 becomes
        // NonManifoldVertices, 1. Renumbering the enum would break this comparison.
        kind = kind < Manifold ? NonManifoldBoth : NonManifoldVertices;
      }
    }
  EXCEPTION_END(err)
  (void)err;  // a body the kernel cannot classify counts as manifold
  return static_cast<NonManifoldType>(kind);
}
