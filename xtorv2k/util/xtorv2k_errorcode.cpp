/*
 * Translates between kernel outcomes and framework results in both directions, and defines the
 * message module whose error numbers carry the connector's own codes. Outcomes go through one
 * shared lookup; the two outward mappings differ only in the default they preset for unknown
 * numbers. Results go back through a separate, larger table, so the directions are not mirror
 * images: result 3 becomes the outcome for code 21, which maps outward to 0x1000001, or to 2 as a
 * plain integer.
 */
#include "util/xtorv2k_errorcode.h"

#include <cstdint>

#include "veltorv/outcome.h"

namespace {

// Row position is the code: row 16, the encrypted file text, must stay at
// QIRO_TORV_E_FILE_ENCRYPTED = 16. Inserting or reordering rows without changing the enum would
// attach texts to the wrong codes. The null pair ends the list.
const char* const kMessages[][2] = {
    {"QIRO_TORV_S_OK", "API successful"},
    {"QIRO_TORV_S_PARTIAL", "API is partially successful,some entities not translated"},
    {"QIRO_TORV_E_FAIL", "API unsuccessful"},
    {"QIRO_TORV_E_ERROR", "A problem occurred in the API"},
    {"QIRO_TORV_E_ABORT", "Exception, API aborted"},
    {"QIRO_TORV_E_UNEXPECTED", "System exception"},
    {"QIRO_TORV_E_INVALID_COMPONENT", "Invalid component"},
    {"QIRO_TORV_E_INVALID_OBJECT", "Invalid object"},
    {"QIRO_TORV_E_INVALID_ARGUMENT", "Invalid argument"},
    {"QIRO_TORV_E_FILE_NOT_FOUND", "File not found, check the path or the name of the file"},
    {"QIRO_TORV_E_NO_FILE_OPENED", "File could not be opened"},
    {"QIRO_TORV_E_NO_FILE_SAVED", "Output file could not be saved"},
    {"QIRO_TORV_S_NO_ENTITIES", "No entities to be converted"},
    {"QIRO_TORV_E_BOX_TOO_BIG", "Entity size exceeds valid torv box"},
    {"QIRO_TORV_E_BOX_TOO_SMALL", "Entity size is smaller than valid torv box"},
    {"QIRO_TORV_E_INVALID_WRITE_LENGTH_UNIT", "File write unit is invalid"},
    {"QIRO_TORV_E_FILE_ENCRYPTED", "Encrypted File"},
    {"QIRO_TORV_E_BREP_JOIN_FAILED", "Stitch operation unsuccessful"},
    {"QIRO_TORV_E_SOLID_OUTPUT_AS_SHEETS",
     "Unstitch on non-manifold torv body was unsuccessful. Exploded into sheets"},
    {"QIRO_TORV_E_FILE_UNSUPPORTED_VERSION", "File version is not supported"},
    {"QIRO_TORV_E_NOT_IMPLEMENTED", "Method is not implemented"},
    {"QIRO_TORV_S_NO_TRANSLATABLE_GEOMETRY", "No translatable geometry"},
    {nullptr, nullptr}};

// Own codes that map onto framework results, in the order they are compared.
struct CodeResult {
  // Index within the module, not a kernel error number; it has to pass through message_code before
  // it is compared with one.
  QIROTorvErrorCode code;
  std::uint32_t result;
};
const CodeResult kLookedFor[] = {
    {QIRO_TORV_E_ERROR, 0x1000002},
    {QIRO_TORV_E_ABORT, 0x2000003},
    {QIRO_TORV_E_UNEXPECTED, 0x1000007},
    {QIRO_TORV_E_INVALID_COMPONENT, 0x1000009},
    {QIRO_TORV_E_INVALID_OBJECT, 0x100000a},
    {QIRO_TORV_E_INVALID_ARGUMENT, 0x100000b},
    {QIRO_TORV_E_FILE_NOT_FOUND, 0x100000d},
    {QIRO_TORV_E_NO_FILE_OPENED, 0x100000e},
    {QIRO_TORV_E_NO_FILE_SAVED, 0x100000f},
    {QIRO_TORV_S_NO_ENTITIES, 2},
    {QIRO_TORV_E_BOX_TOO_BIG, 0x1000011},
    {QIRO_TORV_E_BOX_TOO_SMALL, 0x1000012},
    {QIRO_TORV_E_INVALID_WRITE_LENGTH_UNIT, 0x1000013},
    {QIRO_TORV_E_FILE_ENCRYPTED, 0x1000010},
};

// Framework results that map back onto own codes.
const CodeResult kResultToCode[] = {
    {QIRO_TORV_S_PARTIAL, 1},
    {QIRO_TORV_S_NO_ENTITIES, 2},
    {QIRO_TORV_S_NO_TRANSLATABLE_GEOMETRY, 3},
    {QIRO_TORV_E_ERROR, 0x1000002},
    {QIRO_TORV_E_ABORT, 0x2000003},
    {QIRO_TORV_E_NOT_IMPLEMENTED, 0x1000005},
    {QIRO_TORV_E_UNEXPECTED, 0x1000007},
    {QIRO_TORV_E_INVALID_COMPONENT, 0x1000009},
    {QIRO_TORV_E_INVALID_OBJECT, 0x100000a},
    {QIRO_TORV_E_INVALID_ARGUMENT, 0x100000b},
    {QIRO_TORV_E_FILE_NOT_FOUND, 0x100000d},
    {QIRO_TORV_E_NO_FILE_OPENED, 0x100000e},
    {QIRO_TORV_E_NO_FILE_SAVED, 0x100000f},
    {QIRO_TORV_E_FILE_ENCRYPTED, 0x1000010},
    {QIRO_TORV_E_BOX_TOO_BIG, 0x1000011},
    {QIRO_TORV_E_BOX_TOO_SMALL, 0x1000012},
    {QIRO_TORV_E_INVALID_WRITE_LENGTH_UNIT, 0x1000013},
    {QIRO_TORV_E_FILE_UNSUPPORTED_VERSION, 0x1000014},
    {QIRO_TORV_E_SOLID_OUTPUT_AS_SHEETS, 0x1010002},
};

// Serves both as the result for code 0 of the kernel's API module and as the preset for unknown
// errors in mapOutcomeToQIROResult, so it does not tell which of the two occurred.
constexpr std::uint32_t kKernelFailure = 0x1000001;
// A framework result that travels through the kernel as its own error number.
constexpr std::uint32_t kPassedThrough = 0x3000006;

// Whether the error number is in the table; result receives its framework result then.
bool lookUp(int err, std::uint32_t& result) {
  if (err == 0) {
    result = 0;
    return true;
  }
  if (err == xtorv2k_errorcode_errmod.message_code(QIRO_TORV_S_PARTIAL)) {
    result = 1;
    return true;
  }
  if (err == veltorv_api_errmod.message_code(0)) {
    result = kKernelFailure;
    return true;
  }
  // Each number is asked of the module on every call, because the kernel assigns them at
  // registration and they cannot be compile-time constants.
  for (const CodeResult& entry : kLookedFor) {
    if (err == xtorv2k_errorcode_errmod.message_code(entry.code)) {
      result = entry.result;
      return true;
    }
  }
  // result is left untouched here; both callers rely on that to keep their preset default.
  return false;
}

}  // namespace

// kMessages holds only constant addresses, so it is already filled in when this constructor runs
// at load time.
message_module xtorv2k_errorcode_errmod("xtorv2k/src", kMessages);

void mapOutcomeToQIROResult(const outcome& in, VELIResult& out) {
  std::uint32_t result = kKernelFailure;
  lookUp(in.error_number(), result);
  out = result;
}

void mapOutcomeToInt(const outcome& in, int& out) {
  // The default equals the result of QIRO_TORV_S_NO_ENTITIES, so a returned 2 can mean either
  // case.
  std::uint32_t result = 2;
  lookUp(in.error_number(), result);
  out = static_cast<int>(result);
}

void mapQIROResultToOutcome(const VELIResult& in, outcome& out) {
  const std::uint32_t result = in;
  if (result == 0) {
    out = outcome(0);
    return;
  }
  // Handled apart from the table because its error number comes from the kernel's API module, not
  // from this one.
  if (result == kKernelFailure) {
    out = outcome(veltorv_api_errmod.message_code(0));
    return;
  }
  if (result == kPassedThrough) {
    out = outcome(static_cast<int>(kPassedThrough));
    return;
  }
  // Each result occurs once in the table, so row order does not matter. For example, 0x1000010
  // finds code 16, and out receives the number the module has for it.
  for (const CodeResult& entry : kResultToCode) {
    if (entry.result == result) {
      out = outcome(xtorv2k_errorcode_errmod.message_code(entry.code));
      return;
    }
  }
}
