/*
 * Checks how a rectangle in parameter space, held as a u domain and a v domain, is built, read
 * back and moved by a bilinear map. The first tests settle what counts as empty. The later ones
 * apply straight and crossed maps, where a crossed map feeds v into the new u and u into the new
 * v. A shared helper maps the four corners itself and compares their bounds with the span's own
 * result.
 */
#include "qirogeometry/Gk_Span.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_BiLinMap.h"

namespace {
TEST(Gk_Span, DefaultIsTheEmptySpan) {
  const Gk_Span span;
  EXPECT_TRUE(span.isEmpty());
  EXPECT_FALSE(span.getUDomain().isFinite());
  EXPECT_FALSE(span.getVDomain().isFinite());
  EXPECT_TRUE(Gk_Span(nullptr, nullptr).isEmpty());
}

TEST(Gk_Span, PairsOfDoublesRoundTrip) {
  const double u[2] = {0.5, 2.0};
  const double v[2] = {-1.0, 4.0};
  const Gk_Span span(u, v);
  EXPECT_FALSE(span.isEmpty());
  EXPECT_TRUE(span.getUDomain().isFinite());
  EXPECT_EQ(span.getUDomain().fuzz(), Gk_Def::FuzzKnot);
  double uOut[2] = {0.0, 0.0};
  double vOut[2] = {0.0, 0.0};
  span.GetDoubles(uOut, vOut);
  EXPECT_EQ(uOut[0], 0.5);
  EXPECT_EQ(uOut[1], 2.0);
  EXPECT_EQ(vOut[0], -1.0);
  EXPECT_EQ(vOut[1], 4.0);
}

TEST(Gk_Span, ZeroWidthFiniteSpanIsNotEmpty) {
  // Emptiness is about unbounded domains, not width: [0, 0] still holds one parameter value.
  const double zero[2] = {0.0, 0.0};
  EXPECT_FALSE(Gk_Span(zero, zero).isEmpty());
}

// The span a map gives must be the box of the mapped corners.
void expectBoxOfMappedCorners(const Gk_Span& span, const Gk_BiLinMap& map) {
  // The corners are read as plain doubles, so the span passed in has to be finite.
  double u[2];
  double v[2];
  span.GetDoubles(u, v);
  // The bounds start inside out, beyond any mapped corner here, so the first corner replaces all
  // four.
  double lowU = 1e300, highU = -1e300, lowV = 1e300, highV = -1e300;
  for (double cu : u) {
    for (double cv : v) {
      double pu = cu;
      double pv = cv;
      map.apply(pu, pv);
      lowU = std::min(lowU, pu);
      highU = std::max(highU, pu);
      lowV = std::min(lowV, pv);
      highV = std::max(highV, pv);
    }
  }
  Gk_Span result = span;
  result.apply(map);
  EXPECT_DOUBLE_EQ(result.getUDomain().low(), lowU);
  EXPECT_DOUBLE_EQ(result.getUDomain().high(), highU);
  EXPECT_DOUBLE_EQ(result.getVDomain().low(), lowV);
  EXPECT_DOUBLE_EQ(result.getVDomain().high(), highV);
}

TEST(Gk_Span, ApplyGivesTheBoxOfTheMappedCorners) {
  const double u[2] = {0.0, 1.0};
  const double v[2] = {2.0, 4.0};
  const Gk_Span span(u, v);
  expectBoxOfMappedCorners(span, Gk_BiLinMap());
  expectBoxOfMappedCorners(span, Gk_BiLinMap(1.0, 2.0, 1.0, 1.0, -1.0, 0.0));
  // Crossed: the new u is 2 v + 1, so [2, 4] gives [5, 9]; the new v is -3 u + 0.5, so [0, 1]
  // gives [-2.5, 0.5], with its ends swapped.
  expectBoxOfMappedCorners(span, Gk_BiLinMap(0.0, 2.0, 1.0, 0.0, -3.0, 0.5));
  expectBoxOfMappedCorners(span, Gk_BiLinMap(0.0, -1.0, 0.0, 0.0, 1.0, 0.0));
}

TEST(Gk_Span, ApplyCarriesHalfBoundedConditionsAcrossACrossing) {
  // u bounded below only, v finite; the crossed map takes the new u from v and the new v from
  // -u, which is bounded above only.
  const Gk_Span span(Gk_Domain(1, 0.0, 0.0, Gk_Def::FuzzKnot),
                     Gk_Domain(2.0, 3.0, Gk_Def::FuzzKnot));
  Gk_Span result = span;
  result.apply(Gk_BiLinMap(0.0, 1.0, 0.0, 0.0, -1.0, 0.0));
  EXPECT_TRUE(result.getUDomain().isFinite());
  EXPECT_EQ(result.getUDomain().low(), 2.0);
  EXPECT_EQ(result.getVDomain().endCondition(), Gk_Domain::BoundedAbove);
  EXPECT_EQ(result.getVDomain().high(), 0.0);
}

TEST(Gk_Span, InverseMapRestoresTheSpan) {
  const double u[2] = {-2.0, 5.0};
  const double v[2] = {0.5, 1.5};
  const Gk_Span span(u, v);
  // Forward, u becomes 3 v - 1 = [0.5, 3.5] and v becomes -0.5 u + 2 = [-0.5, 3]; the inverse has
  // to undo the crossing as well as the scales.
  const Gk_BiLinMap map(0.0, 3.0, -1.0, 0.0, -0.5, 2.0);
  Gk_Span there = span;
  there.apply(map);
  there.apply(map.inverse());
  EXPECT_TRUE(there.getUDomain().isSame(span.getUDomain()));
  EXPECT_TRUE(there.getVDomain().isSame(span.getVDomain()));
}
}  // namespace
