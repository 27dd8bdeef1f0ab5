#pragma once
// A law: a function of one parameter with a value of one to three components, such as the draft
// angle, rail direction or scale of a sweep along its path. Laws are shared by the data that use
// them and use counted: the maker holds the first use, each holder adds one, and remove() at the
// last use deletes the law. A law never changes once made, so holders on several threads may
// read it; the use count is atomic.
#include <atomic>

#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT law {
public:
  law(const law&) = delete;
  law& operator=(const law&) = delete;

  // Number of components of the value (1 to 3).
  virtual int dimension() const = 0;
  // The value at t into out[0 .. dimension() - 1]; false (out unchanged) for a non-finite t.
  virtual bool evaluate(double t, double* out) const = 0;
  // Whether the value is at most linear in t, and whether it does not depend on t at all (a
  // constant law is linear too).
  virtual bool linear() const = 0;
  virtual bool constant() const = 0;

  void add() const;
  // Drops one use; the last one deletes the law.
  void remove() const;
  int use_count() const;

protected:
  law() = default;
  virtual ~law();

private:
  mutable std::atomic<int> uses_{1};
};
