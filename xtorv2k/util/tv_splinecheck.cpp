/*
 * Runs the kernel's check between two task events and reduces its answer to one bool. An error
 * code is held back until both lists are deleted and the end event is fired, so neither step is
 * skipped when the check fails.
 */
#include "util/tv_splinecheck.h"

#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "util/tv_kernelblock.h"
#include "veltorv/check_status.h"
#include "veltorv/d3_sf_check.h"
#include "veltorv/error_system.h"

bool xtorv2k::detail::surfaceCheckFindsSingularity(const surface& sf) {
  constexpr int kTaskLevel = 50;
  constexpr check_status kSingular = static_cast<check_status>(8);
  VELCStartTaskEvent::Fire("SplineSurfaceCheck", "SplineSurfaceCheck", kTaskLevel);
  check_status_list* asked = check_status_list::add_error(new check_status_list(check_self_intersects), kSingular);
  check_fix input, result;
  check_status_list* found = nullptr;
  const int error = inExceptionBlock([&] { found = d3_sf_check(sf, input, result, asked); });
  // Only the head of the list counts; a null list gives false.
  const bool singular = found != nullptr && found->status() == kSingular;
  check_status_list::delete_list(found);
  check_status_list::delete_list(asked);
  QIROEndTaskEvent::Fire(0, "SplineSurfaceCheck", "SplineSurfaceCheck", kTaskLevel, true);
  if (error != 0) sys_error(error);
  return singular;
}
