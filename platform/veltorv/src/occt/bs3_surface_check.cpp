/*
 * Checks the control net of a B-spline surface for too few points, coincident neighbours and bad
 * closure, and returns the findings as a list. The caller's filter decides which tests run. The
 * tests read poles through net_pole, which lets one loop serve both directions. A null result
 * means either no findings or a null surface.
 */
#include "veltorv/bs3_surface_check.h"

#include <algorithm>
#include <vector>

#include <Geom_BSplineSurface.hxx>

#include "occt/bs3_surf_def.h"
#include "occt/bs3_surface_net.h"
#include "veltorv/VELtolerance.h"

using veltorv::detail::coincident_net_neighbours;
using veltorv::detail::net_pole;

namespace {

// Largest gap, as a share of the smaller end step of the net, that still counts as a closure just
// missed.
constexpr double kNearClosure = 1e-2;

bool wanted(const check_status_list* list, check_status status) {
  return list == nullptr || check_status_list::contains(list, status);
}

bool badClosure(const Handle(Geom_BSplineSurface)& s, bool inU, bs_form form) {
  const int lines = inU ? s->NbUPoles() : s->NbVPoles();
  const int count = inU ? s->NbVPoles() : s->NbUPoles();
  double widest = 0.0;
  double firstStep = 0.0;
  double lastStep = 0.0;
  for (int k = 0; k < count; ++k) {
    widest = std::max(widest, net_pole(s, 0, k, inU).Distance(net_pole(s, lines - 1, k, inU)));
    // With only two lines the step would be the gap itself, so there is nothing to measure it
    // against.
    if (lines >= 3) {
      firstStep = std::max(firstStep, net_pole(s, 0, k, inU).Distance(net_pole(s, 1, k, inU)));
      lastStep = std::max(lastStep, net_pole(s, lines - 1, k, inU).Distance(net_pole(s, lines - 2, k, inU)));
    }
  }
  // A closed or periodic form is bad once the ends part. An open one is bad only when they almost
  // meet: with end steps 1.0 and 0.5 the limit is 0.005, so a gap of 0.004 is reported and 0.01 is
  // not.
  if (form != bs_open) return widest > VELresabs;
  return lines >= 3 && widest > VELresabs && widest <= kNearClosure * std::min(firstStep, lastStep);
}

}  // namespace

int veltorv::detail::coincident_net_neighbours(const Handle(Geom_BSplineSurface)& s, bool inU, double tol) {
  const int lines = inU ? s->NbUPoles() : s->NbVPoles();
  const int count = inU ? s->NbVPoles() : s->NbUPoles();
  int pairs = 0;
  for (int line = 0; line < lines; ++line) {
    // A line shrunk to one point is a pole of the surface, not a set of duplicates, so it is
    // skipped.
    bool collapses = true;
    for (int k = 1; k < count && collapses; ++k) {
      collapses = net_pole(s, line, k, inU).Distance(net_pole(s, line, 0, inU)) <= VELresabs;
    }
    if (collapses) continue;
    for (int k = 0; k + 1 < count; ++k) {
      if (net_pole(s, line, k, inU).Distance(net_pole(s, line, k + 1, inU)) < tol) ++pairs;
    }
  }
  return pairs;
}

check_status_list* bs3_surface_check(bs3_surface bs, const surface*, const check_fix&, check_fix&,
                                     const check_status_list* list) {
  if (bs == nullptr) return nullptr;
  const Handle(Geom_BSplineSurface)& s = bs->occ();
  std::vector<check_status> found;
  if (wanted(list, check_too_few_ctrlpts) &&
      (s->NbUPoles() < s->UDegree() + 1 || s->NbVPoles() < s->VDegree() + 1)) {
    found.push_back(check_too_few_ctrlpts);
  }
  if (wanted(list, check_coincident_ctrlpts) &&
      (coincident_net_neighbours(s, true, VELresabs) > 0 || coincident_net_neighbours(s, false, VELresabs) > 0)) {
    found.push_back(check_coincident_ctrlpts);
  }
  if (wanted(list, check_bad_closure) &&
      (badClosure(s, true, bs->form_u()) || badClosure(s, false, bs->form_v()))) {
    found.push_back(check_bad_closure);
  }
  check_status_list* head = nullptr;
  // add_error returns the head to carry on with, so it has to be stored each time.
  for (check_status status : found) head = check_status_list::add_error(head, status);
  return head;
}
