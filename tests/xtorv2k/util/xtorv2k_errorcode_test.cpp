// The connector's message module and the mapping between kernel outcomes and framework results.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "util/xtorv2k_errorcode.h"
#include "veltorv/message_module.h"
#include "veltorv/outcome.h"

namespace {

// Checks the connector's message table and the mapping of kernel outcomes to framework results and
// integers, and of results back to outcomes. One table of expected rows serves both the lookup
// test and the forward mapping test, with own() turning a module code into the error number the
// kernel uses. Output variables start at values that no row expects, so a mapping that writes
// nothing fails. The mapping is not one to one: several codes share the result 0x1000001, so a
// round trip can lose the original code.
struct CodeRow {
  // Number within the module, from 0 to 21. It is not an error number until own() has converted
  // it.
  int code;
  const char* name;
  const char* text;
  std::uint32_t result;  // mapOutcomeToQIROResult
  // Equals the result except where that is 0x1000001; those rows give 2, the same integer as code
  // 12.
  int integer;           // mapOutcomeToInt
};

// Written out from the module's published table.
const CodeRow kRows[] = {
    {0, "QIRO_TORV_S_OK", "API successful", 0x1000001, 2},
    {1, "QIRO_TORV_S_PARTIAL", "API is partially successful,some entities not translated", 1, 1},
    {2, "QIRO_TORV_E_FAIL", "API unsuccessful", 0x1000001, 2},
    {3, "QIRO_TORV_E_ERROR", "A problem occurred in the API", 0x1000002, 0x1000002},
    {4, "QIRO_TORV_E_ABORT", "Exception, API aborted", 0x2000003, 0x2000003},
    {5, "QIRO_TORV_E_UNEXPECTED", "System exception", 0x1000007, 0x1000007},
    {6, "QIRO_TORV_E_INVALID_COMPONENT", "Invalid component", 0x1000009, 0x1000009},
    {7, "QIRO_TORV_E_INVALID_OBJECT", "Invalid object", 0x100000a, 0x100000a},
    {8, "QIRO_TORV_E_INVALID_ARGUMENT", "Invalid argument", 0x100000b, 0x100000b},
    {9, "QIRO_TORV_E_FILE_NOT_FOUND", "File not found, check the path or the name of the file", 0x100000d,
     0x100000d},
    {10, "QIRO_TORV_E_NO_FILE_OPENED", "File could not be opened", 0x100000e, 0x100000e},
    {11, "QIRO_TORV_E_NO_FILE_SAVED", "Output file could not be saved", 0x100000f, 0x100000f},
    {12, "QIRO_TORV_S_NO_ENTITIES", "No entities to be converted", 2, 2},
    {13, "QIRO_TORV_E_BOX_TOO_BIG", "Entity size exceeds valid torv box", 0x1000011, 0x1000011},
    {14, "QIRO_TORV_E_BOX_TOO_SMALL", "Entity size is smaller than valid torv box", 0x1000012, 0x1000012},
    {15, "QIRO_TORV_E_INVALID_WRITE_LENGTH_UNIT", "File write unit is invalid", 0x1000013, 0x1000013},
    {16, "QIRO_TORV_E_FILE_ENCRYPTED", "Encrypted File", 0x1000010, 0x1000010},
    {17, "QIRO_TORV_E_BREP_JOIN_FAILED", "Stitch operation unsuccessful", 0x1000001, 2},
    {18, "QIRO_TORV_E_SOLID_OUTPUT_AS_SHEETS",
     "Unstitch on non-manifold torv body was unsuccessful. Exploded into sheets", 0x1000001, 2},
    {19, "QIRO_TORV_E_FILE_UNSUPPORTED_VERSION", "File version is not supported", 0x1000001, 2},
    {20, "QIRO_TORV_E_NOT_IMPLEMENTED", "Method is not implemented", 0x1000001, 2},
    {21, "QIRO_TORV_S_NO_TRANSLATABLE_GEOMETRY", "No translatable geometry", 0x1000001, 2},
};

// Gives the kernel-wide error number for a module code; outcomes and message lookups take this
// number, not the bare code.
int own(int code) { return xtorv2k_errorcode_errmod.message_code(code); }

TEST(xtorv2k_errorcode_errmod, IsRegisteredWithItsTwentyTwoCodes) {
  EXPECT_STREQ(xtorv2k_errorcode_errmod.module_name(), "xtorv2k/src");
  EXPECT_EQ(xtorv2k_errorcode_errmod.message_count(), 22);
  for (const CodeRow& row : kRows) {
    SCOPED_TRACE(row.name);
    const int err = own(row.code);
    // Error number 0 stands for no error, so even code 0 needs a nonzero number. An outcome made
    // from it is therefore not a success, which is why its row expects 0x1000001.
    EXPECT_NE(err, 0);
    // Compares addresses: the lookup must lead back to this very module object.
    EXPECT_EQ(message_module::find(err), &xtorv2k_errorcode_errmod);
    EXPECT_STREQ(message_module::ident(err), row.name);
    EXPECT_STREQ(message_module::text(err), row.text);
  }
  // The code after the last is not the module's.
  EXPECT_EQ(message_module::ident(own(22)), nullptr);
}

TEST(mapOutcomeToQIROResult, EveryCodeOfTheModule) {
  for (const CodeRow& row : kRows) {
    SCOPED_TRACE(row.name);
    VELIResult result = 12345;
    mapOutcomeToQIROResult(outcome(own(row.code)), result);
    EXPECT_EQ(static_cast<std::uint32_t>(result), row.result);
    int integer = -1;
    // A fresh outcome is made for the integer mapping, so neither check depends on the other.
    mapOutcomeToInt(outcome(own(row.code)), integer);
    EXPECT_EQ(integer, row.integer);
  }
}

TEST(mapOutcomeToQIROResult, NoErrorKernelFailureAndForeignErrors) {
  // Error numbers from outside the module. Apart from 0, they all give the result 0x1000001, but
  // the integer tells them apart: code 0 of the kernel's API module keeps 0x1000001, while the
  // others give 2.
  struct Case {
    const char* name;
    int err;
    std::uint32_t result;
    int integer;
  };
  const Case cases[] = {
      {"NoError", 0, 0, 0},
      {"KernelApiCodeZero", veltorv_api_errmod.message_code(0), 0x1000001, 0x1000001},
      {"OtherKernelApiCode", veltorv_api_errmod.message_code(1), 0x1000001, 2},
      {"OtherModule", veltorv_save_errmod.message_code(3), 0x1000001, 2},
      {"NumberOfNoModule", 0x7ffffff0, 0x1000001, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VELIResult result = 12345;
    mapOutcomeToQIROResult(outcome(c.err), result);
    EXPECT_EQ(static_cast<std::uint32_t>(result), c.result);
    int integer = -1;
    mapOutcomeToInt(outcome(c.err), integer);
    EXPECT_EQ(integer, c.integer);
  }
}

struct ReverseRow {
  std::uint32_t result;
  int err;  // the error number of the outcome made
  // Differs from the first result where the way back is lossy: 3 becomes code 21, which maps to
  // 0x1000001. The last row has no module code; its value serves directly as the error number and
  // also returns as 0x1000001.
  std::uint32_t backAgain;
};

TEST(mapQIROResultToOutcome, EveryResultOfTheTableAndItsRoundTrip) {
  const ReverseRow rows[] = {
      {0, 0, 0},
      {1, own(1), 1},
      {2, own(12), 2},
      {3, own(21), 0x1000001},
      {0x1000001, veltorv_api_errmod.message_code(0), 0x1000001},
      {0x1000002, own(3), 0x1000002},
      {0x2000003, own(4), 0x2000003},
      {0x1000005, own(20), 0x1000001},
      {0x1000007, own(5), 0x1000007},
      {0x1000009, own(6), 0x1000009},
      {0x100000a, own(7), 0x100000a},
      {0x100000b, own(8), 0x100000b},
      {0x100000d, own(9), 0x100000d},
      {0x100000e, own(10), 0x100000e},
      {0x100000f, own(11), 0x100000f},
      {0x1000010, own(16), 0x1000010},
      {0x1000011, own(13), 0x1000011},
      {0x1000012, own(14), 0x1000012},
      {0x1000013, own(15), 0x1000013},
      {0x1000014, own(19), 0x1000001},
      {0x1010002, own(18), 0x1000001},
      {0x3000006, 0x3000006, 0x1000001},
  };
  for (const ReverseRow& row : rows) {
    // Printed in hex so that a failing row can be found in the table above.
    SCOPED_TRACE(::testing::Message() << std::hex << row.result);
    // Starts as a failure, so the row for result 0 shows that the mapping clears an earlier error.
    outcome made(own(2));
    mapQIROResultToOutcome(VELIResult(row.result), made);
    EXPECT_EQ(made.error_number(), row.err);
    EXPECT_EQ(made.get_error_info(), nullptr);
    VELIResult back = 12345;
    mapOutcomeToQIROResult(made, back);
    EXPECT_EQ(static_cast<std::uint32_t>(back), row.backAgain);
  }
}

TEST(mapQIROResultToOutcome, ResultOutsideTheTableLeavesTheOutcomeAlone) {
  // Values next to or between known ones, such as 0x100000c between 0x100000b and 0x100000d, so a
  // mapping that accepted whole ranges would be caught.
  const std::uint32_t unknown[] = {4, 0xffffffffu /* -1 */, 0x1000003, 0x100000c, 0x1000006, 0x2000001};
  for (std::uint32_t value : unknown) {
    SCOPED_TRACE(::testing::Message() << std::hex << value);
    // No row of the table above yields this code, so an outcome overwritten with any of those
    // mappings would be noticed.
    outcome kept(own(QIRO_TORV_E_BREP_JOIN_FAILED));
    mapQIROResultToOutcome(VELIResult(value), kept);
    EXPECT_EQ(kept.error_number(), own(QIRO_TORV_E_BREP_JOIN_FAILED));
  }
}

}  // namespace
