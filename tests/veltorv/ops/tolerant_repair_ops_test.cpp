// Splitting edges at vertices, extending spline surfaces, and the checks and repair of tolerant
// coedges, against fixtures with a known fault and closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelLists.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/APOINT.h"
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
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/d3_sf_check.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/error_system.h"
#include "veltorv/extend_surface.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sg_split_edge.h"
#include "veltorv/spline.h"
#include "veltorv/tolerant_check.h"

namespace {

using namespace xtorv::test;

// The lister's outcome is dropped, so a lister that fails shows up only as a wrong count in the
// caller's comparison.
int count(outcome (*lister)(ENTITY*, ENTITY_LIST&), ENTITY* e) {
  ENTITY_LIST list;
  lister(e, list);
  return list.iteration_count();
}

// Splits the first listed edge of a block at 0.3 of its range, once as a plain edge and once after
// it was made tolerant, and then checks the counts, the ranges and the soundness of the whole
// body.
TEST(sg_split_edge_at_vertex, SplitsPlainAndTolerantEdgesKeepingTheBodySound) {
  for (bool tolerant : {false, true}) {
    SCOPED_TRACE(tolerant ? "Tolerant" : "Plain");
    BODY* block = makeUnitBlock();
    EDGE* edge = xtorv::test::listedEdges(block)[0];
    if (tolerant) {
      TEDGE* tedge = nullptr;
      ASSERT_TRUE(api_replace_edge_with_tedge(edge, tedge).ok());
      tedge->set_tolerance(1e-5);
      // From here on the test works through the tolerant edge that took the plain one's place in
      // the block.
      edge = tedge;
    }
    const OcctBody before(block);
    const VELinterval range = edge->param_range();
    const double at = range.interpolate(0.3);
    // The edge's parameter is mapped to the curve's own before evaluating, so that the new vertex
    // lies on the edge exactly at the parameter given to the split.
    const VELposition p = edge->geometry()->equation().eval_position(edge->curve_param(at));
    ENTITY_LIST created;
    EDGE* rest = nullptr;
    // The split is called directly and not through an api function, so the block macros supply the
    // result that is checked after them.
    API_BEGIN
      rest = sg_split_edge_at_vertex(edge, new VERTEX(new APOINT(p)), at, &created);
    API_END
    ASSERT_TRUE(result.ok());
    ASSERT_NE(rest, nullptr);
    // The new piece must be of the same kind as the edge it was cut from, and a tolerant one must
    // carry the same tolerance.
    EXPECT_EQ(is_TEDGE(rest), tolerant);
    if (tolerant) {
      EXPECT_EQ(rest->get_tolerance(), 1e-5);
    }
    EXPECT_EQ(created.iteration_count(), 2);  // one piece per coedge of the ring
    // A block has 12 edges and 8 vertices; one split adds one of each, giving 13 and 9.
    EXPECT_EQ(count(api_get_edges, block), 13);
    EXPECT_EQ(count(api_get_vertices, block), 9);
    // The two pieces share the old range without gap or overlap: one gets 0.3 of its length and
    // the other 0.7.
    EXPECT_NEAR(edge->param_range().length() + rest->param_range().length(), range.length(), 1e-12);
    const std::vector<Fault> faults = checkBody(block);
    EXPECT_TRUE(faults.empty()) << describe(faults);
    if (!tolerant) {
      const OcctBody after(block);
      EXPECT_TRUE(after.valid());
      // Cutting an edge in two moves no face, so the volume must stay what it was before the
      // split.
      EXPECT_NEAR(after.volume(), before.volume(), 1e-9);
    }
    api_del_entity(block);
  }
}

TEST(sg_split_edge_at_vertex, RefusesAParameterAtOrBeyondTheEndsAndChangesNothing) {
  BODY* block = makeUnitBlock();
  EDGE* edge = xtorv::test::listedEdges(block)[0];
  const std::string text = modelText(block);
  const VELinterval range = edge->param_range();
  // The start itself is refused, as it would leave a piece of no length. NaN compares false with
  // both ends, so a check that only asks whether the value lies outside the range would let it
  // through.
  for (double at : {range.start_pt(), range.end_pt() + 1.0, static_cast<double>(NAN)}) {
    API_BEGIN
      sg_split_edge_at_vertex(edge, new VERTEX(new APOINT(0, 0, 0)), at);
    API_END
    EXPECT_EQ(result.error_number(), veltorv::error_number(veltorv::ApiError::BadArgument));
    // The text was taken once before the loop, so a change left behind by an earlier refusal would
    // show here too.
    EXPECT_EQ(modelText(block), text);
  }
  api_del_entity(block);
}

// A bicubic patch over [0, 1]^2 lying in z = 0.1 x y.
spline saddle() {
  // Control points evenly spaced at thirds make x equal to u and y equal to v. For i = 1, j = 2
  // the point is (1/3, 2/3, 0.0222), since 0.1 * 1/3 * 2/3 = 0.0222.
  std::vector<VELposition> net;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) net.emplace_back(i / 3.0, j / 3.0, 0.1 * (i / 3.0) * (j / 3.0));
  }
  // Four equal knots at each end, with degree 3, clamp the patch to its border control points and
  // leave a single span.
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  return spline(bs3_surface_from_ctrlpts(3, 0, 0, 0, 4, 3, 0, 0, 0, 4, net.data(), nullptr, 0.0, 8, knots, 8, knots, 0.0));
}

TEST(extend_surface, GrowsASplineToHoldTheBoxKeepingItsOldPoints) {
  spline sp = saddle();
  // The surface is extended in place, so a copy is needed to compare the old points with.
  const spline original = sp;
  // The box passes the patch below in u (-0.2 < 0) and above in v (1.5 > 1), so each direction
  // grows at one end only.
  const VELpar_box box(VELinterval(-0.2, 1.0), VELinterval(0.0, 1.5));
  extension_info u, v;
  const VELpar_box range = extend_surface(sp, box, 1, &u, &v);
  EXPECT_TRUE(range.u_range() >> box.u_range());
  EXPECT_TRUE(range.v_range() >> box.v_range());
  for (double a : {0.0, 0.25, 0.8, 1.0}) {
    for (double b : {0.0, 0.5, 1.0}) {
      EXPECT_LT((sp.eval_position(VELpar_pos(a, b)) - original.eval_position(VELpar_pos(a, b))).len(), 1e-9);
    }
  }
  // The extension continues the surface: on z = 0.1 x y the new points stay near it.
  const VELposition beyond = sp.eval_position(VELpar_pos(-0.1, 1.2));
  // The point lies outside the old patch in both directions. Its z is compared with the formula at
  // its own x and y, so only the shape counts and not how the extension is parametrised; near
  // (-0.1, 1.2) that is about -0.012.
  EXPECT_NEAR(beyond.z(), 0.1 * beyond.x() * beyond.y(), 1e-3);
  int n = 0;
  const double* at = u.discontinuities(n, 3);
  // The only break in u is at 0, the old border where the added part joins on. In v one break is
  // expected too.
  ASSERT_EQ(n, 1);
  EXPECT_EQ(at[0], 0.0);
  v.discontinuities(n, 3);
  EXPECT_EQ(n, 1);
  // A box inside changes nothing.
  const spline grown = sp;
  extend_surface(sp, VELpar_box(VELinterval(0.2, 0.4), VELinterval(0.2, 0.4)));
  EXPECT_TRUE(sp == grown);
}

// A sheet whose first edge is tolerant and whose coedge's parameter curve is shifted by shift.
BODY* sheetWithShiftedTolerantCoedge(double shift, TCOEDGE*& coedge) {
  BODY* sheet = makeSquareSheet();
  TEDGE* tedge = nullptr;
  api_replace_edge_with_tedge(xtorv::test::listedEdges(sheet)[0], tedge);
  // The cast relies on the replacement having turned the edge's coedge into a tolerant one as
  // well. An edge on the border of a single sheet has just this coedge.
  coedge = static_cast<TCOEDGE*>(tedge->coedge());
  // The shift is applied to a copy, and the coedge gets its new parameter curve only when the copy
  // is ready.
  bs2_curve moved = bs2_curve_copy(coedge->geometry()->equation().cur());
  bs2_curve_shift(moved, VELpar_vec(0.0, shift));
  coedge->set_geometry(new PCURVE(pcurve(moved, 0.0, plane())));
  return sheet;
}

TEST(tm_check_tedge_tcoedge_bad_geom, ReportsAParameterCurveBeyondTheEdgeTolerance) {
  struct Case {
    const char* name;
    double shift;
    double tolerance;
    bool bad;
  };
  // A shift of 1e-5 stays below the tolerance of 1e-4 and is no fault; 1e-3 is ten times the
  // tolerance and must be reported.
  const Case cases[] = {{"WithinTolerance", 1e-5, 1e-4, false}, {"BeyondTolerance", 1e-3, 1e-4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCOEDGE* coedge = nullptr;
    BODY* sheet = sheetWithShiftedTolerantCoedge(c.shift, coedge);
    static_cast<TEDGE*>(coedge->edge())->set_tolerance(c.tolerance);
    tm_chk_info* report = tm_check_tedge_tcoedge_bad_geom(coedge);
    EXPECT_EQ(report != nullptr, c.bad);
    if (report != nullptr) {
      EXPECT_EQ(report->type(), tedge_tcoedge_bad_geom);
    }
    // The caller owns the report. In the case within tolerance it is null, which delete accepts.
    delete report;
    // The range check comes first: a coedge range past its parameter curve.
    coedge->set_param_range(VELinterval(-1.0, 2.0));
    report = tm_check_tedge_tcoedge_bad_geom(coedge);
    ASSERT_NE(report, nullptr);
    // In the second case the curve is also beyond tolerance, so getting the range fault here shows
    // which of the two checks runs first.
    EXPECT_EQ(report->type(), tedge_tcoedge_ranges);
    delete report;
    api_del_entity(sheet);
  }
}

TEST(stch_check_and_fix_tedges_in_entity, AbsorbsSmallGapsAndLeavesLargeOnesAsFaults) {
  for (double shift : {1e-4, 1e-2}) {
    SCOPED_TRACE(shift);
    TCOEDGE* coedge = nullptr;
    BODY* sheet = sheetWithShiftedTolerantCoedge(shift, coedge);
    TEDGE* tedge = static_cast<TEDGE*>(coedge->edge());
    // Starting from zero, a tolerance found afterwards can only come from the repair.
    tedge->set_tolerance(0.0);
    // The call succeeds for the large gap too: a gap it leaves alone is not a failure of the call.
    ASSERT_TRUE(stch_check_and_fix_tedges_in_entity(sheet).ok());
    tm_chk_info* report = tm_check_tedge_tcoedge_bad_geom(coedge);
    // A gap below VELresfit is taken into the tolerance, which then equals the shift, and the
    // checker passes. Otherwise the tolerance stays exactly zero, not raised part of the way, and
    // the fault is still reported.
    if (shift < VELresfit) {
      EXPECT_NEAR(tedge->get_tolerance(), shift, 1e-9);
      EXPECT_EQ(report, nullptr);
    } else {
      EXPECT_EQ(tedge->get_tolerance(), 0.0);
      EXPECT_NE(report, nullptr);
    }
    delete report;
    api_del_entity(sheet);
  }
  EXPECT_EQ(stch_check_and_fix_tedges_in_entity(nullptr).error_number(),
            veltorv::error_number(veltorv::ApiError::NullInput));
}

TEST(tm_check_tcoedge_bs2_outside_sf, FindsWhereTheParameterCurveLeavesABoundedSurface) {
  BODY* sheet = makeSquareSheet();
  FACE* face = sheet->lump()->shell()->face();
  // The sheet on a spline patch over [0, 1]^2 whose parameters are x and y.
  std::vector<VELposition> net = {VELposition(0, 0, 0), VELposition(0, 1, 0), VELposition(1, 0, 0), VELposition(1, 1, 0)};
  const double knots[4] = {0, 0, 1, 1};
  // The surface is changed before the edge is made tolerant, so the tolerant coedge is made while
  // its face already lies on the bounded patch.
  face->set_geometry(make_surface(spline(
      bs3_surface_from_ctrlpts(1, 0, 0, 0, 2, 1, 0, 0, 0, 2, net.data(), nullptr, 0.0, 4, knots, 4, knots, 0.0))));
  TEDGE* tedge = nullptr;
  api_replace_edge_with_tedge(xtorv::test::listedEdges(sheet)[0], tedge);
  TCOEDGE* coedge = static_cast<TCOEDGE*>(tedge->coedge());
  // Before the shift there is no fault, so the report further down is due to the shift alone.
  EXPECT_EQ(tm_check_tcoedge_bs2_outside_sf(coedge), nullptr);
  bs2_curve moved = bs2_curve_copy(coedge->geometry()->equation().cur());
  // A point of the curve at v = 0 goes to v = -0.2, below the patch's range of 0 to 1.
  bs2_curve_shift(moved, VELpar_vec(0.0, -0.2));
  coedge->set_geometry(new PCURVE(pcurve(moved, 0.0, face->geometry()->equation())));
  tm_chk_info* report = tm_check_tcoedge_bs2_outside_sf(coedge);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->type(), tcoedge_bs2_outside_sf);
  delete report;
  api_del_entity(sheet);
}

}  // namespace

namespace {

TEST(d3_sf_check, FindsNothingOnASoundPatchAndRefusesASplineWithoutBspline) {
  const spline patch = saddle();
  const check_fix input;
  check_fix output;
  check_status_list* found = d3_sf_check(patch, input, output);
  EXPECT_EQ(found, nullptr);
  check_status_list::delete_list(found);
  // A patch whose first row of control points is one point, the surface not told it is a pole.
  std::vector<VELposition> net;
  // The points for i = 0 coincide at the origin, so the side u = 0 shrinks to a point and the
  // patch is a triangle with corners (0, 0), (1, 0) and (1, 1).
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) net.push_back(i == 0 ? VELposition(0, 0, 0) : VELposition(1, j, 0));
  }
  const double knots[4] = {0, 0, 1, 1};
  const spline fan(bs3_surface_from_ctrlpts(1, 0, 0, 0, 2, 1, 0, 0, 0, 2, net.data(), nullptr, 0.0, 4, knots, 4, knots, 0.0));
  found = d3_sf_check(fan, input, output);
  // The fault is expected exactly when the spline itself does not call u = 0 singular, so the test
  // holds whichever way the spline was built.
  EXPECT_EQ(check_status_list::contains(found, check_undeclared_pole), !fan.singular_u(0.0));
  check_status_list::delete_list(found);
  // Stays 0 if nothing is raised, and the comparison after the block then fails.
  int caught = 0;
  EXCEPTION_BEGIN
    const spline empty;
    check_status_list* none = d3_sf_check(empty, input, output);
    check_status_list::delete_list(none);
  EXCEPTION_END(caught)
  EXPECT_EQ(caught, spline_surface_error_number(10));
}

}  // namespace
