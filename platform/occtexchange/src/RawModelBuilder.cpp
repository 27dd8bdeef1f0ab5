/*
 * Flattens OCCT shapes into the tables of a RawSourceModel, in which records name each other by
 * index. addShape makes a body of each solid and one more of whatever is loose. For a body, the
 * faces, edges and vertices are first mapped, then written in the order vertices, edges, faces,
 * loops; shells and wires follow and look up the same maps. Attributes are attached as records are
 * stored, and finish belongs after the last shape.
 */
#include "RawModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <Standard_ErrorHandler.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

namespace occtexchange::detail {

// The sub-shapes of one body and where their records begin in the model. OCCT's indexed maps count
// from 1 and treat shapes that differ in orientation alone as the same, so an edge shared by two
// faces gets one record. A record's index is first + FindIndex - 1: with firstFace 6, the face at
// map position 3 is record 8.
struct RawModelBuilder::BodyMaps {
  TopTools_IndexedMapOfShape faces;
  TopTools_IndexedMapOfShape edges;
  TopTools_IndexedMapOfShape vertices;
  int firstFace = 0;
  int firstEdge = 0;
  int firstVertex = 0;
};

namespace {

// Peels trims until the curve beneath is reached; a null curve comes back null. The trim's limits
// are lost, so callers take the range from elsewhere.
Handle(Geom_Curve) untrimmed(Handle(Geom_Curve) curve) {
  while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) {
    curve = Handle(Geom_TrimmedCurve)::DownCast(curve)->BasisCurve();
  }
  return curve;
}

Handle(Geom2d_Curve) untrimmed(Handle(Geom2d_Curve) curve) {
  while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve))) {
    curve = Handle(Geom2d_TrimmedCurve)::DownCast(curve)->BasisCurve();
  }
  return curve;
}

Handle(Geom_Surface) untrimmed(Handle(Geom_Surface) surface) {
  while (!surface.IsNull() && surface->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    surface = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)->BasisSurface();
  }
  return surface;
}

// OCCT marks an unbounded parameter with 2e100, which isfinite accepts, so the second test is
// needed to catch it.
bool finite(double x) {
  return std::isfinite(x) && std::abs(x) < Precision::Infinite();
}

// Whether OCCT stores a parameter curve for every use of an edge on the face.
bool everyPCurveStored(const TopoDS_Face& face) {
  // CurveOnSurface can work out a curve on a plane that the edge does not store, and `stored`
  // tells the two apart. One edge without a stored curve makes the answer false.
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    Standard_Boolean stored = Standard_False;
    double first = 0.0;
    double last = 0.0;
    const Handle(Geom2d_Curve) pcurve =
        BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), face, first, last, &stored);
    if (pcurve.IsNull() || !stored) return false;
  }
  return true;
}

// The face's (u, v) box: from its parameter curves where OCCT holds them, else from points of
// its boundary projected onto the surface, else the surface's own bounds when they are finite.
bool faceSpan(const TopoDS_Face& face, const Handle(Geom_Surface)& surface,
              std::array<double, 4>& span) {
  if (surface.IsNull()) return false;
  if (everyPCurveStored(face)) {
    try {
      OCC_CATCH_SIGNALS
      double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
      BRepTools::UVBounds(face, u0, u1, v0, v1);
      if (finite(u0) && finite(u1) && finite(v0) && finite(v1) && u0 <= u1 && v0 <= v1) {
        span = {u0, u1, v0, v1};
        return true;
      }
    } catch (const Standard_Failure&) {
    }
  }
  // Comes before the projection: a surface with finite limits of its own, such as a sphere, needs
  // no sampling. A plane reports limits of 2e100 either way and goes on to the sampled boundary. A
  // failure in UVBounds leads here as well.
  double su0 = 0.0, su1 = 0.0, sv0 = 0.0, sv1 = 0.0;
  surface->Bounds(su0, su1, sv0, sv1);
  if (finite(su0) && finite(su1) && finite(sv0) && finite(sv1)) {
    span = {su0, su1, sv0, sv1};
    return true;
  }
  double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  double hi[2] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  bool any = false;
  try {
    OCC_CATCH_SIGNALS
    GeomAPI_ProjectPointOnSurf projector;
    projector.Init(surface, su0, su1, sv0, sv1);
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      double first = 0.0;
      double last = 0.0;
      const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
      if (curve.IsNull()) continue;
      constexpr int kSamples = 8;
      // Nine points for an edge, both ends included: a range of 0 to 4 is taken at 0, 0.5, 1 and
      // so on to 4. The box covers these samples, not the curve between them.
      for (int k = 0; k <= kSamples; ++k) {
        projector.Perform(curve->Value(first + (last - first) * k / kSamples));
        if (!projector.IsDone() || projector.NbPoints() == 0) continue;
        double u = 0.0;
        double v = 0.0;
        projector.LowerDistanceParameters(u, v);
        lo[0] = std::min(lo[0], u);
        hi[0] = std::max(hi[0], u);
        lo[1] = std::min(lo[1], v);
        hi[1] = std::max(hi[1], v);
        any = true;
      }
    }
  } catch (const Standard_Failure&) {
    return false;
  }
  if (!any) return false;
  span = {lo[0], hi[0], lo[1], hi[1]};
  return true;
}

TopoDS_Shape forwardOf(const TopoDS_Shape& shape) {
  return shape.Oriented(TopAbs_FORWARD);
}

}  // namespace

// Both arguments are kept by address and must outlive the builder; `attributes` may be null, and
// then nothing is attached.
RawModelBuilder::RawModelBuilder(RawSourceModel& model, const ShapeAttributeMap* attributes)
    : model_(model), attributes_(attributes) {}

void RawModelBuilder::addShape(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return;
  // Solids become bodies of their own; whatever else the compounds hold, in one body.
  BRep_Builder builder;
  TopoDS_Compound loose;
  builder.MakeCompound(loose);
  bool any = false;
  std::vector<TopoDS_Shape> pending{shape};
  while (!pending.empty()) {
    const TopoDS_Shape part = pending.front();
    pending.erase(pending.begin());
    switch (part.ShapeType()) {
      case TopAbs_COMPOUND:
      case TopAbs_COMPSOLID: {
        std::vector<TopoDS_Shape> children;
        for (TopoDS_Iterator it(part); it.More(); it.Next()) children.push_back(it.Value());
        // Children go to the front, which keeps the order of the shape: a compound of A, (B, C)
        // and D is handled as A, B, C, D.
        pending.insert(pending.begin(), children.begin(), children.end());
        break;
      }
      case TopAbs_SOLID:
        addSolidBody(part);
        break;
      default:
        builder.Add(loose, part);
        any = true;
        break;
    }
  }
  if (any) addLooseBody(loose);
}

void RawModelBuilder::finish() {
  model_.index();
}

void RawModelBuilder::attach(const void* native, const TopoDS_Shape& shape) {
  if (attributes_ == nullptr || shape.IsNull()) return;
  const RecordAttributes* found = attributes_->Seek(shape);
  if (found != nullptr) model_.setAttributes(native, *found);
}

// Stores the body record, fills the maps and writes the topology, leaving the first-record numbers
// in `maps`. It must run before shells and wires are added, as they turn map positions into
// indices with those numbers.
int RawModelBuilder::addBody(const TopoDS_Shape& shape, BodyMaps& maps) {
  const int body = static_cast<int>(model_.bodies.size());
  model_.bodies.emplace_back();
  model_.bodies.back().shape = shape;
  TopExp::MapShapes(shape, TopAbs_FACE, maps.faces);
  TopExp::MapShapes(shape, TopAbs_EDGE, maps.edges);
  TopExp::MapShapes(shape, TopAbs_VERTEX, maps.vertices);
  addTopology(maps);
  return body;
}

void RawModelBuilder::addSolidBody(const TopoDS_Shape& solid) {
  BodyMaps maps;
  const int body = addBody(solid, maps);

  const int lump = static_cast<int>(model_.lumps.size());
  const int volume = static_cast<int>(model_.volumes.size());
  model_.lumps.push_back(LumpRecord{solid, volume});
  model_.volumes.emplace_back();
  model_.bodies[static_cast<std::size_t>(body)].lumps.push_back(lump);
  for (TopoDS_Iterator it(solid); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_SHELL) continue;
    const int shell = addShell(it.Value(), maps);
    model_.volumes[static_cast<std::size_t>(volume)].shells.push_back(shell);
  }
  attach(&model_.bodies[static_cast<std::size_t>(body)], solid);
}

void RawModelBuilder::addLooseBody(const TopoDS_Shape& compound) {
  BodyMaps maps;
  const int body = addBody(compound, maps);

  for (TopoDS_Iterator it(compound); it.More(); it.Next()) {
    const TopoDS_Shape& part = it.Value();
    BodyRecord& record = model_.bodies[static_cast<std::size_t>(body)];
    switch (part.ShapeType()) {
      case TopAbs_SHELL:
        record.shells2D.push_back(addShell(part, maps));
        break;
      case TopAbs_FACE:
        record.faces.push_back(maps.firstFace + maps.faces.FindIndex(part) - 1);
        break;
      case TopAbs_WIRE:
      case TopAbs_EDGE: {
        // A lone edge is handled as a wire of one edge. Mapping the part's own sub-shapes lists
        // each edge and vertex once, even where the wire passes it twice.
        WireRecord wire;
        TopTools_IndexedMapOfShape wireVertices;
        TopExp::MapShapes(part, TopAbs_VERTEX, wireVertices);
        TopTools_IndexedMapOfShape wireEdges;
        TopExp::MapShapes(part, TopAbs_EDGE, wireEdges);
        for (int i = 1; i <= wireEdges.Extent(); ++i) {
          wire.edges.push_back(maps.firstEdge + maps.edges.FindIndex(wireEdges(i)) - 1);
        }
        for (int i = 1; i <= wireVertices.Extent(); ++i) {
          wire.vertices.push_back(maps.firstVertex + maps.vertices.FindIndex(wireVertices(i)) - 1);
        }
        record.wires.push_back(static_cast<int>(model_.wires.size()));
        model_.wires.push_back(std::move(wire));
        attach(&model_.wires.back(), part);
        break;
      }
      case TopAbs_VERTEX: {
        // A vertex alone is stored as a wire record without edges, in the same table as the wires,
        // but the body lists it under acorns.
        WireRecord acorn;
        acorn.vertices.push_back(maps.firstVertex + maps.vertices.FindIndex(part) - 1);
        record.acorns.push_back(static_cast<int>(model_.wires.size()));
        model_.wires.push_back(std::move(acorn));
        break;
      }
      default:
        break;
    }
  }
}

int RawModelBuilder::addShell(const TopoDS_Shape& shell, BodyMaps& maps) {
  ShellRecord record;
  record.shell = shell;
  record.open = !BRep_Tool::IsClosed(shell);
  for (TopoDS_Iterator it(shell); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_FACE) continue;
    record.faces.push_back(maps.firstFace + maps.faces.FindIndex(it.Value()) - 1);
  }
  model_.shells.push_back(std::move(record));
  attach(&model_.shells.back(), shell);
  return static_cast<int>(model_.shells.size()) - 1;
}

// Later steps look up earlier ones: edges need vertex numbers, coedges need edge and face records,
// and partners need the finished coedge lists. Each first number is the table's size before this
// body's records go in.
void RawModelBuilder::addTopology(BodyMaps& maps) {
  maps.firstVertex = static_cast<int>(model_.vertices.size());
  for (int i = 1; i <= maps.vertices.Extent(); ++i) {
    VertexRecord vertex;
    vertex.vertex = TopoDS::Vertex(maps.vertices(i));
    vertex.tolerance = BRep_Tool::Tolerance(vertex.vertex);
    vertex.point = static_cast<int>(model_.points.size());
    model_.points.push_back(PointRecord{BRep_Tool::Pnt(vertex.vertex)});
    model_.vertices.push_back(std::move(vertex));
    attach(&model_.vertices.back(), maps.vertices(i));
  }
  maps.firstEdge = static_cast<int>(model_.edges.size());
  for (int i = 1; i <= maps.edges.Extent(); ++i) {
    EdgeRecord edge;
    // Turned forward so that start, end and range follow the curve's direction, not the
    // orientation in which the map happened to meet the edge.
    edge.edge = TopoDS::Edge(forwardOf(maps.edges(i)));
    edge.tolerance = BRep_Tool::Tolerance(edge.edge);
    TopoDS_Vertex first;
    TopoDS_Vertex last;
    TopExp::Vertices(edge.edge, first, last);
    // FindIndex gives 0 for a vertex that is not in the map; that and a missing vertex become -1.
    // With firstVertex 10, map position 3 gives record 12.
    const int start = first.IsNull() ? 0 : maps.vertices.FindIndex(first);
    const int end = last.IsNull() ? 0 : maps.vertices.FindIndex(last);
    edge.start = start > 0 ? maps.firstVertex + start - 1 : -1;
    edge.end = end > 0 ? maps.firstVertex + end - 1 : -1;
    BRep_Tool::Range(edge.edge, edge.low, edge.high);
    // A degenerated edge has no curve in space, since it stands for a single point such as a
    // sphere's pole, so its record gets no curve.
    if (!BRep_Tool::Degenerated(edge.edge)) {
      double low = 0.0;
      double high = 0.0;
      const Handle(Geom_Curve) curve = untrimmed(BRep_Tool::Curve(edge.edge, low, high));
      if (!curve.IsNull()) edge.curve = addCurve(curve, low, high);
    }
    const int index = static_cast<int>(model_.edges.size());
    for (int v : {edge.start, edge.end}) {
      if (v < 0) continue;
      std::vector<int>& list = model_.vertices[static_cast<std::size_t>(v)].edges;
      // A closed edge has the same start and end; the test against the last entry lists it once at
      // that vertex.
      if (list.empty() || list.back() != index) list.push_back(index);
    }
    model_.edges.push_back(std::move(edge));
    attach(&model_.edges.back(), maps.edges(i));
  }
  maps.firstFace = static_cast<int>(model_.faces.size());
  for (int i = 1; i <= maps.faces.Extent(); ++i) {
    FaceRecord face;
    face.face = TopoDS::Face(maps.faces(i));
    face.surface = addSurface(face.face);
    model_.faces.push_back(std::move(face));
    attach(&model_.faces.back(), maps.faces(i));
  }
  for (int i = 0; i < maps.faces.Extent(); ++i) addLoops(maps.firstFace + i, maps);
  // Partners: each coedge names the next coedge of its edge, round the ring.
  for (int i = maps.firstEdge; i < static_cast<int>(model_.edges.size()); ++i) {
    // A ring of coedges 4, 9 and 15 links 4 to 9, 9 to 15 and 15 back to 4; the remainder closes
    // it. An edge used once has no partner to name.
    const std::vector<int>& ring = model_.edges[static_cast<std::size_t>(i)].coedges;
    if (ring.size() < 2) continue;
    for (std::size_t k = 0; k < ring.size(); ++k) {
      model_.coedges[static_cast<std::size_t>(ring[k])].partner = ring[(k + 1) % ring.size()];
    }
  }
}

void RawModelBuilder::addLoops(int faceIndex, BodyMaps& maps) {
  const TopoDS_Face face = model_.faces[static_cast<std::size_t>(faceIndex)].face;
  std::vector<TopoDS_Shape> wires;
  for (TopoDS_Iterator it(face); it.More(); it.Next()) {
    if (it.Value().ShapeType() == TopAbs_WIRE) wires.push_back(it.Value());
  }
  // Stays -1 when the outer wire cannot be told, and then the face's outerLoop is not set here. A
  // single wire is the outer one. With several, OuterWire compares them in (u, v), so it is asked
  // just where the parameter curves are stored.
  int outer = -1;
  if (wires.size() == 1) {
    outer = 0;
  } else if (wires.size() > 1 && everyPCurveStored(face)) {
    try {
      OCC_CATCH_SIGNALS
      const TopoDS_Wire found = BRepTools::OuterWire(face);
      for (std::size_t k = 0; k < wires.size(); ++k) {
        if (wires[k].IsSame(found)) outer = static_cast<int>(k);
      }
    } catch (const Standard_Failure&) {
      outer = -1;
    }
  }
  for (std::size_t k = 0; k < wires.size(); ++k) {
    const int loopIndex = static_cast<int>(model_.loops.size());
    model_.loops.emplace_back();
    LoopRecord& loop = model_.loops.back();
    loop.wire = TopoDS::Wire(wires[k]);
    loop.face = faceIndex;
    if (static_cast<int>(k) == outer) {
      model_.faces[static_cast<std::size_t>(faceIndex)].outerLoop = loopIndex;
    }
    model_.faces[static_cast<std::size_t>(faceIndex)].loops.push_back(loopIndex);
    // The edges with their orientations in the face; a wire that the face uses reversed runs
    // its list backwards.
    std::vector<TopoDS_Edge> inOrder;
    for (TopoDS_Iterator it(wires[k]); it.More(); it.Next()) {
      if (it.Value().ShapeType() == TopAbs_EDGE) inOrder.push_back(TopoDS::Edge(it.Value()));
    }
    // The iterator has already turned each edge over, so the order is what is left to reverse: e1,
    // e2, e3 becomes e3, e2, e1.
    if (wires[k].Orientation() == TopAbs_REVERSED) std::reverse(inOrder.begin(), inOrder.end());
    for (const TopoDS_Edge& used : inOrder) {
      const int found = maps.edges.FindIndex(used);
      if (found == 0) continue;
      CoedgeRecord coedge;
      coedge.edge = used;
      coedge.loop = loopIndex;
      coedge.edgeRecord = maps.firstEdge + found - 1;
      coedge.forward = used.Orientation() != TopAbs_REVERSED;
      const EdgeRecord& edge = model_.edges[static_cast<std::size_t>(coedge.edgeRecord)];
      double first = edge.low;
      double last = edge.high;
      Standard_Boolean stored = Standard_False;
      // On a seam the edge is used twice on the face, and the orientation of `used` picks which of
      // the two parameter curves comes back.
      Handle(Geom2d_Curve) pcurve;
      try {
        OCC_CATCH_SIGNALS
        pcurve = BRep_Tool::CurveOnSurface(used, face, first, last, &stored);
      } catch (const Standard_Failure&) {
        pcurve.Nullify();
      }
      if (!pcurve.IsNull() && stored) {
        coedge.pcurve = static_cast<int>(model_.pcurves.size());
        model_.pcurves.push_back(PCurveRecord{untrimmed(pcurve), first, last, !coedge.forward});
      } else {
        // CurveOnSurface may have changed the range for a curve that is not kept, so the edge's
        // own range is put back.
        first = edge.low;
        last = edge.high;
      }
      // A reversed coedge runs along the negated parameter: 2 to 5 becomes -5 to -2, which keeps
      // low below high while the direction turns round.
      coedge.low = coedge.forward ? first : -last;
      coedge.high = coedge.forward ? last : -first;
      const int coedgeIndex = static_cast<int>(model_.coedges.size());
      model_.edges[static_cast<std::size_t>(coedge.edgeRecord)].coedges.push_back(coedgeIndex);
      loop.coedges.push_back(coedgeIndex);
      model_.coedges.push_back(std::move(coedge));
    }
    // A loop that is nothing but one degenerated edge is really a point, so the loop names that
    // vertex.
    if (loop.coedges.size() == 1) {
      const CoedgeRecord& only = model_.coedges[static_cast<std::size_t>(loop.coedges[0])];
      const EdgeRecord& edge = model_.edges[static_cast<std::size_t>(only.edgeRecord)];
      if (BRep_Tool::Degenerated(edge.edge)) loop.vertex = edge.start;
    }
  }
}

// Returns -1 for a face without a surface. Each face with one gets a surface record of its own,
// even where two faces share the geometry.
int RawModelBuilder::addSurface(const TopoDS_Face& face) {
  const Handle(Geom_Surface) surface = untrimmed(BRep_Tool::Surface(face));
  if (surface.IsNull()) return -1;
  std::array<double, 4> span{};
  const bool hasSpan = faceSpan(face, surface, span);
  return addSurfaceGeometry(surface, hasSpan, span);
}

// Stores the surface, then what it is built on. The parent goes in first, so for an offset of a
// cylinder the offset may be record 5 and its base 6. The parent is reached again by index,
// because the recursive call adds to the same table.
int RawModelBuilder::addSurfaceGeometry(const Handle(Geom_Surface)& surface, bool hasSpan,
                                        const std::array<double, 4>& span) {
  SurfaceRecord record;
  record.surface = surface;
  record.hasSpan = hasSpan;
  record.span = span;
  const int index = static_cast<int>(model_.surfaces.size());
  model_.surfaces.push_back(record);
  // Revolved and extruded surfaces name their profile, offset surfaces their base, as records of
  // their own.
  if (surface->IsKind(STANDARD_TYPE(Geom_SurfaceOfRevolution)) ||
      surface->IsKind(STANDARD_TYPE(Geom_SurfaceOfLinearExtrusion))) {
    const bool revolved = surface->IsKind(STANDARD_TYPE(Geom_SurfaceOfRevolution));
    const Handle(Geom_Curve) profile =
        revolved ? Handle(Geom_SurfaceOfRevolution)::DownCast(surface)->BasisCurve()
                 : Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(surface)->BasisCurve();
    double low = untrimmed(profile)->FirstParameter();
    double high = untrimmed(profile)->LastParameter();
    // A trimmed or unbounded profile takes its range from the face's span. On a revolved surface
    // the profile runs along v, entries 2 and 3; on an extruded one along u, entries 0 and 1.
    if (profile->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)) || !finite(low) || !finite(high)) {
      low = revolved ? span[2] : span[0];
      high = revolved ? span[3] : span[1];
    }
    const int curve = addCurve(untrimmed(profile), low, high);
    model_.surfaces[static_cast<std::size_t>(index)].profile = curve;
  } else if (surface->IsKind(STANDARD_TYPE(Geom_OffsetSurface))) {
    const Handle(Geom_Surface) basis =
        untrimmed(Handle(Geom_OffsetSurface)::DownCast(surface)->BasisSurface());
    // An offset surface shares the parameters of its basis, so the same span serves both. The
    // recursion also covers a basis that is itself revolved or extruded.
    const int base = addSurfaceGeometry(basis, hasSpan, span);
    model_.surfaces[static_cast<std::size_t>(index)].base = base;
  }
  return index;
}

// Adds a record for each call without looking for an equal curve, and returns its index.
int RawModelBuilder::addCurve(const Handle(Geom_Curve)& curve, double low, double high) {
  model_.curves.push_back(CurveRecord{curve, low, high});
  return static_cast<int>(model_.curves.size()) - 1;
}

}  // namespace occtexchange::detail
