// Edge tolerizing: when an edge's curve misses its vertices or strays from its faces, the edge
// becomes a tolerant edge (and its vertices tolerant vertices), by either of two roads; an edge
// without curve first gets one from the intersection of its two faces' surfaces.
#include "tplgy/tv_edgetag.h"

#include <cstdio>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROPoint3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_curvetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_pcurvetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_box.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/error_system.h"
#include "veltorv/exact_int_cur.h"
#include "veltorv/int_int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/surf_surf_int.h"
#include "veltorv/surface.h"

using xtorv2k::detail::asTag;

namespace {

// The intersection is asked for with the kernel's usual completeness.
constexpr int kIntersectionCompleteness = 6;

// Gives the coedge a parameter curve for its edge's new curve: on a face that needs one (a spline
// face), and wherever the coedge had one for the old curve, which no longer fits.
void addPCurve(COEDGE* coedge, bool hadPcurve) {
  const LOOP* loop = coedge->loop();
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  if (face == nullptr || face->geometry() == nullptr) return;
  if (!hadPcurve && !face->geometry()->equation().parametric()) return;
  API_BEGIN
    check_outcome(sg_add_pcurve_to_coedge(coedge, 0, 0, 0, true));
  API_END
}

bool onCurve(const curve& cu, const VERTEX* vertex) {
  return cu.test_point(vertex->position(), VELresabs);
}

// The direction along the edge (start to end) at the middle of a coedge's old parameter curve,
// with the point there; false when no coedge of the edge has one on a face.
bool oldDirection(const EDGE* edge, VELposition& point, VELvector& direction) {
  bool found = false;
  xtorv2k::detail::walkChain(edge->coedge(), [](COEDGE* c) { return c->partner(); }, [&](COEDGE* c) {
    const LOOP* loop = c->loop();
    const FACE* face = loop != nullptr ? loop->face() : nullptr;
    const VELinterval range = c->param_range();
    if (c->geometry() == nullptr || face == nullptr || face->geometry() == nullptr || !range.finite()) return true;
    VELpar_pos uv;
    VELpar_vec duv;
    c->geometry()->equation().eval(range.interpolate(0.5), uv, &duv);
    VELvector d[2];
    face->geometry()->equation().eval(uv, point, d);
    direction = (d[0] * duv.du + d[1] * duv.dv) * (c->sense() == FORWARD ? 1.0 : -1.0);
    found = direction.len() > 0.0;
    return !found;
  });
  return found;
}

// A new curve for an edge gets its range from its vertices, and the sense that runs the edge from
// its start to its end vertex along the curve; a closed edge keeps the direction its old
// parameter curves gave it.
void takeNewCurve(EDGE* edge, const curve& equation) {
  VELposition point;
  VELvector direction;
  const bool closed = edge->start() == edge->end();
  const bool directed = closed && oldDirection(edge, point, direction);
  edge->set_geometry(make_curve(equation), true);
  edge->set_param_range(nullptr);
  if (directed) {
    const VELvector along = equation.eval_deriv(equation.param(point));
    edge->set_sense(along % direction < 0.0 ? REVERSED : FORWARD);
    return;
  }
  if (equation.periodic() || edge->start() == nullptr || edge->end() == nullptr) return;
  const double atStart = equation.param(edge->start_pos());
  const double atEnd = equation.param(edge->end_pos(), &atStart);
  edge->set_sense(atEnd < atStart ? REVERSED : FORWARD);
}

// The curve's parameter for a sample along the edge, turned into the curve's own direction.
struct EdgeSamples {
  double t[4];
};

EdgeSamples curveSamples(const EDGE* edge) {
  double t0 = edge->start_param();
  double t1 = edge->end_param();
  if (edge->sense() == REVERSED) {
    const double s0 = -t1;
    t1 = -t0;
    t0 = s0;
  }
  const double step = (t1 - t0) / 3.0;
  return {{t0, t0 + step, t0 + 2.0 * step, t1}};
}

bool kernelListsEdge(EDGE* edge) {
  ENTITY_LIST one;
  one.add(edge);
  ENTITY_LIST needing;
  bool listed = false;
  API_LOGGING_BEGIN
    check_outcome(api_get_edges_needing_tolerization(one, VELresabs, needing));
    listed = needing.lookup(edge) >= 0;
  API_LOGGING_END
  return result.ok() && listed;
}

// Whether a face of the edge lies farther than VELresabs from the curve at one of four samples.
bool sampleTestSaysYes(EDGE* edge) {
  if (edge->geometry() == nullptr) return false;
  const EdgeSamples samples = curveSamples(edge);
  Tv_CurveTag* curveTag = asTag<Tv_CurveTag>(edge->geometry());
  for (double s : samples.t) {
    const QIROPoint3D p = curveTag->eval(s, nullptr);
    bool yes = false;
    xtorv2k::detail::walkChain(edge->coedge(), [](COEDGE* c) { return c->partner(); }, [&](COEDGE* c) {
      const LOOP* loop = c->loop();
      if (loop == nullptr || loop->face() == nullptr) return true;
      const Tv_FaceTag* face = asTag<Tv_FaceTag>(loop->face());
      double d = 0.0;
      QIROPoint2D uv;
      if (c->geometry() != nullptr) {
        const bool sameWay = (edge->sense() == FORWARD) == (c->sense() == FORWARD);
        QIROPoint2D guess = asTag<Tv_PCurveTag>(c->geometry())->eval(sameWay ? s : -s, nullptr);
        d = face->getDistance(p, &guess, &uv);
      } else {
        d = face->getDistance(p, nullptr, &uv);
      }
      yes = !Gk_Func::lesseq(d, VELresabs, Gk_Def::FuzzReal);
      return !yes;
    });
    if (yes) return true;
  }
  return false;
}

enum class BoxAnswer { Yes, No, NoVertexPoint };

BoxAnswer boxTest(EDGE* edge) {
  const VERTEX* start = edge->start();
  const VERTEX* end = edge->end();
  if (start == nullptr || end == nullptr || start->geometry() == nullptr || end->geometry() == nullptr) {
    return BoxAnswer::NoVertexPoint;
  }
  const VELbox points(start->position(), end->position());
  bool contained = true;
  API_BEGIN
    contained = get_edge_box(edge).contains(points);
  API_END
  return result.ok() && !contained ? BoxAnswer::Yes : BoxAnswer::No;
}

// An approximated intcurve that is neither an intersection curve nor exact is made exact over
// its B-spline before the edge becomes tolerant, so that the tolerance measures that B-spline.
void makeCurveExact(EDGE* edge) {
  const CURVE* curveEntity = edge->geometry();
  if (curveEntity == nullptr || !is_INTCURVE(curveEntity)) return;
  const intcurve& ic = static_cast<const intcurve&>(curveEntity->equation());
  const int_cur* data = ic.get_int_cur();
  if (data == nullptr || data->type() == int_int_cur::id() || data->type() == exact_int_cur::id()) return;
  intcurve exact(bs3_curve_copy(ic.cur(-1.0, false)), 0.0);
  if (ic.reversed()) exact.negate();
  edge->set_geometry(make_curve(exact), true);
}

bool isIntersectionCurve(const EDGE* edge) {
  const CURVE* curveEntity = edge->geometry();
  if (curveEntity == nullptr || !is_INTCURVE(curveEntity)) return false;
  const int_cur* data = static_cast<const intcurve&>(curveEntity->equation()).get_int_cur();
  return data != nullptr && data->type() == int_int_cur::id();
}

void announceVertices(EDGE* old, EDGE* tolerant) {
  fireVertexReplacedEvent(old->start(), tolerant->start());
  fireVertexReplacedEvent(old->end(), tolerant->end());
}

// Replaces a vertex by a tolerant one in a block of its own and announces it.
void makeVertexTolerant(VERTEX* vertex) {
  TVERTEX* made = nullptr;
  API_LOGGING_BEGIN
    check_outcome(api_replace_vertex_with_tvertex(vertex, made));
    if (made != nullptr) fireVertexReplacedEvent(vertex, made);
  API_LOGGING_END
}

bool isWireEdge(const EDGE* edge) {
  const COEDGE* coedge = edge->coedge();
  return coedge == nullptr || coedge->wire() != nullptr;
}

// The first block of the new road: the kernel lists the edge, and a listed plain edge is
// replaced with C2 parameter curves within 0.15 VELresfit. Answers whether the block succeeded.
bool listAndReplace(EDGE* edge, bool& listed, TEDGE*& tedge) {
  API_LOGGING_BEGIN
    ENTITY_LIST one;
    one.add(edge);
    ENTITY_LIST needing;
    check_outcome(api_get_edges_needing_tolerization(one, VELresabs, needing));
    listed = needing.lookup(edge) >= 0;
    if (listed && !is_TEDGE(edge)) {
      tolerize_options options;
      options.set_make_C2_pcurves(1);
      options.set_pcurve_req_tol(VELresfit * 0.15);
      TEDGE* made = nullptr;
      if (replace_edge_with_tedge(edge, 1, 0, made, nullptr, &options).ok()) {
        // Success without a tolerant edge is no success.
        if (made == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::Failed));
        update_edge_tolerance(made, false);
        fireEdgeReplacedEvent(edge, made);
        announceVertices(edge, made);
        tedge = made;
      } else {
        update_edge_tolerance(edge, false);
      }
    }
  API_LOGGING_END
  if (!result.ok()) tedge = nullptr;
  return result.ok();
}

// The tolerant-edge step in a block of its own: the tolerant edge made, or null.
TEDGE* tolerantEdgeStep(EDGE* edge) {
  TEDGE* made = nullptr;
  API_LOGGING_BEGIN
    makeCurveExact(edge);
    check_outcome(api_replace_edge_with_tedge(edge, made));
  API_LOGGING_END
  return result.ok() ? made : nullptr;
}

std::vector<VERTEX*> verticesOf(const ENTITY_LIST& list) {
  std::vector<VERTEX*> out;
  for (int i = 0; i < list.count(); ++i) {
    if (list[i] != nullptr) out.push_back(static_cast<VERTEX*>(list[i]));
  }
  return out;
}

// The kernel's vertex check on the edge's plain vertices, each replacement announced.
void checkVertices(EDGE* edge) {
  ENTITY_LIST vertices;
  for (VERTEX* v : {edge->start(), edge->end()}) {
    if (v != nullptr && !is_TVERTEX(v)) vertices.add(v);
  }
  if (vertices.iteration_count() == 0) return;
  // The replaced vertices are freed when the block ends: their pointers are taken while they
  // live, and serve only as names afterwards.
  std::vector<VERTEX*> bad;
  std::vector<VERTEX*> made;
  API_LOGGING_BEGIN
    ENTITY_LIST badList;
    ENTITY_LIST madeList;
    ENTITY* worst = nullptr;
    double worstError = 0.0;
    check_outcome(api_check_vertex_errors(vertices, badList, worst, worstError, VELresabs, false, madeList));
    bad = verticesOf(badList);
    made = verticesOf(madeList);
  API_LOGGING_END
  if (result.ok() && !made.empty() && bad.size() == made.size()) {
    for (std::size_t i = 0; i < made.size(); ++i) {
      fireVertexReplacedEvent(bad[i], made[i]);
    }
  }
}

}  // namespace

bool replaceEdgeCurveBySurfaceIntersection(EDGE* edge) {
  if (edge == nullptr) return false;
  ENTITY_LIST faces;
  api_get_faces(edge, faces);
  if (faces.iteration_count() != 2) return false;
  const FACE* first = static_cast<FACE*>(faces[0]);
  const FACE* second = static_cast<FACE*>(faces[1]);
  if (first->geometry() == nullptr || second->geometry() == nullptr) return false;
  VELbox box;
  if (!api_get_entity_box(faces, nullptr, 0, box).ok()) return false;
  std::vector<COEDGE*> coedges;
  std::vector<bool> hadPcurve;
  xtorv2k::detail::walkChain(edge->coedge(), [](COEDGE* c) { return c->partner(); }, [&](COEDGE* c) {
    coedges.push_back(c);
    hadPcurve.push_back(c->geometry() != nullptr);
    return true;
  });
  surf_surf_int* curves = nullptr;
  API_BEGIN
    curves = d3_sf_sf_int(first->geometry()->equation(), second->geometry()->equation(), box, VELresfit, nullptr,
                          kIntersectionCompleteness, 0, 0.0, 0.0, 0);
  API_END
  if (!result.ok() || curves == nullptr) {
    delete_surf_surf_ints(curves);
    return false;
  }
  if (curves->next == nullptr) {
    takeNewCurve(edge, *curves->cur);
  } else if (edge->start() != nullptr && edge->end() != nullptr && edge->start()->geometry() != nullptr &&
             edge->end()->geometry() != nullptr) {
    for (const surf_surf_int* s = curves; s != nullptr; s = s->next) {
      if (onCurve(*s->cur, edge->start()) && onCurve(*s->cur, edge->end())) {
        takeNewCurve(edge, *s->cur);
        break;
      }
    }
  }
  if (edge->geometry() == nullptr) {
    delete_surf_surf_ints(curves);
    return false;
  }
  for (std::size_t i = 0; i < coedges.size(); ++i) addPCurve(coedges[i], hadPcurve[i]);
  delete_surf_surf_ints(curves);
  return true;
}

bool Tv_EdgeTag::setTolerance(EDGE** replacement, bool useNew) {
  // The replacing tolerant edge is passed back: the edge the caller holds may be gone.
  return useNew ? setTolerance_New(replacement) : setTolerance_Old(replacement);
}

bool Tv_EdgeTag::setTolerance_Old(EDGE** replacement) {
  if (xtorv2k::detail::isNullTag(this)) return false;
  EDGE* edge = getDef();
  if (edge->geometry() == nullptr && !replaceEdgeCurveBySurfaceIntersection(edge)) return false;
  const Gk_Domain domain = getDomain();
  const double low = isForward() ? domain.low() : -domain.high();
  const double high = isForward() ? domain.high() : -domain.low();

  // The vertices against the curve's ends.
  VERTEX* atCurveStart = isForward() ? edge->start() : edge->end();
  VERTEX* atCurveEnd = isForward() ? edge->end() : edge->start();
  const std::pair<VERTEX*, double> ends[2] = {{atCurveStart, low}, {atCurveEnd, high}};
  for (const auto& [vertex, t] : ends) {
    if (vertex == nullptr || is_TVERTEX(vertex) || vertex->geometry() == nullptr) continue;
    VELposition p;
    edge->geometry()->equation().evaluate(t, p);
    if (!same_point(p, vertex->position(), VELresabs)) makeVertexTolerant(vertex);
  }

  // The vertices on the curve.
  double p0 = 0.0, p1 = 0.0;
  sg_get_params(edge, p0, p1);
  const std::pair<bool, double> guesses[2] = {{true, p0}, {false, p1}};
  for (const auto& [atStart, guess] : guesses) {
    VERTEX* vertex = atStart ? edge->start() : edge->end();
    if (edge->geometry() == nullptr || vertex == nullptr || is_TVERTEX(vertex) || vertex->geometry() == nullptr) {
      continue;
    }
    if (!edge->geometry()->equation().test_point(vertex->position(), VELresabs, &guess)) makeVertexTolerant(vertex);
  }

  if (isWireEdge(edge)) return false;
  // A missing vertex point in the box test, or no test saying yes, ends the road.
  if (!kernelListsEdge(edge) && !sampleTestSaysYes(edge) && boxTest(edge) != BoxAnswer::Yes) return false;

  const bool intersection = isIntersectionCurve(edge);
  TEDGE* tedge = nullptr;
  API_LOGGING_BEGIN
    makeCurveExact(edge);
    check_outcome(api_replace_edge_with_tedge(edge, tedge));
    if (tedge != nullptr) {
      if (intersection && Tv_OptionDoc::EnableDebugPrintfs != nullptr &&
          QIROOptionUtils::GetBoolValue(Tv_OptionDoc::EnableDebugPrintfs)) {
        std::fputs("Tolerizing an intersection curve : healing\n", stdout);
      }
      fireEdgeReplacedEvent(edge, tedge);
      announceVertices(edge, tedge);
    }
    if (replacement != nullptr) *replacement = tedge;
  API_LOGGING_END
  if (!result.ok() && replacement != nullptr) *replacement = nullptr;
  return result.ok();
}

bool Tv_EdgeTag::setTolerance_New(EDGE** replacement) {
  if (xtorv2k::detail::isNullTag(this)) return false;
  EDGE* edge = getDef();
  if (edge->geometry() == nullptr && !replaceEdgeCurveBySurfaceIntersection(edge)) return false;
  if (isWireEdge(edge)) return false;

  bool listed = false;
  TEDGE* tedge = nullptr;
  const bool firstBlockOk = listAndReplace(edge, listed, tedge);
  EDGE* current = edge;
  if (tedge != nullptr) {
    if (replacement != nullptr) *replacement = tedge;
    current = tedge;
  }
  if (!listed && !is_TEDGE(current) && (sampleTestSaysYes(current) || boxTest(current) == BoxAnswer::Yes)) {
    if (TEDGE* made = tolerantEdgeStep(current); made != nullptr) {
      fireEdgeReplacedEvent(current, made);
      if (replacement != nullptr) *replacement = made;
      current = made;
    }
  }
  checkVertices(current);
  return firstBlockOk;
}
