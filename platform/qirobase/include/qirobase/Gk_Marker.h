#pragma once
// A framework marker: an opaque value that a caller uses to tag entities for its own purpose
// (one marker per pass or per caller). Markers are told apart only by equality; the
// default-constructed marker is the zero marker.
#include <cstdint>

class Gk_Marker {
public:
  constexpr Gk_Marker() = default;
  constexpr explicit Gk_Marker(std::uint64_t value) : value_(value) {}

  constexpr std::uint64_t value() const { return value_; }
  constexpr bool isZero() const { return value_ == 0; }

  constexpr bool operator==(const Gk_Marker& other) const { return value_ == other.value_; }
  constexpr bool operator!=(const Gk_Marker& other) const { return value_ != other.value_; }

private:
  std::uint64_t value_ = 0;
};
