#include "qirogeometry/QIROBSplineDef.h"

#include <algorithm>
#include <vector>

#include "qirogeometry/Gk_LinMap.h"

QIROBSplineDef::QIROBSplineDef(const Gk_Partition& partition, bool periodic)
    : partition_(partition), periodic_(periodic) {}

QIROBSplineDef::~QIROBSplineDef() = default;

bool QIROBSplineDef::isClampedEnds() const {
  const int n = partition_.n_brk();
  if (n < 2) return false;
  return partition_.isClampedStart() && partition_.multiplicity(n - 1) > partition_.degree();
}

void QIROBSplineDef::apply(const Gk_LinMap& map) {
  if (!map.isRegular()) return;
  const int n = partition_.n_brk();
  std::vector<double> values(static_cast<std::size_t>(n));
  std::vector<int> multiplicities(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    values[static_cast<std::size_t>(i)] = map.apply(partition_.brk(i));
    multiplicities[static_cast<std::size_t>(i)] = partition_.multiplicity(i);
  }
  const bool reverses = map.scale() < 0.0;
  bool clampedStart = partition_.isClampedStart();
  if (reverses) {
    std::reverse(values.begin(), values.end());
    std::reverse(multiplicities.begin(), multiplicities.end());
    clampedStart = n > 0 && partition_.multiplicity(n - 1) > partition_.degree();
    reverseControlPoints();
  }
  partition_ = Gk_Partition(partition_.degree(), values.data(), multiplicities.data(), n,
                            clampedStart, partition_.fuzz());
}
