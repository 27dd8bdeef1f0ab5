#pragma once
// The records behind the OCCT source exporters: every body, lump, volume, shell, face, loop,
// coedge, edge, vertex and wire the B-rep exporter hands out, and every surface, curve, parameter
// curve and point its geometry exporter describes, made once from an OCCT shape when the source
// is made. A record's address is the native pointer of its identifiers, so identifiers stay the
// same for the life of the source. Records refer to each other by index; -1 is none.
//
// Orders: the solids, faces, edges and vertices of a body come in the order OCCT's
// TopExp::MapShapes lists them for the body's shape; the loops of a face and the coedges of a
// loop in the order the face and wire hold them, as the file gave them (nothing is reordered).
// Read only after it is made; safe to read from several threads.
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

namespace occtexchange::detail {

enum class RecordKind {
  Body,
  Lump,
  Volume,
  Shell,
  Face,
  Loop,
  Coedge,
  Edge,
  Vertex,
  Wire,
  Surface,
  Curve,
  PCurve,
  Point,
};

struct RecordRef {
  RecordKind kind = RecordKind::Body;
  int index = -1;
};

// What the file's document layer says of one entity.
struct RecordAttributes {
  std::optional<std::array<double, 4>> colour;
  std::optional<std::string> name;
  std::optional<int> layer;
};

struct BodyRecord {
  TopoDS_Shape shape;
  std::vector<int> lumps;
  std::vector<int> shells2D;
  std::vector<int> wires;
  std::vector<int> acorns;
  std::vector<int> faces;
};

struct LumpRecord {
  TopoDS_Shape solid;
  int volume = -1;
};

struct VolumeRecord {
  std::vector<int> shells;
};

struct ShellRecord {
  TopoDS_Shape shell;
  std::vector<int> faces;
  bool open = true;
};

struct FaceRecord {
  TopoDS_Face face;  // as its shell holds it
  int surface = -1;
  std::vector<int> loops;
  int outerLoop = -1;  // -1 when OCCT cannot tell
};

struct LoopRecord {
  TopoDS_Wire wire;
  int face = -1;
  std::vector<int> coedges;
  int vertex = -1;  // the vertex of a loop made of one degenerated edge
};

struct CoedgeRecord {
  TopoDS_Edge edge;  // oriented as the wire holds it
  int loop = -1;
  int edgeRecord = -1;
  int pcurve = -1;  // -1 when OCCT stores none for this use of the edge
  int partner = -1;
  bool forward = true;
  double low = 0.0;  // the coedge's range, in its own running direction
  double high = 0.0;
};

struct EdgeRecord {
  TopoDS_Edge edge;  // forward
  int start = -1;
  int end = -1;
  int curve = -1;  // -1 when the edge has no 3D curve (degenerated, or only pcurves)
  std::vector<int> coedges;
  double low = 0.0;
  double high = 0.0;
  double tolerance = 0.0;
};

struct VertexRecord {
  TopoDS_Vertex vertex;
  int point = -1;
  std::vector<int> edges;
  double tolerance = 0.0;
};

struct WireRecord {
  std::vector<int> edges;
  std::vector<int> vertices;
};

struct SurfaceRecord {
  Handle(Geom_Surface) surface;  // in model space, trimming removed
  int profile = -1;              // revolved and extruded surfaces: a curve record
  int base = -1;                 // offset surfaces: a surface record
  bool hasSpan = false;
  std::array<double, 4> span{};  // u low, u high, v low, v high
};

struct CurveRecord {
  Handle(Geom_Curve) curve;  // in model space, trimming removed
  double low = 0.0;
  double high = 0.0;
};

// A parameter curve over its coedge's running direction: s = -t for a reversed coedge.
struct PCurveRecord {
  Handle(Geom2d_Curve) curve;
  double low = 0.0;  // in the curve's own parameter t
  double high = 0.0;
  bool reversed = false;
};

struct PointRecord {
  gp_Pnt position;
};

class RawSourceModel {
public:
  // The document's source system: "STEP" or "IGES", or what the maker of the shape says.
  std::string sourceSystem;

  std::deque<BodyRecord> bodies;
  std::deque<LumpRecord> lumps;
  std::deque<VolumeRecord> volumes;
  std::deque<ShellRecord> shells;
  std::deque<FaceRecord> faces;
  std::deque<LoopRecord> loops;
  std::deque<CoedgeRecord> coedges;
  std::deque<EdgeRecord> edges;
  std::deque<VertexRecord> vertices;
  std::deque<WireRecord> wires;
  std::deque<SurfaceRecord> surfaces;
  std::deque<CurveRecord> curves;
  std::deque<PCurveRecord> pcurves;
  std::deque<PointRecord> points;

  // Layer numbers and names.
  std::map<int, std::string> layers;

  // The native pointer of a record (its address), and the record behind a native pointer of
  // that kind (-1 when it names none).
  const void* native(RecordKind kind, int index) const;
  int find(RecordKind kind, const void* native) const;
  RecordAttributes* attributes(const void* native);
  const RecordAttributes* attributes(const void* native) const;
  void setAttributes(const void* native, const RecordAttributes& attributes);

  // Indexes every record made so far; called once by the maker when it is done.
  void index();

private:
  std::unordered_map<const void*, RecordRef> byNative_;
  std::unordered_map<const void*, RecordAttributes> attributes_;
};

}  // namespace occtexchange::detail
