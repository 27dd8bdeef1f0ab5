/*
 * Evaluates a surface given by a law that maps (u, v) to a point. The constructor holds the law
 * and gets its two partial derivatives once, and eval_exact uses those or falls back to
 * differences of the law itself. Laws are shared by use count, so copying holds them again and the
 * destructor releases them. Evaluation needs a law with two inputs and three outputs.
 */
#include "veltorv/law_spl_sur.h"

#include <cmath>

#include "veltorv/VELtolerance.h"
#include "veltorv/law.h"

namespace {

const law* hold(const law* l) {
  if (l != nullptr) l->add();
  return l;
}

void release(const law* l) {
  if (l != nullptr) l->remove();
}

}  // namespace

law_spl_sur::law_spl_sur(const law* surface_law, const VELinterval& u_range,
                         const VELinterval& v_range, double fitol, int n_other,
                         const law* const* others)
    : law_(hold(surface_law)), u_(u_range), v_(v_range), fitol_(fitol > 0.0 ? fitol : VELresabs) {
  if (usable()) {
    // The partials are stored without hold but released in the destructor, so derivative has to
    // hand over a use with each pointer.
    du_ = law_->derivative(0);
    dv_ = law_->derivative(1);
  }
  for (int i = 0; others != nullptr && i < n_other; ++i) others_.push_back(hold(others[i]));
}

law_spl_sur::law_spl_sur(const law_spl_sur& other)
    : spl_sur(other),
      law_(hold(other.law_)),
      du_(hold(other.du_)),
      dv_(hold(other.dv_)),
      u_(other.u_),
      v_(other.v_),
      fitol_(other.fitol_) {
  for (const law* l : other.others_) others_.push_back(hold(l));
}

law_spl_sur::~law_spl_sur() {
  release(law_);
  release(du_);
  release(dv_);
  for (const law* l : others_) release(l);
}

int law_spl_sur::id() { return 6; }

spl_sur* law_spl_sur::copy() const { return new law_spl_sur(*this); }

bool law_spl_sur::usable() const {
  return law_ != nullptr && law_->take_dim() == 2 && law_->return_dim() == 3;
}

bool law_spl_sur::value(double u, double v, double out[3]) const {
  const double in[2] = {u, v};
  // Starting from NaN makes a law that writes nothing, or only some outputs, count as a failure.
  out[0] = out[1] = out[2] = std::nan("");
  law_->evaluate(in, out);
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

bool law_spl_sur::eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1) const {
  if (!usable() || !std::isfinite(uv.u) || !std::isfinite(uv.v)) return false;
  double p[3];
  if (!value(uv.u, uv.v, p)) return false;
  if (d1 != nullptr) {
    const double in[2] = {uv.u, uv.v};
    const law* partial[2] = {du_, dv_};
    const VELinterval* range[2] = {&u_, &v_};
    for (int k = 0; k < 2; ++k) {
      // The NaN in d[0] survives when there is no partial law, and so leads into the difference
      // below.
      double d[3] = {std::nan(""), 0.0, 0.0};
      if (partial[k] != nullptr) partial[k]->evaluate(in, d);
      if (!std::isfinite(d[0])) {
        // A central difference over a small part of the range, one-sided at its ends.
        const double length = range[k]->finite() ? range[k]->length() : 1.0;
        // On a range [0, 2] the step is 2e-6. At u = 0 the low end stays at 0 and the high end is
        // 2e-6, so the quotient divides by the real gap, not by 2h.
        const double h = 1e-6 * (length > 0.0 ? length : 1.0);
        const double at = k == 0 ? uv.u : uv.v;
        double low = at - h;
        double high = at + h;
        if (range[k]->finite()) {
          if (low < range[k]->start_pt()) low = at;
          if (high > range[k]->end_pt()) high = at;
        }
        double a[3], b[3];
        const bool ok = k == 0 ? value(low, uv.v, a) && value(high, uv.v, b)
                               : value(uv.u, low, a) && value(uv.u, high, b);
        if (!ok || !(high > low)) return false;
        for (int i = 0; i < 3; ++i) d[i] = (b[i] - a[i]) / (high - low);
      }
      d1[k] = VELvector(d[0], d[1], d[2]);
    }
  }
  // Written last, so pos keeps its old value if a derivative fails, though d1[0] may already be
  // set.
  pos = VELposition(p[0], p[1], p[2]);
  return true;
}

VELpar_box law_spl_sur::natural_range() const { return VELpar_box(u_, v_); }
