/*
 * Builds small parameter curves in a test source model, runs the importer on them and compares the
 * kernel curve with the source's own evaluation. A test fills an ImportSource, builds an importer
 * from its geometry and identifier, calls CreatePCurve and then reads GetResult. The face map
 * changes the curve's (u, v) values, while the curve's own linear map changes its parameter. A
 * coedge lying on a surface takes the finished curve; otherwise the test must delete it.
 */
#include "representation/QIROTorvPCurveImporter.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qirogeometry/Gk_LinMapExt.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/framework/SourceEvaluation.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/COEDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "xtorv2k/representation/import_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceLinMap;
using xtorv::test::SourceNurbs;
using xtorv::test::SourcePCurve;
using xtorv::test::TopologyBuilder;

class PCurveImporterTest : public NoLeakDefaultOptionsTest, public xtorv::test::EntityOwner {
protected:
  void TearDown() override {
    deleteOwned();
    NoLeakDefaultOptionsTest::TearDown();
  }
  // The unit square on the plane z = 0; the first coedge of its loop.
  COEDGE* squareCoedge(bool withSurface) {
    std::vector<VERTEX*> v;
    for (const VELposition& p : {VELposition(0, 0, 0), VELposition(1, 0, 0), VELposition(1, 1, 0),
                                 VELposition(0, 1, 0)}) {
      v.push_back(TopologyBuilder::vertex(p));
    }
    std::vector<xtorv::test::EdgeUse> uses;
    for (int i = 0; i < 4; ++i) uses.emplace_back(TopologyBuilder::line(v[i], v[(i + 1) % 4]));
    // own() registers the face for deletion in TearDown, so the coedge returned below is borrowed
    // and must not outlive the test.
    FACE* face = own(TopologyBuilder::face(
        make_surface(plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1))), FORWARD, {uses}));
    if (!withSurface) face->set_geometry(nullptr, true);
    return face->loop()->start();
  }
};

// A rational quadratic in (u, v) over [0, 2], weights 1, 0.5, 1.
SourcePCurve arc(bool rational) {
  SourcePCurve p;
  // Three points of degree 2 need 3 + 2 + 1 = 6 knots, given as two ends of multiplicity 3. An
  // empty weight list makes the curve polynomial, with its middle at (1, 0.5) instead of (1, 1/3).
  p.nurbs = SourceNurbs{2, {0.0, 0.0, 1.0, 1.0, 2.0, 0.0}, {0.0, 2.0}, {3, 3},
                        rational ? std::vector<double>{1.0, 0.5, 1.0} : std::vector<double>{}, 1};
  return p;
}

// s is the mapped parameter: for a scale of 0.5 it runs to 4, where the knots end at 2. A failed
// evaluation is reported but does not stop the test.
xtorv::test::Vec3 pointAt(const SourcePCurve& p, double s) {
  double u = 0.0, v = 0.0;
  EXPECT_TRUE(xtorv::test::evaluatePCurve(p, s, u, v));
  return {u, v, 0.0};
}

// Each mix of weights, direction and parameter scale is checked on its own. The polynomial arc's
// middle (1, 0.5), for instance, goes through the crossed face map to u' = 2 * 0.5 + 1 = 2 and v'
// = -1.
TEST_F(PCurveImporterTest, TheCurveRunsThroughTheFaceMapInTheDirectionAsked) {
  // The face map: u' = 2 v + 1, v' = -u (crossed).
  const Gk_BiLinMap faceMap(Gk_LinMapExt(Gk_LinMap(2.0, 1.0), false),
                            Gk_LinMapExt(Gk_LinMap(-1.0, 0.0), true));
  for (bool rational : {false, true}) {
    for (bool forward : {true, false}) {
      for (double scale : {1.0, 0.5}) {
        SCOPED_TRACE(std::string(rational ? "rational" : "polynomial") + (forward ? "" : " backwards") +
                     (scale != 1.0 ? " mapped" : ""));
        ImportSource source;
        SourcePCurve p = arc(rational);
        p.parameterization = SourceLinMap{scale, 0.0, false};
        source.model().addPCurve(p);
        QIROTorvPCurveImporter importer(source.geometry(), source.pcurve(0), nullptr, faceMap,
                                        Gk_Domain(), forward, Gk_SurfApproxInfoHandle());
        ASSERT_EQ(importer.CreatePCurve(), 0u);
        bs2_curve made = importer.GetResult();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(bs2_curve_rational(made) != 0, rational);
        // The map multiplies the parameter by scale, so the knot range [0, 2] is covered over [0,
        // 2 / scale], which is [0, 4] for 0.5. Asked backwards, the curve keeps its points but
        // negates its parameter, hence [-4, 0] and the lookup at -s below.
        const double s1 = 2.0 / scale;
        const VELinterval range = bs2_curve_range(made);
        EXPECT_NEAR(range.start_pt(), forward ? 0.0 : -s1, 1e-12);
        EXPECT_NEAR(range.end_pt(), forward ? s1 : 0.0, 1e-12);
        for (double s : {0.0, 0.3 * s1, 0.8 * s1, s1}) {
          const xtorv::test::Vec3 expected = pointAt(p, s);
          const VELpar_pos got = bs2_curve_position(forward ? s : -s, made);
          EXPECT_NEAR(got.u, 2.0 * expected[1] + 1.0, 1e-12);
          EXPECT_NEAR(got.v, -expected[0], 1e-12);
        }
        bs2_curve_delete(made);
      }
    }
  }
}

TEST_F(PCurveImporterTest, WithoutACoedgeTheCurveIsTheCallers) {
  ImportSource source;
  source.model().addPCurve(arc(false));
  QIROTorvPCurveImporter importer(source.geometry(), source.pcurve(0), Gk_BiLinMap(), Gk_Domain(),
                                  Gk_SurfApproxInfoHandle());
  EXPECT_EQ(importer.CreatePCurve(), 0u);
  bs2_curve made = importer.GetResult();
  ASSERT_NE(made, nullptr);
  bs2_curve_delete(made);
}

TEST_F(PCurveImporterTest, ACoedgeOnASurfaceTakesTheCurve) {
  ImportSource source;
  source.model().addPCurve(arc(true));
  COEDGE* coedge = squareCoedge(true);
  QIROTorvPCurveImporter importer(source.geometry(), source.pcurve(0), coedge, Gk_BiLinMap(),
                                  Gk_Domain(), true, Gk_SurfApproxInfoHandle());
  EXPECT_EQ(importer.CreatePCurve(), 0u);
  ASSERT_NE(coedge->geometry(), nullptr);
  // The coedge's PCURVE holds the very pointer that GetResult returns, so deleting it here as well
  // would free it twice.
  EXPECT_EQ(coedge->geometry()->equation().cur(), importer.GetResult());
  const VELpar_pos mid = coedge->geometry()->equation().eval_position(1.0);
  EXPECT_NEAR(mid.u, 1.0, 1e-12);
  // Halfway, the basis values 1/4, 1/2, 1/4 times the weights are all 1/4, so u = (0 + 1 + 2) / 3
  // = 1 and v = 1 / 3. Lost weights would give v = 0.5.
  EXPECT_NEAR(mid.v, 1.0 / 3.0, 1e-12);
}

TEST_F(PCurveImporterTest, ACoedgeWithoutSurfaceIsRefusedTheCurve) {
  ImportSource source;
  source.model().addPCurve(arc(false));
  COEDGE* coedge = squareCoedge(false);
  PCURVE* before = coedge->geometry();
  QIROTorvPCurveImporter importer(source.geometry(), source.pcurve(0), coedge, Gk_BiLinMap(),
                                  Gk_Domain(), true, Gk_SurfApproxInfoHandle());
  // The refusal concerns the coedge only: the call fails and the coedge keeps what it had, yet
  // GetResult still returns a curve that the caller must delete.
  EXPECT_EQ(importer.CreatePCurve(), QIROResult::Failure);
  EXPECT_EQ(coedge->geometry(), before);
  bs2_curve made = importer.GetResult();
  EXPECT_NE(made, nullptr);
  bs2_curve_delete(made);
}

TEST_F(PCurveImporterTest, OtherKindsAndFailingSourcesGiveNothing) {
  struct Case {
    const char* name;
    int type;
    const char* unanswered;
  };
  // Each case breaks one step: a type that is not imported, no answer about the type, and no
  // answer for the data although type 1 is accepted.
  const Case cases[] = {{"KindTwo", 2, nullptr},
                        {"KindUnanswered", 1, "GetPCurveType"},
                        {"DataUnanswered", 1, "GetNurbsPCurveData"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportSource source;
    SourcePCurve p = arc(false);
    p.type = c.type;
    source.model().addPCurve(p);
    if (c.unanswered != nullptr) source.exporter->setUnanswered(c.unanswered);
    QIROTorvPCurveImporter importer(source.geometry(), source.pcurve(0), Gk_BiLinMap(), Gk_Domain(),
                                    Gk_SurfApproxInfoHandle());
    EXPECT_EQ(importer.CreatePCurve(), QIROResult::Failure);
    EXPECT_EQ(importer.GetResult(), nullptr);
  }
  QIROTorvPCurveImporter orphan(nullptr, QIROIdentifier(), Gk_BiLinMap(), Gk_Domain(),
                                Gk_SurfApproxInfoHandle());
  EXPECT_EQ(orphan.CreatePCurve(), QIROResult::Failure);
}

TEST_F(PCurveImporterTest, CoincidentControlPointsAreSpreadKeepingTheSourceMap) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    Tv_OptionDoc::Reset();
    if (fix) {
      ASSERT_TRUE(Tv_OptionDoc::Set("FixCtrlPtCoinOfPCurve", QIROValue(true)));
    }
    ImportSource source;
    SourcePCurve p;
    // Poles 1 and 2 are both (1, 1). Four points of degree 2 need 7 knots, which the
    // multiplicities 3 + 1 + 3 supply.
    p.nurbs = SourceNurbs{2, {0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 2.0, 0.0}, {0.0, 1.0, 2.0}, {3, 1, 3}, {}, 1};
    p.parameterization = SourceLinMap{0.5, 0.0, false};
    source.model().addPCurve(p);
    QIROTorvPCurveImporter importer(source.geometry(), source.pcurve(0), Gk_BiLinMap(), Gk_Domain(),
                                    Gk_SurfApproxInfoHandle());
    ASSERT_EQ(importer.CreatePCurve(), 0u);
    bs2_curve made = importer.GetResult();
    ASSERT_NE(made, nullptr);
    // Still over the coedge's range of the source's map.
    EXPECT_NEAR(bs2_curve_range(made).end_pt(), 4.0, 1e-12);
    int dim = 0, degree = 0, rational = 0, n = 0, nk = 0;
    VELpar_pos* pts = nullptr;
    double* w = nullptr;
    double* knots = nullptr;
    bs2_curve_to_array(made, dim, degree, rational, n, pts, w, nk, knots);
    ASSERT_EQ(n, 4);
    // Without the option the two poles must stay exactly equal; with it they must be apart, and
    // the size of the shift is left open.
    EXPECT_EQ(std::hypot(pts[1].u - pts[2].u, pts[1].v - pts[2].v) > 0.0, fix);
    delete[] pts;
    delete[] w;
    delete[] knots;
    bs2_curve_delete(made);
  }
}

}  // namespace
}  // namespace xtorv2k::test
