/*
 * Holds the state behind a surface handle: the OCCT surface, a form for each direction, an id and
 * a grid of sample points built on first demand. An edit has to end in touched(), which renews the
 * id and drops the grid under the same mutex that grid() takes. The grid samples every knot span
 * in u and v and records the widest gap between neighbours. Readers share ownership of it, so it
 * outlives a later edit for as long as they hold it.
 */
#include "occt/bs3_surf_def.h"

#include <algorithm>

#include "occt/occt_convert.h"

using veltorv::detail::nextGeometryId;
using veltorv::detail::wrapPeriodic;

namespace {
// Samples per knot span, so that every span is seen even when its neighbours are long.
std::vector<double> sampleParams(const TColStd_Array1OfReal& knots, int degree, int cap) {
  const int spans = knots.Length() - 1;
  int perSpan = std::max(3, degree + 1);
  // The cap thins the samples but leaves at least one per span. At degree 3, 10 spans take 4 each
  // and give 41 with the end point; 50 spans would need 200, so with a cap of 120 they get 2 each,
  // 101 in all.
  if (spans * perSpan > cap) perSpan = std::max(1, cap / spans);
  std::vector<double> params;
  for (int k = knots.Lower(); k < knots.Upper(); ++k) {
    const double a = knots(k);
    const double b = knots(k + 1);
    for (int s = 0; s < perSpan; ++s) params.push_back(a + (b - a) * s / perSpan);
  }
  params.push_back(knots(knots.Upper()));
  return params;
}
}  // namespace

bs3_surf_def::bs3_surf_def(const Handle(Geom_BSplineSurface)& surface, bs_form formU, bs_form formV)
    : surface_(surface), formU_(formU), formV_(formV), id_(nextGeometryId()) {}

bs3_surf_def::bs3_surf_def(const bs3_surf_def& other)
    : surface_(Handle(Geom_BSplineSurface)::DownCast(other.surface_->Copy())),
      formU_(other.formU_),
      formV_(other.formV_),
      id_(nextGeometryId()) {}

void bs3_surf_def::replace(const Handle(Geom_BSplineSurface)& surface) {
  surface_ = surface;
  touched();
}

void bs3_surf_def::touched() {
  id_ = nextGeometryId();
  std::lock_guard<std::mutex> lock(gridMutex_);
  grid_.reset();
}

void bs3_surf_def::bounds(double& u0, double& u1, double& v0, double& v1) const {
  surface_->Bounds(u0, u1, v0, v1);
}

void bs3_surf_def::wrapIntoRange(double& u, double& v) const {
  double u0, u1, v0, v1;
  bounds(u0, u1, v0, v1);
  // Each direction is folded by its own form, so a surface periodic in u alone keeps v as given,
  // even outside the range.
  if (formU_ == bs_periodic && (u < u0 || u > u1)) u = wrapPeriodic(u, u0, u1 - u0);
  if (formV_ == bs_periodic && (v < v0 || v > v1)) v = wrapPeriodic(v, v0, v1 - v0);
}

std::shared_ptr<const bs3_surf_def::Grid> bs3_surf_def::grid() const {
  // The lock is held while the grid is built, so threads that ask together wait for one grid and
  // do not each build their own.
  std::lock_guard<std::mutex> lock(gridMutex_);
  if (grid_) return grid_;
  auto grid = std::make_shared<Grid>();
  grid->u = sampleParams(surface_->UKnots(), surface_->UDegree(), 120);
  grid->v = sampleParams(surface_->VKnots(), surface_->VDegree(), 120);
  grid->points.reserve(grid->u.size() * grid->v.size());
  // v runs fastest, so the point at u index i and v index j sits at i * nv + j. The spacing loop
  // below relies on this order.
  for (double u : grid->u)
    for (double v : grid->v) grid->points.push_back(surface_->Value(u, v));
  const std::size_t nu = grid->u.size();
  const std::size_t nv = grid->v.size();
  for (std::size_t i = 0; i < nu; ++i)
    for (std::size_t j = 0; j < nv; ++j) {
      const gp_Pnt& p = grid->points[i * nv + j];
      // Each point looks only at its next neighbour in u and in v, which visits every grid edge
      // once. The guards keep the last row and column from reading past the end.
      if (i + 1 < nu) grid->spacing = std::max(grid->spacing, p.Distance(grid->points[(i + 1) * nv + j]));
      if (j + 1 < nv) grid->spacing = std::max(grid->spacing, p.Distance(grid->points[i * nv + j + 1]));
    }
  grid_ = grid;
  return grid_;
}
