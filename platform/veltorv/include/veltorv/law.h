#pragma once
// A law: a function of one or more parameters with a value of one or more components, such as the
// draft angle, rail direction or scale of a sweep along its path (one parameter), or the points of
// a surface over (u, v) (two parameters, three components). Laws are shared by the data that use
// them and use counted: the maker holds the first use, each holder adds one, and remove() at the
// last use deletes the law. A law never changes once made, so holders on several threads may
// read it; the use count is atomic (a law that caches evaluations says so itself).
//
// Each class of law has a type number: law::id() for the base, and a number new_law_id() hands
// out for each further class that wants one; isa() answers for the class and its bases.
#include <atomic>

#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT law {
public:
  law(const law&) = delete;
  law& operator=(const law&) = delete;

  // Number of components of the value (1 to 3 for one-parameter laws).
  virtual int dimension() const = 0;
  // The value at t into out[0 .. dimension() - 1]; false (out unchanged) for a non-finite t or a
  // law of more than one parameter.
  virtual bool evaluate(double t, double* out) const = 0;
  // Whether the value is at most linear in t, and whether it does not depend on t at all (a
  // constant law is linear too).
  virtual bool linear() const = 0;
  virtual bool constant() const = 0;

  // The number of parameters the law takes and of components it returns.
  virtual int take_dim() const { return 1; }
  virtual int return_dim() const { return dimension(); }
  // The value at the parameters in[0 .. take_dim() - 1] into out[0 .. return_dim() - 1]. The
  // base answers evaluate(in[0], out) and leaves out as it was when that fails.
  virtual void evaluate(const double* in, double* out) const;
  // The partial derivative by parameter `which` (0 the first): a new law holding its first use,
  // owned by the caller; null when the law does not know it.
  law* derivative(int which = 0) const { return deriv(which); }

  // The type number of the base class.
  static int id();
  virtual int type() const { return id(); }
  // Whether the law is of the class with type number t or derives from it.
  virtual bool isa(int t) const { return t == id(); }
  virtual const char* class_name() const { return "law"; }
  // The version of the law's definition (0 for the base).
  virtual int date() const { return 0; }

  void add() const;
  // Drops one use; the last one deletes the law.
  void remove() const;
  int use_count() const;

protected:
  law() = default;
  virtual ~law();
  // The derivative derivative() hands out; the base knows none.
  virtual law* deriv(int which) const;

private:
  mutable std::atomic<int> uses_{1};
};

// A type number no other class of law has: each call hands out the next (thread-safe).
VELTORV_EXPORT int new_law_id();

// Data a law carries about something it evaluates (a surface, a curve): use counted like laws,
// shared by the laws made from one another.
class VELTORV_EXPORT law_data {
public:
  law_data(const law_data&) = delete;
  law_data& operator=(const law_data&) = delete;

  void add() const;
  void remove() const;
  int use_count() const;

protected:
  law_data() = default;
  virtual ~law_data();

private:
  mutable std::atomic<int> uses_{1};
};

// A law over one law_data (or none): the law holds one use of its data.
class VELTORV_EXPORT unary_data_law : public law {
public:
  static int id();
  int type() const override { return id(); }
  bool isa(int t) const override { return t == id() || law::isa(t); }
  const char* class_name() const override { return "unary_data_law"; }

  const law_data* data() const { return data_; }

protected:
  explicit unary_data_law(const law_data* data = nullptr);
  ~unary_data_law() override;
  // Replaces the data (a use of the new one is taken, the old one's released).
  void set_data(const law_data* data);

private:
  const law_data* data_ = nullptr;
};
