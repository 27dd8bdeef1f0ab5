#pragma once
// A surface seen as a law of two parameters: (u, v) -> the point S(u, v), and its partial
// derivatives as laws of the same kind. The surface and the parameter box it is used over are
// the law's data, shared by a law and its derivatives.
#include <memory>

#include "veltorv/VELinterval.h"
#include "veltorv/law.h"
#include "veltorv/veltorv_export.h"

class surface;

class VELTORV_EXPORT surface_law_data : public law_data {
public:
  // The surface is copied.
  surface_law_data(const surface& sf, const VELinterval& u_range, const VELinterval& v_range);

  const surface& get_surface() const { return *surface_; }
  const VELinterval& u_range() const { return u_; }
  const VELinterval& v_range() const { return v_; }

private:
  ~surface_law_data() override;

  std::unique_ptr<surface> surface_;
  VELinterval u_;
  VELinterval v_;
};

class VELTORV_EXPORT surface_law : public unary_data_law {
public:
  // The point of the data's surface (derivative orders 0 and 0). The law holds one use of data.
  explicit surface_law(const surface_law_data* data);

  static int id();
  int type() const override { return id(); }
  bool isa(int t) const override { return t == id() || unary_data_law::isa(t); }
  const char* class_name() const override { return "surface_law"; }

  int dimension() const override { return 3; }
  // A law of two parameters has no value at one: false.
  bool evaluate(double t, double* out) const override;
  bool linear() const override { return false; }
  bool constant() const override { return false; }
  int take_dim() const override { return 2; }
  int return_dim() const override { return 3; }
  // The partial derivative of the orders of this law at (in[0], in[1]); out is left as it was
  // for parameters that are not finite.
  void evaluate(const double* in, double* out) const override;

  int u_order() const { return uOrder_; }
  int v_order() const { return vOrder_; }

protected:
  // By u (0) or v (1); null beyond the second order in all, which the surfaces evaluate no
  // further, or for another which.
  law* deriv(int which) const override;

private:
  surface_law(const surface_law_data* data, int u_order, int v_order);
  ~surface_law() override;

  const surface_law_data* surfaceData() const;

  int uOrder_ = 0;
  int vOrder_ = 0;
};
