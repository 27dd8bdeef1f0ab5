// The test kit's judges must see faults: one field of a sound fixture is corrupted at a time, and
// the body checker (and, for geometric faults, OCCT's checker) must report it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"

namespace {

using namespace xtorv::test;

FACE* firstFace(BODY* b) { return b->lump()->shell()->face(); }
COEDGE* firstCoedge(BODY* b) { return firstFace(b)->loop()->start(); }

struct Corruption {
  const char* name;
  std::function<void(BODY*)> corrupt;
  BodyFault expected;
  bool occtSeesIt;
};

const Corruption kCorruptions[] = {
    {"NextBroken", [](BODY* b) { firstCoedge(b)->set_next(nullptr); }, BodyFault::LoopNotClosed, true},
    {"PreviousWrong", [](BODY* b) { firstCoedge(b)->set_previous(firstCoedge(b)); }, BodyFault::LinkMismatch, false},
    {"PartnerDropped", [](BODY* b) { firstCoedge(b)->set_partner(nullptr); }, BodyFault::PartnerRing, false},
    {"SenseFlipped", [](BODY* b) { firstCoedge(b)->set_sense(reversed_sense(firstCoedge(b)->sense())); },
     BodyFault::CoedgeEndsApart, true},
    {"VertexForgetsItsEdges", [](BODY* b) { firstCoedge(b)->start()->set_edge(nullptr); }, BodyFault::VertexEdgeList,
     false},
    {"PcurveShifted",
     [](BODY* b) { firstCoedge(b)->geometry()->equation_for_update().set_offset(VELpar_vec(0.01, 0.0)); },
     BodyFault::PcurveOffCurve, true},
    {"RangeCutShort",
     [](BODY* b) {
       const VELinterval half(0.0, 0.5);
       firstCoedge(b)->edge()->set_param_range(&half);
     },
     BodyFault::EdgeEndsOffVertices, true},
    {"VertexMoved",
     [](BODY* b) { firstCoedge(b)->start()->geometry()->set_coords(VELposition(0.0, 0.0, 0.001)); },
     BodyFault::VertexOffCurve, true},
    {"SurfaceRemoved", [](BODY* b) { firstFace(b)->set_geometry(nullptr); }, BodyFault::FaceWithoutSurface, true},
    {"LoopForgetsItsFace", [](BODY* b) { firstFace(b)->loop()->set_face(nullptr); }, BodyFault::BackPointer, false},
    {"UseCountTooLow", [](BODY* b) { firstFace(b)->geometry()->set_use_count(0); }, BodyFault::UseCount, false},
    {"FaceChainInACircle",
     [](BODY* b) {
       FACE* last = firstFace(b);
       while (last->next() != nullptr) last = last->next();
       last->set_next(firstFace(b));
     },
     BodyFault::BrokenChain, false},
    {"PcurveMissing", [](BODY* b) { firstCoedge(b)->set_geometry(nullptr); }, BodyFault::MissingPcurve, true},
};

TEST(BodyChecker, EachCorruptedFieldIsReportedForWhatItBroke) {
  for (const Corruption& c : kCorruptions) {
    SCOPED_TRACE(c.name);
    BODY* body = makeUnitBlock();
    ASSERT_TRUE(checkBody(body).empty());
    c.corrupt(body);
    const std::vector<Fault> faults = checkBody(body);
    EXPECT_TRUE(hasFault(faults, c.expected)) << describe(faults);
    if (c.occtSeesIt) {
      OcctBody shape(body);
      EXPECT_FALSE(shape.converted() && shape.valid()) << "OCCT took the corrupted body";
    }
    // Losing a corrupted body must neither crash nor leave its parts behind.
    api_del_entity(body);
    EXPECT_EQ(live_entity_count(), 0);
  }
}

TEST(BodyChecker, AFaceLeftOutOfItsShellOpensTheSolid) {
  BODY* body = makeFullCylinder();
  FACE* side = firstFace(body);
  body->lump()->shell()->set_face(side->next());
  EXPECT_TRUE(hasFault(checkBody(body), BodyFault::OpenSolid));
  side->lose();
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(BodyChecker, NoBodyIsAFault) { EXPECT_FALSE(checkBody(nullptr).empty()); }

}  // namespace
