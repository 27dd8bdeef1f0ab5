/*
 * Grows and queries axis-aligned boxes held as a low corner, a high corner and an empty flag.
 * Growth goes through the point union, which the two-point constructor, the box union and the
 * transform all use, so the corners stay ordered whichever way the points come in.
 */
#include "veltorv/VELbox.h"

#include <algorithm>
#include <cmath>

#include "veltorv/VELtransf.h"

VELbox::VELbox(const VELposition& p) : low_(p), high_(p), empty_(false) {}

VELbox::VELbox(const VELposition& p, const VELposition& q) : VELbox(p) { *this |= q; }

VELposition VELbox::mid() const { return interpolate(0.5, low_, high_); }

double VELbox::diagonal() const { return empty_ ? 0.0 : (high_ - low_).len(); }

// The first point replaces the whole box, because the corners of an empty box hold no bounds to
// compare with.
VELbox& VELbox::operator|=(const VELposition& p) {
  if (empty_) {
    *this = VELbox(p);
    return *this;
  }
  for (int i = 0; i < 3; ++i) {
    low_.set_coordinate(i, std::min(low_.coordinate(i), p.coordinate(i)));
    high_.set_coordinate(i, std::max(high_.coordinate(i), p.coordinate(i)));
  }
  return *this;
}

VELbox& VELbox::operator|=(const VELbox& other) {
  if (other.empty_) return *this;
  *this |= other.low_;
  *this |= other.high_;
  return *this;
}

bool VELbox::contains(const VELposition& p, double tol) const {
  if (empty_) return false;
  for (int i = 0; i < 3; ++i) {
    const double c = p.coordinate(i);
    // Written so that a NaN coordinate fails the test.
    if (!(c >= low_.coordinate(i) - tol && c <= high_.coordinate(i) + tol)) return false;
  }
  return true;
}

bool VELbox::contains(const VELbox& other, double tol) const {
  // An empty box counts as inside every box, even another empty one.
  if (other.empty_) return true;
  return contains(other.low_, tol) && contains(other.high_, tol);
}

VELbox enlarge_box(const VELbox& box, double d) {
  if (box.empty() || std::isnan(d)) return box;
  VELposition low = box.low();
  VELposition high = box.high();
  for (int i = 0; i < 3; ++i) {
    double lo = low.coordinate(i) - d;
    double hi = high.coordinate(i) + d;
    // A negative d shrinks the box; an axis shrunk past its middle collapses to it. From 0 to 2
    // with d = -3 the ends cross at 3 and -1, so both become 1.
    if (lo > hi) lo = hi = 0.5 * (low.coordinate(i) + high.coordinate(i));
    low.set_coordinate(i, lo);
    high.set_coordinate(i, hi);
  }
  return VELbox(low, high);
}

VELbox operator*(const VELbox& box, const VELtransf& t) {
  if (box.empty()) return box;
  VELbox result;
  // The three bits of corner pick high or low for x, y and z: 5 means high x, low y, high z. All
  // eight corners are needed since a rotation can make any of them the new extreme.
  for (int corner = 0; corner < 8; ++corner) {
    const VELposition p((corner & 1) ? box.high().x() : box.low().x(),
                        (corner & 2) ? box.high().y() : box.low().y(),
                        (corner & 4) ? box.high().z() : box.low().z());
    result |= p * t;
  }
  return result;
}
