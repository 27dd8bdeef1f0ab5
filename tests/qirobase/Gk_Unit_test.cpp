/*
 * Checks the link between a length in metres, a unit code and a conversion factor. One direction
 * looks a code up from a length and reports failure by return code; the other builds a Gk_Unit
 * from a code, whose factor is its length in millimetres. The last test covers the read unit,
 * which is static state shared by the whole process.
 */
#include "qirobase/Gk_Unit.h"

#include <gtest/gtest.h>

#include <limits>

#include "qirobase/QIROUnit.h"
#include "qirobase/QIROUnitValue.h"

namespace {
TEST(GetQIROUnit, FindsTheUnitOfALengthInMetres) {
  struct UnitCase {
    const char* name;
    double metres;
    QIROUnit unit;
  };
  const UnitCase cases[] = {
      {"InchFromKernelMillimetres", 25.4 * 0.001, QIROUnitInch},
      {"Millimetre", 1.0 * 0.001, QIROUnitMillimetre},
      {"Metre", 1000.0 * 0.001, QIROUnitMetre},
      {"Foot", 304.8 * 0.001, QIROUnitFoot},
      {"Centimetre", 10.0 * 0.001, QIROUnitCentimetre},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from None shows that the lookup itself wrote the result.
    QIROUnit unit = QIROUnitNone;
    EXPECT_EQ(GetQIROUnit(c.metres, unit), 0u);
    EXPECT_EQ(unit, c.unit);
  }
}

TEST(GetQIROUnit, ALengthOfNoUnitIsNotFoundAndLeavesTheUnit) {
  // The last length is one millimetre off by one part in a million, which bounds how loose the
  // match may be.
  const double lengths[] = {0.5, 0.0, -0.001, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), 0.001 * (1 + 1e-6)};
  for (double metres : lengths) {
    SCOPED_TRACE(metres);
    QIROUnit unit = QIROUnitModel;
    EXPECT_EQ(GetQIROUnit(metres, unit), 0x1000002u);
    EXPECT_EQ(unit, QIROUnitModel);
  }
}

TEST(Gk_Unit, MapToCountsTheOtherUnitsInOneOfThis) {
  const Gk_Unit inch = GetGkUnitFromQIROUnit(QIROUnitInch);
  const Gk_Unit millimetre = GetGkUnitFromQIROUnit(QIROUnitMillimetre);
  const Gk_Unit metre = GetGkUnitFromQIROUnit(QIROUnitMetre);
  // The result is this factor over the other one: 25.4 / 1 here, 1 / 25.4 the other way round.
  EXPECT_DOUBLE_EQ(inch.mapTo(millimetre), 25.4);
  EXPECT_DOUBLE_EQ(millimetre.mapTo(inch), 1.0 / 25.4);
  EXPECT_DOUBLE_EQ(metre.mapTo(millimetre), 1000.0);
  EXPECT_DOUBLE_EQ(inch.factor(), 25.4);
  // An import from an inch source into a millimetre target scales by 1 / (target mapTo source).
  EXPECT_DOUBLE_EQ(1.0 / millimetre.mapTo(inch), 25.4);
}

TEST(Gk_Unit, UnitsWithoutALengthCountAsMillimetres) {
  for (QIROUnit unit : {QIROUnitNone, QIROUnitModel, static_cast<QIROUnit>(99)}) {
    EXPECT_EQ(GetGkUnitFromQIROUnit(unit).factor(), 1.0);
  }
}

TEST(QIROUnitValue, ReadUnitKeepsTheCodeItWasGiven) {
  // Saved and put back at the end, since the setting outlives this test.
  const QIROUnit before = QIROUnitValue::GetReadUnit();
  QIROUnitValue::SetReadUnit(QIROUnitModel);
  EXPECT_EQ(QIROUnitValue::GetReadUnit(), QIROUnitModel);
  QIROUnitValue::SetReadUnit(QIROUnitNone);
  EXPECT_EQ(QIROUnitValue::GetReadUnit(), QIROUnitNone);
  QIROUnitValue::SetReadUnit(before);
}
}  // namespace
