// Face soups: kernel fixtures recorded through the connector's own exporter, every face given
// edges and vertices of its own (no partners), 3D curves or parameter curves dropped; each face
// rebuilt as a trimmed face by the stitch creator, the faces sewn by the stitch envelope into
// one closed shell, and the solid judged by the body checker and by OCCT's check, volume and
// area against the fixture's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qiroovrel/QIRODocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "stitch/tv_stitchce.h"
#include "stitch/tv_stitchnode.h"
#include "support/framework/SourceModel.h"
#include "support/framework/TableBRepExporter.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_topology.h"
#include "veltorv/edge_tolerance.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xtorv2k/representation/export_test_kit.h"
#include "xtorv2k/stitch/stitch_test_kit.h"

namespace {

using namespace xtorv2k::test;
using xtorv::test::SourceKind;
using xtorv::test::SourceModel;
using xtorv::test::SourceRef;
using xtorv::test::Vec3;
using xtorv2k::detail::asEntity;

enum class Drop { Nothing, Curves, PCurves };

void shift(Vec3& p, const Vec3& by) {
  for (int k = 0; k < 3; ++k) p[k] += by[k];
}

// The curve moved by the vector (its own record, so that other faces keep theirs).
int shiftedCurve(SourceModel& model, int curve, const Vec3& by) {
  if (curve < 0) return curve;
  xtorv::test::SourceCurve c = model.curves[static_cast<std::size_t>(curve)];
  if (c.line) shift(c.line->point, by);
  if (c.circle) shift(c.circle->centre, by);
  if (c.ellipse) shift(c.ellipse->centre, by);
  if (c.nurbs) {
    for (std::size_t i = 0; i + 2 < c.nurbs->controlPoints.size(); i += 3) {
      for (std::size_t k = 0; k < 3; ++k) c.nurbs->controlPoints[i + k] += by[k];
    }
  }
  c.intersection.reset();
  return model.addCurve(c);
}

// Every coedge of the model gets an edge of its own between vertices of its own (on points of
// their own), so that no two faces share anything; with drop, the new edges have no 3D curves or
// the coedges no parameter curves. With a gap, the edges and vertices of each face are moved off
// their neighbours' by up to twice the gap, the faces' surfaces staying where they are.
SourceModel soupOf(SourceModel model, Drop drop, double gap) {
  const std::size_t coedges = model.coedges.size();
  for (std::size_t i = 0; i < coedges; ++i) {
    xtorv::test::SourceCoedge& c = model.coedges[i];
    if (c.edge < 0) continue;
    const int face = c.loop >= 0 ? model.loops[static_cast<std::size_t>(c.loop)].face : 0;
    // A direction of its own for each face (fixed), gap long.
    const double a = 2.399963 * face;
    const double z = std::cos(1.7 * face + 0.3);
    const double r = std::sqrt(1.0 - z * z);
    const Vec3 by = {gap * r * std::cos(a), gap * r * std::sin(a), gap * z};
    const xtorv::test::SourceEdge old = model.edges[static_cast<std::size_t>(c.edge)];
    auto copyVertex = [&](int v) {
      if (v < 0) return -1;
      const int point = model.vertices[static_cast<std::size_t>(v)].point;
      if (point < 0) return model.addVertex(-1);
      Vec3 at = *model.points[static_cast<std::size_t>(point)].position;
      shift(at, by);
      return model.addVertex(model.addPoint(at));
    };
    const int start = copyVertex(old.start);
    const int end = old.end == old.start ? start : copyVertex(old.end);
    const int curve = drop == Drop::Curves ? -1 : gap > 0.0 ? shiftedCurve(model, old.curve, by) : old.curve;
    const int edge = model.addEdge(start, end, curve, old.forward.value_or(true),
                                   old.domain.value_or(xtorv::test::SourceInterval{}));
    model.edges[static_cast<std::size_t>(edge)].coedges = {static_cast<int>(i)};
    model.coedges[i].edge = edge;
    model.coedges[i].partner = -1;
    if (drop == Drop::PCurves) model.coedges[i].pcurve = -1;
  }
  return model;
}

struct SoupCase {
  const char* name;
  BODY* (*make)();
  Drop drop;
  double gap;
};

class StitchSoup : public ExportTest {};

TEST_F(StitchSoup, TrimmedFacesOfASoupAreSewnBackIntoTheSolid) {
  const SoupCase cases[] = {
      {"block", xtorv::test::makeUnitBlock, Drop::Nothing, 0.0},
      {"block without 3D curves", xtorv::test::makeUnitBlock, Drop::Curves, 0.0},
      {"block without parameter curves", xtorv::test::makeUnitBlock, Drop::PCurves, 0.0},
      {"block, gaps of 1e-5", xtorv::test::makeUnitBlock, Drop::Nothing, 1e-5},
      {"block, gaps of 1e-4", xtorv::test::makeUnitBlock, Drop::Nothing, 1e-4},
      {"cylinder", xtorv::test::makeFullCylinder, Drop::Nothing, 0.0},
      {"cylinder without 3D curves", xtorv::test::makeFullCylinder, Drop::Curves, 0.0},
      {"cylinder without parameter curves", xtorv::test::makeFullCylinder, Drop::PCurves, 0.0},
      {"cylinder, gaps of 1e-5", xtorv::test::makeFullCylinder, Drop::Nothing, 1e-5},
      {"cylinder, gaps of 1e-4", xtorv::test::makeFullCylinder, Drop::Nothing, 1e-4},
  };
  for (const SoupCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* original = own(c.make());
    const xtorv::test::OcctBody reference(original);
    ASSERT_TRUE(reference.converted()) << reference.error();
    QIROHandle<QIROTorvDocument> document = documentOf({original});
    const ExportRun run = exportThroughConverter(document.Get());
    ASSERT_TRUE(run.recorded);
    QIRODocument sourceDocument{"XSource"};
    QIROHandle<xtorv::test::TableBRepExporter> source(
        new xtorv::test::TableBRepExporter(&sourceDocument, soupOf(run.model, c.drop, c.gap)));

    Gk_ImportContext context(nullptr, nullptr);
    Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context, nullptr);
    std::vector<FACE*> faces;
    QIRODynamicArray<Tv_FaceTag*> tags;
    for (std::size_t f = 0; f < source->model().faces.size(); ++f) {
      const QIROIdentifier id = source->identifierOf(SourceRef{SourceKind::Face, static_cast<int>(f)});
      for (Tv_FaceTag* tag : creator.CreateSheets(id, source.Get())) {
        FACE* face = asEntity<FACE>(tag);
        face->set_sides(0, true);
        faces.push_back(face);
        tags.append(tag);
      }
    }
    ASSERT_EQ(faces.size(), source->model().faces.size());
    EXPECT_EQ(freeCoedges(faces), distinctEdges(faces));
    Tv_StEnvelope envelope(tags);
    envelope.doMerge();
    EXPECT_EQ(freeCoedges(faces), 0);
    BODY* solid = own(xtorv::test::TopologyBuilder::body(faces));
    // The edges sewn across a gap become tolerant, as the repair after the import makes them.
    ENTITY_LIST edges;
    ASSERT_TRUE(api_get_edges(solid, edges).ok());
    ENTITY_LIST bad;
    ENTITY* worst = nullptr;
    double worstGap = -1.0;
    ASSERT_TRUE(api_check_edge_errors(edges, bad, worst, worstGap).ok());
    EXPECT_LT(worstGap, 4 * c.gap + VELresabs);
    EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(solid)), "");
    const xtorv::test::OcctBody occt(solid);
    ASSERT_TRUE(occt.converted()) << occt.error();
    std::string report;
    EXPECT_TRUE(occt.valid(&report)) << report;
    EXPECT_NEAR(occt.volume(), reference.volume(), 1e-6 * std::fabs(reference.volume()));
    EXPECT_NEAR(occt.area(), reference.area(), 1e-6 * reference.area());
  }
}

}  // namespace
