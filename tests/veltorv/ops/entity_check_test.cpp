// The kernel's entity check against the independent body checker: one small broken body per kind
// of fault. Whatever the body checker finds, the kernel's check must name on the same entity, so
// that the import's model check reports every bad body the tests can see.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_check.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/insanity_list.h"
#include "veltorv/message_module.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace {

using namespace xtorv::test;

constexpr double kPi = 3.14159265358979323846;

// The kernel's entity-check faults (their positions in the insanity module) and the body
// checker's kind each one stands for; the kernel's vertex without point, vertex at a non-finite
// position and edge off its face's surface have no counterpart there.
const std::map<int, BodyFault> kOracleKind = {
    {1, BodyFault::FaceWithoutSurface}, {3, BodyFault::CoedgeWithoutEdge},
    {4, BodyFault::VertexEdgeList},     {5, BodyFault::BrokenChain},
    {6, BodyFault::BackPointer},        {7, BodyFault::LoopNotClosed},
    {8, BodyFault::LoopNotClosed},      {9, BodyFault::LinkMismatch},
    {10, BodyFault::CoedgeEndsApart},   {11, BodyFault::PartnerRing},
    {12, BodyFault::VertexEdgeList},    {13, BodyFault::VertexEdgeList},
    {14, BodyFault::VertexOffCurve},    {15, BodyFault::EdgeEndsOffVertices},
    {16, BodyFault::EdgeEndsOffVertices}, {17, BodyFault::PcurveOffCurve},
    {18, BodyFault::PcurveShort},       {19, BodyFault::LoopTornInParameters},
    {20, BodyFault::OpenSolid},         {21, BodyFault::UseCount},
};

int code(int position) { return veltorv_insanity_errmod.message_code(position); }

struct Named {
  int position;
  const ENTITY* entity;
  bool operator<(const Named& o) const { return position != o.position ? position < o.position : entity < o.entity; }
};

// What the kernel's check names, as (position, entity).
std::set<Named> kernelCheck(BODY* body) {
  insanity_list* list = nullptr;
  EXPECT_TRUE(api_check_entity(body, list).ok());
  std::unique_ptr<insanity_list> owned(list);
  std::set<Named> named;
  for (int i = 0; list != nullptr && i < list->count(); ++i) {
    named.insert({list->at(i)->get_insane_id() - veltorv_insanity_errmod.base(), list->at(i)->get_ent()});
  }
  return named;
}

std::string text(const std::set<Named>& named) {
  std::string out;
  for (const Named& n : named) {
    out += std::to_string(n.position) + " (" + message_module::text(code(n.position)) + ") at " +
           (n.entity != nullptr ? n.entity->type_name() : "null") + "\n";
  }
  return out;
}

// Every fault the body checker finds (parameter curves not asked for) is named by the kernel's
// check on the same entity, as a fault of that kind.
void expectKernelSeesWhatTheCheckerSees(BODY* body, const std::set<Named>& named) {
  CheckOptions options;
  options.requirePcurves = false;
  for (const Fault& f : checkBody(body, options)) {
    bool seen = false;
    for (const Named& n : named) {
      const auto kind = kOracleKind.find(n.position);
      seen = seen || (n.entity == f.entity && kind != kOracleKind.end() && kind->second == f.kind);
    }
    EXPECT_TRUE(seen) << "the kernel's check misses " << faultName(f.kind) << " at " << f.entity->type_name() << " ("
                      << f.detail << "); it names:\n"
                      << text(named);
  }
}

FACE* firstFace(BODY* b) { return b->lump()->shell()->face(); }
COEDGE* firstCoedge(BODY* b) { return firstFace(b)->loop()->start(); }

// The vertex of a body at the position.
VERTEX* vertexAt(BODY* b, const VELposition& at) {
  ENTITY_LIST vertices;
  api_get_vertices(b, vertices);
  for (int i = 0; i < vertices.count(); ++i) {
    VERTEX* v = static_cast<VERTEX*>(vertices[i]);
    if ((v->position() - at).len() == 0.0) return v;
  }
  return nullptr;
}

// A broken body: the sound fixture, the corruption (which hands back what puts the body together
// again for its deletion, or nothing), and the fault the kernel's check must name where.
struct Broken {
  const char* name;
  BODY* (*make)();
  std::function<std::function<void()>(BODY*, const ENTITY*& where)> corrupt;
  int position;  // the kernel's fault
};

const Broken kBroken[] = {
    {"FaceWithoutSurface", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       where = firstFace(b);
       firstFace(b)->set_geometry(nullptr);
       return std::function<void()>();
     },
     1},
    {"VertexWithoutPoint", makeLineWire,
     [](BODY* b, const ENTITY*& where) {
       VERTEX* v = vertexAt(b, VELposition(1, 0, 0));
       where = v;
       APOINT* point = v->geometry();
       point->add();
       v->set_geometry(nullptr);
       return std::function<void()>([v, point] {
         v->set_geometry(point);
         point->remove();
       });
     },
     2},
    {"CoedgeWithoutEdge", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       COEDGE* c = firstCoedge(b);
       EDGE* e = c->edge();
       where = c;
       c->set_edge(nullptr);
       return std::function<void()>([c, e] { c->set_edge(e); });
     },
     3},
    {"EdgeWithoutVertex", makeLineWire,
     [](BODY* b, const ENTITY*& where) {
       VERTEX* v = vertexAt(b, VELposition(1, 0, 0));
       EDGE* e = v->edge(0);
       where = e;
       e->set_end(nullptr);
       return std::function<void()>([e, v] { e->set_end(v); });
     },
     4},
    {"FaceChainInACircle", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       FACE* last = firstFace(b);
       while (last->next() != nullptr) last = last->next();
       last->set_next(firstFace(b));
       where = firstFace(b);
       return std::function<void()>([last] { last->set_next(nullptr); });
     },
     5},
    {"LoopForgetsItsFace", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       LOOP* l = firstFace(b)->loop();
       where = l;
       l->set_face(nullptr);
       return std::function<void()>([l, b] { l->set_face(firstFace(b)); });
     },
     6},
    {"LoopWithoutCoedges", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       LOOP* l = firstFace(b)->loop();
       COEDGE* start = l->start();
       where = l;
       l->set_start(nullptr);
       return std::function<void()>([l, start] { l->set_start(start); });
     },
     7},
    {"NextBroken", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       COEDGE* c = firstCoedge(b);
       COEDGE* next = c->next();
       where = firstFace(b)->loop();
       c->set_next(nullptr);
       return std::function<void()>([c, next] { c->set_next(next); });
     },
     8},
    {"PreviousWrong", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       COEDGE* c = firstCoedge(b);
       COEDGE* previous = c->previous();
       where = c;
       c->set_previous(c);
       return std::function<void()>([c, previous] { c->set_previous(previous); });
     },
     9},
    {"SenseFlipped", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       COEDGE* c = firstCoedge(b);
       where = c;
       c->set_sense(reversed_sense(c->sense()));
       return std::function<void()>();
     },
     10},
    // The wire's coedges meet round their vertices; the first one's next is made its previous,
    // which does not meet its end.
    {"WireCoedgeLinkedAway", makeTriangleWire,
     [](BODY* b, const ENTITY*& where) {
       WIRE* w = b->wire() != nullptr ? b->wire() : b->lump()->shell()->wire();
       COEDGE* c = w->coedge();
       COEDGE* next = c->next();
       where = c;
       c->set_next(c->previous());
       return std::function<void()>([c, next] { c->set_next(next); });
     },
     10},
    {"PartnerDropped", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       COEDGE* c = firstCoedge(b);
       COEDGE* partner = c->partner();
       where = c->edge()->coedge() == c ? static_cast<const ENTITY*>(partner) : c;
       c->set_partner(nullptr);
       return std::function<void()>([c, partner] { c->set_partner(partner); });
     },
     11},
    {"VertexListsAForeignEdge", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       VERTEX* v = vertexAt(b, VELposition(0, 0, 0));
       EDGE* far = vertexAt(b, VELposition(1, 1, 1))->edge(0);
       where = v;
       v->add_edge(far);
       return std::function<void()>([v, far] { v->delete_edge(far); });
     },
     12},
    {"VertexForgetsItsEdges", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       VERTEX* v = firstCoedge(b)->start();
       EDGE* listed = v->edge(0);
       where = v;
       v->set_edge(nullptr);
       return std::function<void()>([v, listed] { v->set_edge(listed); });
     },
     13},
    {"VertexMoved", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       VERTEX* v = vertexAt(b, VELposition(0, 0, 0));
       where = v;
       v->geometry()->set_coords(VELposition(0.0, 0.0, 0.001));
       return std::function<void()>();
     },
     14},
    {"RangeNotFinite", makeLineWire,
     [](BODY* b, const ENTITY*& where) {
       EDGE* e = vertexAt(b, VELposition(0, 0, 0))->edge(0);
       where = e;
       const VELinterval unbounded(interval_infinite, 0.0, 0.0);
       e->set_param_range(&unbounded);
       return std::function<void()>();
     },
     15},
    {"RangeCutShort", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       EDGE* e = firstCoedge(b)->edge();
       where = e;
       const VELinterval half(e->param_range().start_pt(), e->param_range().interpolate(0.5));
       e->set_param_range(&half);
       return std::function<void()>();
     },
     16},
    {"PcurveShifted", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       where = firstCoedge(b);
       firstCoedge(b)->geometry()->equation_for_update().set_offset(VELpar_vec(0.01, 0.0));
       return std::function<void()>();
     },
     17},
    // The side's bottom circle a period away from its coedge's range: the image still follows
    // the edge, but the curve falls short of the range and the loop no longer joins up.
    {"PcurveAPeriodAway", makeFullCylinder,
     [](BODY* b, const ENTITY*& where) {
       COEDGE* circle = firstCoedge(b);
       where = circle;
       pcurve& p = circle->geometry()->equation_for_update();
       const VELinterval range = p.param_range();
       p.reparam(range.start_pt() - 2 * kPi, range.end_pt() - 2 * kPi);
       return std::function<void()>();
     },
     18},
    {"SeamSidesOnOneLine", makeFullCylinder,
     [](BODY* b, const ENTITY*& where) {
       where = firstFace(b)->loop();
       COEDGE* down = firstCoedge(b)->next()->next()->next();
       down->geometry()->equation_for_update().set_offset(VELpar_vec(0.0, 2 * kPi));
       return std::function<void()>();
     },
     19},
    // The side face left out of its shell leaves the circles it shares used once.
    {"SideLeftOutOfTheSolid", makeFullCylinder,
     [](BODY* b, const ENTITY*& where) {
       FACE* side = firstFace(b);
       where = side->next()->loop()->start()->edge();
       b->lump()->shell()->set_face(side->next());
       return std::function<void()>([b, side] {
         side->set_next(b->lump()->shell()->face());
         b->lump()->shell()->set_face(side);
       });
     },
     20},
    {"UseCountTooLow", makeUnitBlock,
     [](BODY* b, const ENTITY*& where) {
       SURFACE* s = firstFace(b)->geometry();
       where = s;
       const int uses = s->use_count();
       s->set_use_count(0);
       return std::function<void()>([s, uses] { s->set_use_count(uses); });
     },
     21},
    // The sheet's face moved off its edges.
    {"EdgeOffItsFace", makeSquareSheet,
     [](BODY* b, const ENTITY*& where) {
       FACE* f = firstFace(b);
       where = f->loop()->start();
       const VELunit_vector normal = f->geometry()->equation().eval_normal(VELpar_pos(0.0, 0.0));
       f->set_geometry(new PLANE(VELposition(0.0, 0.0, 0.01), normal));
       return std::function<void()>();
     },
     23},
    {"VertexAtNaN", makeSquareSheet,
     [](BODY* b, const ENTITY*& where) {
       VERTEX* v = vertexAt(b, VELposition(0, 0, 0));
       where = v;
       v->geometry()->set_coords(VELposition(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0));
       return std::function<void()>();
     },
     22},
};

TEST(EntityCheck, NamesEveryFaultOfABrokenBodyThatTheBodyCheckerSees) {
  for (const Broken& c : kBroken) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    CheckOptions options;
    options.requirePcurves = false;
    ASSERT_TRUE(checkBody(body, options).empty()) << describe(checkBody(body, options));
    ASSERT_TRUE(kernelCheck(body).empty()) << text(kernelCheck(body));
    const ENTITY* where = nullptr;
    const std::function<void()> mend = c.corrupt(body, where);
    const std::set<Named> named = kernelCheck(body);
    EXPECT_EQ(named.count({c.position, where}), 1u) << "expected " << message_module::text(code(c.position))
                                                     << " at " << where->type_name() << "; named:\n"
                                                     << text(named);
    // Each fault has its own name and text in the module.
    EXPECT_STRNE(message_module::text(code(c.position)), ("entity check fault " + std::to_string(c.position)).c_str());
    // The body checker sees the fault too (the kernel's own three aside), and nothing the
    // kernel's check does not name.
    const auto kind = kOracleKind.find(c.position);
    if (kind != kOracleKind.end()) {
      EXPECT_TRUE(hasFault(checkBody(body, options), kind->second)) << describe(checkBody(body, options));
    }
    expectKernelSeesWhatTheCheckerSees(body, named);
    // The list form holds the entity, once.
    ENTITY_LIST faulty;
    ASSERT_TRUE(api_check_entity(body, &faulty).ok());
    EXPECT_GE(faulty.lookup(where), 0);
    if (mend) mend();
    api_del_entity(body);
    EXPECT_EQ(live_entity_count(), 0);
  }
}

// Sound bodies of every shape the kernel's fixtures have (solids on every kind of surface,
// sheets, wires, an acorn, non-manifold shells) pass; a face's coedge without parameter curve is
// no fault, the kernel makes one when asked.
TEST(EntityCheck, SoundBodiesPassWithOrWithoutParameterCurves) {
  for (BODY* (*make)() : {makeUnitBlock, makeReversedBlock, makeSquareSheet, makeSheetWithHole, makeFullCylinder,
                          makeCylinderBand, makeSphere, makeTorus, makeSplineBand, makeLineWire, makeTriangleWire,
                          makeAcorn, makeTwoLumpBlocks, makeBlocksSharingEdge, makeBlocksSharingVertex,
                          makeBlockWithScribe, makeSplitRingSheet}) {
    BODY* body = make();
    EXPECT_TRUE(kernelCheck(body).empty()) << text(kernelCheck(body));
    ENTITY_LIST coedges;
    api_get_coedges(body, coedges);
    for (int i = 0; i < coedges.count(); ++i) {
      COEDGE* c = static_cast<COEDGE*>(coedges[i]);
      if (c->loop() == nullptr || c->geometry() == nullptr) continue;
      c->set_geometry(nullptr);
      EXPECT_TRUE(kernelCheck(body).empty()) << text(kernelCheck(body));
      break;
    }
    api_del_entity(body);
  }
  for (const bool apexLoop : {true, false}) {
    BODY* cone = makeCone(apexLoop);
    EXPECT_TRUE(kernelCheck(cone).empty()) << text(kernelCheck(cone));
    api_del_entity(cone);
  }
  EXPECT_EQ(live_entity_count(), 0);
}

// Below the body: a face, loop, coedge, edge or vertex is checked with what lies under it.
TEST(EntityCheck, ChecksAnyTopologicalEntityWithWhatLiesBelowIt) {
  BODY* body = makeUnitBlock();
  FACE* face = firstFace(body);
  FACE* other = face->next();
  COEDGE* coedge = firstCoedge(body);
  coedge->geometry()->equation_for_update().set_offset(VELpar_vec(0.01, 0.0));
  const struct {
    ENTITY* entity;
    bool faulty;
  } cases[] = {{face, true}, {face->loop(), true}, {coedge, false}, {coedge->edge(), false},
               {coedge->start(), false}, {other->loop()->start(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entity->type_name());
    insanity_list* list = nullptr;
    ASSERT_TRUE(api_check_entity(c.entity, list).ok());
    std::unique_ptr<insanity_list> owned(list);
    EXPECT_EQ(list != nullptr, c.faulty);
    if (list != nullptr) {
      EXPECT_TRUE(list->exist(code(17)));
      EXPECT_EQ(list->data()->get_ent(), coedge);
    }
  }
  api_del_entity(body);
}

TEST(EntityCheck, RefusesWhatItCannotCheck) {
  BODY* body = makeUnitBlock();
  SURFACE* surface = firstFace(body)->geometry();
  BODY* gone = makeUnitBlock();
  api_del_entity(gone);
  for (ENTITY* e : {static_cast<ENTITY*>(nullptr), static_cast<ENTITY*>(surface), static_cast<ENTITY*>(gone)}) {
    insanity_list* list = nullptr;
    EXPECT_FALSE(api_check_entity(e, list).ok());
    EXPECT_EQ(list, nullptr);
    ENTITY_LIST faulty;
    EXPECT_FALSE(api_check_entity(e, &faulty).ok());
    EXPECT_EQ(faulty.iteration_count(), 0);
  }
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

}  // namespace
