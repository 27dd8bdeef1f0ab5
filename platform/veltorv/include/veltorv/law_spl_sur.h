#pragma once
// A spline surface whose true surface is a law of two parameters with three components:
// S(u, v) = law(u, v) over a parameter box. Its first derivatives are the law's partial
// derivatives where the law knows them, and central differences of its values where it does not.
// A spline over it fits its B-spline to the law within the fit tolerance asked.
#include <vector>

#include "veltorv/VELinterval.h"
#include "veltorv/spl_sur.h"
#include "veltorv/veltorv_export.h"

class law;

class VELTORV_EXPORT law_spl_sur : public spl_sur {
public:
  // The surface holds a use of the law (and of each of the n_other further laws, which are kept
  // for the kinds that pass them and not evaluated). A law that does not take two parameters to
  // three components gives a surface with no true surface of its own. The fit tolerance is the
  // one the maker meant (VELresabs when not positive).
  law_spl_sur(const law* surface_law, const VELinterval& u_range, const VELinterval& v_range,
              double fitol = 0.0, int n_other = 0, const law* const* others = nullptr);
  law_spl_sur(const law_spl_sur& other);
  ~law_spl_sur() override;

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "law_spl_sur"; }
  spl_sur* copy() const override;

  const law* get_law() const { return law_; }
  double fitol() const { return fitol_; }

  bool eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr) const override;
  VELpar_box natural_range() const override;

private:
  bool usable() const;
  bool value(double u, double v, double out[3]) const;

  const law* law_ = nullptr;
  const law* du_ = nullptr;
  const law* dv_ = nullptr;
  VELinterval u_;
  VELinterval v_;
  double fitol_ = 0.0;
  std::vector<const law*> others_;
};
