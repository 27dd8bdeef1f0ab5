// Conversion of bodies to B-spline geometry and simplification back to analytic kinds: the shape
// is judged by OCCT's integrals and validity check, the kinds by what the entities hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/convert_spline.h"
#include "veltorv/curve.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_split_face.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

namespace {

using namespace xtorv::test;

// Collects what a lister finds as typed pointers for range loops. The cast is unchecked, so T must
// be the type that the lister gathers: FACE with api_get_faces, for example.
template <class T>
std::vector<T*> listed(outcome (*lister)(ENTITY*, ENTITY_LIST&), ENTITY* e) {
  ENTITY_LIST list;
  lister(e, list);
  std::vector<T*> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(static_cast<T*>(list[i]));
  return out;
}

TEST(convert_to_spline, BothConversionsKeepABlockAndACylinderAsTheyWere) {
  struct Case {
    const char* name;
    BODY* (*make)();
  };
  const Case bodies[] = {{"UnitBlock", makeUnitBlock}, {"FullCylinder", makeFullCylinder}};
  for (bool nonRational : {false, true}) {
    for (const Case& c : bodies) {
      SCOPED_TRACE(std::string(c.name) + (nonRational ? " non-rational" : ""));
      BODY* body = c.make();
      // The body is converted in place, so its volume and area have to be taken first.
      const OcctBody before(body);
      // The conversion functions are called directly here, and the outcome of the block between
      // the two macros comes out as `result`, which is tested straight after.
      API_BEGIN
        if (nonRational) sg_convert_to_spline_quintic_nub(body, 0.0);
        else convert_to_spline(body);
      API_END
      ASSERT_TRUE(result.ok());
      for (FACE* f : listed<FACE>(api_get_faces, body)) {
        // The type has to be asserted before the cast to spline below, which would otherwise read
        // another kind of surface as a spline.
        ASSERT_EQ(f->geometry()->equation().type(), spline_type_number);
        const bs3_surface b = static_cast<const spline&>(f->geometry()->equation()).sur();
        if (nonRational) {
          // The non-rational conversion must give up rational form in both directions, even for
          // the cylinder, whose circles a rational spline can hold exactly but a non-rational one
          // only approximates.
          EXPECT_FALSE(bs3_surface_rational_u(b) || bs3_surface_rational_v(b));
        }
      }
      for (EDGE* e : listed<EDGE>(api_get_edges, body)) {
        ASSERT_EQ(e->geometry()->equation().type(), intcurve_type_number);
        if (nonRational) {
          EXPECT_FALSE(bs3_curve_rational(static_cast<const intcurve&>(e->geometry()->equation()).cur()));
        }
      }
      const std::vector<Fault> faults = checkBody(body);
      EXPECT_TRUE(faults.empty()) << describe(faults);
      const OcctBody after(body);
      std::string report;
      EXPECT_TRUE(after.valid(&report)) << report << after.error();
      // The tolerance is relative, which leaves room for the approximation error of the quintic
      // splines on the cylinder.
      EXPECT_NEAR(after.volume(), before.volume(), 1e-6 * before.volume());
      EXPECT_NEAR(after.area(), before.area(), 1e-6 * before.area());
      api_del_entity(body);
    }
  }
}

// How far the image of the coedge's parameter curve strays from its edge, densely sampled.
double pcurveStray(const COEDGE* c) {
  // At each parameter of the coedge, the point reached through the parameter curve and the surface
  // is compared with the point on the edge at the same parameter, so a difference in pace counts
  // as well as one in shape.
  const EDGE* e = c->edge();
  const pcurve& pc = c->geometry()->equation();
  const surface& sf = c->loop()->face()->geometry()->equation();
  const VELinterval range = c->param_range();
  double worst = 0.0;
  for (int i = 0; i <= 256; ++i) {
    // Dividing by 256 in 257 steps makes the samples include both ends of the range.
    const double t = range.interpolate(i / 256.0);
    // An edge without a curve is a single point, so its start vertex stands for the whole edge.
    VELposition onEdge = e->start_pos();
    if (e->geometry() != nullptr) {
      // A reversed coedge runs through its edge's parameters with the sign turned: t = -0.25 on
      // the coedge is 0.25 on the edge. curve_param then turns the edge's parameter into the
      // curve's.
      onEdge = e->geometry()->equation().eval_position(e->curve_param(c->sense() == FORWARD ? t : -t));
    }
    worst = std::fmax(worst, (sf.eval_position(pc.eval_position(t)) - onEdge).len());
  }
  return worst;
}

// The cone's side cut along its seam reaches the apex with the seam: both conversions end the
// spline there (a collapsed row, a pole the seam's parameter curve finds its way into) instead of
// running on past it into the other nappe.
TEST(convert_to_spline, AConeSideCutAlongItsSeamEndsAtTheApex) {
  for (bool nonRational : {false, true}) {
    SCOPED_TRACE(nonRational ? "non-rational" : "rational");
    BODY* body = makeCone(true);
    // The pointer is taken before the split and used after it, so the test relies on this face
    // staying in the body as one of the pieces.
    FACE* side = body->lump()->shell()->face();
    API_BEGIN
      sg_split_face_at_parameter(side, 0, 3.14159265358979323846);
      if (nonRational) sg_convert_to_spline_quintic_nub(body, 0.0);
      else convert_to_spline(body);
    API_END
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(side->geometry()->equation().type(), spline_type_number);
    const bs3_surface b = static_cast<const spline&>(side->geometry()->equation()).sur();
    // The two pole flags are combined because it does not matter here in which parameter direction
    // the row collapses, only that one does.
    EXPECT_NE(bs3_surface_poles_u(b) | bs3_surface_poles_v(b), 0);
    for (COEDGE* c : listed<COEDGE>(api_get_coedges, body)) {
      // This edge has to be skipped, since its coedge has no parameter curve and both the
      // assertion below and pcurveStray need one.
      if (c->edge()->geometry() == nullptr) continue;  // the apex
      ASSERT_NE(c->geometry(), nullptr);
      EXPECT_LE(pcurveStray(c), VELresabs);
    }
    // The apex's edge has no curve to project, so its coedge keeps no parameter curve.
    CheckOptions options;
    options.requirePcurves = false;
    const std::vector<Fault> faults = checkBody(body, options);
    EXPECT_TRUE(faults.empty()) << describe(faults);
    api_del_entity(body);
  }
}

TEST(api_simplify_entity, TurnsPlanarSplinesAndStraightIntcurvesBackIntoPlanesAndLines) {
  BODY* block = makeUnitBlock();
  const OcctBody before(block);
  {
    API_BEGIN
      convert_to_spline(block);
    API_END
    ASSERT_TRUE(result.ok());
  }
  simplify_options options;
  // The tolerance is set once and stays in force for the cylinder further down, which uses the
  // same options object.
  options.set_simplification_tol(0.0025);
  ASSERT_TRUE(api_simplify_entity(block, &options).ok());
  for (FACE* f : listed<FACE>(api_get_faces, block)) EXPECT_EQ(f->geometry()->equation().type(), plane_type_number);
  for (EDGE* e : listed<EDGE>(api_get_edges, block)) EXPECT_EQ(e->geometry()->equation().type(), straight_type_number);
  const std::vector<Fault> faults = checkBody(block);
  EXPECT_TRUE(faults.empty()) << describe(faults);
  const OcctBody after(block);
  EXPECT_TRUE(after.valid());
  // A block of planes and lines is exact again, so the volume is held to 1e-9 here, closer than
  // after a conversion to splines.
  EXPECT_NEAR(after.volume(), before.volume(), 1e-9);
  // Curves stay as they are when asked.
  BODY* cylinder = makeFullCylinder();
  {
    API_BEGIN
      convert_to_spline(cylinder);
    API_END
    ASSERT_TRUE(result.ok());
  }
  // Only the curve switch changes for the cylinder. Its edges must then still hold the intcurves
  // made by the conversion, where the block's edges became straight lines.
  options.set_do_curve_simplification(false);
  ASSERT_TRUE(api_simplify_entity(cylinder, &options).ok());
  for (EDGE* e : listed<EDGE>(api_get_edges, cylinder)) EXPECT_EQ(e->geometry()->equation().type(), intcurve_type_number);
  // A negative tolerance must be refused as a bad argument.
  options.set_simplification_tol(-1.0);
  EXPECT_EQ(api_simplify_entity(cylinder, &options).error_number(), veltorv::error_number(veltorv::ApiError::BadArgument));
  api_del_entity(cylinder);
  api_del_entity(block);
}

}  // namespace
