#include "qiroovrel/VELIOptions.h"

VELIResult VELIOptions::Add(const VELIOptionName& name, const VELIValue& value) {
  return options_.AddOption(name, static_cast<const QIROValue&>(value));
}
