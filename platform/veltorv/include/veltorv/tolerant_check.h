#pragma once
// Checks of tolerant coedges against their edges and faces, and the repair of the tolerant edges
// of an entity.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY;
class TCOEDGE;

// The kinds of fault the tolerant-topology checks report.
enum tm_check_kind {
  // The coedge's range is not covered by its parameter curve's range.
  tedge_tcoedge_ranges = 1,
  // The image of the coedge's parameter curve lies farther from the edge's curve than the edge's
  // tolerance allows.
  tedge_tcoedge_bad_geom = 2,
  // The parameter curve leaves the surface's parameter range in a direction that is not periodic.
  tcoedge_bs2_outside_sf = 3
};

// One fault found by a check: its kind, the coedge, and the coedge parameter where it is worst.
// The caller deletes it.
class VELTORV_EXPORT tm_chk_info {
public:
  tm_chk_info(tm_check_kind kind, const TCOEDGE* coedge, double param) : kind_(kind), coedge_(coedge), param_(param) {}
  tm_check_kind type() const { return kind_; }
  const TCOEDGE* coedge() const { return coedge_; }
  double param() const { return param_; }

private:
  tm_check_kind kind_;
  const TCOEDGE* coedge_;
  double param_;
};

// The first fault of the coedge's parameter curve against its face's surface range
// (tcoedge_bs2_outside_sf), or null. Nothing is checked without a parameter curve or a face.
VELTORV_EXPORT tm_chk_info* tm_check_tcoedge_bs2_outside_sf(const TCOEDGE* coedge);
// The first fault between the coedge and its tolerant edge: tedge_tcoedge_ranges before
// tedge_tcoedge_bad_geom (the image strays more than the tolerance, at least VELresabs, from
// the edge's curve at 17 samples); null when there is none, for a coedge on a plain edge, or
// without parameter curve, face or curve.
VELTORV_EXPORT tm_chk_info* tm_check_tedge_tcoedge_bad_geom(const TCOEDGE* coedge);

// The kernel's own repair of the tolerant edges of an entity (a body, lump, shell, face or edge):
// each tolerant edge whose gap is below VELresfit gets that gap as its tolerance (so small
// disagreements are absorbed; larger ones are faults for the caller to mend), and its tolerant
// vertices are updated. Runs in an API block; NullInput, NotLive or WrongType for bad input.
VELTORV_EXPORT outcome stch_check_and_fix_tedges_in_entity(ENTITY* entity);
