// Splitting periodic faces until none goes round its surface, and edges at the poles of their
// faces' surfaces. Results are judged by the independent checker and by OCCT's checker, whose
// volume and area must stay the closed forms.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SPHERE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_split_periodic.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/face_box.h"
#include "veltorv/surface.h"

namespace {

using namespace xtorv::test;

constexpr double kPi = 3.14159265358979323846;

class SplitPeriodic : public LeakCheckedTest {};

std::vector<FACE*> facesOf(ENTITY* e) {
  ENTITY_LIST list;
  api_get_faces(e, list);
  std::vector<FACE*> faces;
  for (int i = 0; i < list.count(); ++i) faces.push_back(static_cast<FACE*>(list[i]));
  return faces;
}

// No face spans a whole period of its surface.
bool noFaceGoesRound(BODY* body) {
  for (FACE* f : facesOf(body)) {
    const surface& sf = f->geometry()->equation();
    VELpar_box box;
    if (!sg_get_face_par_box(f, box)) return false;
    if (sf.param_period_u() > 0.0 && box.u_range().length() >= sf.param_period_u() * (1 - 1e-9)) return false;
    if (sf.param_period_v() > 0.0 && box.v_range().length() >= sf.param_period_v() * (1 - 1e-9)) return false;
  }
  return true;
}

struct SplitCase {
  const char* name;
  BODY* (*make)();
  int faces;
  double volume, area;
  bool roundLeft;  // a face keeps going round: the cone's side, whose cut would meet its apex edge
};

BODY* coneWithApexLoop() { return makeCone(true); }

TEST_F(SplitPeriodic, FacesRoundAPeriodFallIntoPieces) {
  const double slant = std::sqrt(5.0);
  const SplitCase cases[] = {
      {"Cylinder", makeFullCylinder, 4, 2 * kPi, 6 * kPi, false},
      {"SplineBand", makeSplineBand, 2, 0.0, 2 * kPi, false},
      // Cut across u, the torus is a tube whose loops go round v: the cut across v joins them.
      {"Torus", makeTorus, 4, 6 * kPi * kPi, 12 * kPi * kPi, false},
      {"ConeWithApexLoop", coneWithApexLoop, 2, 2 * kPi / 3, kPi * slant + kPi, true},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    ASSERT_TRUE(api_split_periodic_faces(body.get()).ok());
    EXPECT_EQ(facesOf(body.get()).size(), static_cast<std::size_t>(c.faces));
    EXPECT_EQ(noFaceGoesRound(body.get()), !c.roundLeft);
    const std::vector<Fault> faults = checkBody(body.get());
    EXPECT_TRUE(faults.empty()) << describe(faults);
    OcctBody shape(body.get());
    std::string report;
    EXPECT_TRUE(shape.valid(&report)) << report;
    EXPECT_NEAR(shape.volume(), c.volume, 1e-6 * std::max(1.0, c.volume));
    EXPECT_NEAR(shape.area(), c.area, 1e-3 * c.area);
  }
}

TEST_F(SplitPeriodic, WhatCannotBeSplitIsLeftAsItWas) {
  BodyPtr sphere(makeSphere());
  const std::string original = modelText(sphere.get());
  EXPECT_FALSE(api_split_periodic_faces(sphere.get()).ok()) << "nothing could be split";
  EXPECT_EQ(modelText(sphere.get()), original);
  BodyPtr block(makeUnitBlock());
  const std::string blockText = modelText(block.get());
  EXPECT_TRUE(api_split_periodic_faces(block.get()).ok()) << "no periodic face: nothing to do";
  EXPECT_EQ(modelText(block.get()), blockText);
  EXPECT_FALSE(api_split_periodic_faces(nullptr).ok());
}

// The hemisphere x >= 0 of the unit sphere as a sheet bounded by the great circle x = 0, which
// runs through both poles; its vertex is at (0, -1, 0). Without parameter curves.
BODY* makePoleCrossingSheet() {
  VERTEX* v = new VERTEX(new APOINT(VELposition(0, -1, 0)));
  const VELinterval turn(-kPi, kPi);
  EDGE* circle = new EDGE(v, v, new ELLIPSE(VELposition(0, 0, 0), VELunit_vector(1, 0, 0), VELvector(0, 1, 0)),
                          FORWARD, kEdgeConvexityUnknown, &turn);
  COEDGE* c = new COEDGE(circle, FORWARD, nullptr, nullptr);
  c->set_next(c);
  c->set_previous(c);
  LOOP* loop = new LOOP(c, nullptr);
  FACE* face = new FACE(loop, nullptr, new SPHERE(VELposition(0, 0, 0), 1.0), FORWARD);
  face->set_sides(DOUBLE_SIDED);
  return new BODY(new LUMP(new SHELL(face)));
}

TEST_F(SplitPeriodic, EdgesThroughPolesAreSplitThere) {
  BodyPtr body(makePoleCrossingSheet());
  {
    API_BEGIN
      sg_split_edges_at_poles(body.get());
    API_END
    ASSERT_TRUE(result.ok());
  }
  ENTITY_LIST edges, vertices;
  api_get_edges(body.get(), edges);
  api_get_vertices(body.get(), vertices);
  EXPECT_EQ(edges.count(), 3);
  bool north = false, south = false;
  for (int i = 0; i < vertices.count(); ++i) {
    const VELposition p = static_cast<VERTEX*>(vertices[i])->position();
    north = north || same_point(p, VELposition(0, 0, 1));
    south = south || same_point(p, VELposition(0, 0, -1));
  }
  EXPECT_TRUE(north && south);
  CheckOptions options;
  options.requirePcurves = false;
  const std::vector<Fault> faults = checkBody(body.get(), options);
  EXPECT_TRUE(faults.empty()) << describe(faults);
  // Nothing left to split.
  {
    API_BEGIN
      sg_split_edges_at_poles(body.get());
    API_END
  }
  edges.clear();
  api_get_edges(body.get(), edges);
  EXPECT_EQ(edges.count(), 3);
}

}  // namespace
