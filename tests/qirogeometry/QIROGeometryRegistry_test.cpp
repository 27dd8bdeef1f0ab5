// A geometry exporter finds the objects that geometry identifiers name through the registry:
// only live objects may be found, the most recent of several with one identifier, and no
// address that was never registered may be read.
#include "qirogeometry/QIROGeometryRegistry.h"

#include <gtest/gtest.h>

#include <set>

#include "fixtures/TestGeometry.h"
#include "qirobase/QIROPoint3DHandle.h"
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/QIROCurve2D.h"
#include "qirogeometry/QIROCurve2DHandle.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/QIROCurveDerivatives2D.h"

namespace {
using xtorv::test::Parabola;
using xtorv::test::Saddle;

// The raw pointer is kept just long enough to set the identifier before the curve is created; from
// then on the handle owns the base.
QIROCurve3DHandle curveWithIdentifier(std::uint32_t id) {
  Parabola* base = new Parabola;
  base->identifier = id;
  return QIROCurve3D::Create(QIROBaseCurve3DHandle(base), nullptr);
}

// A parameter-space line u = t, v = 2t.
class Diagonal : public QIROBaseCurve2D {
public:
  explicit Diagonal(std::uint32_t id) : id_(id) {}
  QIROPoint2D eval(double t, QIROCurveDerivatives2D* derivs) const override {
    // Fills only the entries the caller made room for, so an object of size 1 gets the point and
    // no derivative.
    if (derivs != nullptr && derivs->size() > 1) (*derivs)[1] = QIROPoint2D(1, 2);
    if (derivs != nullptr && derivs->size() > 0) (*derivs)[0] = QIROPoint2D(t, 2 * t);
    return QIROPoint2D(t, 2 * t);
  }
  std::uint32_t GetPersistentIdentifier() const override { return id_; }

private:
  std::uint32_t id_;
};

TEST(QIROGeometryRegistry, FindsOnlyLiveCurvesAndTheMostRecentOfAnIdentifier) {
  const std::uint32_t id = 0x1234;
  EXPECT_FALSE(QIROGeometryRegistry::FindCurve3D(id).IsValid());
  QIROCurve3DHandle older = curveWithIdentifier(id);
  EXPECT_EQ(QIROGeometryRegistry::FindCurve3D(id).Get(), older.Get());
  QIROCurve3DHandle newer = curveWithIdentifier(id);
  EXPECT_EQ(QIROGeometryRegistry::FindCurve3D(id).Get(), newer.Get());
  // Assigning an empty handle drops the last reference, because the handles returned by the
  // lookups were temporaries. The curve dies, and the older one with the same identifier must come
  // back into view.
  newer = QIROCurve3DHandle();
  EXPECT_EQ(QIROGeometryRegistry::FindCurve3D(id).Get(), older.Get());
  older = QIROCurve3DHandle();
  EXPECT_FALSE(QIROGeometryRegistry::FindCurve3D(id).IsValid());
}

TEST(QIROGeometryRegistry, IdentifierZeroNamesNothing) {
  // The curve is alive, so the failed lookup comes from the value 0 itself, which stands for
  // having no identifier.
  const QIROCurve3DHandle curve = curveWithIdentifier(0);
  EXPECT_FALSE(QIROGeometryRegistry::FindCurve3D(0).IsValid());
}

TEST(QIROGeometryRegistry, KindsAreKeptApart) {
  // The surface and the parameter curve share this identifier on purpose: each lookup must return
  // its own kind, and the search for a space curve must find nothing.
  const std::uint32_t id = 0x4321;
  Saddle* saddle = new Saddle;
  saddle->identifier = id;
  const Gk_Surface3Handle surface =
      Gk_Surface3::Create(Gk_BaseSurface3Handle(saddle), true, Gk_BiLinMap());
  const Gk_LinMap twice(2.0, 0.0);
  const QIROCurve2DHandle pcurve =
      QIROCurve2D::Create(QIROBaseCurve2DHandle(new Diagonal(id)), &twice);
  EXPECT_EQ(QIROGeometryRegistry::FindSurface3(id).Get(), surface.Get());
  EXPECT_EQ(QIROGeometryRegistry::FindCurve2D(id).Get(), pcurve.Get());
  EXPECT_FALSE(QIROGeometryRegistry::FindCurve3D(id).IsValid());
  // The parameter curve found is the framework object with its map: s = 2t.
  const QIROPoint2D p = QIROGeometryRegistry::FindCurve2D(id)->eval(2.0, nullptr);
  EXPECT_EQ(p, QIROPoint2D(1, 2));
}

TEST(QIROGeometryRegistry, PointsAreFoundOnlyWhileRegistered) {
  QIROPoint3DHandle point(new QIROPoint3D(1, 2, 3));
  // The address is taken while the handle still holds the point; afterwards it serves as the key
  // for lookup and removal.
  const QIROPoint3D* address = point.Get();
  QIROGeometryRegistry::RegisterPoint(point);
  // The registry keeps the point alive for its holder.
  point = QIROPoint3DHandle();
  // This handle is a second reference next to the registry's, so the point survives being
  // unregistered below.
  const QIROPoint3DHandle found = QIROGeometryRegistry::FindPoint(address);
  ASSERT_TRUE(found.IsValid());
  EXPECT_EQ(*found, QIROPoint3D(1, 2, 3));
  QIROGeometryRegistry::UnregisterPoint(address);
  // One reference left means that the registry gave up its own; a higher count would be a leak.
  EXPECT_EQ(found->GetReferenceCount(), 1);
  // Never-registered addresses are only compared.
  EXPECT_FALSE(QIROGeometryRegistry::FindPoint(reinterpret_cast<const void*>(0x10)).IsValid());
  // Registering an empty handle and removing a null address both have to pass without effect.
  QIROGeometryRegistry::RegisterPoint(QIROPoint3DHandle());
  QIROGeometryRegistry::UnregisterPoint(nullptr);
}

TEST(QIROGeometryRegistry, NewIdentifiersAreDistinctAndNeverZero) {
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t id = QIROGeometryRegistry::NewPersistentIdentifier();
    EXPECT_NE(id, 0u);
    // The insertion reports false for a value already in the set, which catches a repeat anywhere
    // in the run and not just between neighbours.
    EXPECT_TRUE(seen.insert(id).second);
  }
}
}  // namespace
