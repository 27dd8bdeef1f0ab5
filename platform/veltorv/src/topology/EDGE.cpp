/*
 * Joins two vertices along a curve, in the curve's direction or against it. The parameter range is
 * either stored or derived on demand from the vertex positions; in both cases param_range gives it
 * in the edge's own direction and curve_range in the curve's, which is the one to use when
 * evaluating the curve. The curve may be shared and is counted by use, so constructor,
 * set_geometry and fix_pointers each take a use. An edge knows only one coedge; the others are
 * reached through the coedges' partner ring.
 */
#include "veltorv/EDGE.h"

#include <cmath>

#include "topology_detail.h"
#include "topology_lose.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/VERTEX.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(EDGE, "edge", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(EDGE, ENTITY, 1)
TORV_DEFINE_IS(EDGE, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(EDGE, "edge")

using veltorv::detail::copy_ref;
using veltorv::detail::fix_ref;
using veltorv::detail::restored_ref;

namespace {

// Start above end marks a range that contains nothing; derived_range returns it whenever no range
// can be told.
const VELinterval kEmptyRange(1.0, 0.0);

}  // namespace

EDGE::EDGE() = default;

// Besides storing the pointers this takes a use of the curve and registers the edge with its
// vertices; a closed edge calls add_edge twice on its one vertex. Without a range the edge derives
// one when asked.
EDGE::EDGE(VERTEX* start, VERTEX* end, CURVE* curve, REVBIT sense, int convexity, const VELinterval* range)
    : start_(start), end_(end), geometry_(curve), sense_(sense), convexity_(convexity) {
  if (range != nullptr) range_ = *range;
  if (geometry_ != nullptr) geometry_->add();
  if (start_ != nullptr) start_->add_edge(this);
  if (end_ != nullptr) end_->add_edge(this);
}

VELposition EDGE::start_pos() const { return start_ != nullptr ? start_->position() : VELposition(); }

VELposition EDGE::end_pos() const { return end_ != nullptr ? end_->position() : VELposition(); }

VELinterval EDGE::param_range() const { return has_stored_range() ? range_ : derived_range(); }

// Projects the two vertex positions onto the curve and puts the parameters in rising order along
// it. Nothing is cached, so a moved vertex or a changed curve shows in the next call. A missing
// curve, vertex or point gives the empty range.
VELinterval EDGE::derived_range() const {
  if (geometry_ == nullptr || start_ == nullptr || end_ == nullptr || start_->geometry() == nullptr ||
      end_->geometry() == nullptr) {
    return kEmptyRange;
  }
  const curve& c = geometry_->equation();
  // Along the curve the edge runs from `from` to `to`: start to end for a forward edge, end to
  // start for a reversed one.
  const VELposition from = sense_ == FORWARD ? start_pos() : end_pos();
  const VELposition to = sense_ == FORWARD ? end_pos() : start_pos();
  double low = c.param(from);
  double high = c.param(to, &low);
  // Tested before the period arithmetic, which would only carry an infinite or undefined parameter
  // further.
  if (!std::isfinite(low) || !std::isfinite(high)) return kEmptyRange;
  if (c.periodic()) {
    const double period = c.param_period();
    // The edge covers at most one period, going forwards along the curve; a closed edge a whole
    // one. The turns are counted rather than stepped, so that a parameter far from the curve's
    // origin cannot keep a loop from ending.
    if (!(period > 0.0) || !std::isfinite(period)) return kEmptyRange;
    // With period 10, low 8 and high 3 give floor(5/10) + 1 = 1 turn, so high becomes 13. When
    // both are 8 the result is 18, the whole period of a closed edge.
    if (high <= low + VELresnor) high += period * (std::floor((low + VELresnor - high) / period) + 1.0);
    // The opposite case: with period 10, low 0 and high 25 give ceil(15/10) = 2 turns back, so
    // high becomes 5.
    if (high > low + period + VELresnor) high -= period * std::ceil((high - low - period - VELresnor) / period);
    // Far from the curve's origin a period is lost in rounding: no range can be told there.
    if (!(high > low + VELresnor && high <= low + period + VELresnor)) return kEmptyRange;
  } else if (closed() && c.closed()) {
    // On a closed curve without a period, start and end are one point and may well give one
    // parameter, so the curve's full range is used when it is finite.
    const VELinterval whole = c.param_range();
    if (whole.finite()) {
      low = whole.start_pt();
      high = whole.end_pt();
    }
  }
  VELinterval range(low, high);
  return sense_ == FORWARD ? range : -range;
}

// Negating a second time undoes what param_range did for a reversed edge: one that covers 2 to 5
// on the curve has the param_range -5 to -2, and gets 2 to 5 back here.
VELinterval EDGE::curve_range() const {
  const VELinterval range = param_range();
  return sense_ == FORWARD ? range : -range;
}

// Halfway in parameter, which need not be halfway in length. Without a curve it is the mean of the
// end positions, and on an unbounded range the start position.
VELposition EDGE::mid_pos(bool) const {
  if (geometry_ == nullptr) {
    const VELposition a = start_pos();
    const VELposition b = end_pos();
    return VELposition((a.x() + b.x()) / 2.0, (a.y() + b.y()) / 2.0, (a.z() + b.z()) / 2.0);
  }
  const VELinterval range = curve_range();
  if (!range.finite()) return start_pos();
  return geometry_->equation().eval_position(range.mid_pt());
}

// An edge without a curve, or with an unbounded or empty range, has length 0. fabs keeps the
// result from being negative whatever sign the curve's length carries.
double EDGE::length(bool approx) const {
  if (geometry_ == nullptr) return 0.0;
  const VELinterval range = curve_range();
  if (!range.finite() || range.empty()) return 0.0;
  return std::fabs(geometry_->equation().length(range.start_pt(), range.end_pt(), approx));
}

double EDGE::get_tolerance() const { return 0.0; }

// Only the edge's pointer changes; the vertices' own records of their edges, filled by add_edge in
// the constructor, are left to the caller. set_end works the same way.
void EDGE::set_start(VERTEX* vertex, bool) {
  backup();
  start_ = vertex;
}

void EDGE::set_end(VERTEX* vertex, bool) {
  backup();
  end_ = vertex;
}

void EDGE::set_coedge(COEDGE* coedge, bool) {
  backup();
  coedge_ = coedge;
}

// Like the constructor this takes a use of the new curve, and it then releases the old one. A
// stored range is kept as it is, so it may need setting again to suit the new curve.
void EDGE::set_geometry(CURVE* curve, bool) {
  if (curve == geometry_) return;
  backup();
  CURVE* old = geometry_;
  geometry_ = curve;
  if (curve != nullptr) curve->add();
  if (old != nullptr) old->remove();
}

void EDGE::set_sense(REVBIT sense, bool) {
  backup();
  sense_ = sense;
}

// Null replaces the range with a default-constructed interval; otherwise the caller's interval is
// copied, so it need not outlive the call.
void EDGE::set_param_range(const VELinterval* range) {
  backup();
  range_ = range != nullptr ? *range : VELinterval();
}

void EDGE::set_convexity(int convexity) {
  backup();
  convexity_ = convexity;
}

ENTITY* EDGE::owner() const { return coedge_; }

ENTITY* EDGE::make_copy() const {
  EDGE* copy = new EDGE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void EDGE::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("start", start_, file);
  debug_new_pointer("end", end_, file);
  debug_new_pointer("coedge", coedge_, file);
  debug_new_pointer("geometry", geometry_, file);
  torv_fprintf(file, "\tsense %s\n", sense_ == FORWARD ? "forward" : "reversed");
  if (has_stored_range()) torv_fprintf(file, "\trange %.17g %.17g\n", range_.start_pt(), range_.end_pt());
}

void EDGE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void EDGE::save_common(ENTITY_LIST& list) const {
  write_id_level("edge", 1);
  ENTITY::save_common(list);
  write_ptr(start_);
  write_ptr(end_);
  write_ptr(coedge_);
  write_ptr(geometry_);
  write_int(sense_);
  write_int(convexity_);
  write_int(range_.type());
  write_real(range_.start_pt());
  write_real(range_.end_pt());
}

void EDGE::restore_common() {
  ENTITY::restore_common();
  start_ = restored_ref<VERTEX>();
  end_ = restored_ref<VERTEX>();
  coedge_ = restored_ref<COEDGE>();
  geometry_ = restored_ref<CURVE>();
  // All five numbers are read in the order save_common wrote them, and only then checked. Sense
  // and interval type must be known values before they are cast to their enums; convexity is taken
  // as it comes.
  const int sense = read_int();
  convexity_ = read_int();
  const int kind = read_int();
  const double low = read_real();
  const double high = read_real();
  if ((sense != FORWARD && sense != REVERSED) || kind < interval_unknown || kind > interval_infinite) {
    sys_error(veltorv::error_number(veltorv::SaveError::BadRecord));
  }
  sense_ = static_cast<REVBIT>(sense);
  range_ = VELinterval(static_cast<interval_type>(kind), low, high);
}

void EDGE::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  list.add(start_);
  list.add(end_);
  list.add(coedge_);
  list.add(geometry_);
}

ENTITY* EDGE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  EDGE* copy = new EDGE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

// The curve's use is not counted here: the reference still has to be resolved, and fix_pointers
// adds the use afterwards.
void EDGE::copy_common(ENTITY_LIST& list, const EDGE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  start_ = copy_ref<VERTEX>(list, from->start_);
  end_ = copy_ref<VERTEX>(list, from->end_);
  coedge_ = copy_ref<COEDGE>(list, from->coedge_);
  geometry_ = copy_ref<CURVE>(list, from->geometry_);
  sense_ = from->sense_;
  convexity_ = from->convexity_;
  range_ = from->range_;
}

void EDGE::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_pointers(array, reason);
  start_ = fix_ref(array, start_, is_VERTEX);
  end_ = fix_ref(array, end_, is_VERTEX);
  coedge_ = fix_ref(array, coedge_, is_COEDGE);
  geometry_ = fix_ref(array, geometry_, is_CURVE);
  if (geometry_ != nullptr && veltorv::detail::takes_uses(reason)) geometry_->add();
}

void EDGE::lose() { veltorv::detail::lose_topology(this); }

// Moves the curve and tells the attributes; the vertices are not moved here. The same done list
// goes on to the curve, so two edges on one curve move it once.
bool EDGE::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern, bool negate) {
  if (done.lookup(this) >= 0) return true;
  done.add(this);
  if (geometry_ != nullptr) geometry_->apply_transform(transform, done, reset_pattern, negate);
  trans_attrib(this, transform, &done);
  return true;
}
