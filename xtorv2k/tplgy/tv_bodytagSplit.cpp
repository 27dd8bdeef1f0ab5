/*
 * Splits closed or periodic spline faces along parameter lines, and fits the parameter curves of
 * coedges to their edges. A body is split in u first and then, with its faces listed again, in v;
 * each face is cut at the middle and at the high end of its range. Every cut first passes a guard
 * that, when its option is on, refuses lines that would leave tiny edges or repeat an existing
 * edge. Kernel changes run in small blocks of their own, so one failed cut or curve does not undo
 * the others.
 */
#include "tplgy/tv_bodytagSplit.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_domain.h"
#include "util/tv_healnotices.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_split_face.h"
#include "veltorv/surface.h"

namespace {

// A vertex closer than this lies on the split line; one between this and kTooClose would leave a
// tiny edge.
constexpr double kOnLine = 1e-6;
constexpr double kTooClose = 1e-4;

// Whether the edge runs along the line: both ends and its middle on it.
bool runsAlong(const EDGE* edge, const curve* line) {
  const VERTEX* start = edge->start();
  const VERTEX* end = edge->end();
  if (start == nullptr || end == nullptr) return false;
  auto onLine = [&](const VERTEX* v) {
    // A vertex without a position cannot speak against the line, so it counts as on it.
    return v->geometry() == nullptr || pointLiesOnCurve(line, v->position(), kOnLine) != 0.0;
  };
  if (!onLine(start) || (end != start && !onLine(end))) return false;
  const CURVE* cu = edge->geometry();
  if (cu == nullptr) return false;
  // The ends alone do not decide, since an arc can start and end on the line and bow away between.
  // curve_param turns the edge's parameter into the curve's before the evaluation.
  const double mid = (edge->start_param() + edge->end_param()) * 0.5;
  return pointLiesOnCurve(line, cu->equation().eval_position(edge->curve_param(mid)), kOnLine) != 0.0;
}

// Splits the face along the parameter line at t, when the guard allows, in a block of its own.
void splitInBlock(FACE* face, double t, bool inU) {
  // The notice is created before the cut and announced after the block has closed.
  FaceSplitNotice notice(face);
  API_BEGIN
    if (canSplitFaceAtParameter(face, t, inU)) sg_split_face_at_parameter(face, inU ? 1 : 0, t);
  API_END
  notice.announce();
}

// Returns a fixed list of the faces present now, so that cutting them does not disturb the
// caller's loop.
std::vector<FACE*> facesOf(BODY* body) {
  ENTITY_LIST list;
  api_get_faces(body, list);
  std::vector<FACE*> faces;
  for (int i = 0; i < list.count(); ++i) {
    if (list[i] != nullptr) faces.push_back(static_cast<FACE*>(list[i]));
  }
  return faces;
}

// Gives the coedge a new parameter curve over the equation, or none, in a block of its own.
void setPcurveInBlock(COEDGE* coedge, const pcurve* equation) {
  API_BEGIN
    coedge->set_geometry(equation != nullptr ? new PCURVE(*equation) : nullptr);
  API_END
}

}  // namespace

// Gives -1 without a line, 1 when the nearest point is closer than the tolerance, and 0 otherwise,
// also when no nearest point was found.
double pointLiesOnCurve(const curve* line, const VELposition& point, double tolerance) {
  if (line == nullptr) return -1.0;
  VELposition foot;
  if (!line->closest_point(point, foot)) return 0.0;
  return (foot - point).len() < tolerance ? 1.0 : 0.0;
}

// Answers true when the check is switched off or there is no surface or line to test against.
// Otherwise it measures every positioned start vertex of the face's coedges against the line.
bool canSplitFaceAtParameter(FACE* face, double t, bool isU) {
  if (face == nullptr) return false;
  if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::ChkForSmallEdges)) return true;
  if (face->geometry() == nullptr) return true;
  const surface& sf = face->geometry()->equation();
  // Cutting at a constant u follows the line that runs in v, hence the crossed names.
  std::unique_ptr<curve> line(isU ? sf.v_param_line(t) : sf.u_param_line(t));
  if (line == nullptr) return true;
  double smallest = std::numeric_limits<double>::infinity();
  bool anyCoedge = false;
  std::vector<EDGE*> candidates;
  std::unordered_set<const LOOP*> loops;
  // The sets of loops and coedges already seen end the walk even when a chain runs back into its
  // own middle.
  for (LOOP* loop = face->loop(); loop != nullptr && loops.insert(loop).second; loop = loop->next()) {
    COEDGE* first = loop->start();
    std::unordered_set<const COEDGE*> seen;
    for (COEDGE* c = first; c != nullptr && seen.insert(c).second; c = c->next()) {
      anyCoedge = true;
      const VERTEX* v = c->start();
      if (v == nullptr || v->geometry() == nullptr) continue;
      VELposition foot;
      if (!line->closest_point(v->position(), foot)) continue;
      const double d = (foot - v->position()).len();
      // With a vertex 5e-5 from the line the cut is refused, as it would leave an edge of about
      // that length; at 5e-7 the vertex counts as lying on the line.
      if (d > kOnLine && d < kTooClose) return false;
      smallest = std::min(smallest, d);
      if (d < kOnLine && c->edge() != nullptr &&
          std::find(candidates.begin(), candidates.end(), c->edge()) == candidates.end()) {
        candidates.push_back(c->edge());
      }
      if (c->next() == first) break;
    }
  }
  if (anyCoedge && !(smallest < kOnLine)) return true;
  // Only edges that start on the line can run along it. One that does means the boundary is
  // already there, so the cut is refused.
  for (const EDGE* edge : candidates) {
    if (runsAlong(edge, line.get())) return false;
  }
  return true;
}

void splitClosedSplineFace(FACE* face, bool inU) {
  if (face == nullptr || face->geometry() == nullptr || !is_SPLINE(face->geometry())) return;
  const surface& sf = face->geometry()->equation();
  // The range is copied before the first cut, so both cuts use the original values: for u from 0
  // to 10 they fall at 5 and 10.
  const VELpar_box box = sf.param_range();
  if (inU) {
    if (!sf.periodic_u() && !sf.closed_u()) return;
    // The face keeps its pointer through the first split; the second applies to what it kept.
    splitInBlock(face, box.mid().u, true);
    splitInBlock(face, box.high().u, true);
    return;
  }
  if (!sf.periodic_v() && !sf.closed_v()) return;
  splitInBlock(face, box.mid().v, false);
  splitInBlock(face, box.high().v, false);
}

void splitBodyClosedSplineFaces(BODY* body) {
  for (FACE* face : facesOf(body)) splitClosedSplineFace(face, true);
  // Read again: the splits made new faces.
  for (FACE* face : facesOf(body)) splitClosedSplineFace(face, false);
}

// Goes round the edge's coedges and trims, keeps or drops each parameter curve by comparing its
// range with the edge's. If the edge's range cannot be read, nothing is changed.
void trimCoedgePCurvesToEdge(EDGE* edge) {
  if (edge == nullptr) return;
  VELinterval range;
  bool read = false;
  {
    API_BEGIN
      range = edge->param_range();
      read = true;
    API_END
    if (!result.ok()) read = false;
  }
  if (!read) return;
  const Tv_Domain d(range);
  COEDGE* first = edge->coedge();
  std::unordered_set<const COEDGE*> seen;
  for (COEDGE* c = first; c != nullptr && seen.insert(c).second; c = c->partner()) {
    const PCURVE* pc = c->geometry();
    if (pc == nullptr) continue;
    if (pc->equation().empty()) {
      c->set_geometry(nullptr);
      continue;
    }
    const bool reversed = c->sense() == REVERSED;
    const Gk_Domain own = Tv_Domain(pc->equation().param_range());
    // A reversed coedge runs against the edge, so its range is negated before comparing: -5 to -2
    // becomes 2 to 5.
    const Gk_Domain p = reversed ? -own : own;
    if ((p.isInside(d.low()) && p.isContained(d.high())) || (p.isContained(d.low()) && p.isInside(d.high()))) {
      pcurve trimmed = pc->equation();
      // The wanted range is turned back into the coedge's direction. For an edge from 2 to 8 and a
      // reversed curve from -10 to 0, the trim is to -8 to -2. It works on a copy, so a failed
      // trim leaves the coedge's curve alone.
      const VELinterval wanted = reversed ? -range : range;
      if (trimmed.trim(wanted)) setPcurveInBlock(c, &trimmed);
      continue;
    }
    // Tolerant coedges keep their curve even when its range differs from the edge's.
    if (is_TCOEDGE(c)) continue;
    if (Gk_Func::equal(p.low(), d.low(), Gk_Def::FuzzKnot) && Gk_Func::equal(p.high(), d.high(), Gk_Def::FuzzKnot)) {
      continue;
    }
    // A curve that does not cover the edge is dropped; for spline faces, trimAndAddPCurves makes
    // the missing ones afterwards.
    setPcurveInBlock(c, nullptr);
  }
}

void Tv_BodyTag::SplitPeriodicSplineFaces() { splitBodyClosedSplineFaces(getDef()); }
