// The import context's morph turns every source length into a target length; a wrong factor
// scales every imported body.
#include "xkern2k/Gk_ImportContext.h"

#include <gtest/gtest.h>

#include "qiroovrel/QIRODocument.h"

namespace {
TEST(Gk_ImportContext, MorphTurnsSourceLengthsIntoTargetLengths) {
  struct Case {
    const char* name;
    QIROUnit source;
    QIROUnit target;
    double scale;  // target lengths per source length
  };
  const Case cases[] = {
      {"SameUnit", QIROUnitMillimetre, QIROUnitMillimetre, 1.0},
      {"MillimetresIntoInches", QIROUnitMillimetre, QIROUnitInch, 1.0 / 25.4},
      {"InchesIntoMillimetres", QIROUnitInch, QIROUnitMillimetre, 25.4},
      {"MetresIntoCentimetres", QIROUnitMetre, QIROUnitCentimetre, 100.0},
      {"SourceUnitUnknown", QIROUnitNone, QIROUnitInch, 1.0},
      {"TargetUnitUnknown", QIROUnitInch, QIROUnitNone, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QIRODocument source("XIges");
    QIRODocument target("XTorv");
    source.SetLengthUnit(c.source);
    target.SetLengthUnit(c.target);
    const Gk_ImportContext context(&target, &source);
    EXPECT_DOUBLE_EQ(context.GetScaleFactor(), c.scale);
    EXPECT_EQ(context.GetTargetDocument(), &target);
    EXPECT_EQ(context.GetSourceDocument(), &source);
    // 10 source units of length come out as 10 * scale target units.
    QIROPoint3D p(10.0, 0.0, 0.0);
    p.Transform(context.GetMorph(), false);
    EXPECT_DOUBLE_EQ(p[0], 10.0 * c.scale);
  }
}

TEST(Gk_ImportContext, MissingDocumentsLeaveTheIdentity) {
  QIRODocument target("XTorv");
  target.SetLengthUnit(QIROUnitInch);
  EXPECT_EQ(Gk_ImportContext(&target, nullptr).GetScaleFactor(), 1.0);
  EXPECT_EQ(Gk_ImportContext(nullptr, &target).GetScaleFactor(), 1.0);
  EXPECT_EQ(Gk_ImportContext(nullptr, nullptr).GetTargetDocument(), nullptr);
}
}  // namespace
