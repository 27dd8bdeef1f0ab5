#pragma once
// The connector's kernel message module "xtorv2k/src" and the mapping between kernel outcomes and
// framework results. The module registers with the kernel when the library loads and is released
// when it unloads; its error numbers are the kernel's to assign, so they are always asked of the
// module (message_code) and never stored.
#include "qirobase/VELIResult.h"
#include "veltorv/message_module.h"
#include "xtorv2k/xtorv2k_export.h"

class outcome;

// The codes of the module, by index.
enum QIROTorvErrorCode : int {
  QIRO_TORV_S_OK = 0,
  QIRO_TORV_S_PARTIAL = 1,
  QIRO_TORV_E_FAIL = 2,
  QIRO_TORV_E_ERROR = 3,
  QIRO_TORV_E_ABORT = 4,
  QIRO_TORV_E_UNEXPECTED = 5,
  QIRO_TORV_E_INVALID_COMPONENT = 6,
  QIRO_TORV_E_INVALID_OBJECT = 7,
  QIRO_TORV_E_INVALID_ARGUMENT = 8,
  QIRO_TORV_E_FILE_NOT_FOUND = 9,
  QIRO_TORV_E_NO_FILE_OPENED = 10,
  QIRO_TORV_E_NO_FILE_SAVED = 11,
  QIRO_TORV_S_NO_ENTITIES = 12,
  QIRO_TORV_E_BOX_TOO_BIG = 13,
  QIRO_TORV_E_BOX_TOO_SMALL = 14,
  QIRO_TORV_E_INVALID_WRITE_LENGTH_UNIT = 15,
  QIRO_TORV_E_FILE_ENCRYPTED = 16,
  QIRO_TORV_E_BREP_JOIN_FAILED = 17,
  QIRO_TORV_E_SOLID_OUTPUT_AS_SHEETS = 18,
  QIRO_TORV_E_FILE_UNSUPPORTED_VERSION = 19,
  QIRO_TORV_E_NOT_IMPLEMENTED = 20,
  QIRO_TORV_S_NO_TRANSLATABLE_GEOMETRY = 21
};

XTORV2K_EXPORT extern message_module xtorv2k_errorcode_errmod;

// The framework result for the outcome's error number: 0 without error; own codes 1 and 3 to 16
// by the module's table; code 0 of the kernel's API module, and every other error number
// (including own codes 0, 2 and 17 to 21), 0x1000001.
XTORV2K_EXPORT void mapOutcomeToQIROResult(const outcome& in, VELIResult& out);
// The same numbers as a plain integer, except that an error number not in the table gives 2.
XTORV2K_EXPORT void mapOutcomeToInt(const outcome& in, int& out);
// A new outcome (without error details) for each result of the table, and for 0x3000006 an
// outcome carrying that number itself; any other result leaves out as it was.
XTORV2K_EXPORT void mapQIROResultToOutcome(const VELIResult& in, outcome& out);
