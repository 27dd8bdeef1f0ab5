#pragma once
// The procedural definition behind a spline surface: what its B-spline approximates. A spline
// owns one; copies are deep. The kind is compared through type() with the static id() of each
// subclass. Kinds that can evaluate their true surface do so in eval_exact; the spline refits its
// B-spline from it when a finer tolerance is asked.
#include "veltorv/VELpar_box.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELvector.h"
#include "veltorv/veltorv_export.h"

class curve;

class VELTORV_EXPORT spl_sur {
public:
  virtual ~spl_sur();

  virtual int type() const = 0;
  virtual const char* type_name() const = 0;
  virtual spl_sur* copy() const = 0;

  // The true position (and first derivatives d1[0] = Su, d1[1] = Sv when asked) at uv; false
  // when this kind has no true surface of its own.
  virtual bool eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr) const;
  // The parameter box of the true surface (not determined when there is none).
  virtual VELpar_box natural_range() const;
  // Whether each direction closes up smoothly (a full turn of a revolution, say).
  virtual bool periodic_u() const { return false; }
  virtual bool periodic_v() const { return false; }
  virtual void transform(const VELtransf& t);
  // Whether this kind hands out exact parameter lines (below).
  virtual bool has_param_lines() const { return false; }
  // The exact parameter lines of the true surface, in its own parameters: at constant v running
  // in u, and at constant u running in v. A new curve owned by the caller; null when this kind
  // has no exact lines, the parameter is not finite or the line collapses to a point.
  virtual curve* u_param_line(double v) const;
  virtual curve* v_param_line(double u) const;

protected:
  spl_sur() = default;
  spl_sur(const spl_sur&) = default;
  spl_sur& operator=(const spl_sur&) = delete;
};
