#include "qiroovrel/VELIConverter.h"

#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/VELIDocument.h"
#include "qiroovrel/VELIOptions.h"

VELIConverter::VELIConverter(QIROConverter* converter) : converter_(converter) {}

VELIResult VELIConverter::AppendOptions(const VELIOptions& options) {
  if (converter_ == nullptr) return QIROResult::Failure;
  return converter_->AppendOptions(options.GetOptions());
}

VELIResult VELIConverter::Convert(VELIDocument& source, VELIDocument& target) {
  if (converter_ == nullptr) return QIROResult::Failure;
  if (source.GetQIRODocument() == nullptr || target.GetQIRODocument() == nullptr) {
    return QIROResult::InvalidArgument;
  }
  return converter_->Convert(source.GetQIRODocument(), target.GetQIRODocument());
}
