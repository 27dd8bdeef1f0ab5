// The export of whole documents as a consumer sees it: every fixture body exported through the
// factory and the framework's converter, recorded by the table-driven source's recorder, and the
// recording compared with the kernel (counts, the Euler-Poincare formula, geometry at sample
// parameters, attributes).
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qiroovrel/QIRODocument.h"
#include "support/framework/SourceEvaluation.h"
#include "support/framework/SourceRecorder.h"
#include "support/framework/TableBRepExporter.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/curve.h"
#include "veltorv/face_box.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"
#include "xtorv2k/representation/export_test_kit.h"

namespace {

using xtorv::test::SourceModel;
using xtorv::test::Vec3;
using xtorv2k::test::ExportRun;
using xtorv2k::test::NamedTopology;

// Samples per direction on a face, per edge and per coedge.
constexpr int kSamples = 5;

double distance(const Vec3& a, const VELposition& b) {
  return std::hypot(a[0] - b.x(), a[1] - b.y(), a[2] - b.z());
}

const std::string& nameOf(const xtorv::test::SourceRecord& record) {
  static const std::string none;
  return record.attributes.name ? *record.attributes.name : none;
}

// The recorded surface of each face, its curves, parameter curves and points, evaluated by the
// source's own evaluation, against the kernel geometry of the entity the record names.
void expectGeometryOfKernel(const SourceModel& model, const NamedTopology& named) {
  for (const auto& face : model.faces) {
    SCOPED_TRACE(nameOf(face));
    const FACE* kernelFace = static_cast<const FACE*>(named.find(nameOf(face)));
    ASSERT_NE(kernelFace, nullptr);
    ASSERT_GE(face.surface, 0);
    const auto& recorded = model.surfaces[static_cast<std::size_t>(face.surface)];
    const surface& sf = kernelFace->geometry()->equation();
    VELpar_box box;
    ASSERT_TRUE(sg_get_face_par_box(const_cast<FACE*>(kernelFace), box));
    // Surfaces the framework only gets approximated come within the fit tolerance.
    const double tol = recorded.nurbs && !recorded.plane && !recorded.cylinder && !recorded.cone &&
                               !recorded.sphere && !recorded.torus
                           ? 10 * VELresfit
                           : 1e-9;
    for (int i = 0; i < kSamples; ++i) {
      for (int j = 0; j < kSamples; ++j) {
        const double u = box.u_range().interpolate((i + 0.5) / kSamples);
        const double v = box.v_range().interpolate((j + 0.5) / kSamples);
        Vec3 p{}, n{};
        ASSERT_TRUE(xtorv::test::evaluateSurface(recorded, u, v, p, n)) << u << " " << v;
        EXPECT_LT(distance(p, sf.eval_position(VELpar_pos(u, v))), tol) << u << " " << v;
      }
    }
  }
  for (const auto& edge : model.edges) {
    SCOPED_TRACE(nameOf(edge));
    const EDGE* kernelEdge = static_cast<const EDGE*>(named.find(nameOf(edge)));
    ASSERT_NE(kernelEdge, nullptr);
    if (kernelEdge->geometry() == nullptr) {
      EXPECT_EQ(edge.curve, -1);
      continue;
    }
    ASSERT_GE(edge.curve, 0);
    const auto& curve = model.curves[static_cast<std::size_t>(edge.curve)];
    ASSERT_TRUE(curve.domain.has_value());
    const VELinterval range = kernelEdge->curve_range();
    for (int i = 0; i <= kSamples; ++i) {
      const double t = range.interpolate(static_cast<double>(i) / kSamples);
      Vec3 p{}, d{};
      ASSERT_TRUE(xtorv::test::evaluateCurve(curve, t, p, d));
      EXPECT_LT(distance(p, kernelEdge->geometry()->equation().eval_position(t)), 1e-9) << t;
    }
  }
  for (const auto& coedge : model.coedges) {
    SCOPED_TRACE(nameOf(coedge));
    const COEDGE* kernelCoedge = static_cast<const COEDGE*>(named.find(nameOf(coedge)));
    ASSERT_NE(kernelCoedge, nullptr);
    if (kernelCoedge->geometry() == nullptr || coedge.pcurve < 0) continue;
    const auto& pcurve = model.pcurves[static_cast<std::size_t>(coedge.pcurve)];
    const VELinterval range = kernelCoedge->param_range();
    for (int i = 0; i <= kSamples; ++i) {
      const double t = range.interpolate(static_cast<double>(i) / kSamples);
      double u = 0.0, v = 0.0;
      ASSERT_TRUE(xtorv::test::evaluatePCurve(pcurve, t, u, v));
      const VELpar_pos expected = kernelCoedge->geometry()->equation().eval_position(t);
      EXPECT_NEAR(u, expected.u, 1e-9) << t;
      EXPECT_NEAR(v, expected.v, 1e-9) << t;
    }
  }
  for (const auto& vertex : model.vertices) {
    SCOPED_TRACE(nameOf(vertex));
    const VERTEX* kernelVertex = static_cast<const VERTEX*>(named.find(nameOf(vertex)));
    ASSERT_NE(kernelVertex, nullptr);
    ASSERT_GE(vertex.point, 0);
    const auto& point = model.points[static_cast<std::size_t>(vertex.point)];
    ASSERT_TRUE(point.position.has_value());
    EXPECT_LT(distance(*point.position, kernelVertex->position()), 1e-12);
  }
}

class ExportWalk : public xtorv2k::test::ExportTest {};

TEST_F(ExportWalk, EveryFixtureComesOutWithTheKernelsTopologyAndGeometry) {
  // The genus of each solid, for the Euler-Poincare formula V - E + F - (L - F) = 2 (S - G).
  // The torus is left out of it: its one face has no loop and is no disc.
  const std::map<std::string, int> genus = {{"UnitBlock", 0}, {"ReversedBlock", 0}, {"FullCylinder", 0},
                                            {"ConeWithApexLoop", 0}, {"ConeWithoutApexLoop", 0}, {"Sphere", 0},
                                            {"TwoLumpBlocks", 0}};
  for (const xtorv2k::test::NamedBody& fixture : xtorv2k::test::allFixtureBodies()) {
    SCOPED_TRACE(fixture.name);
    BODY* body = own(fixture.body);
    const NamedTopology named = xtorv2k::test::nameTopology(body);
    const xtorv2k::test::KernelCounts kernel = xtorv2k::test::kernelCountsOf(body);
    auto document = xtorv2k::test::documentOf({body});
    const ExportRun run = xtorv2k::test::exportThroughConverter(document.Get());
    EXPECT_EQ(run.result, QIROResult::Ok);
    ASSERT_TRUE(run.recorded);
    const SourceModel& model = run.model;

    ASSERT_EQ(model.bodies.size(), 1u);
    const auto& recordedBody = model.bodies[0];
    int volumes = 0;
    for (int lump : recordedBody.lumps) volumes += static_cast<int>(model.lumps[static_cast<std::size_t>(lump)].volumes.size());
    EXPECT_EQ(volumes + static_cast<int>(recordedBody.shells2D.size()), kernel.lumps - (kernel.faces == 0 ? kernel.lumps : 0));
    EXPECT_EQ(static_cast<int>(model.shells.size()), kernel.faces == 0 ? 0 : kernel.shells);
    EXPECT_EQ(static_cast<int>(model.faces.size()), kernel.faces);
    EXPECT_EQ(static_cast<int>(model.loops.size()), kernel.loops);
    EXPECT_EQ(static_cast<int>(model.coedges.size()), kernel.coedges);
    EXPECT_EQ(static_cast<int>(model.edges.size()), kernel.edges);
    EXPECT_EQ(static_cast<int>(model.vertices.size()), kernel.vertices);
    EXPECT_EQ(static_cast<int>(model.wires.size()), kernel.wires);

    if (const auto g = genus.find(fixture.name); g != genus.end()) {
      const int v = static_cast<int>(model.vertices.size());
      // A loop round a point (the cone's apex) runs along an edge without curve, which the
      // formula counts as no edge: the loop is a vertex loop.
      int e = 0;
      for (const auto& edge : model.edges) e += edge.curve >= 0 ? 1 : 0;
      const int f = static_cast<int>(model.faces.size());
      const int l = static_cast<int>(model.loops.size());
      const int s = static_cast<int>(model.shells.size());
      EXPECT_EQ(v - e + f - (l - f), 2 * (s - g->second));
      EXPECT_EQ(volumes, kernel.lumps);
    }
    expectGeometryOfKernel(model, named);
  }
}

// The recording of the connector's export answers as a source of its own: recorded again, it
// gives the same topology and the same geometry, which is what an importer's round trip reads.
TEST_F(ExportWalk, RecordedExportAnswersLikeTheExporter) {
  for (BODY* body : {own(xtorv::test::makeFullCylinder()), own(xtorv::test::makeSheetWithHole()),
                     own(xtorv::test::makeSplineBand()), own(xtorv::test::makeTriangleWire())}) {
    auto document = xtorv2k::test::documentOf({body});
    const ExportRun run = xtorv2k::test::exportThroughConverter(document.Get());
    ASSERT_TRUE(run.recorded);
    QIRODocument tableDocument("Recorded");
    QIROHandle<xtorv::test::TableBRepExporter> table(new xtorv::test::TableBRepExporter(&tableDocument, run.model));
    const SourceModel again = xtorv::test::SourceRecorder::record(*table);
    EXPECT_EQ(again.bodies.size(), run.model.bodies.size());
    EXPECT_EQ(again.faces.size(), run.model.faces.size());
    EXPECT_EQ(again.coedges.size(), run.model.coedges.size());
    EXPECT_EQ(again.edges.size(), run.model.edges.size());
    EXPECT_EQ(again.vertices.size(), run.model.vertices.size());
    ASSERT_EQ(again.surfaces.size(), run.model.surfaces.size());
    // Records come in the order of discovery, which both walks share.
    for (std::size_t i = 0; i < again.faces.size(); ++i) {
      const auto& span = run.model.faces[i].span;
      ASSERT_TRUE(span.has_value());
      Vec3 p{}, n{}, q{}, m{};
      const double u = 0.5 * (span->u.low + span->u.high);
      const double v = 0.5 * (span->v.low + span->v.high);
      ASSERT_TRUE(xtorv::test::evaluateSurface(run.model.surfaces[static_cast<std::size_t>(run.model.faces[i].surface)], u, v, p, n));
      ASSERT_TRUE(xtorv::test::evaluateSurface(again.surfaces[static_cast<std::size_t>(again.faces[i].surface)], u, v, q, m));
      EXPECT_EQ(p, q);
    }
  }
}

TEST_F(ExportWalk, DocumentOfSeveralBodiesKeepsOrderNamesColoursAndLayers) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  BODY* cylinder = own(xtorv::test::makeFullCylinder());
  BODY* wire = own(xtorv::test::makeLineWire());
  api_add_generic_named_attribute(block, "ATTRIB_XTORV_NAME", "block");
  api_add_generic_named_attribute(cylinder, "ATTRIB_XTORV_NAME", "cylinder");
  new ATTRIB_RGB(block, 1.0, 0.5, 0.0);
  VELGROUP* layer = own(new VELGROUP());
  Tv_AttribTransfer::setGroupType(layer, Tv_AttribTransfer::QIROTorvGroupLayer);
  Tv_AttribTransfer::setID(layer, 7);
  Tv_AttribTransfer::setLabel(layer, "Walls");
  api_ct_add_to_group(cylinder, layer);

  auto document = xtorv2k::test::documentOf({block, layer, cylinder, wire});
  const ExportRun run = xtorv2k::test::exportThroughConverter(document.Get());
  EXPECT_EQ(run.result, QIROResult::Ok);
  ASSERT_TRUE(run.recorded);
  const SourceModel& model = run.model;
  ASSERT_EQ(model.bodies.size(), 3u);
  EXPECT_EQ(model.bodies[0].attributes.name, "block");
  EXPECT_EQ(model.bodies[1].attributes.name, "cylinder");
  EXPECT_FALSE(model.bodies[2].attributes.name.has_value());
  EXPECT_EQ(model.bodies[0].attributes.colour, (std::array<double, 4>{1.0, 0.5, 0.0, 0.0}));
  // A face inherits its body's colour; the cylinder is on layer 7, named by its group.
  const int blockShell = model.volumes[static_cast<std::size_t>(model.lumps[static_cast<std::size_t>(
                                                                    model.bodies[0].lumps[0])]
                                                                    .volumes[0])]
                             .shells[0];
  const int blockFace = model.shells[static_cast<std::size_t>(blockShell)].faces[0];
  EXPECT_EQ(model.faces[static_cast<std::size_t>(blockFace)].attributes.colour, model.bodies[0].attributes.colour);
  EXPECT_EQ(model.bodies[1].attributes.layer, 7);
  ASSERT_EQ(model.layers.count(7), 1u);
  EXPECT_EQ(model.layers.at(7).name, "Walls");
  EXPECT_FALSE(model.bodies[0].attributes.layer.has_value() && *model.bodies[0].attributes.layer == 7);
}

}  // namespace
