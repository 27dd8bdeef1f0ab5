#pragma once
// Save-file information: the units and origin of the model being saved or last restored.
#include <string>

#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT FileInfo {
public:
  FileInfo();
  // Millimetres per model unit; negative when unknown. Non-finite values are ignored.
  double units() const { return units_; }
  void set_units(double millimetresPerUnit);
  // Save-format version of the file last restored (the current version before any restore).
  int file_version() const { return version_; }
  void set_file_version(int version) { version_ = version; }
  const std::string& product_id() const { return productId_; }
  void set_product_id(const char* id);
  void reset();

private:
  double units_;
  int version_;
  std::string productId_;
};

// The kernel's current save-file information (process wide, always present). Not thread safe:
// set it from one thread.
VELTORV_EXPORT FileInfo* save_info();
VELTORV_EXPORT outcome api_get_file_info(FileInfo& info);
VELTORV_EXPORT outcome api_set_file_info(const FileInfo& info);
// The sending system's unit (millimetres per model unit); false when it is unknown (negative).
VELTORV_EXPORT bool get_sending_system_unit(double& millimetresPerUnit);
// The save-format version this kernel writes.
VELTORV_EXPORT int current_save_version();
