#include "util/QIROTorvEntityTolerizer.h"

#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_bodytagTolerant.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "util/tv_kernelblock.h"
#include "util/tv_healnotices.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/VOID_LIST.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/entity_registry.h"
#include "veltorv/check_status.h"
#include "veltorv/curve.h"
#include "veltorv/curve_check.h"
#include "veltorv/curve_tolerance.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/intcurve.h"
#include "veltorv/option_header.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/tolerant_check.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::inExceptionBlock;

namespace {

constexpr int kFitSamples = 7;

// Pushes the option when the kernel knows it, recording it for popOptions.
void pushOption(VOID_LIST& options, const char* name, int value) {
  if (option_header* o = find_option(name)) {
    o->push(value);
    options.add(o, false);
  }
}
void pushOption(VOID_LIST& options, const char* name, double value) {
  if (option_header* o = find_option(name)) {
    o->push(value);
    options.add(o, false);
  }
}

// Pops the options pushed into the list when the step's scope ends, also when a kernel error or
// an interruption ends it: a pushed option left behind would hold for the rest of the process.
struct PoppedOnExit {
  VOID_LIST& options;
  ~PoppedOnExit() { QIROTorvEntityTolerizer::popOptions(options); }
};

bool optionOn(const char* name) {
  const option_header* o = find_option(name);
  return o != nullptr && o->on();
}

bool boolOption(QIROOption* option) { return option != nullptr && QIROOptionUtils::GetBoolValue(option); }

FACE* faceOf(const COEDGE* c) { return c != nullptr && c->loop() != nullptr ? c->loop()->face() : nullptr; }

// An intcurve with parameter curves on its support surfaces, as a plain intcurve over a copy of
// its B-spline (null for any other curve).
std::unique_ptr<intcurve> plainCopy(const curve& cu) {
  if (cu.type() != intcurve_type_number) return nullptr;
  const intcurve& ic = static_cast<const intcurve&>(cu);
  if (!ic.pcur_present(1) && !ic.pcur_present(2)) return nullptr;
  bs3_curve bs = ic.cur(-1.0, false);
  if (bs == nullptr) return nullptr;
  auto plain = std::make_unique<intcurve>(bs3_curve_copy(bs), 0.0);
  if (ic.reversed()) plain->negate();
  return plain;
}

// The options that keep "new_pcurve" off for one tolerant edge's repair, unless a coedge's
// curve is off its surface.
void pushNewPcurveOff(VOID_LIST& options, TEDGE* edge) {
  COEDGE* first = edge->coedge();
  const bool offA = first != nullptr && QIROTorvEntityTolerizer::isCurveOffSurface(first, false);
  const bool offB = first != nullptr && first->partner() != nullptr && first->partner() != first &&
                    QIROTorvEntityTolerizer::isCurveOffSurface(first->partner(), false);
  if (optionOn("new_pcurve") && !offA && !offB) pushOption(options, "new_pcurve", 0);
}

}  // namespace

void QIROTorvEntityTolerizer::tolerizeSolid() {
  for (Tv_FaceTag* face : body_->getFaces()) face->AddLoopAtConicalFaceApex();
  BODY* body = asEntity<BODY>(body_);
  repairCoedgePCurves(body);
  tolerizeEdgesAndVertices(body);
}

void QIROTorvEntityTolerizer::repairCoedgePCurves(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  for (int i = 0; i < edges.count(); ++i) {
    EDGE* edge = static_cast<EDGE*>(edges[i]);
    if (edge == nullptr) continue;
    bool trusted = true;
    ENTITY_LIST coedges;
    api_get_coedges(edge, coedges);
    for (int k = 0; k < coedges.count(); ++k) {
      COEDGE* coedge = static_cast<COEDGE*>(coedges[k]);
      if (coedge == nullptr) continue;
      inExceptionBlock([&] {
        if (edge->geometry() == nullptr && !replaceEdgeCurveBySurfaceIntersection(edge)) return;
        if (is_TCOEDGE(coedge)) return;
        if (edge->param_range().length() < VELresmch) return;
        stch_fix_coedge_pcurve_form(coedge);
        if (!trusted || !isPCurveAgainstCoedge(coedge, true, true)) return;
        if (isCurveOffSurface(coedge, false)) return;
        if (calculate_edge_error(edge, VELresabs, 1, 1) > VELresabs + VELresmch ||
            isCurveSelfIntersecting(edge->geometry()->equation())) {
          trusted = false;
          return;
        }
        VOID_LIST options;
        const PoppedOnExit popped{options};
        if (optionOn("new_pcurve")) pushTtiOptions(options);
        inExceptionBlock([&] { rebuildCoedgePCurve(coedge, true); });
      });
    }
  }
}

void QIROTorvEntityTolerizer::pushTtiOptions(VOID_LIST& options) {
  pushOption(options, "ihp_use_tcoed_3dcur", 1);
  pushOption(options, "check_level", 30);
  pushOption(options, "new_pcurve", optionOn("new_pcurve") ? 0 : 1);
}

void QIROTorvEntityTolerizer::popOptions(VOID_LIST& options) {
  for (int i = 0; i < options.count(); ++i) {
    if (options[i] != nullptr) static_cast<option_header*>(options[i])->pop();
  }
}

void QIROTorvEntityTolerizer::rebuildCoedgePCurve(COEDGE* coedge, bool plainIntcurve) {
  if (coedge == nullptr || coedge->edge() == nullptr) return;
  FACE* face = faceOf(coedge);
  if (face == nullptr || face->geometry() == nullptr) return;
  EDGE* edge = coedge->edge();
  check_outcome(sg_rm_pcurves_from_entity(coedge, 0, 0, 1));
  if (plainIntcurve && edge->geometry() != nullptr) {
    inExceptionBlock([&] {
      std::unique_ptr<intcurve> plain = plainCopy(edge->geometry()->equation());
      if (plain != nullptr) edge->set_geometry(make_curve(*plain), true);
    });
  }
  check_outcome(sg_add_pcurve_to_coedge(coedge, 0, 0, 0, true));
}

bool QIROTorvEntityTolerizer::isPCurveAgainstCoedge(COEDGE* coedge, bool splineOnly, bool) {
  if (coedge == nullptr || coedge->loop() == nullptr || coedge->edge() == nullptr) return false;
  const EDGE* edge = coedge->edge();
  FACE* face = faceOf(coedge);
  if (edge->geometry() == nullptr || coedge->geometry() == nullptr || face == nullptr || face->geometry() == nullptr) {
    return false;
  }
  const surface& sf = face->geometry()->equation();
  if (splineOnly && sf.type() != spline_type_number) return false;
  const pcurve& pc = coedge->geometry()->equation();
  if (pc.cur() == nullptr) return false;
  const curve& cu = edge->geometry()->equation();
  double t0 = edge->start_param(), t1 = edge->end_param();
  const bool re = edge->sense() == REVERSED;
  const bool rc = coedge->sense() == REVERSED;
  if (re) {
    const double s = t0;
    t0 = -t1;
    t1 = -s;
  }
  double samples[4] = {t0, t0 + (t1 - t0) / 3.0, t0 + 2.0 * (t1 - t0) / 3.0, t1};
  bool against = false;
  inExceptionBlock([&] {
    for (int i = 0; i < 4 && !against; ++i) {
      double t = samples[i];
      const VELpar_pos uv0 = pc.eval_position(re != rc ? -t : t);
      VELposition p;
      VELvector d;
      cu.eval(t, p, &d);
      if (sf.singular_u(uv0.u) || sf.singular_v(uv0.v) || Gk_Func::equal(d.len(), 0.0, Gk_Def::FuzzReal)) {
        if (i == 0) samples[0] = t0 + 0.01 * (t1 - t0);
        if (i == 3) samples[3] = t0 + 0.99 * (t1 - t0);
        t = samples[i];
        cu.eval(t, p, &d);
      }
      if (edge->sense() != coedge->sense()) d = -d;
      if (re != rc) t = -t;
      if (pc.param_period() == 0.0 && !(pc.param_range() >> t)) continue;
      VELpar_pos uv;
      VELpar_vec duv;
      pc.eval(t, uv, &duv);
      VELposition s;
      VELvector sd[2];
      sf.eval(uv, s, sd);
      VELvector tangent = sd[0] * duv.du + sd[1] * duv.dv;
      if (tangent.len() < VELresmch && sf.type() == spline_type_number) {
        bs3_surface bs = static_cast<const spline&>(sf).sur(-1.0);
        if (bs != nullptr) {
          bs3_surface_eval(uv, bs, s, sd);
          tangent = sd[0] * duv.du + sd[1] * duv.dv;
        }
      }
      if (tangent % d < VELresmch) against = true;
    }
  });
  return against;
}

bool QIROTorvEntityTolerizer::isCurveOffSurface(COEDGE* coedge, bool plainIntcurve) {
  FACE* face = faceOf(coedge);
  if (face == nullptr || face->geometry() == nullptr || coedge->edge() == nullptr ||
      coedge->edge()->geometry() == nullptr) {
    return false;
  }
  const EDGE* edge = coedge->edge();
  bool off = false;
  inApiBlock([&] {
    VELinterval range = edge->param_range();
    if (edge->sense() == REVERSED) range.negate();
    const curve* cu = &edge->geometry()->equation();
    std::unique_ptr<intcurve> plain = plainIntcurve ? plainCopy(*cu) : nullptr;
    if (plain != nullptr) cu = plain.get();
    std::unique_ptr<curve> cut;
    const VELinterval own = cu->param_range();
    const bool coversOwn = !cu->periodic() && own.finite() && (range >> own);
    if (coedge->start() != coedge->end() && !coversOwn) {
      cut.reset(cu->subset(range));
      if (cut != nullptr) cu = cut.get();
    }
    VELposition* P = nullptr;
    VELposition* Q = nullptr;
    VELpar_pos* uv = nullptr;
    int* flags = nullptr;
    int filled = 0, measurable = 0;
    const surface& sf = face->geometry()->equation();
    initialize_fit_arrays(*cu, sf, VELresfit, kFitSamples, kFitSamples, std::sqrt(2.0), P, Q, uv, flags, filled,
                          measurable);
    if (filled == 0 || measurable == 0) {
      off = measurable == 1;
    } else {
      const double tol = std::max(edge->get_curr_tolerance(), VELresfit);
      for (int i = 0; i < kFitSamples && !off; ++i) {
        if (flags[i] != 0) continue;
        const VELvector normal = sf.eval_normal(uv[i]);
        const VELvector c = (P[i] - Q[i]) * normal;
        if (c % c > tol * tol) off = true;
      }
    }
    free_fit_arrays(P, Q, uv, flags);
  });
  return off;
}

bool QIROTorvEntityTolerizer::isCurveSelfIntersecting(const curve& cu) {
  bool crosses = false;
  inExceptionBlock([&] {
    VOID_LIST options;
    const PoppedOnExit popped{options};
    pushOption(options, "careful_curve_self_int_check", 0);
    check_status_list* wanted = new check_status_list(check_self_intersects);
    check_fix input, result;
    check_status_list* found = nullptr;
    const int err = inExceptionBlock([&] { found = d3_cu_check(&cu, input, result, wanted, VELresabs); });
    crosses = err == 0 && check_status_list::contains(found, check_self_intersects);
    check_status_list::delete_list(found);
    check_status_list::delete_list(wanted);
  });
  return crosses;
}

void QIROTorvEntityTolerizer::tolerizeEdgesAndVertices(BODY* body) {
  ENTITY_LIST replaced, replacements;
  {
    VOID_LIST options;
    const PoppedOnExit popped{options};
    const bool usable = boolOption(Tv_OptionDoc::CheckTorvTolerizeUsability);
    pushOption(options, "ihp_c2_pcurve", usable ? 1 : 0);
    if (usable) pushOption(options, "ihp_pcurve_fit_tol", VELresfit * 0.15);
    checkEdgeAndVertexErrors(body, true, replaced, replacements);
  }
  fireReplacedEvents(replaced, replacements);
}

outcome QIROTorvEntityTolerizer::checkEdgeAndVertexErrors(BODY* body, bool fixTolerant, ENTITY_LIST& replaced,
                                                          ENTITY_LIST& replacements) {
  API_BEGIN
    ENTITY_LIST edges;
    check_outcome(api_get_edges(body, edges));
    for (int i = 0; i < edges.count(); ++i) {
      if (edges[i] != nullptr) sort_coedges(static_cast<EDGE*>(edges[i]));
    }
    // Plain edges beyond VELresabs become tolerant edges, old and new at one position of the two
    // lists; tolerant ones whose gap grew get it as tolerance.
    ENTITY_LIST badEdges, newEdges;
    ENTITY* worst = nullptr;
    double worstError = 0.0;
    check_outcome(api_check_edge_errors(edges, badEdges, worst, worstError, VELresabs, false, newEdges));
    for (int i = 0; i < newEdges.count(); ++i) {
      replaced.add(badEdges[i], false);
      replacements.add(newEdges[i], false);
    }
    ENTITY_LIST vertices;
    api_get_vertices(replacementOf(body, replaced, replacements), vertices);
    // The plain vertices among the bad ones were replaced, in the order of the new ones; the
    // tolerant ones only had their tolerance raised. Old vertices are not followed: the list
    // of tolerant ones is taken before the check.
    std::unordered_set<const ENTITY*> tolerant;
    for (int i = 0; i < vertices.count(); ++i) {
      if (vertices[i] != nullptr && is_TVERTEX(vertices[i])) tolerant.insert(vertices[i]);
    }
    ENTITY_LIST badVertices, newVertices;
    worst = nullptr;
    worstError = 0.0;
    check_outcome(api_check_vertex_errors(vertices, badVertices, worst, worstError, VELresabs, false, newVertices));
    int made = 0;
    for (int i = 0; i < badVertices.count() && made < newVertices.count(); ++i) {
      if (badVertices[i] == nullptr || tolerant.count(badVertices[i]) != 0) continue;
      replaced.add(badVertices[i], false);
      replacements.add(newVertices[made++], false);
    }
    if (boolOption(Tv_OptionDoc::SplitEdgesAtPoles)) api_split_edges_at_poles(body);
    if (fixTolerant) fixTolerantEdges(replacements);
  API_END
  return result;
}

ENTITY* QIROTorvEntityTolerizer::replacementOf(ENTITY* entity, const ENTITY_LIST& replaced, const ENTITY_LIST& replacements) {
  const int at = replaced.lookup(entity);
  return at >= 0 && at < replacements.count() && replacements[at] != nullptr ? replacements[at] : entity;
}

void QIROTorvEntityTolerizer::fixTolerantEdges(ENTITY_LIST& entities) {
  VOID_LIST options;
  const PoppedOnExit popped{options};
  pushOption(options, "ihp_use_tcoed_3dcur", 1);
  pushOption(options, "check_level", 30);
  pushOption(options, "new_pcurve", optionOn("new_pcurve") ? 0 : 1);
  ENTITY_LIST split;
  for (int i = 0; i < entities.count(); ++i) {
    if (entities[i] != nullptr) fixTolerantEdge(entities[i], split);
  }
  for (int i = 0; i < split.count(); ++i) {
    if (split[i] != nullptr) fixTolerantEdge(split[i], ENTITY_LIST::null_list());
  }
}

bool QIROTorvEntityTolerizer::fixTolerantEdge(ENTITY* entity, ENTITY_LIST& splitEdges) {
  bool fixed = true;
  if (inExceptionBlock([&] {
        if (is_TEDGE(entity) && static_cast<TEDGE*>(entity)->geometry() != nullptr) {
          fixed = fixTtiErrors(static_cast<TEDGE*>(entity));
        }
      }) != 0) {
    fixed = false;
  }
  if (fixed) return true;
  inExceptionBlock([&] {
    TEDGE* edge = static_cast<TEDGE*>(entity);
    fixed = fixBadTcoedgeGeometry(edge);
    if (fixed || edge->geometry() == nullptr || edge->coedge() == nullptr) return;
    const curve& cu = edge->geometry()->equation();
    std::vector<double> at = cu.all_discontinuities(2);
    if (at.empty()) at = cu.all_discontinuities(3);
    if (!at.empty()) splitEdgeAtCurveDiscontinuities(edge->coedge(), &splitEdges);
  });
  return fixed;
}

bool QIROTorvEntityTolerizer::fixTtiErrors(TEDGE* edge) {
  int code = 0;
  if (!stch_tti_error_present_in_tedge(edge, code)) return true;
  VOID_LIST options;
  const PoppedOnExit popped{options};
  pushNewPcurveOff(options, edge);
  int repaired = 0;
  inExceptionBlock([&] { repaired = stch_fix_tti(edge, code); });
  return repaired == 1;
}

bool QIROTorvEntityTolerizer::fixBadTcoedgeGeometry(TEDGE* edge) {
  COEDGE* first = edge->coedge();
  if (first == nullptr) return true;
  COEDGE* second = first->partner() != first ? first->partner() : nullptr;
  auto badGeometry = [](COEDGE* c) -> tm_chk_info* {
    return c != nullptr && is_TCOEDGE(c) ? tm_check_tedge_tcoedge_bad_geom(static_cast<TCOEDGE*>(c)) : nullptr;
  };
  std::unique_ptr<tm_chk_info> b1(badGeometry(first));
  std::unique_ptr<tm_chk_info> b2(badGeometry(second));
  if (b1 == nullptr && b2 == nullptr) return true;
  VOID_LIST options;
  const PoppedOnExit popped{options};
  pushNewPcurveOff(options, edge);
  bool good = false;
  inExceptionBlock([&] {
    for (const tm_chk_info* info : {b1.get(), b2.get()}) {
      if (info != nullptr) regeneratePCurve(const_cast<TCOEDGE*>(info->coedge()), true);
    }
    std::unique_ptr<tm_chk_info> again1(badGeometry(first));
    std::unique_ptr<tm_chk_info> again2(badGeometry(second));
    good = again1 == nullptr && again2 == nullptr;
  });
  return good;
}

void QIROTorvEntityTolerizer::tolerizeWire() {
  const bool useNew = boolOption(Tv_OptionDoc::CheckTorvTolerizeUsability);
  for (Tv_VertexTag* vertex : body_->getWireVertices()) vertex->setTolerance(useNew);
  if (boolOption(Tv_OptionDoc::FixCurveSense)) fixWireEdgeSense();
  if (body_->isWireBody() && !body_->isVertexBody()) {
    ENTITY_LIST vertices, bad, made;
    api_get_vertices(asEntity<BODY>(body_), vertices);
    ENTITY* worst = nullptr;
    double worstError = -1.0;
    if (api_check_vertex_errors(vertices, bad, worst, worstError, VELresabs, false, made).ok()) {
      fireReplacedEvents(bad, made);
    }
  }
}

bool QIROTorvEntityTolerizer::fixWireEdgeSense() {
  for (Tv_EdgeTag* tag : body_->getWireEdges()) {
    EDGE* edge = asEntity<EDGE>(tag);
    if (edge->geometry() == nullptr || edge->start() == nullptr || edge->end() == nullptr) continue;
    const VELinterval range = edge->param_range();
    const curve& cu = edge->geometry()->equation();
    const bool reversed = edge->sense() == REVERSED;
    const VELposition a = cu.eval_position(reversed ? -range.start_pt() : range.start_pt());
    const VELposition b = cu.eval_position(reversed ? -range.end_pt() : range.end_pt());
    const VELposition vs = edge->start()->position(), ve = edge->end()->position();
    if ((ve - vs).len() >= VELresabs && (b - vs).len() < VELresabs && (a - ve).len() < VELresabs) {
      edge->set_sense(reversed ? FORWARD : REVERSED, true);
    }
  }
  return true;
}
