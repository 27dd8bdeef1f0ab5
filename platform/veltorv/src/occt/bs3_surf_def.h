#pragma once
// The data behind a bs3_surface handle: an OCCT B-spline surface (OCCT's non-periodic
// representation in both directions; the kernel's periodic forms are stored flags plus parameter
// wrapping), the stored forms, and a grid of samples for point projection made once on first use.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <Geom_BSplineSurface.hxx>

#include "veltorv/bs_form.h"

class bs3_surf_def {
public:
  struct Grid {
    std::vector<double> u;
    std::vector<double> v;
    std::vector<gp_Pnt> points;  // u-major: index i * v.size() + j
    double spacing = 0.0;        // the largest distance between neighbouring samples
  };

  bs3_surf_def(const Handle(Geom_BSplineSurface)& surface, bs_form formU, bs_form formV);
  bs3_surf_def(const bs3_surf_def& other);
  bs3_surf_def& operator=(const bs3_surf_def&) = delete;

  const Handle(Geom_BSplineSurface)& occ() const { return surface_; }
  void replace(const Handle(Geom_BSplineSurface)& surface);
  // Call after changing occ() in place.
  void touched();
  std::uint64_t id() const { return id_; }

  bs_form form_u() const { return formU_; }
  bs_form form_v() const { return formV_; }
  void set_form_u(bs_form form) { formU_ = form; }
  void set_form_v(bs_form form) { formV_ = form; }
  void bounds(double& u0, double& u1, double& v0, double& v1) const;
  // (u, v) wrapped into the range in each periodic direction. Every evaluation passes here; most
  // surfaces are periodic in neither direction and need no bounds.
  void wrap(double& u, double& v) const {
    if (formU_ == bs_periodic || formV_ == bs_periodic) wrapIntoRange(u, v);
  }

  std::shared_ptr<const Grid> grid() const;

private:
  void wrapIntoRange(double& u, double& v) const;
  Handle(Geom_BSplineSurface) surface_;
  bs_form formU_;
  bs_form formV_;
  std::uint64_t id_;
  mutable std::mutex gridMutex_;
  mutable std::shared_ptr<const Grid> grid_;
};
