// The face operations of the export road: areas of faces against closed forms and OCCT's own
// integration, taking a face out of its body or removing it, the clean-up of scar edges, and
// parameter lines cut to a face.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELbox.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_clean.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/ent_area.h"
#include "veltorv/entity_registry.h"
#include "veltorv/sg_param_line.h"
#include "veltorv/surface.h"

namespace {


const double kPi = std::acos(-1.0);

std::vector<ENTITY*> listed(ENTITY* owner, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  lister(owner, list);
  std::vector<ENTITY*> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list[i]);
  return out;
}

// Keeps the kernel registry as it found it.
class FaceExportOps : public ::testing::Test {
protected:
  void SetUp() override { live_ = live_entity_count(); }
  void TearDown() override {
    for (ENTITY* e : owned_) {
      if (live_entity(e) != nullptr) api_del_entity(e);
    }
    EXPECT_EQ(live_entity_count(), live_);
  }
  BODY* own(BODY* body) {
    owned_.push_back(body);
    return body;
  }

private:
  std::vector<ENTITY*> owned_;
  int live_ = 0;
};

// Areas --------------------------------------------------------------------------------------

TEST_F(FaceExportOps, BodyAreasAgreeWithClosedFormsAndWithOcct) {
  struct Case {
    const char* name;
    BODY* (*make)();
    double area;
  };
  const double slant = std::sqrt(5.0);
  const Case cases[] = {
      {"UnitBlock", xtorv::test::makeUnitBlock, 6.0},
      {"ReversedBlock", xtorv::test::makeReversedBlock, 6.0},
      {"SheetWithHole", xtorv::test::makeSheetWithHole, 8.0},
      {"FullCylinder", xtorv::test::makeFullCylinder, 6.0 * kPi},
      {"CylinderBand", xtorv::test::makeCylinderBand, 4.0 * kPi},
      {"ConeWithApexLoop", [] { return xtorv::test::makeCone(true); }, kPi * slant + kPi},
      {"ConeWithoutApexLoop", [] { return xtorv::test::makeCone(false); }, kPi * slant + kPi},
      {"Sphere", xtorv::test::makeSphere, 4.0 * kPi},
      {"Torus", xtorv::test::makeTorus, 12.0 * kPi * kPi},
      {"SplineBand", xtorv::test::makeSplineBand, 2.0 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = own(c.make());
    double area = 0.0;
    double accuracy = -1.0;
    ASSERT_TRUE(api_ent_area(body, 1e-4, area, accuracy).ok());
    EXPECT_NEAR(area, c.area, 1e-3 * c.area);
    EXPECT_GE(accuracy, 0.0);
    xtorv::test::OcctBody occt(body);
    ASSERT_TRUE(occt.converted()) << occt.error();
    EXPECT_NEAR(area, occt.area(), 1e-3 * c.area);
  }
}

TEST_F(FaceExportOps, FaceWhoseLoopRunsTheWrongWayHasANegativeArea) {
  BODY* sheet = own(xtorv::test::makeSquareSheet());
  FACE* face = static_cast<FACE*>(listed(sheet, api_get_faces)[0]);
  EXPECT_NEAR(ent_area_prop(face, 1e-6).area(), 1.0, 1e-9);
  face->set_sense(REVERSED);
  EXPECT_NEAR(ent_area_prop(face, 1e-6).area(), -1.0, 1e-9);
}

TEST_F(FaceExportOps, AreaOfWhatHoldsNoFacesOrOfBadInputFails) {
  BODY* wire = own(xtorv::test::makeLineWire());
  BODY* block = own(xtorv::test::makeUnitBlock());
  BODY* gone = xtorv::test::makeUnitBlock();
  api_del_entity(gone);
  struct Case {
    const char* name;
    ENTITY* entity;
    double accuracy;
  };
  const Case cases[] = {{"null", nullptr, 1e-3},
                        {"deleted", gone, 1e-3},
                        {"an edge", listed(wire, api_get_edges)[0], 1e-3},
                        {"accuracy 0", block, 0.0},
                        {"accuracy 1", block, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double area = 7.0, accuracy = 7.0;
    EXPECT_FALSE(api_ent_area(c.entity, c.accuracy, area, accuracy).ok());
    EXPECT_EQ(area, 7.0);
    EXPECT_EQ(accuracy, 7.0);
  }
  // A wire body holds no faces: nothing to sum.
  double area = 7.0, accuracy = 7.0;
  ASSERT_TRUE(api_ent_area(wire, 1e-3, area, accuracy).ok());
  EXPECT_EQ(area, 0.0);
}

// Taking faces out ---------------------------------------------------------------------------

TEST_F(FaceExportOps, UnhookedFaceLeavesInABodyOfItsOwnAndBothStaySound) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  FACE* face = static_cast<FACE*>(listed(block, api_get_faces)[2]);
  BODY* alone = nullptr;
  ASSERT_TRUE(api_unhook_face(face, alone).ok());
  own(alone);
  EXPECT_EQ(listed(block, api_get_faces).size(), 5u);
  EXPECT_EQ(listed(alone, api_get_faces), std::vector<ENTITY*>{face});
  EXPECT_EQ(listed(alone, api_get_edges).size(), 4u);
  EXPECT_EQ(listed(block, api_get_edges).size(), 12u);
  // Both are open now (the face keeps its single side): only the solid test complains.
  for (BODY* piece : {alone, block}) {
    for (const xtorv::test::Fault& f : xtorv::test::checkBody(piece)) {
      EXPECT_EQ(f.kind, xtorv::test::BodyFault::OpenSolid) << f.detail;
    }
  }

  // The last face of a sheet leaves no empty shell or lump behind.
  BODY* sheet = own(xtorv::test::makeSquareSheet());
  BODY* taken = nullptr;
  ASSERT_TRUE(api_unhook_face(static_cast<FACE*>(listed(sheet, api_get_faces)[0]), taken).ok());
  own(taken);
  EXPECT_EQ(sheet->lump(), nullptr);
  BODY* none = nullptr;
  EXPECT_FALSE(api_unhook_face(nullptr, none).ok());
  EXPECT_EQ(none, nullptr);
}

// A vertex may list one edge per fan of faces around it; when that is an edge only the leaving
// face uses (the cylinder's seam), the vertex is still shared with the caps' circles and must be
// split, or the caps keep a vertex that goes with the unhooked face.
TEST_F(FaceExportOps, UnhookedFaceSplitsAVertexThatListsOnlyTheEdgesLeavingWithIt) {
  BODY* cylinder = own(xtorv::test::makeFullCylinder());
  FACE* side = nullptr;
  for (ENTITY* f : listed(cylinder, api_get_faces)) {
    if (!is_PLANE(static_cast<FACE*>(f)->geometry())) side = static_cast<FACE*>(f);
  }
  ASSERT_NE(side, nullptr);
  EDGE* seam = nullptr;
  for (ENTITY* e : listed(side, api_get_edges)) {
    const COEDGE* c = static_cast<EDGE*>(e)->coedge();
    if (c->partner() != nullptr && c->partner()->loop()->face() == side && c->loop()->face() == side) {
      seam = static_cast<EDGE*>(e);
    }
  }
  ASSERT_NE(seam, nullptr);
  for (VERTEX* v : {seam->start(), seam->end()}) {
    std::vector<EDGE*> listedEdges;
    for (int i = 0; v->edge(i) != nullptr; ++i) listedEdges.push_back(v->edge(i));
    for (EDGE* e : listedEdges) v->delete_edge(e);
    v->add_edge(seam);
  }
  BODY* alone = nullptr;
  ASSERT_TRUE(api_unhook_face(side, alone).ok());
  api_del_entity(alone);
  const std::vector<ENTITY*> vertices = listed(cylinder, api_get_vertices);
  EXPECT_EQ(vertices.size(), 2u);
  for (ENTITY* e : listed(cylinder, api_get_edges)) {
    EXPECT_NE(live_entity(static_cast<EDGE*>(e)->start()), nullptr);
    EXPECT_NE(live_entity(static_cast<EDGE*>(e)->end()), nullptr);
  }
  for (const xtorv::test::Fault& f : xtorv::test::checkBody(cylinder)) {
    EXPECT_EQ(f.kind, xtorv::test::BodyFault::OpenSolid) << f.detail;
  }
}

TEST_F(FaceExportOps, RemovedFaceGoesWithWhatOnlyItUsed) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  FACE* face = static_cast<FACE*>(listed(block, api_get_faces)[0]);
  sg_remove_face_from_body(face);
  EXPECT_FALSE(is_live_entity(face));
  EXPECT_EQ(listed(block, api_get_faces).size(), 5u);
  // Its edges are kept by the faces beside it, now open there.
  EXPECT_EQ(listed(block, api_get_edges).size(), 12u);
  for (const xtorv::test::Fault& f : xtorv::test::checkBody(block)) EXPECT_EQ(f.kind, xtorv::test::BodyFault::OpenSolid);
}

// Scar edges ---------------------------------------------------------------------------------

struct ScarredSheet {
  BODY* body;
  EDGE* slit;
  EDGE* spike;
};

ScarredSheet scarredSheet() {
  ScarredSheet sheet{};
  sheet.body = xtorv::test::makeScarredSheet(&sheet.slit, &sheet.spike);
  return sheet;
}

TEST_F(FaceExportOps, CleanUpCutsSpikesAndSlitsOutOfAPlanarLoop) {
  ScarredSheet scarred = scarredSheet();
  own(scarred.body);
  ASSERT_TRUE(xtorv::test::checkBody(scarred.body).empty()) << xtorv::test::describe(xtorv::test::checkBody(scarred.body));
  const double before = ent_area_prop(scarred.body, 1e-6).area();
  ENTITY_LIST scars;
  scars.add(scarred.slit);
  scars.add(scarred.spike);
  ASSERT_TRUE(api_clean_list_of_entities(scars).ok());
  EXPECT_FALSE(is_live_entity(scarred.slit));
  EXPECT_FALSE(is_live_entity(scarred.spike));
  FACE* face = static_cast<FACE*>(listed(scarred.body, api_get_faces)[0]);
  const std::vector<ENTITY*> loops = listed(face, api_get_loops);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(listed(loops[0], api_get_coedges).size(), 4u);
  EXPECT_EQ(listed(loops[1], api_get_coedges).size(), 4u);
  EXPECT_EQ(listed(scarred.body, api_get_vertices).size(), 8u);
  EXPECT_TRUE(xtorv::test::checkBody(scarred.body).empty()) << xtorv::test::describe(xtorv::test::checkBody(scarred.body));
  EXPECT_NEAR(ent_area_prop(scarred.body, 1e-6).area(), before, 1e-9);
  xtorv::test::OcctBody occt(scarred.body);
  EXPECT_TRUE(occt.valid());
  EXPECT_NEAR(occt.area(), 8.0, 1e-9);
}

TEST_F(FaceExportOps, CleanUpKeepsMarkedScarsSeamsAndEverythingElse) {
  ScarredSheet scarred = scarredSheet();
  own(scarred.body);
  new NO_MERGE_ATTRIB(scarred.spike);
  BODY* band = own(xtorv::test::makeCylinderBand());
  ENTITY_LIST entities;
  entities.add(scarred.spike);
  entities.add(scarred.body);
  for (ENTITY* edge : listed(band, api_get_edges)) entities.add(edge);
  entities.add(nullptr);
  ASSERT_TRUE(api_clean_list_of_entities(entities).ok());
  EXPECT_TRUE(is_live_entity(scarred.spike));
  EXPECT_TRUE(is_live_entity(scarred.slit));
  // The band's seam: its two coedges lie in the band's one loop, but it is what closes the face.
  EXPECT_EQ(listed(band, api_get_edges).size(), 3u);
  EXPECT_TRUE(xtorv::test::checkBody(band).empty());
}

// Parameter lines cut to a face ----------------------------------------------------------------

struct Pieces {
  std::vector<std::pair<double, double>> ranges;
};

// The pieces of the line of constant u (or v) through the face, as edges made of them.
Pieces piecesOf(FACE* face, bool constantU, double value) {
  Pieces out;
  const surface& sf = face->geometry()->equation();
  surf_surf_int* ints = nullptr;
  surface* lineSurface = nullptr;
  const VELbox box;
  if (constantU) {
    sg_surface_v_param_line(sf, value, box, ints, lineSurface);
  } else {
    sg_surface_u_param_line(sf, value, box, ints, lineSurface);
  }
  ff_header* header = nullptr;
  sg_trim_curves_to_face(face, nullptr, sf, lineSurface, ints, header, 0.0);
  ENTITY_LIST edges;
  sg_make_curve_edges(face, nullptr, ints, header, edges);
  for (int i = 0; i < edges.count(); ++i) {
    const EDGE* edge = static_cast<const EDGE*>(edges[i]);
    out.ranges.emplace_back(edge->start_param(), edge->end_param());
    // The edge lies on the line: its curve at a parameter is the surface at that line parameter.
    const double t = 0.5 * (edge->start_param() + edge->end_param());
    const VELpar_pos uv = constantU ? VELpar_pos(value, t) : VELpar_pos(t, value);
    EXPECT_LT((edge->geometry()->equation().eval_position(t) - sf.eval_position(uv)).len(), 1e-9);
  }
  api_del_entity_list(edges);
  sg_delete_ss_list(ints);
  sg_delete_ff_header(header);
  EXPECT_EQ(ints, nullptr);
  EXPECT_EQ(header, nullptr);
  return out;
}

TEST_F(FaceExportOps, ParameterLinesAreCutWhereTheyCrossTheLoops) {
  BODY* holed = own(xtorv::test::makeSheetWithHole());
  FACE* face = static_cast<FACE*>(listed(holed, api_get_faces)[0]);
  // The plane's u and v are x and y.
  using Ranges = std::vector<std::pair<double, double>>;
  EXPECT_EQ(piecesOf(face, true, 1.5).ranges, (Ranges{{0.0, 1.0}, {2.0, 3.0}}));
  EXPECT_EQ(piecesOf(face, true, 0.5).ranges, (Ranges{{0.0, 3.0}}));
  EXPECT_EQ(piecesOf(face, false, 1.25).ranges, (Ranges{{0.0, 1.0}, {2.0, 3.0}}));
  EXPECT_TRUE(piecesOf(face, true, 4.0).ranges.empty());
  // Bad input raises a kernel error.
  surf_surf_int* ints = nullptr;
  surface* lineSurface = nullptr;
  EXPECT_ANY_THROW(sg_surface_v_param_line(face->geometry()->equation(), std::nan(""), VELbox(), ints, lineSurface));
  ff_header* header = nullptr;
  EXPECT_ANY_THROW(sg_trim_curves_to_face(nullptr, nullptr, face->geometry()->equation(), nullptr, nullptr, header, 0.0));
  EXPECT_EQ(header, nullptr);
}

}  // namespace
