#include "veltorv/law.h"

law::~law() = default;

void law::add() const { uses_.fetch_add(1, std::memory_order_relaxed); }

void law::remove() const {
  if (uses_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int law::use_count() const { return uses_.load(std::memory_order_relaxed); }
