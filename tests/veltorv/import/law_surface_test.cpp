// Laws of vectors and of surfaces, surfaces evaluated through laws, and the accurate B-spline of a
// face's surface.
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/accurate_bs3_approximation.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/constant_law.h"
#include "veltorv/error_system.h"
#include "veltorv/face_box.h"
#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/law_spl_sur.h"
#include "veltorv/plane.h"
#include "veltorv/polynomial_law.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/surface_law.h"
#include "veltorv/torus.h"
#include "veltorv/vector_law.h"

namespace {

using geomtest::expectNear;
using geomtest::kPi;

// Follows laws from single components up to whole surfaces: vector laws, surface laws and their
// partials, a surface evaluated through a law, and the B-spline approximation of a face. Laws and
// their data are counted references: the creator holds one, each user adds its own, and remove
// gives one back, so the tests release theirs as soon as another object holds the law. Values are
// compared with those of the underlying surface or formula. A refused evaluation returns false,
// and a missing derivative is null.
TEST(vector_law, ComponentsMakeTheVectorAndAreHeldWhileItLives) {
  // The coefficients run upward from the constant term, so this is 1 + 2t and gives 2 at t = 0.5.
  const law* x = new polynomial_law({1.0, 2.0});
  const law* y = new constant_law(-3.0);
  const law* v = new vector_law(x, y, nullptr);
  // One reference is the test's and one the vector law's. After the two removes below, the
  // components live through the vector law alone.
  EXPECT_EQ(x->use_count(), 2);
  x->remove();
  y->remove();
  double out[3] = {9, 9, 9};
  ASSERT_TRUE(v->evaluate(0.5, out));
  EXPECT_EQ(out[0], 2.0);
  EXPECT_EQ(out[1], -3.0);
  // A null component counts as zero, and the 9 put there beforehand shows that it is written.
  EXPECT_EQ(out[2], 0.0);
  // One linear component is enough to stop the vector from being constant, although the other two
  // are.
  EXPECT_TRUE(v->linear());
  EXPECT_FALSE(v->constant());
  EXPECT_EQ(v->dimension(), 3);
  v->remove();

  const law* c = new vector_law(VELvector(1.0, 1.0, 1.0));
  EXPECT_TRUE(c->constant());
  // A parameter a component cannot take leaves the answer as it was.
  double kept[3] = {7, 7, 7};
  // Not-a-number is refused, and the 7 in the output must survive, so callers can rely on the old
  // value after a false return.
  EXPECT_FALSE(c->evaluate(std::nan(""), kept));
  EXPECT_EQ(kept[0], 7.0);
  c->remove();
}

TEST(law, ClassesHaveTheirOwnNumbers) {
  // Each call gives a larger number than the one before, so classes that draw their number this
  // way cannot share one.
  const int a = new_law_id();
  const int b = new_law_id();
  EXPECT_GT(b, a);
  EXPECT_NE(surface_law::id(), law::id());
  EXPECT_NE(surface_law::id(), unary_data_law::id());
  EXPECT_EQ(surface_law::id(), surface_law::id());

  const surface_law_data* data =
      new surface_law_data(plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), VELinterval(0, 1),
                           VELinterval(0, 1));
  const law* l = new surface_law(data);
  // The law keeps its own hold on the data, so the test can let go before using the law.
  data->remove();
  // The test for a kind also accepts the numbers of base classes, while type gives the law's own
  // class. The fresh number a belongs to no class and must fail.
  EXPECT_TRUE(l->isa(surface_law::id()));
  EXPECT_TRUE(l->isa(unary_data_law::id()));
  EXPECT_TRUE(l->isa(law::id()));
  EXPECT_FALSE(l->isa(a));
  EXPECT_EQ(l->type(), surface_law::id());
  EXPECT_EQ(l->take_dim(), 2);
  EXPECT_EQ(l->return_dim(), 3);
  // One parameter is not enough for it.
  double out[3] = {0, 0, 0};
  // The one-parameter form cannot supply both u and v, so it returns false.
  EXPECT_FALSE(l->evaluate(0.5, out));
  l->remove();

  // A one-parameter law answers the array form through its own evaluation.
  const law* p = new polynomial_law({0.0, 0.0, 1.0});
  const double in[1] = {3.0};
  double value[1] = {0.0};
  p->evaluate(in, value);
  EXPECT_EQ(value[0], 9.0);
  EXPECT_EQ(p->derivative(0), nullptr);
  p->remove();
}

TEST(surface_law, PointsAndPartialsAreTheSurfaces) {
  const torus ring(VELposition(1, 0, 0), VELunit_vector(0, 0, 1), 3.0, 1.0);
  const surface_law_data* data =
      new surface_law_data(ring, VELinterval(0, 2 * kPi), VELinterval(0, 2 * kPi));
  const law* point = new surface_law(data);
  data->remove();
  // The index picks the parameter to differentiate by, 0 for u and 1 for v. Each derivative is a
  // law of its own with a reference that the test must release.
  law* du = point->derivative(0);
  law* dv = point->derivative(1);
  ASSERT_NE(du, nullptr);
  ASSERT_NE(dv, nullptr);
  law* duv = du->derivative(1);
  law* dvv = dv->derivative(1);
  ASSERT_NE(duv, nullptr);
  ASSERT_NE(dvv, nullptr);
  // The surfaces give nothing beyond the second order, and there is no third parameter.
  EXPECT_EQ(duv->derivative(0), nullptr);
  EXPECT_EQ(point->derivative(2), nullptr);
  for (const VELpar_pos uv : {VELpar_pos(0.3, 1.2), VELpar_pos(2.0, 5.5)}) {
    VELposition p;
    VELvector d1[2], d2[3];
    // First partials come back as u, v and second ones as uu, uv, vv, which is why the mixed law
    // is compared with d2[1] and the v law with d2[2].
    ring.eval(uv, p, d1, d2);
    const double in[2] = {uv.u, uv.v};
    double out[3];
    point->evaluate(in, out);
    expectNear(VELposition(out[0], out[1], out[2]), p, 1e-12);
    du->evaluate(in, out);
    expectNear(VELvector(out[0], out[1], out[2]), d1[0], 1e-12);
    dv->evaluate(in, out);
    expectNear(VELvector(out[0], out[1], out[2]), d1[1], 1e-12);
    duv->evaluate(in, out);
    expectNear(VELvector(out[0], out[1], out[2]), d2[1], 1e-12);
    dvv->evaluate(in, out);
    expectNear(VELvector(out[0], out[1], out[2]), d2[2], 1e-12);
  }
  // The derivatives hold the data: it outlives the law they came from.
  point->remove();
  const double in[2] = {0.3, 1.2};
  double out[3];
  du->evaluate(in, out);
  EXPECT_TRUE(std::isfinite(out[0]));
  for (law* l : {du, dv, duv, dvv}) l->remove();
}

// A law of two parameters that knows no derivatives: a paraboloid.
class Paraboloid : public law {
public:
  int dimension() const override { return 3; }
  // Two parameters are needed, so the one-parameter form refuses.
  bool evaluate(double, double*) const override { return false; }
  bool linear() const override { return false; }
  bool constant() const override { return false; }
  int take_dim() const override { return 2; }
  int return_dim() const override { return 3; }
  void evaluate(const double* in, double* out) const override {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[0] * in[0] + 0.5 * in[1] * in[1];
  }

private:
  // A private destructor rules out a local object or a plain delete; an instance is created with
  // new and given up through remove.
  ~Paraboloid() override = default;
};

TEST(law_spl_sur, EvaluatesItsLawAndFitsItsSpline) {
  struct Case {
    const char* name;
    // Each case brings one reference to its law, given back in the loop once the surface holds its
    // own.
    const law* l;
    std::function<VELposition(double, double)> expected;
    // The last argument chooses the partial, 0 for u and 1 for v.
    std::function<VELvector(double, double, int)> partial;
  };
  const sphere ball(VELposition(0, 0, 1), 2.0);
  const surface_law_data* data =
      new surface_law_data(ball, VELinterval(-1.0, 1.0), VELinterval(0.0, 3.0));
  const law* ballLaw = new surface_law(data);
  data->remove();
  const Case cases[] = {
      {"SurfaceLaw", ballLaw, [&](double u, double v) { return ball.eval_position(VELpar_pos(u, v)); },
       [&](double u, double v, int k) {
         VELposition p;
         VELvector d[2];
         ball.eval(VELpar_pos(u, v), p, d);
         return d[k];
       }},
      // Without derivative laws the partials are differences of the values.
      {"LawWithoutDerivatives", new Paraboloid(),
       [](double u, double v) { return VELposition(u, v, u * u + 0.5 * v * v); },
       [](double u, double v, int k) { return k == 0 ? VELvector(1, 0, 2 * u) : VELvector(0, 1, v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same ranges as those given to the ball's surface data, so no evaluation leaves the area
    // that the law covers.
    const VELinterval u(-1.0, 1.0);
    const VELinterval v(0.0, 3.0);
    law_spl_sur* lawSurface = new law_spl_sur(c.l, u, v, 1e-7);
    c.l->remove();
    EXPECT_EQ(lawSurface->natural_range(), VELpar_box(u, v));
    // Two of the three points are corners of the range, where differences cannot reach equally far
    // to both sides without leaving it.
    for (const VELpar_pos uv : {VELpar_pos(-1.0, 0.0), VELpar_pos(0.2, 1.7), VELpar_pos(1.0, 3.0)}) {
      VELposition p;
      VELvector d1[2];
      ASSERT_TRUE(lawSurface->eval_exact(uv, p, d1));
      expectNear(p, c.expected(uv.u, uv.v), 1e-12);
      // The bound is looser than for the point because one law has its partials taken from
      // differences. For the paraboloid at (0.2, 1.7) they should be (1, 0, 0.4) and (0, 1, 1.7).
      expectNear(d1[0], c.partial(uv.u, uv.v, 0), 1e-5);
      expectNear(d1[1], c.partial(uv.u, uv.v, 1), 1e-5);
    }
    // The spline receives the surface data, which the test does not release itself.
    const spline fitted(lawSurface, nullptr, 1e-7);
    ASSERT_NE(fitted.sur(), nullptr);
    for (double a : {-0.9, -0.1, 0.55}) {
      for (double b : {0.1, 1.3, 2.9}) {
        expectNear(fitted.eval_position(VELpar_pos(a, b)), c.expected(a, b), 2e-7);
      }
    }
  }
}

TEST(law_spl_sur, ALawOfTheWrongShapeHasNoSurface) {
  const law* scalar = new constant_law(1.0);
  law_spl_sur data(scalar, VELinterval(0, 1), VELinterval(0, 1));
  scalar->remove();
  VELposition p;
  // A law with a single value cannot give a point, so the evaluation returns false instead of
  // filling p.
  EXPECT_FALSE(data.eval_exact(VELpar_pos(0.5, 0.5), p));
  // Copies hold the law too.
  const law_spl_sur copy(data);
  EXPECT_EQ(copy.get_law(), data.get_law());
  // The test gave its own reference back above, so the two counted here belong to the original and
  // the copy.
  EXPECT_EQ(data.get_law()->use_count(), 2);
}

FACE* firstFace(BODY* body) {
  // The body must have at least one face, because the first entry is read without a check.
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  return static_cast<FACE*>(faces[0]);
}

TEST(api_accurate_bs3_approximation, SplinesKeepTheirBSplineAndOthersAreFitted) {
  struct Case {
    const char* name;
    BODY* (*make)();
    // Whether the result has weights in at least one direction: the spline band keeps its own,
    // while the fitted cylinder comes out without any.
    bool rational;
  };
  const Case cases[] = {
      {"PlaneFace", xtorv::test::makeSquareSheet, false},
      {"RationalSplineFace", xtorv::test::makeSplineBand, true},
      {"CylinderFace", xtorv::test::makeCylinderBand, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    FACE* face = firstFace(body);
    bs3_surface approx = nullptr;
    const outcome made = api_accurate_bs3_approximation(face, approx, 1e-5);
    ASSERT_TRUE(made.ok());
    ASSERT_NE(approx, nullptr);
    EXPECT_EQ(bs3_surface_rational_u(approx) != 0 || bs3_surface_rational_v(approx) != 0,
              c.rational);
    const surface& sf = face->geometry()->equation();
    VELpar_box box;
    ASSERT_TRUE(sg_get_face_par_box(face, box));
    for (double i : {0.0, 0.3, 0.7, 1.0}) {
      for (double j : {0.0, 0.45, 1.0}) {
        // Both surfaces are evaluated at the same u and v, so the approximation has to keep the
        // parameters of the face's surface as well as its shape. The 4 x 3 samples include the
        // corners of the face's box.
        const VELpar_pos uv(box.u_range().interpolate(i), box.v_range().interpolate(j));
        VELposition at;
        bs3_surface_eval(uv, approx, at);
        expectNear(at, sf.eval_position(uv), 1e-5);
      }
    }
    // The approximation belongs to the caller and is freed apart from the body.
    bs3_surface_delete(approx);
    api_del_entity(body);
  }
}

TEST(api_accurate_bs3_approximation, RefusesWhatIsNoFaceWithASurface) {
  bs3_surface approx = nullptr;
  EXPECT_EQ(api_accurate_bs3_approximation(nullptr, approx).error_number(),
            veltorv::error_number(veltorv::ApiError::NullInput));
  BODY* body = xtorv::test::makeSquareSheet();
  FACE* face = firstFace(body);
  SURFACE* kept = face->geometry();
  // The extra reference keeps the surface alive while the face is without it; it is given back
  // after the surface has been restored.
  kept->add();
  face->set_geometry(nullptr, true);
  EXPECT_EQ(api_accurate_bs3_approximation(face, approx).error_number(),
            veltorv::error_number(veltorv::ApiError::WrongType));
  // Neither refusal may leave anything in the output pointer.
  EXPECT_EQ(approx, nullptr);
  face->set_geometry(kept, true);
  kept->remove();
  api_del_entity(body);
}

}  // namespace
