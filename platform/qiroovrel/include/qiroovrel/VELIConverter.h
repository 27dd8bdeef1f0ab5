#pragma once
// The conversion interface over a framework converter (not owned): options added to its user
// options, and one conversion between two wrapped documents.
#include "qirobase/VELIResult.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROConverter;
class VELIDocument;
class VELIOptions;

class QIROOVREL_EXPORT VELIConverter {
public:
  explicit VELIConverter(QIROConverter* converter);
  VELIConverter(const VELIConverter&) = delete;
  VELIConverter& operator=(const VELIConverter&) = delete;

  // Adds the options to the converter's user options: 0; 0x1000001 without a converter.
  VELIResult AppendOptions(const VELIOptions& options);
  // QIROConverter::Convert of the two held documents; 0x100000b when either holds none, and
  // 0x1000001 without a converter.
  VELIResult Convert(VELIDocument& source, VELIDocument& target);

private:
  QIROConverter* converter_;
};
