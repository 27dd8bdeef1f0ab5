// Kernel options by name and the save-file information.
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "veltorv/FileInfo.h"
#include "veltorv/api_block.h"
#include "veltorv/error_system.h"
#include "veltorv/option_header.h"
#include "veltorv/veltorv_version.h"

namespace {

// Option values are shared by the whole process, so they are reset on both sides of each test.
// TearDown also runs when an ASSERT ends a test early, so pushed values do not reach the next one.
class Options : public ::testing::Test {
protected:
  void SetUp() override { reset_all_options(); }
  void TearDown() override { reset_all_options(); }
};

TEST_F(Options, UnknownNamesAreAbsentAndKnownOnesListed) {
  EXPECT_EQ(find_option("no_such_option"), nullptr);
  EXPECT_EQ(find_option(nullptr), nullptr);
  std::set<std::string> names;
  for (int i = 0; i < option_count(); ++i) names.insert(option_name(i));
  // The set drops repeated names, so equal sizes mean that no two options share a name.
  EXPECT_EQ(static_cast<int>(names.size()), option_count());
  for (const char* needed : {"new_pcurve", "new_pcurve_fit", "keep_tedge_proc_geom", "add_pcurve_no_edge_chg",
                             "ihp_spline_resurf", "check_level", "trim_faces", "res_near_tangent",
                             "ihp_use_tcoed_3dcur", "careful_curve_self_int_check", "ihp_c2_pcurve",
                             "ihp_pcurve_fit_tol", "merge_spline_vertex"}) {
    SCOPED_TRACE(needed);
    EXPECT_EQ(names.count(needed), 1u);
    ASSERT_NE(find_option(needed), nullptr);
    EXPECT_STREQ(find_option(needed)->name(), needed);
  }
  // The index just past the last option gives null, not an error.
  EXPECT_EQ(option_name(option_count()), nullptr);
  EXPECT_NE(std::string(veltorv_version()).find("veltorv"), std::string::npos);
}

TEST_F(Options, PushAndPopNestAndSetReplacesTheTop) {
  option_header* level = find_option("check_level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->type(), int_option);
  // The starting value is read rather than assumed, so the test holds whatever the default is.
  const int initial = level->count();
  level->push(30);
  level->push(40);
  EXPECT_EQ(level->count(), 40);
  EXPECT_EQ(level->push_depth(), 2);
  // Replaces the 40 on top without adding a level, so the next pop uncovers 30 and the one after
  // it the initial value.
  level->set(45);
  level->pop();
  EXPECT_EQ(level->count(), 30);
  level->pop();
  EXPECT_EQ(level->count(), initial);
  level->pop();  // nothing pushed: no change
  EXPECT_EQ(level->count(), initial);
}

TEST_F(Options, ValuesAreConvertedToTheOptionsKind) {
  option_header* logical = find_option("new_pcurve");
  option_header* real = find_option("res_near_tangent");
  option_header* integer = find_option("check_level");
  ASSERT_TRUE(logical && real && integer);
  EXPECT_EQ(logical->type(), logical_option);
  // Any nonzero number becomes 1 in a logical option, so count() gives 1 and not 7.
  logical->set(7);
  EXPECT_TRUE(logical->on());
  EXPECT_EQ(logical->count(), 1);
  logical->set(0);
  EXPECT_FALSE(logical->on());
  EXPECT_EQ(real->type(), double_option);
  real->set(0.25);
  EXPECT_EQ(real->value(), 0.25);
  EXPECT_FALSE(real->on());  // "on" is for logical and integer options only
  // The fraction is dropped, not rounded: 12.9 becomes 12.
  integer->set(12.9);
  EXPECT_EQ(integer->count(), 12);
  EXPECT_EQ(integer->string(), "");
}

TEST_F(Options, ValuesThatDoNotSuitRaiseAndChangeNothing) {
  option_header* real = find_option("res_near_tangent");
  option_header* integer = find_option("check_level");
  const double before = real->value();
  const int beforeInt = integer->count();
  struct Case {
    const char* name;
    // A plain function pointer accepts only lambdas without captures, so each case looks its
    // option up again by name.
    void (*apply)();
  };
  // The last value is finite but far above the largest 32-bit int, about 2.1e9, so it has to be
  // refused before conversion.
  const Case cases[] = {
      {"NaN", [] { find_option("res_near_tangent")->set(std::numeric_limits<double>::quiet_NaN()); }},
      {"Infinity", [] { find_option("res_near_tangent")->push(std::numeric_limits<double>::infinity()); }},
      {"TextForNumber", [] { find_option("check_level")->set("thirty"); }},
      {"IntegerOverflow", [] { find_option("check_level")->set(1e12); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at 0 for each case, so a case that raises nothing fails the comparison instead of
    // passing on the previous error number.
    int err = 0;
    EXCEPTION_BEGIN
      c.apply();
    EXCEPTION_END(err)
    EXPECT_EQ(err, veltorv::error_number(veltorv::KernelError::BadOptionValue));
  }
  EXPECT_EQ(real->value(), before);
  // One of the cases uses push, so the depth is checked too: a refused value must not leave a
  // level behind.
  EXPECT_EQ(real->push_depth(), 0);
  EXPECT_EQ(integer->count(), beforeInt);
}

TEST(FileInfo, UnitsIgnoreNonFiniteValuesAndUnknownUnitsAreReported) {
  // The save information is shared state that the Options fixture does not reset, so the test
  // keeps a copy and puts it back at the end.
  FileInfo saved;
  ASSERT_TRUE(api_get_file_info(saved).ok());
  save_info()->set_units(10.0);
  // Ignored, so the 10.0 set just before must still be there.
  save_info()->set_units(std::nan(""));
  EXPECT_EQ(save_info()->units(), 10.0);
  // Unlike NaN this is finite and is accepted; it marks the units as unknown, which makes the
  // query below return false.
  save_info()->set_units(-1.0);
  double unit = 0;
  EXPECT_FALSE(get_sending_system_unit(unit));
  ASSERT_TRUE(api_set_file_info(saved).ok());
  EXPECT_EQ(save_info()->units(), saved.units());
}

}  // namespace
