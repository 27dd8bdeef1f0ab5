/*
 * Keeps one process-wide record of units, save version and product id, which the api functions
 * copy in and out as a whole.
 */
#include "veltorv/FileInfo.h"

#include <cmath>

namespace {
constexpr int kSaveVersion = 2000;
}  // namespace

FileInfo::FileInfo() : units_(1.0), version_(kSaveVersion) {}

void FileInfo::set_units(double millimetresPerUnit) {
  // NaN and infinity are ignored and the old unit stays. Zero and negative values are stored.
  if (std::isfinite(millimetresPerUnit)) units_ = millimetresPerUnit;
}

void FileInfo::set_product_id(const char* id) { productId_ = id != nullptr ? id : ""; }

void FileInfo::reset() { *this = FileInfo(); }

FileInfo* save_info() {
  static FileInfo info;
  return &info;
}

outcome api_get_file_info(FileInfo& info) {
  info = *save_info();
  return outcome(0);
}

outcome api_set_file_info(const FileInfo& info) {
  *save_info() = info;
  return outcome(0);
}

bool get_sending_system_unit(double& millimetresPerUnit) {
  const double units = save_info()->units();
  // A stored unit of 0 or -1 counts as none: the caller's variable is left untouched.
  if (!(units > 0)) return false;
  millimetresPerUnit = units;
  return true;
}

int current_save_version() { return kSaveVersion; }
