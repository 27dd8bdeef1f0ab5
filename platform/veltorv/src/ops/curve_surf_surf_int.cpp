#include "veltorv/curve_surf_surf_int.h"

#include <cmath>
#include <memory>
#include <vector>

#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/surf_surf_int.h"
#include "veltorv/surface.h"

namespace {

constexpr double kOnCurve = VELresfit;

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

// The parameter of p on the curve when p lies on it (within kOnCurve), inside its range.
bool parameterOf(const curve& cu, const VELposition& p, double& t) {
  VELposition foot;
  double at = 0.0;
  if (!cu.closest_point(p, foot, nullptr, &at)) return false;
  if ((foot - p).len() > kOnCurve) return false;
  t = at;
  return true;
}

// The piece of cu from t0 to t1 running from start to end: cu itself turned round when needed,
// limited to the stretch. A closed curve goes the way round that passes the help position, or
// else leaves along the help direction.
curve* piece(const curve& cu, double t0, double t1, const curve_surf_surf_int_options* options) {
  std::unique_ptr<curve> made(cu.copy_curve());
  made->unlimit();
  const double period = made->param_period();
  if (period > 0.0) {
    // Forward: from t0 up to t1 (one period on when they coincide); backward the other way.
    double up = t1;
    while (up <= t0 + VELresnor) up += period;
    while (up > t0 + period + VELresnor) up -= period;
    double down = up - period;
    bool forward = true;
    if (options != nullptr && options->has_help_position()) {
      double h = 0.0;
      if (parameterOf(*made, options->help_position(), h)) {
        while (h < t0) h += period;
        while (h >= t0 + period) h -= period;
        forward = h <= up;
      }
    } else if (options != nullptr && options->has_help_direction()) {
      forward = made->eval_deriv(t0) % VELvector(options->help_direction()) >= 0.0;
    }
    if (forward) {
      made->limit(VELinterval(t0, up));
    } else {
      made->negate();
      made->limit(VELinterval(-t0, -down));
    }
    return made.release();
  }
  if (t1 >= t0) {
    made->limit(VELinterval(t0, t1));
  } else {
    made->negate();
    made->limit(VELinterval(-t0, -t1));
  }
  return made.release();
}

// A stretch of one piece, from t0 to t1 (downwards when t1 < t0).
struct Stretch {
  const curve* cu;
  double t0;
  double t1;
};

// The pieces from the one holding start to the one holding end, meeting end to end, going first
// towards the high (up) or the low end of the start piece; empty when they do not connect.
std::vector<Stretch> chain(const std::vector<const curve*>& pieces, int first, double t0, int last,
                           double t1, bool up) {
  std::vector<Stretch> run;
  std::vector<bool> used(pieces.size(), false);
  int at = first;
  double from = t0;
  bool rising = up;
  for (std::size_t step = 0; step <= pieces.size(); ++step) {
    used[static_cast<std::size_t>(at)] = true;
    const VELinterval range = pieces[static_cast<std::size_t>(at)]->param_range();
    if (at == last && (rising ? t1 >= from : t1 <= from) && !(at == first && step > 0)) {
      run.push_back({pieces[static_cast<std::size_t>(at)], from, t1});
      return run;
    }
    const double to = rising ? range.end_pt() : range.start_pt();
    run.push_back({pieces[static_cast<std::size_t>(at)], from, to});
    const VELposition exit = pieces[static_cast<std::size_t>(at)]->eval_position(to);
    int next = -1;
    for (std::size_t j = 0; j < pieces.size() && next < 0; ++j) {
      if (used[j] && !(static_cast<int>(j) == last && last == first)) continue;
      const VELinterval r = pieces[j]->param_range();
      if ((pieces[j]->eval_position(r.start_pt()) - exit).len() < kOnCurve) {
        next = static_cast<int>(j);
        from = r.start_pt();
        rising = true;
      } else if ((pieces[j]->eval_position(r.end_pt()) - exit).len() < kOnCurve) {
        next = static_cast<int>(j);
        from = r.end_pt();
        rising = false;
      }
    }
    if (next < 0) return {};
    at = next;
  }
  return {};
}

// One intcurve on both surfaces through the stretches, from the first to the last.
curve* joined(const std::vector<Stretch>& run, const surface& s1, const surface& s2,
              double fitol) {
  constexpr int kPerStretch = 32;
  std::vector<VELposition> points;
  for (const Stretch& st : run) {
    for (int i = points.empty() ? 0 : 1; i <= kPerStretch; ++i) {
      points.push_back(st.cu->eval_position(st.t0 + (st.t1 - st.t0) * i / kPerStretch));
    }
  }
  bs3_curve bs = bs3_curve_interp(static_cast<int>(points.size()), points.data(), VELvector(),
                                  VELvector(), fitol);
  if (bs == nullptr) return nullptr;
  return new intcurve(bs, fitol, &s1, &s2);
}

// How far the run passes from p (at its sample points).
double distanceTo(const std::vector<Stretch>& run, const VELposition& p) {
  double best = -1.0;
  for (const Stretch& st : run) {
    for (int i = 0; i <= 16; ++i) {
      const double d = (st.cu->eval_position(st.t0 + (st.t1 - st.t0) * i / 16.0) - p).len();
      if (best < 0.0 || d < best) best = d;
    }
  }
  return best;
}

// The intersection's pieces joined from start to end when no one piece holds both.
curve* joinedPieces(const std::vector<const curve*>& pieces, const surface& s1, const surface& s2,
                    const VELposition& start, const VELposition& end, double fitol,
                    const curve_surf_surf_int_options* options) {
  int first = -1, last = -1;
  double t0 = 0.0, t1 = 0.0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    double t = 0.0;
    if (first < 0 && parameterOf(*pieces[i], start, t)) {
      first = static_cast<int>(i);
      t0 = t;
    }
    if (last < 0 && parameterOf(*pieces[i], end, t)) {
      last = static_cast<int>(i);
      t1 = t;
    }
  }
  if (first < 0 || last < 0 || first == last) return nullptr;
  std::vector<Stretch> ways[2] = {chain(pieces, first, t0, last, t1, true),
                                  chain(pieces, first, t0, last, t1, false)};
  int pick = ways[0].empty() ? 1 : 0;
  if (!ways[0].empty() && !ways[1].empty() && options != nullptr) {
    if (options->has_help_position()) {
      pick = distanceTo(ways[1], options->help_position()) <
                     distanceTo(ways[0], options->help_position())
                 ? 1
                 : 0;
    } else if (options->has_help_direction()) {
      const Stretch& up = ways[0].front();
      const VELvector along = up.cu->eval_deriv(up.t0);
      pick = along % VELvector(options->help_direction()) >= 0.0 ? 0 : 1;
    }
  }
  if (ways[pick].empty()) return nullptr;
  return joined(ways[pick], s1, s2, fitol);
}

}  // namespace

curve_surf_surf_int_options::curve_surf_surf_int_options() = default;

void curve_surf_surf_int_options::set_help_position(const VELposition& p) {
  helpPosition_ = p;
  hasHelpPosition_ = true;
}

void curve_surf_surf_int_options::set_help_direction(const VELunit_vector& d) {
  helpDirection_ = d;
  hasHelpDirection_ = !d.is_zero();
}

void curve_surf_surf_int_options::set_box(const VELbox& box) {
  box_ = box;
  hasBox_ = true;
}

void curve_surf_surf_int_options::set_fit_tolerance(double tol) {
  fitTolerance_ = tol;
  hasFitTolerance_ = tol > 0.0;
}

void curve_surf_surf_int_options::set_chart(const IntersectionChart* chart) { chart_ = chart; }

outcome api_curve_surf_surf_int(const surface& s1, const surface& s2, const VELposition& start,
                                const VELposition& end, int& count, curve**& curves, double& tol,
                                const curve_surf_surf_int_options* options, const void*) {
  count = 0;
  curves = nullptr;
  std::vector<curve*> found;
  API_BEGIN
    const IntersectionChart* chart = options != nullptr ? options->chart() : nullptr;
    if (chart != nullptr && (chart->count < 0 || (chart->count > 0 && chart->points == nullptr))) {
      fail(veltorv::ApiError::BadArgument);
    }
    const double fitol = options != nullptr && options->has_fit_tolerance()
                             ? options->fit_tolerance()
                             : VELresfit;
    VELbox box = options != nullptr && options->has_box()
                     ? options->box()
                     : enlarge_box(VELbox(start, end), (end - start).len() + VELresfit);
    surf_surf_int* all = d3_sf_sf_int(s1, s2, box, fitol);
    std::vector<const curve*> pieces;
    for (surf_surf_int* at = all; at != nullptr; at = at->next) {
      if (at->cur == nullptr) continue;
      pieces.push_back(at->cur);
      double t0 = 0.0;
      double t1 = 0.0;
      if (!parameterOf(*at->cur, start, t0) || !parameterOf(*at->cur, end, t1)) continue;
      found.push_back(piece(*at->cur, t0, t1, options));
    }
    // The intersector may hand one curve out in pieces: they are joined where they meet.
    if (found.empty()) {
      curve* whole = joinedPieces(pieces, s1, s2, start, end, fitol, options);
      if (whole != nullptr) found.push_back(whole);
    }
    delete_surf_surf_ints(all);
    tol = fitol;
  API_END
  if (!result.ok()) {
    for (curve* c : found) delete c;
    return result;
  }
  if (!found.empty()) {
    curves = new curve*[found.size()];
    for (std::size_t i = 0; i < found.size(); ++i) curves[i] = found[i];
    count = static_cast<int>(found.size());
  }
  return result;
}
