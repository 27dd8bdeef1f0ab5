#pragma once
// How the table-driven sources answer from an optional model field: an empty field gives
// 0x1000002 and writes nothing; a set one is written out with 0.
#include <array>
#include <optional>
#include <string>

#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"

namespace xtorv::test {

template <class T>
VELIResult answer(const std::optional<T>& stored, T& out) {
  if (!stored) return QIROResult::NotFound;
  out = *stored;
  return QIROResult::Ok;
}

inline VELIResult answer(const std::optional<std::string>& stored, QIROString& out) {
  if (!stored) return QIROResult::NotFound;
  out = QIROString(*stored);
  return QIROResult::Ok;
}

inline VELIResult answer(const std::optional<std::array<double, 4>>& stored, double* rgba) {
  if (!stored) return QIROResult::NotFound;
  for (std::size_t k = 0; k < 4; ++k) rgba[k] = (*stored)[k];
  return QIROResult::Ok;
}

}  // namespace xtorv::test
