#include "veltorv/ent_area.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "ops/face_param_path.h"
#include "topology/topology_walk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace {

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

// Eight-point Gauss-Legendre rule on [-1, 1].
constexpr int kGaussPoints = 8;
constexpr double kGaussNodes[kGaussPoints] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                              -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                              0.7966664774136267,  0.9602898564975363};
constexpr double kGaussWeights[kGaussPoints] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                                                0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                                                0.2223810344533745, 0.1012285362903763};
// Refinement doubles the panels from kFirstPanels until two results agree, at most kLevels times.
constexpr int kFirstPanels = 4;
constexpr int kLevels = 6;

// A quadrature node on a loop: the parameters, their derivative along the coedge and the weight.
struct Node {
  VELpar_pos uv;
  VELpar_vec duv;
  double weight;
};

struct LoopNodes {
  std::vector<Node> nodes;
  double turnsU = 0.0;
  double turnsV = 0.0;
};

double jacobian(const surface& sf, double u, double v) {
  VELposition p;
  VELvector d[2];
  sf.eval(VELpar_pos(u, v), p, d);
  return (d[0] * d[1]).len();
}

// The node's parameters and their derivative at coedge parameter t: from the parameter curve
// where there is one, else from the edge curve put onto the surface near `near`.
bool nodeAt(const COEDGE* coedge, double t, const surface& sf, const VELpar_pos* near, VELpar_pos& uv,
            VELpar_vec& duv) {
  if (const PCURVE* pc = coedge->geometry(); pc != nullptr && !pc->equation().empty()) {
    pc->equation().eval(t, uv, &duv);
    return std::isfinite(uv.u) && std::isfinite(uv.v);
  }
  const EDGE* edge = coedge->edge();
  if (edge == nullptr || edge->geometry() == nullptr) return false;
  const double coedgeSign = coedge->sense() == FORWARD ? 1.0 : -1.0;
  const double edgeSign = edge->sense() == FORWARD ? 1.0 : -1.0;
  VELposition point;
  VELvector tangent;
  edge->geometry()->equation().eval(edgeSign * coedgeSign * t, point, &tangent);
  tangent *= edgeSign * coedgeSign;
  uv = sf.param(point, near);
  if (!std::isfinite(uv.u) || !std::isfinite(uv.v)) return false;
  // Su u' + Sv v' = C' in the least-squares sense.
  VELposition onSurface;
  VELvector d[2];
  sf.eval(uv, onSurface, d);
  const double a = d[0] % d[0];
  const double b = d[0] % d[1];
  const double c = d[1] % d[1];
  const double det = a * c - b * b;
  if (!(std::fabs(det) > 0.0)) return false;
  const double ru = d[0] % tangent;
  const double rv = d[1] % tangent;
  duv = VELpar_vec((c * ru - b * rv) / det, (a * rv - b * ru) / det);
  return true;
}

LoopNodes loopNodes(LOOP* loop, const surface& sf, int panels) {
  LoopNodes out;
  std::vector<COEDGE*> coedges;
  veltorv::detail::ring_coedges(loop->start(), coedges);
  const double periodU = sf.param_period_u();
  const double periodV = sf.param_period_v();
  for (const COEDGE* coedge : coedges) {
    // An edge without curve stands for a point (a cone's apex, a pole): it bounds nothing.
    if (coedge->edge() == nullptr || coedge->edge()->geometry() == nullptr) continue;
    const VELinterval range = coedge->param_range();
    if (!range.finite() || range.empty()) fail(veltorv::ApiError::BadArgument);
    const double panel = range.length() / panels;
    for (int p = 0; p < panels; ++p) {
      const double mid = range.start_pt() + (p + 0.5) * panel;
      for (int g = 0; g < kGaussPoints; ++g) {
        const double t = mid + 0.5 * panel * kGaussNodes[g];
        Node node{};
        const VELpar_pos* near = out.nodes.empty() ? nullptr : &out.nodes.back().uv;
        if (!nodeAt(coedge, t, sf, near, node.uv, node.duv)) fail(veltorv::ApiError::BadArgument);
        if (near != nullptr) {
          node.uv.u = veltorv::detail::nearest_branch(node.uv.u, near->u, periodU);
          node.uv.v = veltorv::detail::nearest_branch(node.uv.v, near->v, periodV);
        }
        node.weight = 0.5 * panel * kGaussWeights[g];
        out.nodes.push_back(node);
      }
    }
  }
  if (out.nodes.size() > 1) {
    // Nodes are dense: the step from the last back to the first is a small part of a period.
    if (periodU > 0.0) out.turnsU = std::round((out.nodes.back().uv.u - out.nodes.front().uv.u) / periodU);
    if (periodV > 0.0) out.turnsV = std::round((out.nodes.back().uv.v - out.nodes.front().uv.v) / periodV);
  }
  return out;
}

// The integral of the Jacobian from `from` to `to` along one parameter, the other held.
double lineIntegral(const surface& sf, bool alongU, double fixed, double from, double to, double step) {
  const double length = to - from;
  if (length == 0.0) return 0.0;
  const int panels = std::clamp(static_cast<int>(std::ceil(std::fabs(length) / step)), 1, 256);
  const double panel = length / panels;
  double sum = 0.0;
  for (int p = 0; p < panels; ++p) {
    const double mid = from + (p + 0.5) * panel;
    for (int g = 0; g < kGaussPoints; ++g) {
      const double s = mid + 0.5 * panel * kGaussNodes[g];
      sum += kGaussWeights[g] * (alongU ? jacobian(sf, s, fixed) : jacobian(sf, fixed, s));
    }
  }
  return sum * 0.5 * panel;
}

// Where a region that a loop closes round a period ends in the other parameter, on the low or
// high side of the loops: a bounded range end, else the apex of a cone.
double closureParameter(const surface& sf, bool inU, bool low, double loopMin, double loopMax) {
  // Round both periods nothing closes: a lone loop round a torus bounds no region of its own.
  if (inU ? sf.periodic_u() : sf.periodic_v()) fail(veltorv::ApiError::BadArgument);
  const VELinterval range = inU ? sf.param_range_u() : sf.param_range_v();
  if (low && range.bounded_below()) return range.start_pt();
  if (!low && range.bounded_above()) return range.end_pt();
  if (inU && sf.type() == cone_type_number) {
    const cone& c = static_cast<const cone&>(sf);
    const double apex = c.apex_u();
    if (std::isfinite(apex) && (low ? apex <= loopMin : apex >= loopMax)) return apex;
  }
  fail(veltorv::ApiError::BadArgument);
}

double wholeSurfaceArea(const surface& sf, int panels) {
  const VELinterval ru = sf.param_range_u();
  const VELinterval rv = sf.param_range_v();
  if (!ru.finite() || !rv.finite()) fail(veltorv::ApiError::BadArgument);
  const double step = rv.length() / panels;
  double sum = 0.0;
  for (int p = 0; p < panels; ++p) {
    const double mid = rv.start_pt() + (p + 0.5) * step;
    for (int g = 0; g < kGaussPoints; ++g) {
      const double v = mid + 0.5 * step * kGaussNodes[g];
      sum += kGaussWeights[g] * lineIntegral(sf, true, v, ru.start_pt(), ru.end_pt(), ru.length() / panels);
    }
  }
  return sum * 0.5 * step;
}

double faceArea(FACE* face, int panels) {
  if (face->geometry() == nullptr) fail(veltorv::ApiError::BadArgument);
  const surface& sf = face->geometry()->equation();
  const double side = veltorv::detail::face_left_of_loops(face, sf) ? 1.0 : -1.0;
  std::vector<LoopNodes> loops;
  std::unordered_set<const void*> seen;
  for (LOOP* loop = face->loop(); loop != nullptr && seen.insert(loop).second; loop = loop->next()) {
    loops.push_back(loopNodes(loop, sf, panels));
  }
  bool anyNode = false;
  bool wrapsU = false;
  bool wrapsV = false;
  double sumTurnsU = 0.0;
  double sumTurnsV = 0.0;
  double lowU = std::numeric_limits<double>::infinity(), highU = -lowU, lowV = lowU, highV = -lowU;
  for (const LoopNodes& loop : loops) {
    wrapsU = wrapsU || loop.turnsU != 0.0;
    wrapsV = wrapsV || loop.turnsV != 0.0;
    sumTurnsU += loop.turnsU;
    sumTurnsV += loop.turnsV;
    for (const Node& node : loop.nodes) {
      anyNode = true;
      lowU = std::min(lowU, node.uv.u);
      highU = std::max(highU, node.uv.u);
      lowV = std::min(lowV, node.uv.v);
      highV = std::max(highV, node.uv.v);
    }
  }
  if (!anyNode) return wholeSurfaceArea(sf, panels);
  if (wrapsU && wrapsV) fail(veltorv::ApiError::BadArgument);

  // Green's theorem. Loops that go round u are integrated across v (and those round v across u),
  // from a base line; where the turns do not cancel, the base is the boundary that closes the
  // region on the face's side.
  const bool acrossV = wrapsU;
  double base = acrossV ? lowV : lowU;
  const double turns = side * (acrossV ? sumTurnsU : sumTurnsV);
  if (turns != 0.0) {
    // Round u with the face on the left of +u: the face lies towards higher v; round v with the
    // face on the left of +v: towards lower u.
    base = acrossV ? closureParameter(sf, false, turns < 0.0, lowV, highV)
                   : closureParameter(sf, true, turns > 0.0, lowU, highU);
  }
  const double step = std::max(acrossV ? highV - lowV : highU - lowU, 1e-300) / panels;
  double raw = 0.0;
  for (const LoopNodes& loop : loops) {
    for (const Node& node : loop.nodes) {
      if (acrossV) {
        raw -= node.weight * node.duv.du * lineIntegral(sf, false, node.uv.u, base, node.uv.v, step);
      } else {
        raw += node.weight * node.duv.dv * lineIntegral(sf, true, node.uv.v, base, node.uv.u, step);
      }
    }
  }
  return side * raw;
}

double entityArea(ENTITY* entity, int panels) {
  if (is_FACE(entity)) return faceArea(static_cast<FACE*>(entity), panels);
  ENTITY_LIST faces;
  check_outcome(api_get_faces(entity, faces));
  double sum = 0.0;
  for (int i = 0; i < faces.count(); ++i) {
    if (faces[i] != nullptr) sum += faceArea(static_cast<FACE*>(faces[i]), panels);
  }
  return sum;
}

}  // namespace

area_property ent_area_prop(ENTITY* entity, double req_rel_accy) {
  if (entity == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(entity) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_FACE(entity) && !is_BODY(entity) && !is_LUMP(entity) && !is_SHELL(entity)) {
    fail(veltorv::ApiError::WrongType);
  }
  if (!(req_rel_accy > 0.0 && req_rel_accy < 1.0)) fail(veltorv::ApiError::BadArgument);
  int panels = kFirstPanels;
  double previous = entityArea(entity, panels);
  double accuracy = 1.0;
  for (int level = 0; level < kLevels; ++level) {
    panels *= 2;
    const double area = entityArea(entity, panels);
    const double scale = std::max(std::fabs(area), std::numeric_limits<double>::min());
    accuracy = std::fabs(area - previous) / scale;
    previous = area;
    // Two results that agree within the asked accuracy end it (the finer one is kept, whose
    // error is far below their difference). An area of zero agrees with itself exactly.
    if (accuracy <= req_rel_accy || area == 0.0) break;
  }
  return area_property(previous, accuracy);
}

outcome api_ent_area(ENTITY* entity, double req_rel_accy, double& area, double& est_rel_accy_achieved) {
  area_property found;
  API_BEGIN
    found = ent_area_prop(entity, req_rel_accy);
  API_END
  if (result.ok()) {
    area = found.area();
    est_rel_accy_achieved = found.accuracy();
  }
  return result;
}
