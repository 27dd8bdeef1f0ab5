// Where an edge's intersection curve breaks: tangent breaks at knots inside the edge's vertex
// range, in the intcurve's own parameters, and none where the curve runs on smoothly.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "util/QIROStepTorvHealer.h"
#include "veltorv/APOINT.h"
#include "veltorv/EDGE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/intcurve.h"

namespace {

// A cubic through (0, 0, 0) to (2, 0, 0) with a triple knot at 1 over control points that turn
// there by `kink` (0 keeps the curve straight through the knot); reversed negates the intcurve.
EDGE* edgeWithKnot(double kink, bool reversed) {
  // The seven points form two cubic spans that share (1, 0, 0). The thirds keep each span straight
  // and evenly paced, so parameter equals x: with kink 0.5 the curve runs flat to x = 1, then
  // climbs by 0.5 over the next unit.
  const std::vector<VELposition> ctrl = {{0, 0, 0}, {1.0 / 3, 0, 0}, {2.0 / 3, 0, 0}, {1, 0, 0},
                                         {4.0 / 3, kink / 3, 0}, {5.0 / 3, 2 * kink / 3, 0}, {2, kink, 0}};
  // Eleven knots are seven points plus degree three plus one. Multiplicity 3 equals the degree, so
  // position holds at 1 while the tangent may turn.
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
  bs3_curve bs = bs3_curve_from_ctrlpts(3, 0, 0, 0, 7, ctrl.data(), nullptr, VELresabs, 11, knots, VELresnor);
  intcurve ic(bs, 0.0);
  // Negating maps parameter t to -t: the knot moves from 1 to -1 and the range [0, 2] becomes [-2,
  // 0]. The edge stays FORWARD, so its vertices must swap as well.
  if (reversed) ic.negate();
  VERTEX* a = new VERTEX(new APOINT(ctrl.front()));
  VERTEX* b = new VERTEX(new APOINT(ctrl.back()));
  if (reversed) std::swap(a, b);
  const VELinterval range = reversed ? VELinterval(-2.0, 0.0) : VELinterval(0.0, 2.0);
  return new EDGE(a, b, new INTCURVE(ic), FORWARD, 0, &range);
}

TEST(QIROStepTorvHealer, PositionsAreEqualCoordinateByCoordinate) {
  // All three axes are off by VELresabs, a distance of about 1.73 VELresabs, and still count as
  // equal: the limit holds for each axis, not for the length.
  EXPECT_TRUE(QIROStepTorvHealer::arePositionsEqual({0, 0, 0}, {VELresabs, -VELresabs, VELresabs}));
  EXPECT_FALSE(QIROStepTorvHealer::arePositionsEqual({1, 2, 3}, {1, 2, 3 + 2 * VELresabs}));
}

TEST(QIROStepTorvHealer, TangentBreaksAreFoundAtKnotsInTheCurvesOwnParameters) {
  struct Case {
    const char* name;
    double kink;
    bool reversed;
    std::vector<double> expected;
  };
  const Case cases[] = {{"Kinked", 0.5, false, {1.0}},
                        {"KinkedReversed", 0.5, true, {-1.0}},
                        {"StraightThroughTheKnot", 0.0, false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EDGE* edge = edgeWithKnot(c.kink, c.reversed);
    QIRODynamicArray<double> params;
    // Starts true so that the check below proves the call clears it.
    bool overMultiple = true;
    QIROStepTorvHealer::getG1Discont(edge, params, overMultiple);
    EXPECT_FALSE(overMultiple);
    ASSERT_EQ(params.size(), static_cast<int>(c.expected.size()));
    for (int i = 0; i < params.size(); ++i) EXPECT_NEAR(params[i], c.expected[static_cast<std::size_t>(i)], 1e-12);
    QIRODynamicArray<double> both;
    // The result tells whether a break was found. With no position jumps here, the combined list
    // must be as long as the tangent one.
    EXPECT_EQ(QIROStepTorvHealer::getG0G1DiscCont(edge, both), !c.expected.empty());
    EXPECT_EQ(both.size(), params.size());
    api_del_entity(edge);
  }
}

TEST(QIROStepTorvHealer, AContinuousSplineAndOtherCurvesHaveNoPositionJump) {
  EDGE* kinked = edgeWithKnot(0.5, false);
  QIRODynamicArray<double> params;
  // A tangent break alone must not be reported as a jump.
  EXPECT_FALSE(QIROStepTorvHealer::getG0Discont(kinked, params));
  EXPECT_EQ(params.size(), 0);
  api_del_entity(kinked);

  VERTEX* a = new VERTEX(new APOINT(VELposition(0, 0, 0)));
  VERTEX* b = new VERTEX(new APOINT(VELposition(1, 0, 0)));
  const VELinterval unit(0.0, 1.0);
  EDGE* line = new EDGE(a, b, new STRAIGHT(VELposition(0, 0, 0), VELunit_vector(1, 0, 0)), FORWARD, 0, &unit);
  EXPECT_FALSE(QIROStepTorvHealer::getG0Discont(line, params));
  EXPECT_FALSE(QIROStepTorvHealer::getG0G1DiscCont(line, params));
  EXPECT_FALSE(QIROStepTorvHealer::getG0G1DiscCont(nullptr, params));
  api_del_entity(line);
}

}  // namespace
