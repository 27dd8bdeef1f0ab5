// The body tag's tolerant-topology repair and the edge and parameter-curve routines it rests on.
#include "tplgy/tv_bodytagTolerant.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROHashList.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_tedge.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/d3_sf_check.h"
#include "veltorv/error_system.h"
#include "veltorv/extend_surface.h"
#include "veltorv/intcurve.h"
#include "veltorv/off_spl_sur.h"
#include "veltorv/option_header.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/sg_split_edge.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/entity_registry.h"
#include "veltorv/tolerant_check.h"

using xtorv2k::detail::asEntity;

namespace {

// Goes with the start and end events of both repair tasks and of the surface check, so a changed
// value has to suit them all.
constexpr int kTaskLevel = 50;
// A split whose neighbourhood holds this many edges or more is taken back when tolerant vertices
// overlap there.
constexpr int kMostEdgesAroundASplit = 7;
// Value of the option "check_level" while FixTTIErrors runs, covering both the kernel's own repair
// and the coedge passes after it; the previous value is put back at the end.
constexpr int kCheckLevelDuringFix = 30;

// Null as soon as the coedge, its loop or the loop's face is missing, so callers need only one
// test.
const FACE* loopFace(const COEDGE* coedge) {
  const LOOP* loop = coedge != nullptr ? coedge->loop() : nullptr;
  return loop != nullptr ? loop->face() : nullptr;
}

// A plain or missing vertex counts as tolerance 0, which lets sums and maxima mix plain and
// tolerant vertices.
double vertexTolerance(const VERTEX* v) { return v != nullptr && is_TVERTEX(v) ? v->get_tolerance() : 0.0; }

// Whether the edge is swallowed by the tolerances of its end vertices.
bool edgeDomainFromVertices(const EDGE* edge) {
  if (edge == nullptr || edge->geometry() == nullptr) return false;
  const VERTEX* a = edge->start();
  const VERTEX* b = edge->end();
  if (a == nullptr || b == nullptr || a == b) return false;
  if (!is_TVERTEX(a) && !is_TVERTEX(b)) return false;
  const double ta = vertexTolerance(a), tb = vertexTolerance(b);
  // The larger tolerance decides, and never less than VELresabs.
  const double t = std::max({ta, tb, VELresabs});
  const double chord = (edge->end_pos() - edge->start_pos()).len();
  const bool straight = edge->geometry()->equation().type() == straight_type_number;
  const VELinterval r = edge->curve_range();
  // The arc length is measured only for a bounded, non-straight curve; otherwise the chord between
  // the end positions stands in for it.
  const double length = straight || !r.finite() ? chord : std::fabs(edge->geometry()->equation().length(r.start_pt(), r.end_pt()));
  if (ta > 1.0 && tb > 1.0) return t > length;
  // A curved edge must be shorter than the tolerance along its arc as well as across its chord, or
  // a nearly closed loop of real length would count as swallowed. With tolerances 0.05 and 0.02, t
  // is 0.05: chord 0.03 and length 0.04 give true, chord 0.03 and length 0.08 give false.
  if (t <= 0.1 && t > chord) return straight || t > length;
  return false;
}

// Extends the face's spline surface so that its range holds box; the face takes the extended
// copy when the extension reached the box.
void extendFaceSplineTo(FACE* face, const VELpar_box& box) {
  if (face == nullptr || face->geometry() == nullptr || face->geometry()->equation().type() != spline_type_number) return;
  const surface& old = face->geometry()->equation();
  const VELpar_box range = old.param_range();
  // A surface that already holds the box in both directions stays untouched, so callers may ask
  // for an extension without testing first.
  if (range.u_range() >> box.u_range() && range.v_range() >> box.v_range()) return;
  // The extension works on a copy, so the face keeps its old surface when the grown range still
  // misses the box in u or v. The copy belongs to this function and is deleted on either path.
  surface* copy = old.copy_surf();
  const VELpar_box grown = extend_surface(*copy, box, 1);
  if (grown.u_range() >> box.u_range() && grown.v_range() >> box.v_range()) face->set_geometry(make_surface(*copy), true);
  delete copy;
}

// Extends the face's spline surface to the box of its coedges' parameter curves.
void extendSplineSurf(FACE* face) {
  if (face == nullptr) return;
  VELpar_box box;
  bool any = false;
  for (LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
    std::vector<COEDGE*> ring;
    // The loop's coedges are gathered first and their boxes taken afterwards; a loop without a
    // start adds nothing.
    xtorv2k::detail::walkChain(loop->start(), [](COEDGE* c) { return c->next(); }, [&](COEDGE* c) {
      ring.push_back(c);
      return true;
    });
    for (COEDGE* c : ring) {
      // Coedges without a usable parameter curve, or with an unbounded range, are passed over
      // because they have no finite box to add.
      if (c->geometry() == nullptr || c->geometry()->equation().empty()) continue;
      const VELinterval r = c->param_range();
      if (!r.finite()) continue;
      const VELpar_box b = c->geometry()->equation().bound(r);
      // The first box replaces the default one instead of being united with it, so the result
      // depends on the parameter curves alone.
      if (any) box |= b;
      else box = b;
      any = true;
    }
  }
  if (any) extendFaceSplineTo(face, box);
}

// Extends the face's spline surface where the coedge's parameter curve at t leaves it.
void extendSplineSurf(FACE* face, COEDGE* coedge, double t) {
  if (face == nullptr || coedge == nullptr || coedge->geometry() == nullptr || face->geometry() == nullptr) return;
  // Starts from the surface's present range and adds the single point at t. If the point already
  // lies inside, the box equals the range and extendFaceSplineTo returns without a change.
  VELpar_box box = face->geometry()->equation().param_range();
  box |= coedge->geometry()->equation().eval_position(t);
  extendFaceSplineTo(face, box);
}

// What restore needs to put an option back. A null option means that no option of that name was
// found, and restore then does nothing.
struct SavedOption {
  option_header* option = nullptr;
  int value = 0;
};

// With toggle the option is inverted and the value argument is ignored: an option that is on
// becomes 0, one that is off becomes 1. Without toggle it takes value. The old count is read
// before the change, so each call needs its own SavedOption and a matching restore.
SavedOption saveAndSet(const char* name, bool toggle, int value) {
  SavedOption saved;
  saved.option = find_option(name);
  if (saved.option == nullptr) return saved;
  saved.value = saved.option->count();
  saved.option->set(toggle ? (saved.option->on() ? 0 : 1) : value);
  return saved;
}

void restore(const SavedOption& saved) {
  if (saved.option != nullptr) saved.option->set(saved.value);
}

// A null report means no fault. Reports of other types also answer false, so they lead neither to
// a new parameter curve nor, on the second check, to a split.
bool isRangeOrGeometryFault(const tm_chk_info* report) {
  return report != nullptr && (report->type() == tedge_tcoedge_ranges || report->type() == tedge_tcoedge_bad_geom);
}

// The coedges from `from` through next up to and including `to` (or until the chain ends or
// comes round), and the same going back through previous.
std::vector<COEDGE*> chainBetween(COEDGE* from, COEDGE* to, bool forwards) {
  std::vector<COEDGE*> out;
  // The visitor stores the coedge before comparing it with `to`, which is why `to` is included.
  // When both arguments are the same coedge the run holds just that one.
  xtorv2k::detail::walkChain(from, [forwards](COEDGE* c) { return forwards ? c->next() : c->previous(); },
                             [&](COEDGE* c) {
                               out.push_back(c);
                               return c != to;
                             });
  return out;
}

// Compares each pair of different vertices, of which at least one must be tolerant. They overlap
// when the sum of their tolerances exceeds their distance; vertices that just touch do not.
// Squares avoid the root: tolerances 0.03 and 0.02 at distance 0.04 give 0.0025 > 0.0016, an
// overlap.
bool tolerantVerticesOverlap(const std::vector<VERTEX*>& vertices) {
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    for (std::size_t j = i + 1; j < vertices.size(); ++j) {
      const VERTEX* a = vertices[i];
      const VERTEX* b = vertices[j];
      if (a == b || a->geometry() == nullptr || b->geometry() == nullptr) continue;
      if (!is_TVERTEX(a) && !is_TVERTEX(b)) continue;
      const double reach = vertexTolerance(a) + vertexTolerance(b);
      const VELvector d = a->position() - b->position();
      if (reach * reach > d % d) return true;
    }
  }
  return false;
}

void addUnique(std::vector<VERTEX*>& out, VERTEX* v) {
  if (v != nullptr && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
}

// The last resort for a tolerant coedge still bad after a new parameter curve, in a block of its
// own: its saved parameter curve comes back and its edge is split at its curve's
// discontinuities; a split among overlapping tolerant vertices and many edges is taken back by
// failing the block. True when the flag is to be set.
bool restoreAndSplit(TCOEDGE* coedge, const pcurve& saved) {
  // Declared outside the block so that it outlives a failure in it. It is set before the overlap
  // test, so the answer stays true even when the split is then taken back.
  bool flag = false;
  API_LOGGING_BEGIN
    check_outcome(sg_rm_pcurves_from_entity(coedge));
    // The copy saved before the regeneration replaces whatever curve the coedge has now, once that
    // one has been removed.
    coedge->set_geometry(new PCURVE(saved));
    // The neighbours are read before the split, because afterwards next or previous of the coedge
    // may be a new piece. Between these two old neighbours lie all the pieces.
    COEDGE* following = coedge->next();
    COEDGE* preceding = coedge->previous();
    EDGE* edge = coedge->edge();
    // An edge swallowed by its end vertices is only flagged; splitting it would make still shorter
    // pieces.
    if (edgeDomainFromVertices(edge)) {
      flag = true;
    } else if (splitEdgeAtCurveDiscontinuities(coedge, nullptr)) {
      flag = true;
      std::vector<VERTEX*> vertices;
      // New pieces can lie on either side of the coedge, depending on its direction, so vertices
      // are gathered both forwards to the old next coedge and back to the old previous one.
      for (COEDGE* c : chainBetween(coedge, following, true)) {
        addUnique(vertices, c->start());
        addUnique(vertices, c->end());
      }
      for (COEDGE* c : chainBetween(coedge, preceding, false)) {
        addUnique(vertices, c->start());
        addUnique(vertices, c->end());
      }
      if (tolerantVerticesOverlap(vertices)) {
        std::vector<EDGE*> edges;
        for (const std::vector<COEDGE*>& run : {chainBetween(preceding, following, true), chainBetween(coedge, preceding, false)}) {
          for (COEDGE* c : run) {
            if (c->edge() != nullptr && std::find(edges.begin(), edges.end(), c->edge()) == edges.end()) {
              edges.push_back(c->edge());
            }
          }
        }
        const bool anyShort = std::any_of(edges.begin(), edges.end(), [](EDGE* e) { return edgeDomainFromVertices(e); });
        // The kernel API module's code 1 ends the block as failed: the split is taken back.
        if (!anyShort && static_cast<int>(edges.size()) >= kMostEdgesAroundASplit) {
          sys_error(veltorv::error_number(static_cast<veltorv::ApiError>(1)));
        }
      }
    }
  API_LOGGING_END
  return flag;
}

// Second pass of the repair on one tolerant coedge; true when the flag is to be set.
bool repairTolerantCoedge(FACE* face, TCOEDGE* coedge) {
  // The caller has made sure that the coedge has a parameter curve, which is read below without a
  // test. An error inside the block ends the repair of this coedge only, and flag keeps the value
  // it had.
  bool flag = false;
  API_BEGIN
    if (Tv_OptionDoc::ExtendIfPCrvOutsideSrf != nullptr &&
        QIROOptionUtils::GetBoolValue(Tv_OptionDoc::ExtendIfPCrvOutsideSrf)) {
      tm_chk_info* outside = tm_check_tcoedge_bs2_outside_sf(coedge);
      // The report's parameter tells where the parameter curve leaves the surface, so the surface
      // is grown to that point before the geometry is checked.
      if (outside != nullptr && outside->type() == tcoedge_bs2_outside_sf) extendSplineSurf(face, coedge, outside->param());
      delete outside;
    }
    tm_chk_info* report = tm_check_tedge_tcoedge_bad_geom(coedge);
    if (report != nullptr) {
      // Taken as a value, because regeneratePCurve removes the coedge's parameter curve and
      // restoreAndSplit may need the old one.
      const pcurve saved = coedge->geometry()->equation();
      // Grows the surface to all the face's parameter curves, including the suspect one, and so
      // must come before that curve is removed.
      extendSplineSurf(face);
      if (isRangeOrGeometryFault(report)) regeneratePCurve(coedge, true);
      delete report;
      tm_chk_info* again = tm_check_tedge_tcoedge_bad_geom(coedge);
      // A second report decides by its type. If the kernel finds nothing more, a neighbouring
      // vertex inside an end vertex's tolerance still counts as bad and leads to the split.
      const bool stillBad = again != nullptr ? isRangeOrGeometryFault(again) : hasNeighbourWithinVertexTolerance(coedge);
      delete again;
      if (stillBad) flag = restoreAndSplit(coedge, saved);
    }
  API_END
  return flag;
}

}  // namespace

// Goes through the edges at each tolerant end vertex and measures the distance to their other
// vertex. With tolerance 0.02, a vertex 0.015 away gives true and one exactly 0.02 away does not.
// Plain end vertices are skipped.
bool hasNeighbourWithinVertexTolerance(COEDGE* coedge) {
  if (coedge == nullptr || coedge->edge() == nullptr) return false;
  const EDGE* edge = coedge->edge();
  const VERTEX* ends[2] = {edge->start(), edge->end()};
  for (int k = 0; k < 2; ++k) {
    const VERTEX* v = ends[k];
    if (v == nullptr || !is_TVERTEX(v)) continue;
    const double t = v->get_tolerance();
    for (int i = 0;; ++i) {
      const EDGE* other = v->edge(i);
      if (other == nullptr) {
        // A missing edge ends the test at the end vertex; at the start it ends the list.
        if (k == 1 && i == 0) return false;
        break;
      }
      // On a closed edge both ends are v, so far is v itself and the distance is 0.
      const VERTEX* far = other->start() != v ? other->start() : other->end();
      // A missing vertex or point is treated differently by end: at the start vertex only this
      // edge is skipped, at the end vertex the whole test answers false.
      if (far == nullptr || far->geometry() == nullptr || v->geometry() == nullptr) {
        if (k == 1) return false;
        continue;
      }
      if (t > (far->position() - v->position()).len()) return true;
    }
  }
  return false;
}

// Samples the edge's curve at four parameters, maps the matching parameter-curve points onto the
// surface, and compares direction first and then position. The first sample that disagrees
// decides; samples the parameter curve does not cover are left out.
bool pcurveDisagreesWithEdge(COEDGE* coedge, FACE* face) {
  if (coedge == nullptr || face == nullptr) return false;
  const EDGE* edge = coedge->edge();
  if (edge == nullptr) return false;
  double start = edge->start_param();
  double end = edge->end_param();
  // Turns the edge's range into curve parameters, which have the opposite sign on a reversed edge:
  // the edge range 2 to 5 becomes -5 to -2.
  if (edge->sense() == REVERSED) {
    const double s = -end;
    end = -start;
    start = s;
  }
  const double length = end - start;
  double samples[4] = {start, start + length / 3.0, start + 2.0 * length / 3.0, end};
  if (coedge->geometry() == nullptr) return false;
  const pcurve& pc = coedge->geometry()->equation();
  // This test precedes the one for missing curve or surface, so an empty parameter curve is a
  // disagreement even without them.
  if (pc.empty()) return true;
  if (edge->geometry() == nullptr || face->geometry() == nullptr) return false;
  const curve& cu = edge->geometry()->equation();
  const surface& sf = face->geometry()->equation();
  // The parameter curve follows the coedge and the samples follow the curve. Their signs differ
  // when exactly one of edge and coedge is reversed; two reversals cancel out.
  const bool oppose = (edge->sense() == REVERSED) != (coedge->sense() == REVERSED);
  for (int i = 0; i < 4; ++i) {
    double t = samples[i];
    const VELpar_pos first = pc.eval_position(oppose ? -t : t);
    VELposition q;
    VELvector d;
    cu.evaluate(t, q, &d, 1);
    // At a surface singularity or where the curve's derivative vanishes there is no usable
    // direction. The outer samples then move inwards by one percent of the range, so for 0 to 100
    // they become 1 and 99; the two inner samples stay where they are.
    if (sf.singular_u(first.u) || sf.singular_v(first.v) || d.len() <= Gk_Def::FuzzReal) {
      samples[0] = start + 0.01 * length;
      samples[3] = start + 0.99 * length;
      t = samples[i];
      cu.evaluate(t, q, &d, 1);
    }
    // Brings the curve's derivative into the coedge's direction, to be comparable with the tangent
    // from the parameter curve.
    if (edge->sense() != coedge->sense()) d = -d;
    const double p = oppose ? -t : t;
    const VELinterval covered = pc.param_range();
    // A non-periodic parameter curve is not evaluated beyond its range; such a sample counts
    // neither way.
    if (pc.param_period() == 0.0 && (p < covered.start_pt() || p > covered.end_pt())) continue;
    VELpar_pos uv;
    VELpar_vec duv;
    pc.eval(p, uv, &duv);
    VELposition s;
    VELvector sd[2];
    sf.eval(uv, s, sd);
    // Chain rule: the surface's u and v derivatives weighted by the parameter curve's direction
    // give the tangent in space.
    VELvector tangent = sd[0] * duv.du + sd[1] * duv.dv;
    // When that tangent is too short to show a direction on a spline surface, the derivatives are
    // taken from its B-spline instead.
    if (tangent.len() < VELresmch && sf.type() == spline_type_number) {
      VELposition sp;
      VELvector bd[2];
      bs3_surface_eval(uv, static_cast<const spline&>(sf).sur(), sp, bd);
      tangent = bd[0] * duv.du + bd[1] * duv.dv;
    }
    // Only an opposed direction fails; a zero or perpendicular tangent is left to the distance
    // test.
    if (tangent % d < 0.0) return true;
    if ((q - s).len() > VELresabs) return true;
  }
  return false;
}

void trimIntcurveToEdgeRange(EDGE* edge) {
  if (edge == nullptr || edge->geometry() == nullptr || edge->geometry()->equation().type() != intcurve_type_number) return;
  const intcurve& ic = static_cast<const intcurve&>(edge->geometry()->equation());
  const VELinterval onCurve = edge->curve_range();
  if (!onCurve.finite()) return;
  // A reversed intcurve counts its parameters against its B-spline, so the range is negated before
  // cutting: 1 to 4 on the curve is -4 to -1 on the spline.
  const VELinterval onSpline = ic.reversed() ? -onCurve : onCurve;
  bs3_curve piece = bs3_curve_subset(ic.cur(), onSpline, VELresabs);
  // Without a piece the edge keeps its curve.
  if (piece == nullptr) return;
  bs3_curve_determine_form(piece);
  intcurve trimmed(piece, VELresabs);
  // Restores the old curve's direction, so the edge's sense and parameters still fit the new
  // curve.
  if (ic.reversed()) trimmed.negate();
  edge->set_geometry(make_curve(trimmed), true);
}

bool splineSurfaceCheck(const surface& sf) {
  int caught = 0;
  // Kept outside the block, so that it can be read and deleted after an error was caught.
  check_status_list* found = nullptr;
  EXCEPTION_BEGIN
    VELCStartTaskEvent::Fire("SplineSurfaceCheck", "SplineSurfaceCheck", kTaskLevel);
    check_fix input;
    input.fit_tol = VELresfit;
    input.approx_fit_tol = VELresfit;
    check_fix output;
    check_status_list* wanted = check_status_list::add_error(nullptr, check_irregular);
    found = d3_sf_check(sf, input, output, wanted);
    check_status_list::delete_list(wanted);
    QIROEndTaskEvent::Fire(0, "SplineSurfaceCheck", "SplineSurfaceCheck", kTaskLevel, true);
  EXCEPTION_END(caught)
  const bool fault = caught == spline_surface_error_number(10) || check_status_list::contains(found, check_undeclared_pole) ||
                     check_status_list::contains(found, check_irregular);
  check_status_list::delete_list(found);
  return fault;
}

void regeneratePCurve(COEDGE* coedge, bool rebuild) {
  if (coedge == nullptr || coedge->edge() == nullptr) return;
  const FACE* face = loopFace(coedge);
  if (face == nullptr || face->geometry() == nullptr) return;
  const surface& sf = face->geometry()->equation();
  // This test comes before the removal below, so a coedge on a faulty offset surface keeps the
  // parameter curve it has.
  if (sf.type() == spline_type_number &&
      static_cast<const spline&>(sf).get_spl_sur().type() == off_spl_sur::id() && splineSurfaceCheck(sf)) {
    return;
  }
  sg_rm_pcurves_from_entity(coedge);
  EDGE* edge = coedge->edge();
  if (rebuild && edge->geometry() != nullptr && edge->geometry()->equation().type() == intcurve_type_number) {
    const intcurve& ic = static_cast<const intcurve&>(edge->geometry()->equation());
    if (ic.pcur_present(1) || ic.pcur_present(2)) {
      int dropped = 0;
      EXCEPTION_BEGIN
        intcurve plain(bs3_curve_copy(ic.cur()), VELresabs);
        if (ic.reversed()) plain.negate();
        edge->set_geometry(make_curve(plain), true);
      EXCEPTION_END(dropped)
      static_cast<void>(dropped);  // the edge keeps its curve
    }
  }
  // Has to follow the replacement of the edge's curve, so that the new parameter curve is made
  // from the curve the edge ends up with.
  sg_add_pcurve_to_coedge(coedge);
  for (VERTEX* v : {edge->start(), edge->end()}) {
    if (v != nullptr && is_TVERTEX(v)) static_cast<TVERTEX*>(v)->set_update(true);
  }
}

// The parameters must be ordered along the edge, since each split works on the piece made by the
// one before; a parameter off that piece has nothing to split there.
COEDGE* splitEdgeAtParameters(COEDGE* coedge, int count, const double* params, ENTITY_LIST& created) {
  if (count <= 0 || params == nullptr || coedge == nullptr || coedge->edge() == nullptr ||
      coedge->edge()->geometry() == nullptr) {
    return coedge;
  }
  // Remembers the coedge before the chain, from which the first piece can be found whichever side
  // the new pieces land on. A coedge alone in its loop is its own previous and gives null.
  COEDGE* before = coedge->previous() != coedge ? coedge->previous() : nullptr;
  const bool tolerant = is_TCOEDGE(coedge);
  COEDGE* current = coedge;
  COEDGE* last = coedge;
  for (int i = 0; i < count; ++i) {
    EDGE* edge = current->edge();
    const double t = params[i];
    const VELposition p = edge->geometry()->equation().eval_position(t);
    APOINT* point = new APOINT(p);
    VERTEX* vertex = tolerant ? new TVERTEX(point, 0.0) : new VERTEX(point);
    COEDGE* oldNext = current->next();
    // The split takes an edge parameter, while params holds curve parameters: on a reversed edge
    // the curve parameter 3 is passed as -3.
    sg_split_edge_at_vertex(edge, vertex, edge->sense() == REVERSED ? -t : t, &created, false);
    // If next has changed, the new coedge was put behind the current one; otherwise it was put in
    // front of it.
    current = current->next() != oldNext ? current->next() : current->previous();
    last = current;
  }
  if (before != nullptr) return before->next();
  COEDGE* first = last;
  // Stops the walk back through previous when the loop is closed, where it would otherwise go
  // round without end.
  std::unordered_set<const COEDGE*> seen;
  while (first->previous() != nullptr && first->previous() != first && seen.insert(first).second) first = first->previous();
  return first;
}

bool splitEdgeAtCurveDiscontinuities(COEDGE* coedge, ENTITY_LIST* touched) {
  if (coedge == nullptr || loopFace(coedge) == nullptr || coedge->edge() == nullptr) return false;
  EDGE* edge = coedge->edge();
  if (edge->geometry() == nullptr) return false;
  const curve& cu = edge->geometry()->equation();
  std::vector<double> discontinuities = cu.all_discontinuities(2);
  // Order 3 is looked at only when the curve has no discontinuities of order 2; the two are not
  // mixed.
  if (discontinuities.empty()) discontinuities = cu.all_discontinuities(3);
  if (discontinuities.empty()) {
    regeneratePCurve(coedge, true);
    return false;
  }
  const bool reversed = edge->sense() == REVERSED;
  std::sort(discontinuities.begin(), discontinuities.end());
  // Sorted along the edge, as splitEdgeAtParameters needs. On a reversed edge, curve values 2 and
  // 5 are taken as 5, 2, which are the edge parameters -5, -2 in rising order.
  if (reversed) std::reverse(discontinuities.begin(), discontinuities.end());
  const VELinterval range = edge->param_range();
  std::vector<double> params;
  for (double c : discontinuities) {
    const double e = reversed ? -c : c;
    // Parameters outside the edge cannot split it.
    if (e <= range.start_pt() + VELresabs || e >= range.end_pt() - VELresabs) continue;
    // The curve value is kept, not the edge value used for the range test, because
    // splitEdgeAtParameters evaluates the curve with it and changes the sign itself.
    params.push_back(c);
  }
  ENTITY_LIST created;
  const int count = static_cast<int>(params.size());
  if (is_TEDGE(edge)) {
    // A tolerant edge is split from its own first coedge, which need not be the one passed in. If
    // no parameter is left, piece is that same coedge and only trimming and regeneration take
    // place.
    COEDGE* first = edge->coedge();
    COEDGE* piece = splitEdgeAtParameters(first, count, params.data(), created);
    trimIntcurveToEdgeRange(piece->edge());
    trimIntcurveToEdgeRange(first->edge());
    if (first->partner() != nullptr && first->partner() != first) regeneratePCurve(first->partner(), true);
    regeneratePCurve(piece, true);
  } else {
    splitEdgeAtParameters(coedge, count, params.data(), created);
    regeneratePCurve(coedge, true);
  }
  std::vector<EDGE*> edges;
  QIROHashList<const void*> met;
  for (ENTITY* e : [&] {
         std::vector<ENTITY*> v;
         for (int i = 0; i < created.count(); ++i) {
           if (created[i] != nullptr) v.push_back(created[i]);
         }
         return v;
       }()) {
    // The list of created entities holds coedges, and two of them may share an edge. The set keeps
    // a shared edge from being trimmed twice, though edges may still list it twice.
    EDGE* pieceEdge = static_cast<COEDGE*>(e)->edge();
    edges.push_back(pieceEdge);
    if (!met.contains(pieceEdge)) {
      met.insert(pieceEdge);
      trimIntcurveToEdgeRange(pieceEdge);
    }
  }
  if (!edges.empty()) {
    // Removes the split edge wherever it occurs and appends it once, which gives the order
    // promised for touched. Without created coedges the list stays empty and touched receives
    // nothing.
    edges.erase(std::remove(edges.begin(), edges.end(), edge), edges.end());
    edges.push_back(edge);
  }
  if (touched != nullptr) {
    for (EDGE* e : edges) touched->add(e);
  }
  // Done after all trimming, because trimming replaces the curves from which the parameter curves
  // are made.
  for (int i = 0; i < created.count(); ++i) {
    if (created[i] != nullptr) regeneratePCurve(static_cast<COEDGE*>(created[i]), true);
  }
  return true;
}

void Tv_BodyTag::FixTTIErrorsByTORVAPI() {
  VELCStartTaskEvent::Fire("FixTTIErrorsByTORVAPIStart", "FixTTIErrorsByTORVAPI", kTaskLevel);
  int dropped = 0;
  EXCEPTION_BEGIN
    check_outcome(stch_check_and_fix_tedges_in_entity(getDef()));
  EXCEPTION_END(dropped)
  static_cast<void>(dropped);  // the kernel's repair failing changes nothing here
  QIROEndTaskEvent::Fire(0, "FixTTIErrorsByTORVAPIEnd", "FixTTIErrorsByTORVAPI", kTaskLevel, true);
}

// Runs the kernel's repair, then two passes over each loop: the first makes edges tolerant where a
// plain coedge's parameter curve disagrees, the second repairs tolerant coedges. The flag is only
// ever set to true, so the caller must initialise it. Both options stay changed throughout and are
// restored before the end event.
void Tv_BodyTag::FixTTIErrors(bool& flag) {
  const SavedOption checkLevel = saveAndSet("check_level", false, kCheckLevelDuringFix);
  const SavedOption newPcurve = saveAndSet("new_pcurve", true, 0);
  FixTTIErrorsByTORVAPI();
  VELCStartTaskEvent::Fire("FixTTIErrorsStart", "FixTTIErrors", kTaskLevel);
  for (Tv_FaceTag* faceTag : getFaces()) {
    FACE* face = asEntity<FACE>(faceTag);
    for (Tv_LoopTag* loopTag : faceTag->getLoops()) {
      for (Tv_CoedgeTag* coedgeTag : loopTag->getCoedges()) {
        COEDGE* c = asEntity<COEDGE>(coedgeTag);
        // Coedges that are gone after earlier edits are skipped, and tolerant ones are left to the
        // second pass.
        if (live_entity(c) == nullptr || c->geometry() == nullptr || is_TCOEDGE(c) || !pcurveDisagreesWithEdge(c, face)) {
          continue;
        }
        // The surface is grown while the old parameter curve is still there to contribute its box;
        // the next call removes it.
        extendSplineSurf(face);
        regeneratePCurve(c, true);
        TEDGE* tedge = nullptr;
        EDGE* edge = c->edge();
        API_LOGGING_BEGIN
          check_outcome(api_replace_edge_with_tedge(edge, tedge));
        API_LOGGING_END
        if (!result.ok() && tedge != nullptr) {
          EDGE* plain = nullptr;
          api_replace_tedge_with_edge(tedge, plain);
        } else if (result.ok()) {
          fireEdgeReplacedEvent(edge, tedge);
        }
      }
      // The coedges are asked for again, since the first pass may have replaced edges and so made
      // some of this loop's coedges tolerant.
      for (Tv_CoedgeTag* coedgeTag : loopTag->getCoedges()) {
        COEDGE* c = asEntity<COEDGE>(coedgeTag);
        if (live_entity(c) == nullptr || !is_TCOEDGE(c) || c->geometry() == nullptr) continue;
        if (repairTolerantCoedge(face, static_cast<TCOEDGE*>(c))) flag = true;
      }
    }
  }
  restore(checkLevel);
  restore(newPcurve);
  QIROEndTaskEvent::Fire(0, "FixTTIErrorsEnd", "FixTTIErrors", kTaskLevel, true);
}
