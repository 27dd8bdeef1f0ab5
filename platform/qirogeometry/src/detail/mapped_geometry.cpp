/*
 * Carries a knot partition through a linear parameter map, keeping degree and multiplicities.
 */
#include "detail/mapped_geometry.h"

#include <algorithm>
#include <vector>

namespace qirogeometry::detail {

Gk_Partition mapPartition(const Gk_Partition& partition, const Gk_LinMap& map) {
  const int n = partition.n_brk();
  std::vector<double> values(static_cast<std::size_t>(n));
  std::vector<int> multiplicities(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    values[static_cast<std::size_t>(i)] = map.apply(partition.brk(i));
    multiplicities[static_cast<std::size_t>(i)] = partition.multiplicity(i);
  }
  bool clampedStart = partition.isClampedStart();
  if (map.scale() < 0.0) {
    // A negative scale reverses the order, so both arrays are turned to stay ascending and paired:
    // knots 0, 1, 3 with multiplicities 3, 1, 2 under scale -1 become -3, -1, 0 with 2, 1, 3.
    std::reverse(values.begin(), values.end());
    std::reverse(multiplicities.begin(), multiplicities.end());
    // The old end is the new start. In that example with degree 2, its multiplicity 2 does not
    // exceed the degree, so the start is not clamped.
    clampedStart = n > 0 && partition.multiplicity(n - 1) > partition.degree();
  }
  return Gk_Partition(partition.degree(), values.data(), multiplicities.data(), n, clampedStart,
                      partition.fuzz());
}

}  // namespace qirogeometry::detail
