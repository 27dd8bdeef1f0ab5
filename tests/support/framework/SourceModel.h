#pragma once
// The in-memory model behind the table-driven source: the bodies, lumps, volumes, shells, faces,
// loops, coedges, edges, vertices and wires that a B-rep exporter hands out, the surfaces,
// curves, parameter curves and points that its geometry exporter describes, and what its
// attribute exporter says about each. Records refer to each other by index into their tables.
// Every answer a query gives is a field here, so a test makes bad input by changing one field of
// a good model (a wrong sense, a missing vertex, a query that fails for one entity).
//
// An std::optional field that is empty makes its query fail for that entity (0x1000001, output
// untouched); an index of -1 does the same for a link. Lists answer their count and items.
//
// Parameters (what the geometry exporter's data mean)
// - Curves: the data (line, circle, ellipse, NURBS) are in their own parameter t; the curve's
//   parameter s leads to it through the parameterisation, t = scale * s + offset. The curve
//   domain, the evaluation and an edge's domain are in s. Line P(t) = point + t * direction; circle P(t) = centre +
//   radius * (cos t * ref + sin t * (normal x ref)); ellipse the same with major * cos t along
//   the major direction and minor * sin t across it.
// - Parameter curves: NURBS in (u, v) with two numbers per control point, over their own
//   parameter t; the coedge's parameter s leads to it by t = scale * s + offset, and a coedge's
//   domain is a range of s. A parameter curve runs in its coedge's direction.
// - Surfaces: the face's (u, v), in which parameter curves, spans and evaluation are given, map
//   to the data parameters (a, b) by the six numbers of the parameterisation, read as
//   Gk_BiLinMap reads them: d1 != 0: a = d2 * u + d3, b = d5 * v + d6; d1 == 0 (crossed):
//   a = d2 * v + d3, b = d5 * u + d6. Plane P(a, b) = origin + a * uDir + b * (normal x uDir);
//   cylinder centre + r (cos a ref + sin a (axis x ref)) + b axis; cone centre + (r + b sin h)
//   (cos a ref + sin a (axis x ref)) + b cos h axis (h the half angle); sphere centre +
//   r (cos b (cos a d1 + sin a (d2 x d1)) + sin b d2) with d1 the origin and d2 the pole
//   direction; torus centre + (R + r cos b)(cos a ref + sin a (axis x ref)) + r sin b axis;
//   NURBS surfaces with control points u-major (index iu * nv + iv). Revolved: the profile
//   curve at its own parameter a (its s), turned by the angle b right-handed about the axis
//   (the unit axis direction through the axis point; the third point is not used). Extruded:
//   the profile at a moved by b * direction. Offset: the base surface at its own (u, v) = (a, b)
//   moved by distance along the base's normal (its sense included). The surface's normal is
//   P_a x P_b, turned round when the parameterisation's forward flag is false; a face's normal is
//   its surface's, turned round when the face is not forward.
// - NURBS: distinct knots with multiplicities (their sum is the number of control points plus
//   degree plus one), weights empty when not rational.
//
// Native pointers: every record gets one when it is added, unique among all models of the process
// and stable while the model lives. Copies of a model share them (a changed copy answers with the
// same identifiers); SourceRecorder makes a model of new ones. A test may set `native` to any
// other non-null pointer (a kernel body, for a source that hands out native kernel bodies).
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace xtorv::test {

using Vec3 = std::array<double, 3>;

enum class SourceKind {
  None,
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

// "Body", "Lump", ... ("None" for None).
const char* kindName(SourceKind kind);

// One record of a model.
struct SourceRef {
  SourceKind kind = SourceKind::None;
  int index = -1;
  bool isValid() const { return kind != SourceKind::None && index >= 0; }
  friend bool operator==(const SourceRef& a, const SourceRef& b) {
    return a.kind == b.kind && a.index == b.index;
  }
  friend bool operator!=(const SourceRef& a, const SourceRef& b) { return !(a == b); }
};

struct SourceInterval {
  double low = 0.0;
  double high = 0.0;
};

struct SourceSpan {
  SourceInterval u;
  SourceInterval v;
};

struct SourceBox {
  Vec3 low{};
  Vec3 high{};
};

// IsEdgePrecise / IsVertexPrecise: the flag, and the tolerance when the source gives one.
struct SourcePrecision {
  bool precise = true;
  std::optional<double> tolerance;
};

// What the attribute exporter answers for one entity or geometry object.
struct SourceAttributes {
  std::optional<std::array<double, 4>> colour;
  std::optional<int> layer;
  std::optional<std::string> name;
  std::optional<bool> show;
  std::optional<bool> pick;
  std::optional<double> thickness;
  std::optional<int> id;  // GetID and GetId (the text form gives it in decimal)
  std::optional<int> lineType;
  // GetNativePointer: this pointer when set, else the record's own native pointer.
  std::optional<void*> nativePointer;
  std::vector<std::string> aliases;  // GetAlias fails while empty
  std::optional<bool> planeUnbounded;
  std::optional<bool> surfaceUnbounded;
  std::optional<std::string> pid;
  std::optional<std::string> pname;
  std::optional<std::string> psetIdentifier;
  std::optional<std::string> mdiIdentifier;
};

// A layer the attribute exporter describes by its number.
struct SourceLayer {
  std::optional<std::string> name;
  std::optional<std::array<double, 4>> colour;
  std::optional<bool> current;
};

struct SourceRecord {
  void* native = nullptr;
  SourceAttributes attributes;
  std::optional<SourceBox> box;  // GetBoundingBox (for bodies and shells also ...FromBody/Shell)
};

struct SourceBody : SourceRecord {
  std::vector<int> lumps;     // volume lumps (solids)
  std::vector<int> shells2D;  // shells presented as 2D shells
  std::vector<int> wires;     // wires that are not acorns
  std::vector<int> acorns;    // single-vertex wires
  std::vector<int> faces;     // faces directly under the body
};

struct SourceLump : SourceRecord {
  std::vector<int> volumes;
};

struct SourceVolume : SourceRecord {
  std::vector<int> shells;
};

struct SourceShell : SourceRecord {
  std::vector<int> faces;
  std::optional<bool> open;  // IsShellOpen fails for a closed shell, as kernel exporters answer
};

struct SourceFace : SourceRecord {
  int surface = -1;
  std::vector<int> loops;
  std::optional<bool> forward = true;
  std::optional<bool> orientationCorrect = true;
  std::optional<SourceSpan> span;
  std::optional<int> curvePreference;
};

struct SourceLoop : SourceRecord {
  int face = -1;
  std::vector<int> coedges;  // in cyclic order along the loop
  std::optional<bool> degenerate = false;
  std::optional<bool> outer;
  int vertex = -1;  // the vertex of a degenerate loop
};

struct SourceCoedge : SourceRecord {
  int loop = -1;
  int edge = -1;
  int partner = -1;
  int pcurve = -1;
  std::optional<bool> forward = true;  // against its edge
  std::optional<bool> pcurvePrecise = true;
  std::optional<SourceInterval> domain;
};

struct SourceEdge : SourceRecord {
  int start = -1;
  int end = -1;
  int curve = -1;
  std::vector<int> coedges;              // around the edge
  std::optional<bool> forward = true;    // against its curve
  std::optional<SourceInterval> domain;  // in the curve's parameter s
  std::optional<SourcePrecision> precision = SourcePrecision{};
};

struct SourceVertex : SourceRecord {
  int point = -1;
  std::vector<int> edges;
  std::optional<SourcePrecision> precision = SourcePrecision{};
};

struct SourceWire : SourceRecord {
  std::vector<int> edges;
  std::vector<int> vertices;
};

// A parameter map t = scale * s + offset from an edge's or coedge's parameter s to the data's
// parameter t, and whether it reverses.
struct SourceLinMap {
  double scale = 1.0;
  double offset = 0.0;
  bool reversed = false;
};

// The six numbers of a bilinear parameter map and the surface's own sense.
struct SourceSurfaceMap {
  std::array<double, 6> d{1.0, 1.0, 0.0, 1.0, 1.0, 0.0};
  bool forward = true;
};

struct SourceLine {
  Vec3 point{};
  Vec3 direction{};
};

struct SourceCircle {
  double radius = 0.0;
  Vec3 centre{};
  Vec3 referenceDirection{};
  Vec3 normal{};
};

struct SourceEllipse {
  double majorRadius = 0.0;
  double minorRadius = 0.0;
  Vec3 centre{};
  Vec3 majorDirection{};
  Vec3 normal{};
};

// NURBS curve data; controlPoints holds three (curves) or two (parameter curves) numbers each.
struct SourceNurbs {
  int degree = 0;
  std::vector<double> controlPoints;
  std::vector<double> knots;
  std::vector<int> multiplicities;
  std::vector<double> weights;
  int closure = 1;  // QIROParamClosureTypeOpen
};

struct SourceIntersection {
  int surface1 = -1;
  int surface2 = -1;
  std::vector<double> points;      // three per point
  std::vector<double> parameters;  // one per point
  std::vector<double> tangents;    // three per point
  bool startTerminator = false;
  bool endTerminator = false;
};

struct SourcePlane {
  Vec3 origin{};
  Vec3 uDirection{};
  Vec3 normal{};
};

struct SourceSphere {
  double radius = 0.0;
  Vec3 centre{};
  Vec3 originDirection{};
  Vec3 poleDirection{};
};

struct SourceCylinder {
  double radius = 0.0;
  Vec3 centre{};
  Vec3 referenceDirection{};
  Vec3 axis{};
};

struct SourceCone {
  double radius = 0.0;
  double halfAngle = 0.0;
  double negatedSine = 0.0;  // -sin(halfAngle), as the geometry exporter answers it
  Vec3 centre{};
  Vec3 referenceDirection{};
  Vec3 axis{};
};

struct SourceTorus {
  double majorRadius = 0.0;
  double minorRadius = 0.0;
  int toroidalType = 1;
  Vec3 centre{};
  Vec3 referenceDirection{};
  Vec3 axis{};
};

struct SourceNurbsSurface {
  int uDegree = 0;
  int vDegree = 0;
  int nu = 0;
  int nv = 0;
  std::vector<double> controlPoints;  // 3 * nu * nv, u-major
  std::vector<double> weights;        // nu * nv, or empty
  std::vector<double> uKnots;
  std::vector<int> uMultiplicities;
  std::vector<double> vKnots;
  std::vector<int> vMultiplicities;
  int uClosure = 1;
  int vClosure = 1;
};

struct SourceRevolved {
  Vec3 axisPoint{};
  Vec3 axisDirection{};
  Vec3 thirdPoint{};
  int profile = -1;  // a curve
};

struct SourceExtruded {
  Vec3 direction{};
  int profile = -1;  // a curve
};

struct SourceOffset {
  double distance = 0.0;
  int base = -1;  // a surface
};

struct SourceCurve : SourceRecord {
  std::optional<int> type;  // QIRO3DCurveType
  std::optional<SourceLinMap> parameterization = SourceLinMap{};
  std::optional<SourceInterval> domain;
  std::optional<SourceLine> line;
  std::optional<SourceCircle> circle;
  std::optional<SourceEllipse> ellipse;
  std::optional<SourceNurbs> nurbs;  // any kind of curve may answer its NURBS form too
  std::optional<SourceIntersection> intersection;
};

struct SourcePCurve : SourceRecord {
  std::optional<int> type = 1;
  std::optional<SourceLinMap> parameterization = SourceLinMap{};
  std::optional<SourceNurbs> nurbs;
};

struct SourceSurface : SourceRecord {
  std::optional<int> type;  // QIROSurfaceType
  std::optional<SourceSurfaceMap> parameterization = SourceSurfaceMap{};
  std::optional<SourceSpan> span;
  std::optional<SourcePlane> plane;
  std::optional<SourceSphere> sphere;
  std::optional<SourceCylinder> cylinder;
  std::optional<SourceCone> cone;
  std::optional<SourceTorus> torus;
  std::optional<SourceNurbsSurface> nurbs;
  std::optional<SourceRevolved> revolved;
  std::optional<SourceExtruded> extruded;
  std::optional<SourceOffset> offset;
};

struct SourcePoint : SourceRecord {
  std::optional<Vec3> position;
};

class SourceModel {
public:
  SourceModel();

  std::vector<SourceBody> bodies;
  std::vector<SourceLump> lumps;
  std::vector<SourceVolume> volumes;
  std::vector<SourceShell> shells;
  std::vector<SourceFace> faces;
  std::vector<SourceLoop> loops;
  std::vector<SourceCoedge> coedges;
  std::vector<SourceEdge> edges;
  std::vector<SourceVertex> vertices;
  std::vector<SourceWire> wires;
  std::vector<SourceSurface> surfaces;
  std::vector<SourceCurve> curves;
  std::vector<SourcePCurve> pcurves;
  std::vector<SourcePoint> points;
  // Free geometry (GetFreeSurfaceAt and so on): indices into surfaces, curves, points.
  std::vector<int> freeSurfaces;
  std::vector<int> freeCurves;
  std::vector<int> freePoints;
  // GetLayerName, GetLayerColor, GetLayerState by layer number.
  std::map<int, SourceLayer> layers;
  // IsOrvaneExporter of the attribute exporter.
  bool orvaneAttributes = true;

  // Adding records: each gets a new native pointer and is linked to the record named (its index
  // is appended to that record's list); -1 links to nothing. The answer is the new index.
  int addBody();
  int addLump(int body);
  int addVolume(int lump);
  int addShell(int volume);
  int add2DShell(int body);
  int addFace(int shell, int surface, bool forward = true);
  int addLooseFace(int body, int surface, bool forward = true);
  int addLoop(int face);
  int addVertex(int point);
  // The edge joins the edge lists of its vertices (once for a closed edge).
  int addEdge(int start, int end, int curve, bool forward, const SourceInterval& domain);
  // The coedge joins its loop's list and its edge's list.
  int addCoedge(int loop, int edge, bool forward, int pcurve, const SourceInterval& domain);
  int addWire(int body, bool acorn);
  int addSurface(SourceSurface surface);
  int addCurve(SourceCurve curve);
  int addPCurve(SourcePCurve pcurve);
  int addPoint(const Vec3& position);
  // Partners: every coedge gets the next coedge of its edge's list (round the ring); a coedge
  // that is alone on its edge gets none.
  void linkPartners();

  // The record of that kind whose native pointer is `native` (-1 when none; null never matches).
  int find(SourceKind kind, const void* native) const;
  // The record of any kind whose native pointer is `native`.
  SourceRef find(const void* native) const;
  // The record a reference names; null for one out of range.
  SourceRecord* record(const SourceRef& ref);
  const SourceRecord* record(const SourceRef& ref) const;
  int count(SourceKind kind) const;
  // A native pointer no other record of any model has.
  void* newNative();

private:
  template <class Table>
  int append(Table& table, typename Table::value_type record);
  // The first record of that kind with that native pointer, searched in order.
  int scan(SourceKind kind, const void* native) const;
  // The record found_ holds for the pointer, with found_ made again first when records were
  // added or a pointer changed since it was made; none when it holds none.
  SourceRef lookup(const void* native) const;
  void reindex() const;
  std::size_t recordCount() const;

  std::shared_ptr<std::deque<char>> natives_;
  // Every record by its native pointer, made at the first search after records were added, so
  // that searches of large models stay quick. An entry is used only while its record still has
  // that pointer (tests may change a record's pointer).
  mutable std::unordered_map<const void*, SourceRef> found_;
  mutable std::size_t indexed_ = 0;
  mutable bool stale_ = false;
};

}  // namespace xtorv::test
