// Walking every kernel fixture through the tags, from the body down to its vertices and back up,
// against the kernel's own listings; with and without the body's cache record.
#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_entitytag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_lumptag.h"
#include "tplgy/tv_shelltag.h"
#include "tplgy/tv_vertextag.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;

// Runs one kernel lister on e and returns what it found. A failed outcome is reported without
// stopping the caller, which goes on with the entries the list holds, so a failure here can be
// followed by mismatches further down.
std::vector<ENTITY*> listing(outcome (*lister)(ENTITY*, ENTITY_LIST&), ENTITY* e) {
  ENTITY_LIST list;
  EXPECT_TRUE(lister(e, list).ok());
  return entries(list);
}

// Keeps the order and any duplicates of the tags, so comparing the result directly with a listing
// checks the sequence too. Go through asSet where only membership matters.
template <class Tag>
std::vector<ENTITY*> asEntities(const QIRODynamicArray<Tag*>& tags) {
  std::vector<ENTITY*> out;
  for (Tag* t : tags) out.push_back(entity<ENTITY>(t));
  return out;
}

// Drops order and duplicates, for relations such as the edges around a vertex, where only
// membership is compared.
std::set<ENTITY*> asSet(const std::vector<ENTITY*>& v) { return std::set<ENTITY*>(v.begin(), v.end()); }

// The edges of the body's wires, found through the kernel's wire listing (not through the
// coedges' owners, as the tags do).
std::set<ENTITY*> wireEdgesOf(BODY* body) {
  // A set, so an edge listed under two wires counts once and membership can be asked with count().
  std::set<ENTITY*> edges;
  for (ENTITY* wire : listing(api_get_wires, body)) {
    for (ENTITY* e : listing(api_get_edges, wire)) edges.insert(e);
  }
  return edges;
}

// A dot: a wire edge on one vertex without curve, standing for a point.
bool isDotEdge(const ENTITY* e) {
  // The cast is unchecked: e must be an EDGE. The callers pass only entries of api_get_edges.
  const EDGE* edge = static_cast<const EDGE*>(e);
  // Equal ends alone are not enough, since a closed circle also starts and ends on one vertex; the
  // absent curve tells the dot apart.
  return edge->start() == edge->end() && edge->geometry() == nullptr;
}

// The kernel's edges sorted into disjoint groups, each in the order of the body's edge listing. A
// dot is held by its vertex, not by its edge.
struct Expected {
  std::vector<ENTITY*> edges, wireEdges, dotVertices;
};

// Puts every edge of the body's listing into exactly one group. The cached flag must match the
// real state of the cache, because it decides where dots go: an acorn's edge gives a dot vertex
// with a record and a wire edge without one.
Expected expectedEdges(BODY* body, bool cached) {
  Expected x;
  const std::set<ENTITY*> onWires = wireEdgesOf(body);
  for (ENTITY* e : listing(api_get_edges, body)) {
    if (onWires.count(e) == 0) {
      x.edges.push_back(e);
    } else if (cached && isDotEdge(e)) {
      // Either end would do, as isDotEdge has just required that both are the same vertex.
      x.dotVertices.push_back(static_cast<EDGE*>(e)->start());
    } else {
      x.wireEdges.push_back(e);
    }
  }
  return x;
}

// Checks a count and index pair of accessors against an ordered list. With three expected
// entities, indices 0 to 2 must give them in that order, and -1 and 3 must give null. Tag cannot
// be deduced from the arguments, so callers name it.
template <class Tag, class Count, class At>
void expectIndexed(const std::vector<ENTITY*>& expected, Count count, At at, const char* what) {
  SCOPED_TRACE(what);
  // Fatal, because the loop below would otherwise ask for indices past the tag's count. It leaves
  // only this helper; the caller carries on.
  ASSERT_EQ(count(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(entity<ENTITY>(static_cast<Tag*>(at(static_cast<int>(i)))), expected[i]) << "index " << i;
  }
  EXPECT_EQ(at(-1), nullptr);
  EXPECT_EQ(at(static_cast<int>(expected.size())), nullptr);
}

// What the walk down met.
struct Reached {
  // Sets, because the walk meets an edge once for each of its coedges and a vertex once for each
  // edge end.
  std::set<ENTITY*> faces, edges, vertices;
};

// Compares one coedge's links with the kernel's and then enters its edge and both end vertices in
// reached. It serves loop coedges and wire coedges alike, so it asks nothing about loop or face.
void walkCoedge(Tv_CoedgeTag* c, Tv_BodyTag* body, Reached& reached) {
  COEDGE* kernel = entity<COEDGE>(c);
  Tv_EdgeTag* edge = c->getEdge();
  // Fatal, since the rest of the function works through edge.
  ASSERT_EQ(entity<ENTITY>(edge), kernel->edge());
  EXPECT_EQ(c->isForward(), kernel->sense() == FORWARD);
  // The kernel's own coedge ends follow the sense too.
  EXPECT_EQ(entity<ENTITY>(c->startVertex()), kernel->start());
  EXPECT_EQ(entity<ENTITY>(c->endVertex()), kernel->end());
  EXPECT_EQ(entity<ENTITY>(c->getNext()), kernel->next());
  EXPECT_EQ(entity<ENTITY>(c->getPrevious()), kernel->previous());
  EXPECT_EQ(entity<ENTITY>(c->getPartner()), kernel->partner());
  EXPECT_EQ(tag<Tv_EntityTag>(c)->getBody(), body);

  reached.edges.insert(entity<ENTITY>(edge));
  EXPECT_EQ(tag<Tv_EntityTag>(edge)->getBody(), body);
  // The ring holds this coedge, and each of its coedges is on the edge.
  const QIRODynamicArray<Tv_CoedgeTag*> ring = edge->getCoedges();
  EXPECT_EQ(edge->getNumberOfCoedges(), ring.size());
  EXPECT_NE(std::find(ring.begin(), ring.end(), c), ring.end());
  for (int i = 0; i < ring.size(); ++i) {
    EXPECT_EQ(edge->getCoedgeAt(i), ring[i]);
    EXPECT_EQ(ring[i]->getEdge(), edge);
  }
  EXPECT_EQ(edge->getCoedgeAt(ring.size()), nullptr);
  EXPECT_EQ(edge->getCoedgeAt(-1), nullptr);

  // A closed edge yields the same vertex twice; it is then checked twice but entered once.
  for (Tv_VertexTag* v : {edge->getStartVertex(), edge->getEndVertex()}) {
    ASSERT_NE(v, nullptr);
    reached.vertices.insert(entity<ENTITY>(v));
    EXPECT_EQ(tag<Tv_EntityTag>(v)->getBody(), body);
    // Back from the vertex: the edges and faces around it are the kernel's.
    EXPECT_EQ(asSet(asEntities(v->getEdges())), asSet(listing(api_get_edges, entity<ENTITY>(v))));
    EXPECT_EQ(asSet(asEntities(v->getFaces())), asSet(listing(api_get_faces, entity<ENTITY>(v))));
  }
}

// Goes down level by level. At each level the children are compared by index with the kernel's
// listing for the parent, and each child must name that parent and the body in return. What it
// meets is left in reached for walkAndCompare to test for completeness.
void walkDown(Tv_BodyTag* body, Reached& reached) {
  BODY* kernelBody = entity<BODY>(body);
  // Lumps without faces, such as those of a pure wire body, are not expected from the body tag.
  std::vector<ENTITY*> lumpsWithFaces;
  for (ENTITY* lump : listing(api_get_lumps, kernelBody)) {
    if (!listing(api_get_faces, lump).empty()) lumpsWithFaces.push_back(lump);
  }
  expectIndexed<Tv_LumpTag>(lumpsWithFaces, [&] { return body->getNumberOfLumps(); },
                            [&](int i) { return body->getLumpAt(i); }, "lumps");
  // A wrong count reported above does not end this function, so the loop runs to the tag's own
  // count.
  for (int l = 0; l < body->getNumberOfLumps(); ++l) {
    Tv_LumpTag* lump = body->getLumpAt(l);
    EXPECT_EQ(tag<Tv_EntityTag>(lump)->getBody(), body);
    const std::vector<ENTITY*> shells = listing(api_get_shells, entity<ENTITY>(lump));
    expectIndexed<Tv_ShellTag>(shells, [&] { return lump->getNumberOfShells(); },
                               [&](int i) { return lump->getShellAt(i); }, "shells");
    EXPECT_EQ(asEntities(lump->getShells()), shells);
    for (Tv_ShellTag* shell : lump->getShells()) {
      EXPECT_EQ(shell->getLump(), lump);
      EXPECT_EQ(tag<Tv_EntityTag>(shell)->getBody(), body);
      const std::vector<ENTITY*> faces = listing(api_get_faces, entity<ENTITY>(shell));
      expectIndexed<Tv_FaceTag>(faces, [&] { return shell->getNumberOfFaces(); },
                                [&](int i) { return shell->getFaceAt(i); }, "shell faces");
      for (int f = 0; f < shell->getNumberOfFaces(); ++f) {
        Tv_FaceTag* face = shell->getFaceAt(f);
        reached.faces.insert(entity<ENTITY>(face));
        EXPECT_EQ(face->getShell(), shell);
        EXPECT_EQ(tag<Tv_EntityTag>(face)->getBody(), body);
        const std::vector<ENTITY*> loops = listing(api_get_loops, entity<ENTITY>(face));
        expectIndexed<Tv_LoopTag>(loops, [&] { return face->getNumberOfLoops(); },
                                  [&](int i) { return face->getLoopAt(i); }, "loops");
        EXPECT_EQ(asEntities(face->getTrimLoops()), loops);
        EXPECT_EQ(asSet(asEntities(face->getEdges())), asSet(listing(api_get_edges, entity<ENTITY>(face))));
        // Gathers the coedges loop by loop, so the comparison after the loop demands that the face
        // lists them in loop order.
        std::vector<ENTITY*> faceCoedges;
        for (Tv_LoopTag* loop : face->getLoops()) {
          EXPECT_EQ(loop->getFace(), face);
          EXPECT_EQ(tag<Tv_EntityTag>(loop)->getBody(), body);
          const std::vector<ENTITY*> coedges = listing(api_get_coedges, entity<ENTITY>(loop));
          expectIndexed<Tv_CoedgeTag>(coedges, [&] { return loop->getNumberOfCoedges(); },
                                      [&](int i) { return loop->getCoedgeAt(i); }, "coedges");
          EXPECT_EQ(asEntities(loop->getCoedges()), coedges);
          faceCoedges.insert(faceCoedges.end(), coedges.begin(), coedges.end());
          for (Tv_CoedgeTag* c : loop->getCoedges()) {
            EXPECT_EQ(c->getLoop(), loop);
            EXPECT_EQ(c->getFace(), face);
            walkCoedge(c, body, reached);
          }
        }
        EXPECT_EQ(asEntities(face->getCoedges()), faceCoedges);
      }
    }
  }
  // Wires: through the wire edges and their coedges.
  for (int i = 0; i < body->getNumberOfWireEdges(); ++i) {
    for (Tv_CoedgeTag* c : body->getWireEdgeAt(i)->getCoedges()) {
      // A wire coedge belongs to no loop, hence to no face either.
      EXPECT_EQ(c->getLoop(), nullptr);
      EXPECT_EQ(c->getFace(), nullptr);
      walkCoedge(c, body, reached);
    }
  }
}

// Checks the body's flat lists first, then walks down and requires that the walk met everything
// the kernel lists. The cache must be filled before the first query, as the lists differ with a
// record.
void walkAndCompare(BODY* kernelBody, bool cached) {
  Tv_BodyTag* body = tag<Tv_BodyTag>(kernelBody);
  if (cached) Tv_DocumentTag::FillCache(body);
  // Works both ways: a record left by an earlier fixture would spoil the uncached run just as a
  // missing one would the cached run.
  ASSERT_EQ(Tv_DocumentTag::bodyCacheMap.lookup(body) != nullptr, cached);

  const std::vector<ENTITY*> faces = listing(api_get_faces, kernelBody);
  expectIndexed<Tv_FaceTag>(faces, [&] { return body->getNumberOfFaces(); },
                            [&](int i) { return body->getFaceAt(i); }, "faces");
  const Expected x = expectedEdges(kernelBody, cached);
  expectIndexed<Tv_EdgeTag>(x.edges, [&] { return body->getNumberOfEdges(); },
                            [&](int i) { return body->getEdgeAt(i); }, "edges");
  expectIndexed<Tv_EdgeTag>(x.wireEdges, [&] { return body->getNumberOfWireEdges(); },
                            [&](int i) { return body->getWireEdgeAt(i); }, "wire edges");
  if (cached) {
    expectIndexed<Tv_VertexTag>(x.dotVertices, [&] { return body->getNumberOfDotVertices(); },
                                [&](int i) { return body->getDotVertexAt(i); }, "dot vertices");
  }
  EXPECT_EQ(body->getNumberOfTrimFaces(), 0);
  EXPECT_EQ(body->getTrimFaceAt(0), nullptr);

  Reached reached;
  walkDown(body, reached);
  EXPECT_EQ(reached.faces, asSet(faces));
  std::set<ENTITY*> allEdges = asSet(listing(api_get_edges, kernelBody));
  if (cached) {
    // The walk reaches a dot's edge only through the dot, which the cache keeps as a vertex.
    for (ENTITY* dot : x.dotVertices) reached.vertices.insert(dot);
    for (ENTITY* e : listing(api_get_edges, kernelBody)) {
      // Both conditions count: a curveless closed edge that lies on no wire must still be reached
      // through a face.
      if (isDotEdge(e) && wireEdgesOf(kernelBody).count(e)) allEdges.erase(e);
    }
  }
  EXPECT_EQ(reached.edges, allEdges);
  EXPECT_EQ(reached.vertices, asSet(listing(api_get_vertices, kernelBody)));
}

class TopologyTags : public CachesEmpty {};

TEST_F(TopologyTags, EveryFixtureWalksDownAndBackWithoutACacheRecord) {
  for (const NamedBody& fixture : allFixtureBodies()) {
    SCOPED_TRACE(fixture.name);
    walkAndCompare(fixture.body, false);
    // The fixtures are built for the caller, who deletes each one after use.
    api_del_entity(fixture.body);
  }
}

TEST_F(TopologyTags, EveryFixtureWalksDownAndBackFromItsCacheRecord) {
  for (const NamedBody& fixture : allFixtureBodies()) {
    SCOPED_TRACE(fixture.name);
    walkAndCompare(fixture.body, true);
    // Every shell of the cached lumps has its record.
    Tv_BodyTag* body = tag<Tv_BodyTag>(fixture.body);
    for (Tv_LumpTag* lump : body->getLumps()) {
      for (Tv_ShellTag* shell : lump->getShells()) EXPECT_NE(Tv_DocumentTag::shellCacheMap.lookup(shell), nullptr);
    }
    // The records are keyed by tags of this body, so they must go before the body does; otherwise
    // they would outlast it into the next fixture.
    Tv_DocumentTag::bodyCacheMap.clear();
    Tv_DocumentTag::shellCacheMap.clear();
    api_del_entity(fixture.body);
  }
}

}  // namespace
