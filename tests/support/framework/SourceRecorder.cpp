/*
 * Copies everything a B-rep exporter answers into a SourceModel with native pointers of its own.
 * The walk is a work queue: asking for an entity interns it, which makes an empty record and
 * queues its identifier, and draining the queue fills each record, which may intern more. Records
 * are recognised by kind and native pointer, so shared entities and cycles such as loop to coedge
 * to loop end at an index already given. Bodies come first, each drained before the next, then
 * free geometry, then the layers met on the way. A query that fails leaves an empty field, -1 or a
 * shorter list.
 */
#include "support/framework/SourceRecorder.h"

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qirogeometry/Gk_Domain.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

namespace xtorv::test {

namespace {

using Counter = std::function<VELIResult(int&)>;
using Itemizer = std::function<VELIResult(int, QIROIdentifier&)>;
using Linker = std::function<VELIResult(QIROIdentifier&)>;
using Flagger = std::function<VELIResult(bool&)>;

// Any result other than Ok counts as a failure, so a different success code would also make the
// answer be dropped.
bool ok(VELIResult result) {
  return result == QIROResult::Ok;
}

// The pointer must lead to at least three doubles; the array bound in the parameter is not checked
// by the language.
Vec3 vec(const double v[3]) {
  return {v[0], v[1], v[2]};
}

// Copies an array the exporter owns, so that it can be released afterwards. A null pointer or a
// count of zero or less gives an empty vector, which is how absent weights come to mean "not
// rational" in the model.
template <class T>
std::vector<T> copied(const T* from, long count) {
  if (from == nullptr || count <= 0) return {};
  return std::vector<T>(from, from + count);
}

// Holds the state of one recording: the model being built, the identifiers already seen and the
// queue of records still to fill. It is meant for a single run, because run() moves the model out
// at the end.
class Walker {
public:
  explicit Walker(QIROBRepExporter& brep) : brep_(brep) {
    // The pointers are set back to null after a failed call, since the later code tests the
    // pointer and not the result. Without a geometry exporter the surfaces, curves and points
    // still get records and indices, but the walk leaves their data as it was made.
    if (!ok(brep_.GetGeometryExporter(geometry_))) geometry_ = nullptr;
    if (!ok(brep_.GetAttributeExporter(attributes_))) attributes_ = nullptr;
    // The geometry exporter is asked for attributes only when the B-rep exporter gave none, so
    // this has to come after both calls above.
    if (attributes_ == nullptr && geometry_ != nullptr &&
        !ok(geometry_->GetAttributeExporter(attributes_))) {
      attributes_ = nullptr;
    }
  }

  SourceModel run() {
    // Must be set before the first drain, because attributesOf reads it to decide whether to ask
    // for the four extra texts. With no attribute exporter the model keeps its default.
    if (attributes_ != nullptr) model_.orvaneAttributes = attributes_->IsOrvaneExporter();
    int bodies = 0;
    // A failed count is treated as no bodies, whatever the call left in the variable; free
    // geometry is still recorded.
    if (!ok(brep_.GetNumberOfBodies(bodies))) bodies = 0;
    for (int i = 0; i < bodies; ++i) {
      QIROIdentifier body;
      if (!ok(brep_.GetBodyAt(i, body)) || !body.IsValid()) continue;
      // The queue is emptied between the two calls, so whatever is first reached from this body is
      // queried while the exporter has it prepared. An entity shared with an earlier body was
      // already filled then and is not asked about again here.
      brep_.PreProcessBody(body);
      intern(SourceKind::Body, body);
      drain();
      brep_.PostProcessBody(body);
    }
    model_.freeSurfaces = list(
        SourceKind::Surface, [&](int& n) { return brep_.GetNumberOfFreeSurfaces(n); },
        [&](int i, QIROIdentifier& id) { return brep_.GetFreeSurfaceAt(i, id); });
    model_.freeCurves = list(
        SourceKind::Curve, [&](int& n) { return brep_.GetNumberOfFreeCurves(n); },
        [&](int i, QIROIdentifier& id) { return brep_.GetFreeCurveAt(i, id); });
    model_.freePoints = list(
        SourceKind::Point, [&](int& n) { return brep_.GetNumberOfFreePoints(n); },
        [&](int i, QIROIdentifier& id) { return brep_.GetFreePointAt(i, id); });
    // Free geometry that a body already uses was found by intern and is not queued again; this
    // drain fills the rest, along with what it refers to, such as the base of an offset surface.
    drain();
    // Has to follow the last drain, which is what collects the layer numbers.
    recordLayers();
    // The model is a member, so without std::move the return would copy it.
    return std::move(model_);
  }

private:
  // The record for an identifier of that kind, made (and queued) the first time; -1 for an
  // invalid identifier.
  int intern(SourceKind kind, const QIROIdentifier& id) {
    if (!id.IsValid()) return -1;
    // The kind is part of the key because two entities of different kinds may share one pointer;
    // they then get a record each.
    const auto key = std::make_pair(kind, static_cast<const void*>(id.GetNativePointer()));
    const auto found = seen_.find(key);
    if (found != seen_.end()) return found->second;
    const int index = create(kind);
    // The index is noted before the record is walked. When the walk of loop 0 reaches a coedge and
    // that coedge asks for its loop, the lookup answers 0 and queues nothing, so cycles end. Since
    // create may grow a table, any reference into a model table must be taken after the last
    // intern of a step.
    seen_[key] = index;
    queue_.push_back({SourceRef{kind, index}, id});
    return index;
  }

  // Indices follow the order of discovery, so they need not match the positions the exporter uses.
  // A new kind needs a case here and in walk.
  int create(SourceKind kind) {
    switch (kind) {
      case SourceKind::Body:
        return make(model_.bodies);
      case SourceKind::Lump:
        return make(model_.lumps);
      case SourceKind::Volume:
        return make(model_.volumes);
      case SourceKind::Shell:
        return make(model_.shells);
      case SourceKind::Face:
        return make(model_.faces);
      case SourceKind::Loop:
        return make(model_.loops);
      case SourceKind::Coedge:
        return make(model_.coedges);
      case SourceKind::Edge:
        return make(model_.edges);
      case SourceKind::Vertex:
        return make(model_.vertices);
      case SourceKind::Wire:
        return make(model_.wires);
      case SourceKind::Surface:
        return make(model_.surfaces);
      case SourceKind::Curve:
        return make(model_.curves);
      case SourceKind::PCurve:
        return make(model_.pcurves);
      case SourceKind::Point:
        return make(model_.points);
      case SourceKind::None:
        return -1;
    }
    return -1;
  }

  template <class Record>
  int make(std::vector<Record>& table) {
    Record record;
    // The record gets a fresh pointer in place of the source's, so the model's identifiers differ
    // from those of the exporter it was recorded from.
    record.native = model_.newNative();
    table.push_back(std::move(record));
    return static_cast<int>(table.size()) - 1;
  }

  // Fills queued records, first in first out, until no walk adds another. Working through a queue
  // keeps the call depth flat however long the chain of partners and neighbours is.
  void drain() {
    while (!queue_.empty()) {
      // This has to be a copy: pop_front destroys the front element, while the walk below still
      // uses the identifier.
      const auto [ref, id] = queue_.front();
      queue_.pop_front();
      walk(ref, id);
      // Attributes are set after the walk because the curve, parameter curve and surface walks
      // replace their whole record. The record is looked up again by index since the walk may have
      // moved its table.
      if (model_.record(ref) != nullptr) model_.record(ref)->attributes = attributesOf(id);
      // Boxes are asked for topology only; the four geometry kinds keep an empty box.
      if (ref.kind != SourceKind::Surface && ref.kind != SourceKind::Curve &&
          ref.kind != SourceKind::PCurve && ref.kind != SourceKind::Point) {
        double low[3] = {0.0, 0.0, 0.0};
        double high[3] = {0.0, 0.0, 0.0};
        if (ok(brep_.GetBoundingBox(id, low, high))) {
          model_.record(ref)->box = SourceBox{vec(low), vec(high)};
        }
      }
    }
  }

  // Asks for a count and then each item, and interns what it gets. Items that fail or are invalid
  // are skipped, so later ones move up: with n = 3 and item 1 failing, the result holds items 0
  // and 2 at positions 0 and 1. An entity listed twice stays twice, with the same index.
  std::vector<int> list(SourceKind kind, const Counter& count, const Itemizer& item) {
    std::vector<int> indices;
    int n = 0;
    if (!ok(count(n))) return indices;
    for (int i = 0; i < n; ++i) {
      QIROIdentifier id;
      if (!ok(item(i, id)) || !id.IsValid()) continue;
      indices.push_back(intern(kind, id));
    }
    return indices;
  }

  // Gives -1 both when the query fails and when it succeeds with an invalid identifier, so the
  // model does not tell these two apart.
  int link(SourceKind kind, const Linker& ask) {
    QIROIdentifier id;
    if (!ok(ask(id))) return -1;
    return intern(kind, id);
  }

  // Keeps "the query failed" apart from "the answer is false". For a closed shell whose
  // IsShellOpen fails, the field is empty rather than false.
  static std::optional<bool> flag(const Flagger& ask) {
    bool value = false;
    if (!ok(ask(value))) return std::nullopt;
    return value;
  }

  // The ends are stored as the domain gives them; nothing here puts them in order.
  static std::optional<SourceInterval> interval(const std::function<VELIResult(Gk_Domain&)>& ask) {
    Gk_Domain domain;
    if (!ok(ask(domain))) return std::nullopt;
    return SourceInterval{domain.low(), domain.high()};
  }

  static std::optional<SourcePrecision> precision(
      const std::function<VELIResult(bool&, double&)>& ask) {
    bool precise = true;
    // NaN marks a tolerance the source did not write. If it is still NaN after the call, the
    // optional stays empty, whereas a tolerance of 0.0 is kept as a real answer.
    double tolerance = std::numeric_limits<double>::quiet_NaN();
    if (!ok(ask(precise, tolerance))) return std::nullopt;
    SourcePrecision answer;
    answer.precise = precise;
    if (!std::isnan(tolerance)) answer.tolerance = tolerance;
    return answer;
  }

  // Fills the record of one queued identifier. In each case the lists are gathered into locals
  // first and stored by index afterwards, because gathering interns entities and can reallocate
  // the model's tables.
  void walk(const SourceRef& ref, const QIROIdentifier& id) {
    const std::size_t i = static_cast<std::size_t>(ref.index);
    switch (ref.kind) {
      case SourceKind::Body:
        walkBody(i, id);
        break;
      case SourceKind::Lump: {
        std::vector<int> volumes = list(
            SourceKind::Volume, [&](int& n) { return brep_.GetNumberOfVolumesFromLump(id, n); },
            [&](int k, QIROIdentifier& out) { return brep_.GetVolumeFromLump(id, k, out); });
        model_.lumps[i].volumes = std::move(volumes);
        break;
      }
      case SourceKind::Volume: {
        std::vector<int> shells = list(
            SourceKind::Shell, [&](int& n) { return brep_.GetNumberOfShellsFromVolume(id, n); },
            [&](int k, QIROIdentifier& out) { return brep_.GetShellFromVolume(id, k, out); });
        model_.volumes[i].shells = std::move(shells);
        break;
      }
      case SourceKind::Shell: {
        std::vector<int> faces = list(
            SourceKind::Face, [&](int& n) { return brep_.GetNumberOfFacesFromShell(id, n); },
            [&](int k, QIROIdentifier& out) { return brep_.GetFaceFromShell(id, k, out); });
        model_.shells[i].faces = std::move(faces);
        model_.shells[i].open = flag([&](bool& b) { return brep_.IsShellOpen(id, b); });
        break;
      }
      case SourceKind::Face:
        walkFace(i, id);
        break;
      case SourceKind::Loop:
        walkLoop(i, id);
        break;
      case SourceKind::Coedge:
        walkCoedge(i, id);
        break;
      case SourceKind::Edge:
        walkEdge(i, id);
        break;
      case SourceKind::Vertex:
        walkVertex(i, id);
        break;
      case SourceKind::Wire: {
        std::vector<int> edges = list(
            SourceKind::Edge, [&](int& n) { return brep_.GetNumberOfEdgesFromWire(id, n); },
            [&](int k, QIROIdentifier& out) { return brep_.GetEdgeFromWire(id, k, out); });
        std::vector<int> vertices = list(
            SourceKind::Vertex, [&](int& n) { return brep_.GetNumberOfVerticesFromWire(id, n); },
            [&](int k, QIROIdentifier& out) { return brep_.GetVertexFromWire(id, k, out); });
        model_.wires[i].edges = std::move(edges);
        model_.wires[i].vertices = std::move(vertices);
        break;
      }
      case SourceKind::Surface:
        walkSurface(i, id);
        break;
      case SourceKind::Curve:
        walkCurve(i, id);
        break;
      case SourceKind::PCurve:
        walkPCurve(i, id);
        break;
      case SourceKind::Point: {
        double xyz[3] = {0.0, 0.0, 0.0};
        if (geometry_ != nullptr && ok(geometry_->GetCartesianPointData(id, xyz))) {
          model_.points[i].position = vec(xyz);
        }
        break;
      }
      case SourceKind::None:
        break;
    }
  }

  void walkBody(std::size_t i, const QIROIdentifier& id) {
    std::vector<int> lumps = list(
        SourceKind::Lump, [&](int& n) { return brep_.GetNumberOfLumpsFromBody(id, n); },
        [&](int k, QIROIdentifier& out) { return brep_.GetLumpFromBody(id, k, out); });
    std::vector<int> shells = list(
        SourceKind::Shell, [&](int& n) { return brep_.GetNumberOf2DShellsFromBody(id, n); },
        [&](int k, QIROIdentifier& out) { return brep_.Get2DShellFromBody(id, k, out); });
    std::vector<int> wires = list(
        SourceKind::Wire, [&](int& n) { return brep_.GetNumberOfWiresFromBody(id, n); },
        [&](int k, QIROIdentifier& out) { return brep_.GetWireFromBody(id, k, out); });
    std::vector<int> acorns = list(
        SourceKind::Wire, [&](int& n) { return brep_.GetNumberOfAcornsFromBody(id, n); },
        [&](int k, QIROIdentifier& out) { return brep_.GetAcornFromBody(id, k, out); });
    std::vector<int> faces = list(
        SourceKind::Face, [&](int& n) { return brep_.GetNumberOfFacesFromBody(id, n); },
        [&](int k, QIROIdentifier& out) { return brep_.GetFaceFromBody(id, k, out); });
    // Taken only after all five lists are complete. None of them adds a body, but the same order
    // in every walk keeps the rule simple: intern first, then hold a reference.
    SourceBody& body = model_.bodies[i];
    body.lumps = std::move(lumps);
    body.shells2D = std::move(shells);
    body.wires = std::move(wires);
    body.acorns = std::move(acorns);
    body.faces = std::move(faces);
  }

  void walkFace(std::size_t i, const QIROIdentifier& id) {
    const int surface = link(SourceKind::Surface, [&](QIROIdentifier& out) {
      return brep_.GetSurfaceFromFace(id, out);
    });
    std::vector<int> loops = list(
        SourceKind::Loop, [&](int& n) { return brep_.GetNumberOfLoopsFromFace(id, n); },
        [&](int k, QIROIdentifier& out) { return brep_.GetLoopFromFace(id, k, out); });
    // From here on nothing is interned, so the reference stays valid; the remaining queries only
    // fill plain values. Moving a link or list below this line could leave it dangling.
    SourceFace& face = model_.faces[i];
    face.surface = surface;
    face.loops = std::move(loops);
    face.forward = flag([&](bool& b) { return brep_.IsFaceForward(id, b); });
    face.orientationCorrect = flag([&](bool& b) { return brep_.IsFaceOrientationCorrect(id, b); });
    double u[2] = {0.0, 0.0};
    double v[2] = {0.0, 0.0};
    face.span.reset();
    if (ok(brep_.GetFaceSpan(id, u, v))) {
      face.span = SourceSpan{SourceInterval{u[0], u[1]}, SourceInterval{v[0], v[1]}};
    }
    int preference = 0;
    face.curvePreference.reset();
    if (ok(brep_.GetFaceCurvePreference(id, preference))) face.curvePreference = preference;
  }

  void walkLoop(std::size_t i, const QIROIdentifier& id) {
    std::vector<int> coedges = list(
        SourceKind::Coedge, [&](int& n) { return brep_.GetNumberOfCoedgesFromLoop(id, n); },
        [&](int k, QIROIdentifier& out) { return brep_.GetCoedgeFromLoop(id, k, out); });
    // The links back to the parent are asked of the exporter and not derived from the walk, so a
    // source whose loop names another face than the one listing it is recorded as it answers.
    const int face =
        link(SourceKind::Face, [&](QIROIdentifier& out) { return brep_.GetFaceFromLoop(id, out); });
    const int vertex = link(SourceKind::Vertex,
                            [&](QIROIdentifier& out) { return brep_.GetVertexFromLoop(id, out); });
    SourceLoop& loop = model_.loops[i];
    loop.coedges = std::move(coedges);
    loop.face = face;
    loop.vertex = vertex;
    loop.degenerate = flag([&](bool& b) { return brep_.IsLoopDegenerate(id, b); });
    loop.outer = flag([&](bool& b) { return brep_.IsOuterLoop(id, b); });
  }

  void walkCoedge(std::size_t i, const QIROIdentifier& id) {
    const int edge = link(SourceKind::Edge,
                          [&](QIROIdentifier& out) { return brep_.GetEdgeFromCoedge(id, out); });
    const int loop = link(SourceKind::Loop,
                          [&](QIROIdentifier& out) { return brep_.GetLoopFromCoedge(id, out); });
    const int pcurve = link(SourceKind::PCurve, [&](QIROIdentifier& out) {
      return brep_.GetPCurveFromCoedge(id, out);
    });
    // The partner often belongs to a loop of a neighbouring face. Interning it can append to the
    // coedge table that this very record lives in, which is why the reference is taken below.
    const int partner = link(SourceKind::Coedge, [&](QIROIdentifier& out) {
      return brep_.GetPartnerFromCoedge(id, out);
    });
    SourceCoedge& coedge = model_.coedges[i];
    coedge.edge = edge;
    coedge.loop = loop;
    coedge.pcurve = pcurve;
    coedge.partner = partner;
    coedge.forward = flag([&](bool& b) { return brep_.IsCoedgeForward(id, b); });
    coedge.pcurvePrecise = flag([&](bool& b) { return brep_.IsPCurvePrecise(id, b); });
    coedge.domain = interval([&](Gk_Domain& d) { return brep_.GetCoedgeDomain(id, d); });
  }

  void walkEdge(std::size_t i, const QIROIdentifier& id) {
    const int start = link(SourceKind::Vertex, [&](QIROIdentifier& out) {
      return brep_.GetStartVertexFromEdge(id, out);
    });
    const int end = link(SourceKind::Vertex,
                         [&](QIROIdentifier& out) { return brep_.GetEndVertexFromEdge(id, out); });
    const int curve = link(SourceKind::Curve,
                           [&](QIROIdentifier& out) { return brep_.GetCurveFromEdge(id, out); });
    // The edge's own list keeps the exporter's order around the edge, independently of the partner
    // links recorded from the coedges.
    std::vector<int> coedges = list(
        SourceKind::Coedge, [&](int& n) { return brep_.GetNumberOfCoedgesFromEdge(id, n); },
        [&](int k, QIROIdentifier& out) { return brep_.GetCoedgeFromEdge(id, k, out); });
    SourceEdge& edge = model_.edges[i];
    edge.start = start;
    edge.end = end;
    edge.curve = curve;
    edge.coedges = std::move(coedges);
    edge.forward = flag([&](bool& b) { return brep_.IsEdgeForward(id, b); });
    edge.domain = interval([&](Gk_Domain& d) { return brep_.GetEdgeDomain(id, d); });
    edge.precision = precision([&](bool& p, double& t) { return brep_.IsEdgePrecise(id, p, t); });
  }

  void walkVertex(std::size_t i, const QIROIdentifier& id) {
    const int point = link(SourceKind::Point,
                           [&](QIROIdentifier& out) { return brep_.GetPointFromVertex(id, out); });
    std::vector<int> edges = list(
        SourceKind::Edge, [&](int& n) { return brep_.GetNumberOfEdgesFromVertex(id, n); },
        [&](int k, QIROIdentifier& out) { return brep_.GetEdgeFromVertex(id, k, out); });
    SourceVertex& vertex = model_.vertices[i];
    vertex.point = point;
    vertex.edges = std::move(edges);
    vertex.precision =
        precision([&](bool& p, double& t) { return brep_.IsVertexPrecise(id, p, t); });
  }

  // Reads the NURBS form of a curve (dimension 3) or parameter curve (dimension 2). Callers must
  // have checked that geometry_ is not null.
  std::optional<SourceNurbs> nurbsCurve(const QIROIdentifier& id, int dimension, bool pcurve) {
    int degree = 0;
    int n = 0;
    int nKnots = 0;
    int closure = 0;
    double* points = nullptr;
    double* knots = nullptr;
    int* multiplicities = nullptr;
    double* weights = nullptr;
    const VELIResult result =
        pcurve ? geometry_->GetNurbsPCurveData(id, degree, n, points, nKnots, knots, multiplicities,
                                               weights, closure)
               : geometry_->GetNurbsCurveData(id, degree, n, points, nKnots, knots, multiplicities,
                                              weights, closure);
    std::optional<SourceNurbs> answer;
    if (ok(result)) {
      SourceNurbs nurbs;
      nurbs.degree = degree;
      // The count n is in control points, not numbers: 4 points of a parameter curve are 4 * 2 = 8
      // doubles, of a space curve 12. Weights are one per point whatever the dimension.
      nurbs.controlPoints = copied(points, static_cast<long>(n) * dimension);
      nurbs.knots = copied(knots, nKnots);
      nurbs.multiplicities = copied(multiplicities, nKnots);
      nurbs.weights = copied(weights, n);
      nurbs.closure = closure;
      answer = std::move(nurbs);
      // The arrays are released through the call that matches the query, and only after a
      // successful one; everything needed has been copied by then.
      if (pcurve) {
        geometry_->DeleteNurbsPCurveData(points, knots, multiplicities, weights);
      } else {
        geometry_->DeleteNurbsCurveData(points, knots, multiplicities, weights);
      }
    }
    return answer;
  }

  // Asks for every form of data whatever the type says, since a curve of any kind may answer its
  // NURBS form too. The scratch arrays are shared between the queries, so each answer is copied
  // before the next call.
  void walkCurve(std::size_t i, const QIROIdentifier& id) {
    if (geometry_ == nullptr) return;
    SourceCurve curve;
    // The finished local replaces the whole record at the end, so the pointer it was given in make
    // has to be carried over.
    curve.native = model_.curves[i].native;
    int type = 0;
    if (ok(geometry_->GetCurveType(id, type))) curve.type = type;
    SourceLinMap map;
    // The default is the identity map. Without the reset, a failed query would be recorded as a
    // source that answered scale 1 and offset 0.
    curve.parameterization.reset();
    if (ok(geometry_->GetCurveParameterization(id, map.scale, map.offset, map.reversed))) {
      curve.parameterization = map;
    }
    double low = 0.0;
    double high = 0.0;
    if (ok(geometry_->GetCurveDomain(id, low, high))) curve.domain = SourceInterval{low, high};
    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    double c[3] = {0.0, 0.0, 0.0};
    double r1 = 0.0;
    double r2 = 0.0;
    if (ok(geometry_->GetLinearCurveData(id, a, b))) curve.line = SourceLine{vec(a), vec(b)};
    if (ok(geometry_->GetCircularCurveData(id, r1, a, b, c))) {
      curve.circle = SourceCircle{r1, vec(a), vec(b), vec(c)};
    }
    if (ok(geometry_->GetEllipticalCurveData(id, r1, r2, a, b, c))) {
      curve.ellipse = SourceEllipse{r1, r2, vec(a), vec(b), vec(c)};
    }
    curve.nurbs = nurbsCurve(id, 3, false);
    QIROIdentifier first;
    QIROIdentifier second;
    int n = 0;
    double* points = nullptr;
    double* parameters = nullptr;
    double* tangents = nullptr;
    bool startTerminator = false;
    bool endTerminator = false;
    if (ok(geometry_->GetIntersectionCurveData(id, first, second, n, points, parameters, tangents,
                                               startTerminator, endTerminator))) {
      SourceIntersection data;
      data.points = copied(points, 3L * n);
      data.parameters = copied(parameters, n);
      data.tangents = copied(tangents, 3L * n);
      data.startTerminator = startTerminator;
      data.endTerminator = endTerminator;
      geometry_->DeleteIntersectionCurveData(n, points, parameters, tangents);
      // The surfaces are interned even if nothing else refers to them, so they are walked later
      // like any other. An invalid identifier gives -1.
      data.surface1 = intern(SourceKind::Surface, first);
      data.surface2 = intern(SourceKind::Surface, second);
      curve.intersection = std::move(data);
    }
    model_.curves[i] = std::move(curve);
  }

  void walkPCurve(std::size_t i, const QIROIdentifier& id) {
    if (geometry_ == nullptr) return;
    SourcePCurve pcurve;
    pcurve.native = model_.pcurves[i].native;
    int type = 0;
    // A parameter curve's type starts as 1, unlike a curve's, so it must be emptied for a failed
    // query to show.
    pcurve.type.reset();
    if (ok(geometry_->GetPCurveType(id, type))) pcurve.type = type;
    SourceLinMap map;
    pcurve.parameterization.reset();
    if (ok(geometry_->GetPCurveParameterization(id, map.scale, map.offset, map.reversed))) {
      pcurve.parameterization = map;
    }
    pcurve.nurbs = nurbsCurve(id, 2, true);
    model_.pcurves[i] = std::move(pcurve);
  }

  void walkSurface(std::size_t i, const QIROIdentifier& id) {
    if (geometry_ == nullptr) return;
    // Built as a local because the base of an offset surface is interned into the same table: a
    // reference to record i could dangle once that table grows.
    SourceSurface surface;
    surface.native = model_.surfaces[i].native;
    int type = 0;
    if (ok(geometry_->GetSurfaceType(id, type))) surface.type = type;
    SourceSurfaceMap map;
    // The six numbers go straight into the map in the order of the call, so d1 to d6 of the
    // model's description are d[0] to d[5].
    std::array<double, 6>& d = map.d;
    surface.parameterization.reset();
    if (ok(geometry_->GetSurfaceParameterization(id, d[0], d[1], d[2], d[3], d[4], d[5],
                                                 map.forward))) {
      surface.parameterization = map;
    }
    double u[2] = {0.0, 0.0};
    double v[2] = {0.0, 0.0};
    if (ok(geometry_->GetSurfaceSpan(id, u, v))) {
      surface.span = SourceSpan{SourceInterval{u[0], u[1]}, SourceInterval{v[0], v[1]}};
    }
    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    double c[3] = {0.0, 0.0, 0.0};
    double r1 = 0.0;
    double r2 = 0.0;
    double r3 = 0.0;
    int kind = 0;
    if (ok(geometry_->GetPlanarSurfaceData(id, a, b, c))) {
      surface.plane = SourcePlane{vec(a), vec(b), vec(c)};
    }
    if (ok(geometry_->GetSphericalSurfaceData(id, r1, a, b, c))) {
      surface.sphere = SourceSphere{r1, vec(a), vec(b), vec(c)};
    }
    if (ok(geometry_->GetCylindricalSurfaceData(id, r1, a, b, c))) {
      surface.cylinder = SourceCylinder{r1, vec(a), vec(b), vec(c)};
    }
    if (ok(geometry_->GetConicalSurfaceData(id, r1, r2, r3, a, b, c))) {
      // The initialisers here and around go by position. Reordering the fields of such a struct
      // would still compile, but would put, say, the half angle r2 into the radius.
      surface.cone = SourceCone{r1, r2, r3, vec(a), vec(b), vec(c)};
    }
    if (ok(geometry_->GetToroidalSurfaceData(id, r1, r2, kind, a, b, c))) {
      surface.torus = SourceTorus{r1, r2, kind, vec(a), vec(b), vec(c)};
    }
    surface.nurbs = nurbsSurface(id);
    QIROIdentifier profile;
    if (ok(geometry_->GetRevolvedSurfaceData(id, a, b, c, profile))) {
      surface.revolved = SourceRevolved{vec(a), vec(b), vec(c), intern(SourceKind::Curve, profile)};
    }
    // Starts from an empty identifier so that the revolved profile cannot be taken for the
    // extruded one if the next call succeeds without setting it.
    profile = QIROIdentifier();
    if (ok(geometry_->GetExtrudedSurfaceData(id, a, profile))) {
      surface.extruded = SourceExtruded{vec(a), intern(SourceKind::Curve, profile)};
    }
    QIROIdentifier base;
    if (ok(geometry_->GetOffsetSurfaceData(id, r1, base))) {
      surface.offset = SourceOffset{r1, intern(SourceKind::Surface, base)};
    }
    model_.surfaces[i] = std::move(surface);
  }

  std::optional<SourceNurbsSurface> nurbsSurface(const QIROIdentifier& id) {
    SourceNurbsSurface s;
    double* points = nullptr;
    double* weights = nullptr;
    double* uKnots = nullptr;
    double* vKnots = nullptr;
    int* uMultiplicities = nullptr;
    int* vMultiplicities = nullptr;
    int nuKnots = 0;
    int nvKnots = 0;
    if (!ok(geometry_->GetNurbsSurfaceData(id, s.uDegree, s.vDegree, s.nu, s.nv, points, weights,
                                           nuKnots, uKnots, uMultiplicities, nvKnots, vKnots,
                                           vMultiplicities, s.uClosure, s.vClosure))) {
      return std::nullopt;
    }
    // Both factors are tested, not just the product: -2 by -3 would otherwise give a count of 6
    // and read an array that may not be there.
    const long count = s.nu > 0 && s.nv > 0 ? static_cast<long>(s.nu) * s.nv : 0;
    s.controlPoints = copied(points, 3 * count);
    s.weights = copied(weights, count);
    s.uKnots = copied(uKnots, nuKnots);
    s.uMultiplicities = copied(uMultiplicities, nuKnots);
    s.vKnots = copied(vKnots, nvKnots);
    s.vMultiplicities = copied(vMultiplicities, nvKnots);
    geometry_->DeleteNurbsSurfaceData(points, weights, uKnots, uMultiplicities, vKnots,
                                      vMultiplicities);
    return s;
  }

  // Collects each attribute whose query succeeds. The variables number, yes and text serve several
  // queries in turn, so each value is stored at once and only on success. The nativePointer field
  // stays empty, which makes the model answer with the record's own pointer.
  SourceAttributes attributesOf(const QIROIdentifier& id) {
    SourceAttributes a;
    if (attributes_ == nullptr) return a;
    std::array<double, 4> rgba{};
    if (ok(attributes_->GetColor(id, rgba.data()))) a.colour = rgba;
    int number = 0;
    if (ok(attributes_->GetLayer(id, number))) {
      a.layer = number;
      // Only layers that some entity carries are noted, and a set keeps each number once for
      // recordLayers.
      layersSeen_.insert(number);
    }
    QIROString text;
    if (ok(attributes_->GetName(id, text))) a.name = text.str();
    bool yes = false;
    if (ok(attributes_->GetShow(id, yes))) a.show = yes;
    if (ok(attributes_->GetPick(id, yes))) a.pick = yes;
    double thickness = 0.0;
    if (ok(attributes_->GetThickness(id, thickness))) a.thickness = thickness;
    if (ok(attributes_->GetID(id, number))) a.id = number;
    if (ok(attributes_->GetLineType(id, number))) a.lineType = number;
    QIROIdentifier context;
    QIROIdentifier component;
    int count = 0;
    QIROString* aliases = nullptr;
    if (ok(attributes_->GetAlias(id, context, component, count, aliases))) {
      // The texts are copied before ReleaseAlias gives the array back; a null array with a
      // positive count adds nothing.
      for (int k = 0; aliases != nullptr && k < count; ++k) a.aliases.push_back(aliases[k].str());
      attributes_->ReleaseAlias(count, aliases);
    }
    if (ok(attributes_->GetPlaneUnboundedness(id, yes))) a.planeUnbounded = yes;
    if (ok(attributes_->GetSurfaceUnboundedness(id, yes))) a.surfaceUnbounded = yes;
    if (model_.orvaneAttributes) {
      if (ok(attributes_->GetPID(id, text))) a.pid = text.str();
      if (ok(attributes_->GetPName(id, text))) a.pname = text.str();
      if (ok(attributes_->GetVdaPSETIdentifier(id, text))) a.psetIdentifier = text.str();
      if (ok(attributes_->GetVdaMDIIdentifier(id, text))) a.mdiIdentifier = text.str();
    }
    return a;
  }

  void recordLayers() {
    if (attributes_ == nullptr) return;
    // A layer for which all three queries fail gets no entry, so the map holds just the layers the
    // source describes in some way.
    for (int number : layersSeen_) {
      SourceLayer layer;
      QIROString name;
      if (ok(attributes_->GetLayerName(number, name))) layer.name = name.str();
      std::array<double, 4> rgba{};
      if (ok(attributes_->GetLayerColor(number, rgba.data()))) layer.colour = rgba;
      bool current = false;
      if (ok(attributes_->GetLayerState(number, current))) layer.current = current;
      if (layer.name || layer.colour || layer.current) model_.layers[number] = layer;
    }
  }

  QIROBRepExporter& brep_;
  QIROGeometryExporter* geometry_ = nullptr;
  QIROAttributeExporter* attributes_ = nullptr;
  SourceModel model_;
  // Kept for the whole run, not per body, so that entities shared between bodies or with the free
  // geometry stay one record.
  std::map<std::pair<SourceKind, const void*>, int> seen_;
  // Holds copies of the identifiers, because the records themselves keep nothing that leads back
  // to the source.
  std::deque<std::pair<SourceRef, QIROIdentifier>> queue_;
  std::set<int> layersSeen_;
};

}  // namespace

// Each call uses a new Walker, so recording the same exporter twice gives two models with
// different native pointers.
SourceModel SourceRecorder::record(QIROBRepExporter& exporter) {
  return Walker(exporter).run();
}

}  // namespace xtorv::test
