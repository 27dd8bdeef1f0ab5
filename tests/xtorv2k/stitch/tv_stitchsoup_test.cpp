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
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/edge_tolerance.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xtorv2k/representation/export_test_kit.h"
#include "xtorv2k/stitch/stitch_source_kit.h"
#include "xtorv2k/stitch/stitch_test_kit.h"

namespace {

using namespace xtorv2k::test;
using xtorv::test::SourceKind;
using xtorv::test::SourceModel;
using xtorv::test::SourceRef;
using xtorv2k::detail::asEntity;

struct SoupCase {
  const char* name;
  BODY* (*make)();
  Drop drop;
  double gap;
};

// How the faces are made: as the source gives them (the importer's direct route) or rebuilt by
// the trim-face control (its RepairTrim route).
enum class Road { Direct, RepairTrim };

class StitchSoup : public ExportTest {
protected:
  // The fixture's faces recorded as the soup, made on the road, sewn, and the solid judged.
  void sewSoup(const SoupCase& c, Road road) {
    BODY* original = own(c.make());
    const xtorv::test::OcctBody reference(original);
    ASSERT_TRUE(reference.converted()) << reference.error();
    // The fixture itself must be sound for its volume and area to judge the sewn solid.
    ASSERT_EQ(xtorv::test::describe(xtorv::test::checkBody(original)), "");
    ASSERT_TRUE(reference.valid());
    ASSERT_GT(reference.volume(), 0.0);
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
      QIRODynamicArray<Tv_FaceTag*> made;
      if (road == Road::RepairTrim) made = creator.CreateSheets(id, source.Get());
      else if (Tv_FaceTag* tag = creator.CreateFace(id, source.Get())) made.append(tag);
      for (Tv_FaceTag* tag : made) {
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
  // The edges and vertices sewn across a gap become tolerant, as the repair after the import makes
  // them.
  ENTITY_LIST edges;
  ASSERT_TRUE(api_get_edges(solid, edges).ok());
  ENTITY_LIST bad;
  ENTITY* worst = nullptr;
  double worstGap = -1.0;
  ASSERT_TRUE(api_check_edge_errors(edges, bad, worst, worstGap).ok());
  EXPECT_LT(worstGap, 4 * c.gap + VELresabs);
  ENTITY_LIST vertices;
  ASSERT_TRUE(api_get_vertices(solid, vertices).ok());
  ENTITY_LIST badVertices;
  ENTITY_LIST tolerantVertices;
  ASSERT_TRUE(api_check_vertex_errors(vertices, badVertices, worst, worstGap, VELresabs, false, tolerantVertices).ok());
  EXPECT_LT(worstGap, 4 * c.gap + VELresabs);
  EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(solid)), "");
  const xtorv::test::OcctBody occt(solid);
  ASSERT_TRUE(occt.converted()) << occt.error();
  std::string report;
  EXPECT_TRUE(occt.valid(&report)) << report;
  EXPECT_EQ(occt.solidCount(), 1);
  EXPECT_NEAR(occt.volume(), reference.volume(), 1e-6 * std::fabs(reference.volume()));
  EXPECT_NEAR(occt.area(), reference.area(), 1e-6 * reference.area());
  }
};

TEST_F(StitchSoup, FacesOfASoupAreSewnBackIntoTheSolid) {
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
      {"sphere cut by a plane", sphereCutByPlane, Drop::Nothing, 0.0},
      {"sphere cut by a plane without 3D curves", sphereCutByPlane, Drop::Curves, 0.0},
      {"sphere cut by a plane without parameter curves", sphereCutByPlane, Drop::PCurves, 0.0},
      {"sphere cut by a plane, gaps of 1e-5", sphereCutByPlane, Drop::Nothing, 1e-5},
      {"sphere cut by a plane, gaps of 1e-4", sphereCutByPlane, Drop::Nothing, 1e-4},
      {"B-spline patchwork", splinePatchwork, Drop::Nothing, 0.0},
      {"B-spline patchwork without 3D curves", splinePatchwork, Drop::Curves, 0.0},
      {"B-spline patchwork without parameter curves", splinePatchwork, Drop::PCurves, 0.0},
      {"B-spline patchwork, gaps of 1e-5", splinePatchwork, Drop::Nothing, 1e-5},
      {"B-spline patchwork, gaps of 1e-4", splinePatchwork, Drop::Nothing, 1e-4},
  };
  for (const SoupCase& c : cases) {
    for (Road road : {Road::Direct, Road::RepairTrim}) {
      // The direct route takes each face as the source gives it: it makes up for no dropped
      // curve, and across a gap it keeps each face's moved edges off the face's own surface
      // (parameter curves a gap away from their 3D curves along them too, which OCCT reads as
      // parameters that disagree). Only the trim-face control mends those; the direct route sews
      // the exact soups.
      if (road == Road::Direct && (c.drop != Drop::Nothing || c.gap > 0.0)) continue;
      SCOPED_TRACE(std::string(c.name) + (road == Road::Direct ? ", direct" : ", repaired trims"));
      sewSoup(c, road);
    }
  }
}

struct BandCase {
  const char* name;
  BODY* (*make)();
};

// A band's one face uses its seam twice: made on either road it comes with the seam as two loose
// edges, and sewing joins them into one, each side keeping its own parameter curve (the spline
// band's seam is an intersection curve, rebuilt over both sides on the one surface).
TEST_F(StitchSoup, ASheetsSeamIsSewnBackIntoOneEdge) {
  const BandCase cases[] = {{"cylinder band", xtorv::test::makeCylinderBand},
                            {"spline band", xtorv::test::makeSplineBand}};
  for (const BandCase& c : cases) {
    for (Road road : {Road::Direct, Road::RepairTrim}) {
      SCOPED_TRACE(std::string(c.name) + (road == Road::Direct ? ", direct" : ", repaired trims"));
      BODY* original = own(c.make());
      const xtorv::test::OcctBody reference(original);
      ASSERT_TRUE(reference.valid());
      QIROHandle<QIROTorvDocument> document = documentOf({original});
      const ExportRun run = exportThroughConverter(document.Get());
      ASSERT_TRUE(run.recorded);
      QIRODocument sourceDocument{"XSource"};
      QIROHandle<xtorv::test::TableBRepExporter> source(
          new xtorv::test::TableBRepExporter(&sourceDocument, soupOf(run.model, Drop::Nothing, 0.0)));
      Gk_ImportContext context(nullptr, nullptr);
      Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context, nullptr);
      const QIROIdentifier id = source->identifierOf(SourceRef{SourceKind::Face, 0});
      QIRODynamicArray<Tv_FaceTag*> made;
      if (road == Road::RepairTrim) made = creator.CreateSheets(id, source.Get());
      else if (Tv_FaceTag* tag = creator.CreateFace(id, source.Get())) made.append(tag);
      ASSERT_EQ(made.size(), 1);
      const std::vector<FACE*> faces = {asEntity<FACE>(made[0])};
      EXPECT_EQ(distinctEdges(faces), 4);
      Tv_StEnvelope envelope(made);
      envelope.doMerge();
      EXPECT_EQ(distinctEdges(faces), 3);
      EXPECT_EQ(freeCoedges(faces), 2);
      BODY* sheet = own(sheetOf(faces));
      EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
      const xtorv::test::OcctBody occt(sheet);
      ASSERT_TRUE(occt.converted()) << occt.error();
      std::string report;
      EXPECT_TRUE(occt.valid(&report)) << report;
      EXPECT_NEAR(occt.area(), reference.area(), 1e-6 * reference.area());
    }
  }
}

}  // namespace
