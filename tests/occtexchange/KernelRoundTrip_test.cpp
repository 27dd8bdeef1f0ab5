// Kernel fixtures through the connector's B-rep exporter into the OCCT target: each shape OCCT
// builds from what the exporter says is judged valid as expected and has the volume and area of
// the same body converted directly by the test bridge. The way back: the OCCT source presents
// that shape, the connector's importer (as the converter drives it) makes kernel bodies of it,
// and they have the fixture's counts, volume and area.
#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ImportRoad.h"
#include "StepHealKit.h"
#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "occtexchange/OcctTargetBuilder.h"
#include "qirobase/QIROHandle.h"
#include "qiroovrel/QIRODocument.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "representation/QIROTorvBRepExporter.h"
#include "support/framework/SourceRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/OcctBody.h"
#include "tplgy/tv_doctag.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/sg_pcurve.h"

namespace xtorv::test {
namespace {

void expectClose(double value, double expected, double relative) {
  EXPECT_NEAR(value, expected, relative * std::max(1.0, std::abs(expected)));
}

bool at(const VERTEX* v, double x, double y, double z) {
  const VELposition& p = v->geometry()->coords();
  return std::abs(p.x() - x) + std::abs(p.y() - y) + std::abs(p.z() - z) < 1e-9;
}

// The largest tolerance OCCT holds for the shapes of a kind.
double largestTolerance(const OcctShape& shape, TopAbs_ShapeEnum kind) {
  const auto* native = static_cast<const TopoDS_Shape*>(shape.nativeShape());
  double largest = 0.0;
  for (TopExp_Explorer e(*native, kind); e.More(); e.Next()) {
    largest = std::max(largest, kind == TopAbs_EDGE ? BRep_Tool::Tolerance(TopoDS::Edge(e.Current()))
                                                    : BRep_Tool::Tolerance(TopoDS::Vertex(e.Current())));
  }
  return largest;
}

class KernelRoundTrip : public ::testing::Test, protected EntityOwner {
 protected:
  void TearDown() override {
    deleteOwned();
    Tv_DocumentTag::bodyCacheMap.clear();
    Tv_DocumentTag::shellCacheMap.clear();
  }
};

TEST_F(KernelRoundTrip, EveryFixtureComesOutValidWithItsVolumeAndArea) {
  // The exporter hands kernel splines out as fits within VELresfit, so a spline's area is only
  // that close; the bridge splits a solid whose shell meets itself along an edge into manifold
  // solids, while the exporter presents the body's one volume as it is, which OCCT refuses.
  struct Fixture {
    const char* name;
    BODY* (*make)();
    bool valid;
    double relative;
    // An inside-out solid, which the converter's import turns round.
    bool insideOut = false;
  };
  const Fixture kFixtures[] = {
      {"UnitBlock", makeUnitBlock, true, 1e-6},
      {"ReversedBlock", makeReversedBlock, true, 1e-6, true},
      {"SquareSheet", makeSquareSheet, true, 1e-6},
      {"SheetWithHole", makeSheetWithHole, true, 1e-6},
      {"FullCylinder", makeFullCylinder, true, 1e-6},
      {"CylinderBand", makeCylinderBand, true, 1e-6},
      {"Sphere", makeSphere, true, 1e-6},
      {"Torus", makeTorus, true, 1e-6},
      {"SplineBand", makeSplineBand, true, 5e-3},
      {"LineWire", makeLineWire, true, 1e-6},
      {"TriangleWire", makeTriangleWire, true, 1e-6},
      {"TwoLumpBlocks", makeTwoLumpBlocks, true, 1e-6},
      {"BlocksSharingEdge", makeBlocksSharingEdge, false, 1e-6},
  };
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    BODY* body = f.make();
    const OcctBody bridge(body);
    ASSERT_TRUE(bridge.converted()) << bridge.error();
    std::vector<ENTITY*> made;
    const Exported exported = exportToTarget(body, made);
    own(body);
    for (ENTITY* e : made) own(e);
    ASSERT_NE(exported.result, QIROResult::Failure)
        << (exported.problems.empty() ? "" : exported.problems[0]);
    std::string report;
    EXPECT_EQ(exported.shape.isValid(&report), f.valid) << report;
    EXPECT_EQ(exported.shape.count(OcctShape::Kind::Face), bridge.faceCount());
    expectClose(exported.shape.volume(), bridge.volume(), f.relative);
    expectClose(exported.shape.area(), bridge.area(), f.relative);
    // And the OCCT source presents that shape with the same faces again.
    QIRODocument document;
    const auto source = OcctSourceExporter::present(exported.shape, &document, "STEP");
    EXPECT_EQ(static_cast<int>(SourceRecorder::record(*source).faces.size()), bridge.faceCount());
    if (!f.valid) continue;
    // Back into the kernel.
    const BodyCounts before = countsOf(body);
    ImportRoad road;
    road.present(exported.shape, "STEP");
    road.import();
    // The source presents each solid as a body of its own: a body of two lumps comes back as
    // two bodies, which hold together what it held.
    const std::vector<BODY*> back = road.bodies();
    ASSERT_FALSE(back.empty());
    BodyCounts after;
    double volume = 0.0;
    double area = 0.0;
    for (BODY* b : back) {
      after += countsOf(b);
      EXPECT_EQ(kindOf(b), kindOf(body));
      EXPECT_EQ(ImportRoad::checkerFaults(b), 0);
      // The kernel keeps no parameter curves on analytic faces; the bridge wants them all.
      sg_add_pcurves_to_entity(b, false);
      const OcctBody again(b);
      ASSERT_TRUE(again.converted()) << again.error();
      volume += again.volume();
      area += again.area();
    }
    EXPECT_EQ(static_cast<int>(back.size()), std::max(1, before.lumps));
    EXPECT_EQ(after.text(), before.text());
    expectClose(volume, f.insideOut ? -bridge.volume() : bridge.volume(), f.relative);
    expectClose(area, bridge.area(), f.relative);
  }
}

TEST_F(KernelRoundTrip, TolerantEdgesAndVerticesReachTheTargetWithTheirTolerance) {
  // The unit block with its corner vertex (1, 1, 1) moved off its three edges and faces, or with
  // the curve of its edge along (1, 1, z) moved off its two faces and its vertices, each made
  // tolerant by the kernel; 3e-3 is beyond what the target takes as a parameter-curve fit. The
  // target must hold each tolerant edge and vertex to its kernel tolerance (OCCT then accepts
  // the block) and a precise one to the position fuzz. The edge moved but left precise is a
  // fault the target names rather than widening the edge's tolerance unseen.
  constexpr double kOff = 3e-3;
  enum class Moved { Nothing, Vertex, EdgeCurve };
  struct Case {
    const char* name;
    Moved moved;
    bool tolerize = true;
  };
  const Case kCases[] = {
      {"precise block", Moved::Nothing},
      {"vertex off its edges", Moved::Vertex},
      {"edge curve off its faces", Moved::EdgeCurve},
      {"edge curve off its faces, left precise", Moved::EdgeCurve, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BODY* body = own(makeUnitBlock());
    double edgeTolerance = 0.0;    // the kernel's largest, 0 for none tolerant
    double vertexTolerance = 0.0;
    ENTITY_LIST vertices;
    ASSERT_TRUE(api_get_vertices(body, vertices).ok());
    ENTITY_LIST edges;
    ASSERT_TRUE(api_get_edges(body, edges).ok());
    if (c.moved == Moved::Vertex) {
      for (int i = 0; i < vertices.count(); ++i) {
        auto* v = static_cast<VERTEX*>(vertices[i]);
        if (!at(v, 1, 1, 1)) continue;
        const double step = kOff / std::sqrt(3.0);
        v->geometry()->set_coords(VELposition(1 + step, 1 + step, 1 + step));
        TVERTEX* tolerant = nullptr;
        ASSERT_TRUE(api_replace_vertex_with_tvertex(v, tolerant).ok());
        vertexTolerance = tolerant->get_tolerance();
      }
    } else if (c.moved == Moved::EdgeCurve) {
      for (int i = 0; i < edges.count(); ++i) {
        auto* e = static_cast<EDGE*>(edges[i]);
        if (!at(e->start(), 1, 1, 0) && !at(e->end(), 1, 1, 0)) continue;
        if (!at(e->start(), 1, 1, 1) && !at(e->end(), 1, 1, 1)) continue;
        straight line = static_cast<const STRAIGHT*>(e->geometry())->def();
        const double step = kOff / std::sqrt(2.0);
        const VELposition& root = line.root_point();
        line.set_root_point(VELposition(root.x() + step, root.y() + step, root.z()));
        e->set_geometry(new STRAIGHT(line));
        if (!c.tolerize) break;
        VERTEX* ends[2] = {e->start(), e->end()};
        TEDGE* tolerant = nullptr;
        ASSERT_TRUE(api_replace_edge_with_tedge(e, tolerant).ok());
        edgeTolerance = tolerant->get_tolerance();
        for (VERTEX* v : ends) {
          TVERTEX* tv = nullptr;
          ASSERT_TRUE(api_replace_vertex_with_tvertex(v, tv).ok());
          vertexTolerance = std::max(vertexTolerance, tv->get_tolerance());
        }
      }
    }
    std::vector<ENTITY*> made;
    if (!c.tolerize) {
      const Exported exported = exportToTarget(body, made);
      for (ENTITY* e : made) own(e);
      EXPECT_EQ(exported.result, QIROResult::Partial);
      ASSERT_FALSE(exported.problems.empty());
      EXPECT_EQ(exported.problems[0], "parameter curve 0.003 from its edge (more than 0.001)");
      continue;
    }
    ASSERT_EQ(edgeTolerance > 0.0, c.moved == Moved::EdgeCurve);
    ASSERT_EQ(vertexTolerance > 0.0, c.moved != Moved::Nothing);
    EXPECT_GE(std::max(edgeTolerance, vertexTolerance), c.moved == Moved::Nothing ? 0.0 : kOff * 0.99);

    const Exported exported = exportToTarget(body, made);
    for (ENTITY* e : made) own(e);
    ASSERT_NE(exported.result, QIROResult::Failure);
    EXPECT_TRUE(exported.problems.empty()) << exported.problems[0];
    std::string report;
    EXPECT_TRUE(exported.shape.isValid(&report)) << report;
    EXPECT_NEAR(exported.shape.volume(), 1.0, 1e-2);
    // OCCT may widen a tolerance to what it measures, never narrow it below the kernel's.
    const double occtEdge = largestTolerance(exported.shape, TopAbs_EDGE);
    const double occtVertex = largestTolerance(exported.shape, TopAbs_VERTEX);
    EXPECT_GE(occtEdge, std::max(edgeTolerance, 1e-6));
    EXPECT_GE(occtVertex, std::max(vertexTolerance, 1e-6));
    if (c.moved == Moved::Nothing) {
      EXPECT_LE(occtEdge, 1.01e-6);
      EXPECT_LE(occtVertex, 1.01e-6);
    } else {
      EXPECT_LE(occtEdge, std::max(edgeTolerance * 1.1, 1.01e-6));
      EXPECT_LE(occtVertex, vertexTolerance * 1.1);
    }
  }
}

}  // namespace
}  // namespace xtorv::test
