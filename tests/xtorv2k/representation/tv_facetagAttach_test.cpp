// A new face's surface and parameter curves from a source face: the process-wide transfer
// numbers, the spline extension to the face's span, the blend mark, bad data, and which
// coedges get parameter curves.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/Gk_ErrMgr.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_facetag.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/api_topology.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"
#include "xkern2k/QIROSurfaceType.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceKind;
using xtorv::test::SourceModel;

// Reads the kernel face itself under the connector's type; no object is made, so the tag is good
// for as long as the face lives. The coedge tags below are cast back to COEDGE in the same way.
Tv_FaceTag* tagOf(FACE* face) { return reinterpret_cast<Tv_FaceTag*>(face); }

// Collects the assertions reported while a test runs, so that a test can state exactly which ones
// it expects.
class FaceSurface : public ImportTest {
protected:
  void SetUp() override {
    ImportTest::SetUp();
    // The handler captures this fixture, so it has to be replaced before the fixture goes away;
    // TearDown does that before anything else.
    previous_ = Gk_ErrMgr::setHandler([this](const Gk_ErrMgr::Report& report) {
      // Reports of other kinds are dropped. An entry has the form "tv_facetag:558".
      if (report.kind == Gk_ErrMgr::Report::Kind::Assertion) asserted.push_back(report.file + ":" + std::to_string(report.line));
    });
  }
  void TearDown() override {
    Gk_ErrMgr::setHandler(previous_);
    ImportTest::TearDown();
  }
  std::vector<std::string> asserted;

private:
  Gk_ErrMgr::Handler previous_;
};

// Two imports of a block with six faces must give twelve numbers in one unbroken run. No first
// number is expected, because the counter belongs to the process and earlier tests may have moved
// it on.
TEST_F(FaceSurface, FacesAreNumberedOnAcrossImports) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  const SourceModel model = recordedModelOf({block});
  std::vector<int> ids;
  for (int run = 0; run < 2; ++run) {
    const ImportRun imported = owned(importThroughConverter(model));
    ENTITY_LIST faces;
    api_get_faces(imported.bodies()[0], faces);
    for (int i = 0; i < faces.count(); ++i) {
      int id = -1;
      EXPECT_TRUE(Tv_AttribTransfer::getID(faces[i], id));
      ids.push_back(id);
    }
  }
  ASSERT_EQ(ids.size(), 12u);
  // Sorting makes the check independent of the order in which faces are listed. Had the second
  // import started over, equal numbers would now stand side by side and fail the step of one.
  std::sort(ids.begin(), ids.end());
  for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
}

// A face without loops on a bilinear B-spline patch over [0, 1]^2 in the plane z = 0, whose
// span reaches v = vHigh.
SourceModel splinePatch(double vHigh) {
  SourceModel model;
  const int shell = model.add2DShell(model.addBody());
  xtorv::test::SourceSurface surface;
  surface.type = QIROSurfaceTypeBSpline;
  xtorv::test::SourceNurbsSurface nurbs;
  nurbs.uDegree = 1;
  nurbs.vDegree = 1;
  nurbs.nu = 2;
  nurbs.nv = 2;
  // The y coordinate runs fastest: (0, 0), (0, 1), (1, 0), (1, 1). With degree 1 and two points
  // each way, the knots 0 and 1 need multiplicity 2, as 2 + 2 = 2 points + degree 1 + 1.
  nurbs.controlPoints = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
  nurbs.uKnots = {0.0, 1.0};
  nurbs.uMultiplicities = {2, 2};
  nurbs.vKnots = {0.0, 1.0};
  nurbs.vMultiplicities = {2, 2};
  surface.nurbs = nurbs;
  const int face = model.addFace(shell, model.addSurface(surface));
  // The span is stored apart from the knots, so vHigh = 1.5 asks for half a unit more than the
  // surface covers.
  model.faces[static_cast<std::size_t>(face)].span = xtorv::test::SourceSpan{{0.0, 1.0}, {0.0, vHigh}};
  return model;
}

TEST_F(FaceSurface, SplineSmallerThanTheFaceSpanIsExtendedToIt) {
  struct SpanCase {
    const char* name;
    double vHigh;
    bool noSpan;
    double expectedHigh;
  };
  // "Wider" must grow from 1.0 to 1.5. "NoSpan" starts from the same model but loses its span
  // before the import, so nothing asks for more and the surface keeps its end at 1.0. The u end is
  // 1.0 throughout.
  const SpanCase cases[] = {{"Inside", 1.0, false, 1.0}, {"Wider", 1.5, false, 1.5}, {"NoSpan", 1.5, true, 1.0}};
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.name);
    SourceModel model = splinePatch(c.vHigh);
    if (c.noSpan) model.faces[0].span.reset();
    CreatorRig rig = makeCreatorRig(model);
    // Starts from an empty face, so geometry found on it afterwards was put there by addSurface.
    FACE* face = own(new FACE());
    Gk_BiLinMap map;
    EXPECT_TRUE(tagOf(face)->addSurface(rig.id(SourceKind::Face, 0), rig.source.Get(), rig.context->GetMorph(),
                                        nullptr, &map));
    ASSERT_NE(face->geometry(), nullptr);
    const VELpar_box range = face->geometry()->equation().param_range();
    EXPECT_NEAR(range.v_range().end_pt(), c.expectedHigh, 1e-9);
    EXPECT_NEAR(range.u_range().end_pt(), 1.0, 1e-9);
  }
  // A periodic spline is never extended.
  BODY* band = own(xtorv::test::makeSplineBand());
  SourceModel model = recordedModelOf({band});
  // Widens the span by the same half unit as in the "Wider" case; here the v range must still end
  // at 1.0.
  model.faces[0].span->v.high += 0.5;
  CreatorRig rig = makeCreatorRig(model);
  FACE* face = own(new FACE());
  EXPECT_TRUE(tagOf(face)->addSurface(rig.id(SourceKind::Face, 0), rig.source.Get(), rig.context->GetMorph(),
                                      nullptr, nullptr));
  EXPECT_NEAR(face->geometry()->equation().param_range().v_range().end_pt(), 1.0, 1e-9);
}

// With AcceptBadData off, a blend surface makes addSurface fail and report an assertion; with it
// on, the call succeeds quietly. Either way the face gets the blend mark and no geometry.
TEST_F(FaceSurface, BlendAndMissingSurfacesFollowAcceptBadData) {
  BODY* sheet = own(xtorv::test::makeSquareSheet());
  SourceModel model = recordedModelOf({sheet});
  // Just the type is changed; the rest of the record stays as it was read from the square sheet.
  model.surfaces[static_cast<std::size_t>(model.faces[0].surface)].type = QIROSurfaceTypeBlend;
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set(QIROString("AcceptBadData"), QIROValue(accept));
    // Drops what the previous pass reported, so the comparison below sees this pass alone.
    asserted.clear();
    CreatorRig rig = makeCreatorRig(model);
    FACE* face = own(new FACE());
    Gk_BiLinMap map;
    const bool made = tagOf(face)->addSurface(rig.id(SourceKind::Face, 0), rig.source.Get(),
                                              rig.context->GetMorph(), nullptr, &map);
    EXPECT_EQ(made, accept);
    EXPECT_EQ(face->geometry(), nullptr);
    EXPECT_TRUE(Tv_AttribTransfer::getBlendSurfaceAttrib(face));
    // The expected text holds the file and line number carried by the report, so it has to follow
    // when that number changes.
    EXPECT_EQ(asserted, accept ? std::vector<std::string>{} : std::vector<std::string>{"tv_facetag:558"});
  }
}

// The first call has a working source and an empty identifier, the second a good identifier and a
// source that no longer answers for its geometry, so each failure has a single cause. The order
// matters because setUnanswered stays in force on the source.
TEST_F(FaceSurface, NothingIsDoneForABadIdentifierOrASourceWithoutGeometry) {
  BODY* sheet = own(xtorv::test::makeSquareSheet());
  CreatorRig rig = makeCreatorRig(recordedModelOf({sheet}));
  FACE* face = own(new FACE());
  EXPECT_FALSE(tagOf(face)->attachSurface(QIROIdentifier(), rig.source.Get(), rig.context->GetMorph()));
  rig.source->setUnanswered("GetGeometryExporter");
  EXPECT_FALSE(tagOf(face)->attachSurface(rig.id(SourceKind::Face, 0), rig.source.Get(), rig.context->GetMorph()));
  int id = -1;
  // Checked after both calls: a refused face must carry neither a transfer number nor a surface.
  EXPECT_FALSE(Tv_AttribTransfer::getID(face, id));
  EXPECT_EQ(face->geometry(), nullptr);
}

TEST_F(FaceSurface, ParameterCurvesComeOnlyWhereTheSourceOffersThem) {
  struct PcurveCase {
    const char* name;
    const char* fixture;
    bool accept;
    bool dropLast;
    int expected;  // coedges with a parameter curve
  };
  // The sheet has four coedges, and its analytic surface takes parameter curves when the option is
  // on. The spline band gets its four with the option off. In the last case the source lists three
  // coedges for a face that has four, and the call must still succeed.
  const PcurveCase cases[] = {
      {"AnalyticOff", "SquareSheet", false, false, 0},
      {"AnalyticOn", "SquareSheet", true, false, 4},
      {"SplineAlways", "SplineBand", false, false, 4},
      {"SourceListsFewerCoedges", "SquareSheet", true, true, 3},
  };
  for (const PcurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set(QIROString("AcceptPCurvesForAnalytics"), QIROValue(c.accept));
    // A fixture name other than "SplineBand" falls through to the square sheet, so a new row with
    // another fixture needs a branch here.
    BODY* fixture = own(std::string(c.fixture) == "SplineBand" ? xtorv::test::makeSplineBand() : xtorv::test::makeSquareSheet());
    const SourceModel model = recordedModelOf({fixture});
    // The face is built from the whole model; its surface comes from a copy (same identifiers)
    // whose loop lists one coedge less.
    CreatorRig whole = makeCreatorRig(model);
    FACE* face = own(whole.creator->GetFace(whole.id(SourceKind::Face, 0)));
    SourceModel shorter = model;
    // Alters the copy alone; the face above was already built with its full loop. The coedge left
    // without a counterpart stays without a parameter curve, which gives 3.
    if (c.dropLast) shorter.loops[0].coedges.pop_back();
    CreatorRig rig = makeCreatorRig(shorter);
    EXPECT_TRUE(tagOf(face)->attachSurface(rig.id(SourceKind::Face, 0), rig.source.Get(), rig.context->GetMorph()));
    int withPcurve = 0;
    for (Tv_CoedgeTag* coedge : tagOf(face)->getCoedges()) {
      if (reinterpret_cast<COEDGE*>(coedge)->geometry() != nullptr) ++withPcurve;
    }
    EXPECT_EQ(withPcurve, c.expected);
  }
}

}  // namespace
}  // namespace xtorv2k::test

namespace xtorv2k::test {
namespace {

// Imports the same band twice, with pcurvePrecise set on all coedges and then cleared on all, and
// requires the same end points both times.
TEST_F(FaceSurface, ParameterCurvesRunWithTheirCoedgesWhetherOrNotPrecise) {
  // Where each coedge's parameter curve starts and ends; a curve taken reversed swaps them.
  std::vector<std::vector<double>> ends[2];
  for (const bool precise : {true, false}) {
    SCOPED_TRACE(precise ? "precise" : "not precise");
    BODY* fixture = own(xtorv::test::makeSplineBand());
    SourceModel model = recordedModelOf({fixture});
    for (xtorv::test::SourceCoedge& coedge : model.coedges) coedge.pcurvePrecise = precise;
    CreatorRig rig = makeCreatorRig(model);
    FACE* face = own(rig.creator->GetFace(rig.id(SourceKind::Face, 0)));
    ASSERT_TRUE(tagOf(face)->attachSurface(rig.id(SourceKind::Face, 0), rig.source.Get(), rig.context->GetMorph()));
    for (Tv_CoedgeTag* tag : tagOf(face)->getCoedges()) {
      const COEDGE* coedge = reinterpret_cast<COEDGE*>(tag);
      if (coedge->geometry() == nullptr) continue;
      const pcurve& curve = coedge->geometry()->equation();
      // Evaluated over the coedge's own range, so start and end follow the coedge's direction. A
      // curve from (0, 0) to (1, 0) is kept as 0, 0, 1, 0; taken reversed it would read 1, 0, 0, 0
      // and miss by 1.
      const VELpar_pos start = curve.eval_position(coedge->param_range().start_pt());
      const VELpar_pos end = curve.eval_position(coedge->param_range().end_pt());
      // Slot 0 holds the precise pass and slot 1 the other.
      ends[precise ? 0 : 1].push_back({start.u, start.v, end.u, end.v});
    }
  }
  EXPECT_EQ(ends[0].size(), 4u);
  // Has to stop the test on a mismatch, since the loop below indexes both lists by the size of the
  // first. Entries are paired by position, which relies on getCoedges listing the coedges in the
  // same order in both passes.
  ASSERT_EQ(ends[1].size(), ends[0].size());
  for (std::size_t i = 0; i < ends[0].size(); ++i) {
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(ends[1][i][k], ends[0][i][k], 1e-9) << i << " " << k;
  }
}

}  // namespace
}  // namespace xtorv2k::test
