/*
 * Checks a map of a parameter pair (u, v) built from two linear parts, the first giving the new u
 * and the second the new v. Each part carries a flag for the parameter it reads, and a map whose
 * first part reads v is crossed. Small helpers build straight and crossed maps and apply them to
 * copies of points. Composition and inversion are then checked by comparing mapped points, over
 * sample maps that mix both kinds and include negative scales.
 */
#include "qirogeometry/Gk_BiLinMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROWeightPoint2D.h"

namespace {
struct UV {
  double u;
  double v;
};

const UV kPoints[] = {{0.0, 0.0}, {1.0, 2.0}, {-3.5, 0.25}, {10.0, -4.0}};

// The pair is taken by value because apply overwrites both numbers in place; the caller's point
// stays usable as the reference.
UV mapped(const Gk_BiLinMap& map, UV p) {
  map.apply(p.u, p.v);
  return p;
}

// The flag true makes a part read u and false makes it read v, so here each parameter is mapped
// from itself.
Gk_BiLinMap straight(double uScale, double uOffset, double vScale, double vOffset) {
  return Gk_BiLinMap(Gk_LinMapExt(Gk_LinMap(uScale, uOffset), true),
                     Gk_LinMapExt(Gk_LinMap(vScale, vOffset), false));
}

// New u from v through (a, b), new v from u through (c, d).
Gk_BiLinMap crossed(double a, double b, double c, double d) {
  return Gk_BiLinMap(Gk_LinMapExt(Gk_LinMap(a, b), false), Gk_LinMapExt(Gk_LinMap(c, d), true));
}

TEST(Gk_BiLinMap, DefaultIsTheForwardIdentity) {
  const Gk_BiLinMap map;
  EXPECT_FALSE(map.isCross());
  EXPECT_TRUE(map.isForward());
  EXPECT_TRUE(map.first().readsU());
  EXPECT_FALSE(map.second().readsU());
  const UV p = mapped(map, {1.5, -2.0});
  EXPECT_EQ(p.u, 1.5);
  EXPECT_EQ(p.v, -2.0);
}

TEST(Gk_BiLinMap, CrossedMapReadsUAndVMapsFromTheOtherPart) {
  const Gk_BiLinMap map = crossed(2.0, 1.0, 3.0, 0.0);
  EXPECT_TRUE(map.isCross());
  // getUMap and getVMap pick a part by the parameter it reads, not by the one it produces. For a
  // crossed map that is the reverse of the order of construction.
  EXPECT_EQ(map.getUMap().scale(), 3.0);  // the part that reads u is the second
  EXPECT_EQ(map.getVMap().scale(), 2.0);
  EXPECT_EQ(map.getVMap().offset(), 1.0);
  const UV p = mapped(map, {1.0, 2.0});
  // Both inputs have to be read before either is overwritten. If the new u = 5 were stored first,
  // v would come out as 3 * 5 = 15 instead of 3.
  EXPECT_EQ(p.u, 5.0);  // 2 * v + 1
  EXPECT_EQ(p.v, 3.0);  // 3 * u

  const Gk_BiLinMap plain = straight(2.0, 1.0, 3.0, 0.0);
  EXPECT_EQ(plain.getUMap().scale(), 2.0);
  EXPECT_EQ(plain.getVMap().scale(), 3.0);
}

TEST(Gk_BiLinMap, MapsPointsAndKeepsControlPointWeights) {
  const Gk_BiLinMap map = crossed(2.0, 1.0, 3.0, 0.0);
  QIROPoint2D point(1.0, 2.0);
  map.apply(point);
  EXPECT_EQ(point, QIROPoint2D(5.0, 3.0));
  QIROWeightPoint2D control(QIROPoint2D(1.0, 2.0), 0.5, true);
  // The control point's coordinates move like those of a plain point while its weight of 0.5 stays
  // as it was.
  map.apply(control);
  EXPECT_EQ(control.GetCoords(), QIROPoint2D(5.0, 3.0));
  EXPECT_EQ(control.GetWeight(), 0.5);
}

TEST(Gk_BiLinMap, FirstPartDecidesTheCrossing) {
  // Both parts claim to read u: the second is taken to read v.
  const Gk_BiLinMap map(Gk_LinMapExt(Gk_LinMap(2.0, 0.0), true),
                        Gk_LinMapExt(Gk_LinMap(5.0, 0.0), true));
  // Two parts reading the same parameter would lose the other one, so the second part's flag is
  // corrected to the opposite of the first's.
  EXPECT_FALSE(map.isCross());
  EXPECT_FALSE(map.second().readsU());
  const UV p = mapped(map, {1.0, 1.0});
  EXPECT_EQ(p.u, 2.0);
  EXPECT_EQ(p.v, 5.0);
}

TEST(Gk_BiLinMap, SixNumbersGiveSelectorScaleAndOffsetPerPart) {
  // A selector of 1 makes a part read its own parameter, u for the first and v for the second; 0
  // makes it read the other. The flag of Gk_LinMapExt differs, as it names u in both parts.
  const Gk_BiLinMap identity(1.0, 1.0, 0.0, 1.0, 1.0, 0.0);
  EXPECT_FALSE(identity.isCross());
  const UV same = mapped(identity, {0.3, 0.7});
  EXPECT_EQ(same.u, 0.3);
  EXPECT_EQ(same.v, 0.7);

  const Gk_BiLinMap scaled(1.0, 2.0, 1.0, 1.0, 3.0, -1.0);
  const UV s = mapped(scaled, {1.0, 1.0});
  EXPECT_EQ(s.u, 3.0);
  EXPECT_EQ(s.v, 2.0);

  // Crossed, the pair (1, 10) gives u = 2 * 10 + 1 = 21 and v = 3 * 1 - 1 = 2.
  const Gk_BiLinMap swapped(0.0, 2.0, 1.0, 0.0, 3.0, -1.0);
  EXPECT_TRUE(swapped.isCross());
  const UV w = mapped(swapped, {1.0, 10.0});
  EXPECT_EQ(w.u, 21.0);
  EXPECT_EQ(w.v, 2.0);
}

TEST(Gk_BiLinMap, ForwardMeansTheFrameKeepsItsOrientation) {
  struct Case {
    const char* name;
    Gk_BiLinMap map;
    bool forward;
  };
  // Orientation follows the sign of the determinant: the product of the scales for a straight map,
  // and minus that product for a crossed one. So a plain exchange of u and v is not forward, but
  // with one scale negated it is. A zero scale gives determinant 0, which does not count as
  // forward.
  const Case cases[] = {
      {"StraightPositive", straight(2.0, 0.0, 3.0, 1.0), true},
      {"StraightOneReversed", straight(-1.0, 0.0, 1.0, 0.0), false},
      {"StraightBothReversed", straight(-1.0, 0.0, -1.0, 0.0), true},
      {"CrossedPositive", crossed(1.0, 0.0, 1.0, 0.0), false},
      {"CrossedOneReversed", crossed(-1.0, 0.0, 1.0, 0.0), true},
      {"ZeroScale", straight(0.0, 0.0, 1.0, 0.0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.map.isForward(), c.forward);
  }
}

const std::vector<Gk_BiLinMap>& sampleMaps() {
  // A function-local static is built once, on first use, and keeps the returned reference valid
  // for the whole run.
  static const std::vector<Gk_BiLinMap> maps = {
      Gk_BiLinMap(), straight(2.0, 1.0, -0.5, 3.0), crossed(4.0, -2.0, 0.25, 1.0),
      crossed(-1.0, 0.0, 1.0, 0.5)};
  return maps;
}

TEST(Gk_BiLinMap, ComposeAgreesWithApplyingOneMapAfterTheOther) {
  for (const Gk_BiLinMap& a : sampleMaps()) {
    for (const Gk_BiLinMap& b : sampleMaps()) {
      // compose changes the map it is called on, so each order starts from a fresh copy of a. The
      // flag true applies b last and false applies b first.
      Gk_BiLinMap aThenB = a;
      aThenB.compose(b, true);
      Gk_BiLinMap bThenA = a;
      bThenA.compose(b, false);
      // Two crossings cancel, so the result is crossed when exactly one of the two maps is.
      EXPECT_EQ(aThenB.isCross(), a.isCross() != b.isCross());
      for (const UV& p : kPoints) {
        const UV expectedAB = mapped(b, mapped(a, p));
        const UV expectedBA = mapped(a, mapped(b, p));
        const UV gotAB = mapped(aThenB, p);
        const UV gotBA = mapped(bThenA, p);
        EXPECT_DOUBLE_EQ(gotAB.u, expectedAB.u);
        EXPECT_DOUBLE_EQ(gotAB.v, expectedAB.v);
        EXPECT_DOUBLE_EQ(gotBA.u, expectedBA.u);
        EXPECT_DOUBLE_EQ(gotBA.v, expectedBA.v);
      }
    }
  }
}

TEST(Gk_BiLinMap, InverseUndoesStraightAndCrossedMaps) {
  for (const Gk_BiLinMap& map : sampleMaps()) {
    // The inverse of a crossed map is crossed as well, with its parts exchanged. For u' = 4v - 2
    // and v' = 0.25u + 1 it is u = 4v' - 4 and v = 0.25u' + 0.5.
    const Gk_BiLinMap back = map.inverse();
    EXPECT_EQ(back.isCross(), map.isCross());
    for (const UV& p : kPoints) {
      const UV q = mapped(back, mapped(map, p));
      EXPECT_NEAR(q.u, p.u, 1e-12);
      EXPECT_NEAR(q.v, p.v, 1e-12);
    }
  }
}

TEST(Gk_BiLinMap, InverseOfADegeneratePartStaysIrregular) {
  // The u part sends every u to 1 and cannot be undone. The v part is judged separately and still
  // inverts.
  const Gk_BiLinMap back = straight(0.0, 1.0, 2.0, 0.0).inverse();
  EXPECT_FALSE(back.getUMap().isRegular());
  EXPECT_TRUE(back.getVMap().isRegular());
}
}  // namespace
