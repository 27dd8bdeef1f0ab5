/*
 * Supplies numbers for law classes and reference counting for laws and their data. Whoever keeps a
 * law calls add, and the remove that takes the count from 1 to 0 deletes the object, so it must
 * live on the heap and not be touched afterwards. A unary_data_law holds one use of its data for
 * as long as it points to it.
 */
#include "veltorv/law.h"

#include <atomic>

namespace {

// 1 is the base law, 2 the unary data law; new classes start after them.
std::atomic<int> nextLawId{3};

}  // namespace

int new_law_id() { return nextLawId.fetch_add(1, std::memory_order_relaxed); }

law::~law() = default;

int law::id() { return 1; }

void law::evaluate(const double* in, double* out) const {
  if (in == nullptr || out == nullptr) return;
  evaluate(in[0], out);
}

law* law::deriv(int /*which*/) const { return nullptr; }

void law::add() const { uses_.fetch_add(1, std::memory_order_relaxed); }

void law::remove() const {
  if (uses_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int law::use_count() const { return uses_.load(std::memory_order_relaxed); }

law_data::~law_data() = default;

void law_data::add() const { uses_.fetch_add(1, std::memory_order_relaxed); }

void law_data::remove() const {
  if (uses_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int law_data::use_count() const { return uses_.load(std::memory_order_relaxed); }

int unary_data_law::id() { return 2; }

unary_data_law::unary_data_law(const law_data* data) : data_(data) {
  if (data_ != nullptr) data_->add();
}

unary_data_law::~unary_data_law() {
  if (data_ != nullptr) data_->remove();
}

void unary_data_law::set_data(const law_data* data) {
  // Adding before removing keeps the data alive when the same pointer is set again.
  if (data != nullptr) data->add();
  if (data_ != nullptr) data_->remove();
  data_ = data;
}
