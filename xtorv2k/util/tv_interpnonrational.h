#pragma once
// Tv_InterpNonRational: the kernel's curve interpolator seeded with ten samples of a curve and
// answering its per-point questions from a private copy of that curve, so that any kernel curve
// can be rebuilt as a non-rational B-spline over a parameter range. refitNonRational is the
// connector's way to do that for a curve of any kind.
#include "veltorv/VELinterval.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve_interp.h"
#include "xtorv2k/xtorv2k_export.h"

class curve;

class XTORV2K_EXPORT Tv_InterpNonRational : public curve_interp {
public:
  static constexpr int kSampleCount = 10;

  // Copies the curve and samples it at kSampleCount parameters spread evenly over the range, both
  // ends included (a periodic curve is told to the interpolator by a negative count).
  Tv_InterpNonRational(const curve& cu, const VELinterval& range, double fitol);
  ~Tv_InterpNonRational() override;

  // The foot of the point on the held curve (the point's parameter as the guess), its unit
  // tangent there, and 1.0 as the point's further value.
  void true_point(interp_point& point) const override;
  int extra_count() const override { return 0; }

  // The parameters sampled (kSampleCount of them) and the sample count as the interpolator holds
  // it (negative for a periodic curve).
  const double* sampleParams() const { return params_; }
  int sampleCount() const { return count(); }

private:
  curve* copy_ = nullptr;
  double* params_ = nullptr;
  VELposition* points_ = nullptr;
  VELvector* derivs_ = nullptr;
};

// Whether the B-spline is rational with a weight that is not 1 (within Gk_Def::FuzzReal).
XTORV2K_EXPORT bool isTrulyRational(bs3_curve bs);

// A non-rational B-spline of the curve over the range, within tol, parameterised like the curve
// over it, owned by the caller. A line gives its exact segment; an intcurve whose own polynomial
// B-spline is within tol (an exact one, fit tolerance 0, included) gives the matching piece of
// that B-spline; any other curve is interpolated through Tv_InterpNonRational. Null when the
// kernel gives no B-spline; a kernel error of the interpolation passes to the caller.
XTORV2K_EXPORT bs3_curve refitNonRational(const curve& cu, const VELinterval& range, double tol);
