#include "qirotorvbase/QIROTorvUnitUtils.h"

#include <cmath>

#include "veltorv/FileInfo.h"

VELIResult GetUnitScaleFactor(double sendingUnit, double& factor) {
  if (!std::isfinite(sendingUnit) || sendingUnit <= 0.0) return QIROResult::Failure;
  const FileInfo* info = save_info();
  const double model = info != nullptr && info->units() > 0.0 ? info->units() : 1.0;
  factor = sendingUnit / model;
  return QIROResult::Ok;
}
