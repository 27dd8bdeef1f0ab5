#include "TargetParameterCurves.h"

#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeFix_Edge.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace occtexchange::detail {

namespace {

// Parameter curves are fits: a kernel holds them within its fit tolerance of the 3D curve
// while a precise edge's tolerance is the position fuzz. OCCT wants each within the edge's
// tolerance, so the edge (and its vertices) take the deviation OCCT measures, up to this fit
// tolerance; a curve farther off is a fault the target names and leaves for OCCT to judge.
constexpr double kFitTolerance = 1e-3;

struct Periods {
  double u = 0.0;
  double v = 0.0;
};

// The ends of the edge's parameter curve on the face, in the edge's direction in the face.
bool ends(const TopoDS_Edge& edge, const TopoDS_Face& face, gp_Pnt2d* start, gp_Pnt2d* end) {
  double first = 0.0;
  double last = 0.0;
  const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(edge, face, first, last);
  if (c.IsNull()) return false;
  const bool forward = edge.Orientation() != TopAbs_REVERSED;
  if (start != nullptr) *start = c->Value(forward ? first : last);
  if (end != nullptr) *end = c->Value(forward ? last : first);
  return true;
}

void shift(const TopoDS_Edge& edge, const TopoDS_Face& face, double du, double dv) {
  if (du == 0.0 && dv == 0.0) return;
  double first = 0.0;
  double last = 0.0;
  const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(edge, face, first, last);
  const Handle(Geom2d_Curve) moved = Handle(Geom2d_Curve)::DownCast(c->Copy());
  moved->Translate(gp_Vec2d(du, dv));
  BRep_Builder().UpdateEdge(edge, moved, face, BRep_Tool::Tolerance(edge));
}

void swapSeams(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& edges,
               const std::set<const void*>& seams) {
  std::set<const void*> done;
  for (const TopoDS_Edge& e : edges) {
    if (seams.count(e.TShape().get()) == 0 || !done.insert(e.TShape().get()).second) continue;
    const TopoDS_Edge forwardEdge = TopoDS::Edge(e.Oriented(TopAbs_FORWARD));
    double first = 0.0;
    double last = 0.0;
    const Handle(Geom2d_Curve) forward = BRep_Tool::CurveOnSurface(forwardEdge, face, first, last);
    const Handle(Geom2d_Curve) backward =
        BRep_Tool::CurveOnSurface(TopoDS::Edge(forwardEdge.Reversed()), face, first, last);
    BRep_Builder().UpdateEdge(forwardEdge, backward, forward, face, BRep_Tool::Tolerance(e));
  }
}

// The ends of the loop's curves that meet no other curve's start or end.
int gapsOf(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& edges, const Periods& periods) {
  const double tolerance = 1e-6 * std::max({1.0, periods.u, periods.v});
  int gaps = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    gp_Pnt2d start;
    gp_Pnt2d end;
    if (!ends(edges[i], face, &start, &end)) continue;
    bool joined = false;
    for (std::size_t j = 0; j < edges.size() && !joined; ++j) {
      gp_Pnt2d otherStart;
      if (j != i && ends(edges[j], face, &otherStart, nullptr)) {
        joined = end.Distance(otherStart) <= tolerance;
      }
    }
    gaps += joined ? 0 : 1;
  }
  return gaps;
}

// The whole number of periods that takes `from` onto `to`, when some does.
std::optional<std::pair<double, double>> periodsBetween(const gp_Pnt2d& from, const gp_Pnt2d& to,
                                                        const Periods& periods) {
  const double tolerance = 1e-6 * std::max({1.0, periods.u, periods.v});
  const double du = to.X() - from.X();
  const double dv = to.Y() - from.Y();
  const double ku = periods.u > 0.0 ? std::round(du / periods.u) : 0.0;
  const double kv = periods.v > 0.0 ? std::round(dv / periods.v) : 0.0;
  if (std::abs(du - ku * periods.u) > tolerance || std::abs(dv - kv * periods.v) > tolerance) {
    return std::nullopt;
  }
  return std::make_pair(ku, kv);
}

void joinWire(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& edges,
              const std::set<const void*>& movable, const Periods& periods) {
  const std::size_t n = edges.size();
  std::vector<bool> placed(n);
  bool anchored = false;
  for (std::size_t i = 0; i < n; ++i) {
    placed[i] = movable.count(edges[i].TShape().get()) == 0;
    anchored = anchored || placed[i];
  }
  if (!anchored) placed[0] = true;
  for (std::size_t pass = 0; pass < n; ++pass) {
    // Each pass places the curves whose best shift meets the most ends in place.
    std::vector<std::pair<std::size_t, std::pair<double, double>>> moves;
    int bestScore = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (placed[i]) continue;
      gp_Pnt2d start;
      gp_Pnt2d end;
      if (!ends(edges[i], face, &start, &end)) continue;
      std::map<std::pair<double, double>, int> scores;
      for (std::size_t j = 0; j < n; ++j) {
        gp_Pnt2d otherStart;
        gp_Pnt2d otherEnd;
        if (j == i || !placed[j] || !ends(edges[j], face, &otherStart, &otherEnd)) continue;
        if (const auto k = periodsBetween(start, otherEnd, periods)) ++scores[*k];
        if (const auto k = periodsBetween(end, otherStart, periods)) ++scores[*k];
      }
      for (const auto& [k, score] : scores) {
        if (score < bestScore) continue;
        if (score > bestScore) moves.clear();
        bestScore = score;
        moves.emplace_back(i, k);
        break;
      }
    }
    if (moves.empty()) break;
    for (const auto& [i, k] : moves) {
      if (placed[i]) continue;
      shift(edges[i], face, k.first * periods.u, k.second * periods.v);
      placed[i] = true;
    }
  }
}

// Twice the signed area the loop's parameter curves enclose (positive counterclockwise).
double turnOf(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& edges) {
  constexpr int kSamples = 32;
  double twice = 0.0;
  for (const TopoDS_Edge& e : edges) {
    double first = 0.0;
    double last = 0.0;
    const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(e, face, first, last);
    if (c.IsNull()) continue;
    const bool forward = e.Orientation() != TopAbs_REVERSED;
    gp_Pnt2d previous = c->Value(forward ? first : last);
    for (int k = 1; k <= kSamples; ++k) {
      const double t = first + (last - first) * k / kSamples;
      const gp_Pnt2d p = c->Value(forward ? t : first + last - t);
      twice += previous.X() * p.Y() - p.X() * previous.Y();
      previous = p;
    }
  }
  return twice;
}

// A vertex is at least as tolerant as the edges that end at it.
void fitVertices(const TopoDS_Edge& edge) {
  const double tolerance = BRep_Tool::Tolerance(edge);
  for (TopoDS_Iterator v(edge); v.More(); v.Next()) {
    const TopoDS_Vertex& vertex = TopoDS::Vertex(v.Value());
    if (BRep_Tool::Tolerance(vertex) < tolerance) BRep_Builder().UpdateVertex(vertex, tolerance);
  }
}

// The degenerated edge on the vertex whose parameter line runs from `from` to `to` on the face.
TopoDS_Edge poleEdge(const TopoDS_Vertex& vertex, const TopoDS_Face& face, const gp_Pnt2d& from,
                     const gp_Pnt2d& to) {
  BRep_Builder builder;
  TopoDS_Edge edge;
  builder.MakeEdge(edge);
  const double length = from.Distance(to);
  const Handle(Geom2d_Line) line = new Geom2d_Line(from, gp_Dir2d(gp_Vec2d(from, to)));
  const double tolerance = BRep_Tool::Tolerance(vertex);
  builder.UpdateEdge(edge, line, face, tolerance);
  builder.Range(edge, 0.0, length);
  builder.Degenerated(edge, Standard_True);
  builder.Add(edge, vertex.Oriented(TopAbs_FORWARD));
  builder.Add(edge, vertex.Oriented(TopAbs_REVERSED));
  builder.SameParameter(edge, Standard_True);
  builder.SameRange(edge, Standard_True);
  return edge;
}

// Whether the straight (u, v) line from `from` to `to` stays on the vertex's point.
bool alongPole(const Handle(Geom_Surface)& surface, const TopoDS_Vertex& vertex,
               const gp_Pnt2d& from, const gp_Pnt2d& to) {
  constexpr int kSamples = 16;
  const gp_Pnt at = BRep_Tool::Pnt(vertex);
  const double tolerance = BRep_Tool::Tolerance(vertex);
  for (int k = 0; k <= kSamples; ++k) {
    const gp_XY p = from.XY() + (to.XY() - from.XY()) * (static_cast<double>(k) / kSamples);
    if (surface->Value(p.X(), p.Y()).Distance(at) > tolerance) return false;
  }
  return true;
}

}  // namespace

int joinGivenLoops(const TopoDS_Face& face) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return 0;
  const Periods periods{surface->IsUPeriodic() ? surface->UPeriod() : 0.0,
                        surface->IsVPeriodic() ? surface->VPeriod() : 0.0};
  if (periods.u <= 0.0 && periods.v <= 0.0) return 0;
  int joined = 0;
  for (TopoDS_Iterator w(face); w.More(); w.Next()) {
    if (w.Value().ShapeType() != TopAbs_WIRE) continue;
    std::vector<TopoDS_Edge> edges;
    for (TopoDS_Iterator e(w.Value()); e.More(); e.Next()) edges.push_back(TopoDS::Edge(e.Value()));
    const int gapsAsGiven = gapsOf(face, edges, periods);
    if (gapsAsGiven == 0) continue;
    std::set<const void*> movable;
    std::vector<std::pair<TopoDS_Edge, Handle(Geom2d_Curve)>> given;
    for (const TopoDS_Edge& e : edges) {
      if (BRep_Tool::IsClosed(e, face) || !movable.insert(e.TShape().get()).second) continue;
      double first = 0.0;
      double last = 0.0;
      const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(e, face, first, last);
      if (!c.IsNull()) given.emplace_back(e, c);
    }
    joinWire(face, edges, movable, periods);
    if (gapsOf(face, edges, periods) < gapsAsGiven) {
      ++joined;
      continue;
    }
    for (const auto& [e, c] : given) BRep_Builder().UpdateEdge(e, c, face, BRep_Tool::Tolerance(e));
  }
  return joined;
}

int closeLoopsAtPoles(TopoDS_Face& face) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return 0;
  const GeomAdaptor_Surface adaptor(surface);
  std::vector<TopoDS_Shape> wires;
  for (TopoDS_Iterator w(face); w.More(); w.Next()) wires.push_back(w.Value());
  int added = 0;
  for (const TopoDS_Shape& wire : wires) {
    if (wire.ShapeType() != TopAbs_WIRE) continue;
    std::vector<TopoDS_Edge> edges;
    for (TopoDS_Iterator e(wire); e.More(); e.Next()) edges.push_back(TopoDS::Edge(e.Value()));
    // The wire's edges run in its order (as the target builds them) when taken as oriented.
    if (wire.Orientation() == TopAbs_REVERSED) continue;
    std::vector<TopoDS_Edge> closed;
    int here = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      closed.push_back(edges[i]);
      const TopoDS_Edge& next = edges[(i + 1) % edges.size()];
      gp_Pnt2d end;
      gp_Pnt2d start;
      if (!ends(edges[i], face, nullptr, &end) || !ends(next, face, &start, nullptr)) continue;
      const TopoDS_Vertex last = TopExp::LastVertex(edges[i], Standard_True);
      const TopoDS_Vertex first = TopExp::FirstVertex(next, Standard_True);
      if (last.IsNull() || !last.IsSame(first)) continue;
      // A gap OCCT closes by the vertex's tolerance is no pole line: in (u, v) it is no wider
      // than that tolerance is on the surface.
      const double tolerance = BRep_Tool::Tolerance(last);
      const bool wide = std::abs(start.X() - end.X()) > 2.0 * adaptor.UResolution(tolerance) ||
                        std::abs(start.Y() - end.Y()) > 2.0 * adaptor.VResolution(tolerance);
      if (!wide || !alongPole(surface, last, end, start)) continue;
      closed.push_back(poleEdge(last, face, end, start));
      ++here;
    }
    if (here == 0) continue;
    TopoDS_Wire remade;
    BRep_Builder builder;
    builder.MakeWire(remade);
    for (const TopoDS_Edge& e : closed) builder.Add(remade, e);
    builder.Remove(face, wire);
    builder.Add(face, remade);
    added += here;
  }
  return added;
}

// OCCT's projection of the edge's 3D curve onto the face's surface (both curves of a seam, a
// period apart).
bool projectParameterCurve(const TopoDS_Edge& edge, const TopoDS_Face& face, bool seam,
                           double tolerance) {
  ShapeFix_Edge projection;
  projection.FixAddPCurve(edge, face, seam, tolerance);
  double first = 0.0;
  double last = 0.0;
  if (BRep_Tool::CurveOnSurface(edge, face, first, last).IsNull()) return false;
  return !seam || BRep_Tool::IsClosed(edge, face);
}

// A projection lands in one period of a periodic surface, not necessarily the one its
// neighbours in the loop lie in: each projected curve is moved by whole periods so that its
// ends meet the ends of the curves already in place (its start the end of one, its end the
// start of another), working out from the curves that were given or are seams, which stay
// where they are. Which of a projected seam's two curves belongs to which side is settled by
// the loop's turn: with the face taken forward a loop through a seam runs counterclockwise in
// (u, v), as OCCT wants the outer loop of a closed face.
void joinLoops(const TopoDS_Face& face, const std::set<const void*>& curves,
               const std::set<const void*>& projectedSeams) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  const Periods periods{surface->IsUPeriodic() ? surface->UPeriod() : 0.0,
                        surface->IsVPeriodic() ? surface->VPeriod() : 0.0};
  if (periods.u <= 0.0 && periods.v <= 0.0) return;
  for (TopoDS_Iterator w(face); w.More(); w.Next()) {
    if (w.Value().ShapeType() != TopAbs_WIRE) continue;
    std::vector<TopoDS_Edge> edges;
    for (TopoDS_Iterator e(w.Value()); e.More(); e.Next()) edges.push_back(TopoDS::Edge(e.Value()));
    if (edges.empty()) continue;
    joinWire(face, edges, curves, periods);
    std::set<const void*> seams;
    for (const TopoDS_Edge& e : edges) {
      if (projectedSeams.count(e.TShape().get()) != 0) seams.insert(e.TShape().get());
    }
    if (seams.empty()) continue;
    const int gapsAsGiven = gapsOf(face, edges, periods);
    const double turnAsGiven = turnOf(face, edges);
    if (gapsAsGiven == 0 && turnAsGiven > 0.0) continue;
    swapSeams(face, edges, seams);
    joinWire(face, edges, curves, periods);
    const int gaps = gapsOf(face, edges, periods);
    if (gaps < gapsAsGiven || (gaps == gapsAsGiven && turnOf(face, edges) > turnAsGiven)) continue;
    swapSeams(face, edges, seams);
    joinWire(face, edges, curves, periods);
  }
}

std::string settleTolerance(const TopoDS_Edge& edge) {
  if (BRep_Tool::Degenerated(edge)) return std::string();
  double deviation = 0.0;
  ShapeAnalysis_Edge analysis;
  // Denser than OCCT's default sampling, so that its check finds nothing this one missed.
  constexpr int kSamples = 64;
  constexpr double kMargin = 1.05;
  if (!analysis.CheckSameParameter(edge, deviation, kSamples)) return std::string();
  // A tolerant edge's curves may lie its tolerance apart, besides the fit.
  const double allowed = kFitTolerance + BRep_Tool::Tolerance(edge);
  if (deviation > allowed) {
    // A curve on the edge that only runs at another pace is given OCCT's same-parameter
    // form, as OCCT's own translators do with the curves of a file.
    // OCCT's same-parameter step widens the edge's tolerance to whatever it measures, so the
    // result is judged by the deviation measured afterwards, not by the edge's new tolerance.
    BRep_Builder().SameParameter(edge, Standard_False);
    BRepLib::SameParameter(edge, allowed);
    analysis.CheckSameParameter(edge, deviation, kSamples);
    const bool within = deviation <= allowed;
    if (within && BRep_Tool::SameParameter(edge)) {
      if (deviation * kMargin > BRep_Tool::Tolerance(edge))
        BRep_Builder().UpdateEdge(edge, deviation * kMargin);
      fitVertices(edge);
      return std::string();
    }
    if (!BRep_Tool::SameParameter(edge))
      return "parameter curve that OCCT cannot bring to the pace of its edge";
    char text[96];
    std::snprintf(text, sizeof text, "parameter curve %.3g from its edge (more than %.3g)",
                  deviation, allowed);
    return text;
  }
  BRep_Builder().UpdateEdge(edge, deviation * kMargin);
  fitVertices(edge);
  return std::string();
}

}  // namespace occtexchange::detail
