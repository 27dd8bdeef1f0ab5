#include "util/tv_gksurflaw.h"

#include <string>

#include <gtest/gtest.h>

#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_Plane3.h"
#include "qirogeometry/Gk_Plane3Def.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/Gk_Surface3.h"
#include "veltorv/constant_law.h"
#include "xtorv2k/geom/geom_test_kit.h"

namespace xtorv2k::test {
namespace {

class SurfaceLawTest : public NoLeakDefaultOptionsTest {};

// The framework surface S(u, v) = (u, v, u^2 v), counting its evaluations and filling every
// element of the flat it is given.
class CountingSurface : public Gk_Plane3 {
public:
  explicit CountingSurface(int* count)
      : Gk_Plane3(Gk_Plane3Def(QIROPoint3D(0, 0, 0), QIROPoint3D(1, 0, 0), QIROPoint3D(0, 1, 0)),
                  Gk_Span()),
        count_(count) {}

  QIROPoint3D eval(const QIROPoint2D& uv, Gk_Flat3* flat) const override {
    ++*count_;
    const double u = uv[0];
    const double v = uv[1];
    if (flat != nullptr) {
      for (int i = 0; i < flat->uSize(); ++i) {
        for (int j = 0; j < flat->vSize(); ++j) (*flat)(i, j) = partial(u, v, i, j);
      }
    }
    return partial(u, v, 0, 0);
  }

  static QIROPoint3D partial(double u, double v, int i, int j) {
    const double x = i == 0 && j == 0 ? u : (i == 1 && j == 0 ? 1.0 : 0.0);
    const double y = i == 0 && j == 0 ? v : (i == 0 && j == 1 ? 1.0 : 0.0);
    // d^i/du^i d^j/dv^j of u^2 v.
    const double ui = i == 0 ? u * u : (i == 1 ? 2 * u : (i == 2 ? 2.0 : 0.0));
    const double vj = j == 0 ? v : (j == 1 ? 1.0 : 0.0);
    return QIROPoint3D(x, y, ui * vj);
  }

private:
  int* count_;
};

Gk_Surface3Handle countingSurface(int* count) {
  return Gk_Surface3::Create(Gk_BaseSurface3Handle(new CountingSurface(count)), true, Gk_BiLinMap());
}

QIROPoint3D valueOf(const law* l, double u, double v) {
  const double in[2] = {u, v};
  double out[3] = {0, 0, 0};
  l->evaluate(in, out);
  return QIROPoint3D(out[0], out[1], out[2]);
}

TEST_F(SurfaceLawTest, DerivativesShareOneEvaluationAtOnePoint) {
  int count = 0;
  const law* point = new Tv_GkSurfaceLaw(countingSurface(&count));
  law* du = point->derivative(0);
  law* duv = du->derivative(1);
  ASSERT_NE(du, nullptr);
  ASSERT_NE(duv, nullptr);
  expectPoint(valueOf(point, 0.5, 2.0), CountingSurface::partial(0.5, 2.0, 0, 0), 1e-15);
  EXPECT_EQ(count, 1);
  // The same point (within the framework's position fuzz) is read from the shared cache.
  expectPoint(valueOf(du, 0.5 + 0.1 * Gk_Def::FuzzPos, 2.0), CountingSurface::partial(0.5, 2.0, 1, 0),
              1e-15);
  expectPoint(valueOf(duv, 0.5, 2.0), CountingSurface::partial(0.5, 2.0, 1, 1), 1e-15);
  EXPECT_EQ(count, 1);
  // A second order in u is beyond what the first evaluation kept: one more, larger evaluation.
  law* duu = du->derivative(0);
  expectPoint(valueOf(duu, 0.5, 2.0), CountingSurface::partial(0.5, 2.0, 2, 0), 1e-15);
  EXPECT_EQ(count, 2);
  // Another point evaluates again.
  expectPoint(valueOf(du, 1.5, -1.0), CountingSurface::partial(1.5, -1.0, 1, 0), 1e-15);
  EXPECT_EQ(count, 3);
  for (const law* l : {static_cast<const law*>(du), static_cast<const law*>(duv),
                       static_cast<const law*>(duu), point}) {
    l->remove();
  }
}

TEST_F(SurfaceLawTest, DescribesItselfToTheKernel) {
  int count = 0;
  const law* l = new Tv_GkSurfaceLaw(countingSurface(&count));
  EXPECT_EQ(l->take_dim(), 2);
  EXPECT_EQ(l->return_dim(), 3);
  EXPECT_EQ(l->date(), 501);
  EXPECT_EQ(std::string(l->class_name()), "torv_gk_surface_law");
  EXPECT_EQ(l->type(), Tv_GkSurfaceLaw::id());
  EXPECT_EQ(Tv_GkSurfaceLaw::id(), Tv_GkSurfaceLaw::id());
  EXPECT_TRUE(l->isa(Tv_GkSurfaceLaw::id()));
  // The base classes' numbers are the kernel's to answer.
  EXPECT_TRUE(l->isa(unary_data_law::id()));
  EXPECT_TRUE(l->isa(law::id()));
  const law* other = new constant_law(1.0);
  EXPECT_FALSE(other->isa(Tv_GkSurfaceLaw::id()));
  other->remove();
  EXPECT_EQ(l->derivative(2), nullptr);
  EXPECT_EQ(l->derivative(-1), nullptr);
  l->remove();
}

}  // namespace
}  // namespace xtorv2k::test
