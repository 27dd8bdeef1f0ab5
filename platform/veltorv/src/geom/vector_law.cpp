/*
 * Joins three scalar laws into one vector-valued law, where a null part stands for a constant
 * zero. The law holds a reference on each part it has, given back in the destructor.
 */
#include "veltorv/vector_law.h"

#include "veltorv/constant_law.h"

vector_law::vector_law(const law* x, const law* y, const law* z) : parts_{x, y, z} {
  for (const law* part : parts_) {
    if (part != nullptr) part->add();
  }
}

// No add() here: the reference that comes with each new law is the one the destructor removes.
vector_law::vector_law(const VELvector& value)
    : parts_{new constant_law(value.x()), new constant_law(value.y()),
             new constant_law(value.z())} {}

vector_law::~vector_law() {
  for (const law* part : parts_) {
    if (part != nullptr) part->remove();
  }
}

bool vector_law::evaluate(double t, double* out) const {
  // Collected here first, so out is unchanged when a part fails.
  double values[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 3; ++i) {
    if (parts_[i] == nullptr) continue;
    double component[3] = {0.0, 0.0, 0.0};
    if (!parts_[i]->evaluate(t, component)) return false;
    values[i] = component[0];
  }
  for (int i = 0; i < 3; ++i) out[i] = values[i];
  return true;
}

bool vector_law::linear() const {
  for (const law* part : parts_) {
    if (part != nullptr && !part->linear()) return false;
  }
  return true;
}

bool vector_law::constant() const {
  for (const law* part : parts_) {
    if (part != nullptr && !part->constant()) return false;
  }
  return true;
}
