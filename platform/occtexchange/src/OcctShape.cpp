/*
 * Wraps an OCCT shape behind an opaque Impl so that users of the class need no OCCT headers, and
 * offers counting, checking, measuring, splitting into parts and STEP output. Shapes enter through
 * fromNative and leave through nativeShape, both as untyped pointers to a TopoDS_Shape. Copies of
 * an OcctShape share one Impl, whose shape is assigned in fromNative and not changed afterwards.
 * The queries accept a null shape, and exceptions from OCCT's check, measuring and writing calls
 * are turned into return values.
 */
#include "occtexchange/OcctShape.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>

#include "SilentMessages.h"

struct OcctShape::Impl {
  TopoDS_Shape shape;
};

OcctShape::OcctShape() = default;
OcctShape::~OcctShape() = default;
OcctShape::OcctShape(const OcctShape&) = default;
OcctShape& OcctShape::operator=(const OcctShape&) = default;

// Null covers two states: no Impl at all, and an Impl that holds a null TopoDS_Shape.
bool OcctShape::isNull() const {
  return !impl_ || impl_->shape.IsNull();
}

int OcctShape::count(Kind kind) const {
  if (isNull()) return 0;
  TopAbs_ShapeEnum type = TopAbs_SOLID;
  switch (kind) {
    case Kind::Solid:
      type = TopAbs_SOLID;
      break;
    case Kind::Shell:
      type = TopAbs_SHELL;
      break;
    case Kind::Face:
      type = TopAbs_FACE;
      break;
    case Kind::Wire:
      type = TopAbs_WIRE;
      break;
    case Kind::Edge:
      type = TopAbs_EDGE;
      break;
    case Kind::Vertex:
      type = TopAbs_VERTEX;
      break;
  }
  // The map keeps one entry for a subshape met several times, whatever its orientation. A box
  // therefore has 12 edges here, although walking its 6 faces meets 24.
  TopTools_IndexedMapOfShape found;
  TopExp::MapShapes(impl_->shape, type, found);
  return found.Extent();
}

bool OcctShape::isValid(std::string* report) const {
  if (isNull()) {
    if (report != nullptr) *report = "null shape";
    return false;
  }
  try {
    OCC_CATCH_SIGNALS
    BRepCheck_Analyzer analyzer(impl_->shape);
    // On success the report is left as the caller passed it.
    if (analyzer.IsValid()) return true;
    if (report != nullptr) {
      // Indexed by TopAbs_ShapeEnum, so the order must follow that enum: TopAbs_COMPOUND is 0,
      // TopAbs_SOLID is 2 and TopAbs_VERTEX is 7.
      static const char* const kNames[] = {"compound", "compsolid", "solid", "shell",
                                           "face",     "wire",      "edge",  "vertex"};
      // The set names a kind once however many of its subshapes fail, in alphabetical order: three
      // bad faces and one bad edge give "invalid edge, face".
      std::set<std::string> kinds;
      for (TopAbs_ShapeEnum type : {TopAbs_SOLID, TopAbs_SHELL, TopAbs_FACE, TopAbs_WIRE,
                                    TopAbs_EDGE, TopAbs_VERTEX}) {
        TopTools_IndexedMapOfShape all;
        TopExp::MapShapes(impl_->shape, type, all);
        // OCCT's indexed maps count from 1 to Extent inclusive.
        for (int i = 1; i <= all.Extent(); ++i) {
          if (!analyzer.IsValid(all(i))) kinds.insert(kNames[type]);
        }
      }
      std::string text;
      for (const std::string& k : kinds) text += (text.empty() ? "" : ", ") + k;
      *report = text.empty() ? "invalid" : "invalid " + text;
    }
  } catch (const Standard_Failure& failure) {
    if (report != nullptr) *report = std::string("check failed: ") + failure.GetMessageString();
  }
  return false;
}

double OcctShape::volume(double accuracy) const {
  if (isNull()) return 0.0;
  try {
    OCC_CATCH_SIGNALS
    double total = 0.0;
    // Summing over solids leaves open shells and loose faces out of the volume. A solid that
    // occurs twice in the shape is counted twice.
    for (TopExp_Explorer s(impl_->shape, TopAbs_SOLID); s.More(); s.Next()) {
      GProp_GProps properties;
      // A positive accuracy selects the integration that aims at that relative error; zero or less
      // takes OCCT's default integration.
      if (accuracy > 0.0) {
        BRepGProp::VolumeProperties(s.Current(), properties, accuracy);
      } else {
        BRepGProp::VolumeProperties(s.Current(), properties);
      }
      total += properties.Mass();
    }
    return total;
  } catch (const Standard_Failure&) {
    // NaN marks a failed computation, as opposed to the 0.0 of a null shape. It compares unequal
    // to everything, itself included, so callers have to test with isnan.
    return std::numeric_limits<double>::quiet_NaN();
  }
}

double OcctShape::area(double accuracy) const {
  if (isNull()) return 0.0;
  try {
    OCC_CATCH_SIGNALS
    GProp_GProps properties;
    if (accuracy > 0.0) {
      // Unlike the volume, this takes in the faces outside solids too. A 2 by 3 by 4 box gives 52.
      BRepGProp::SurfaceProperties(impl_->shape, properties, accuracy);
    } else {
      BRepGProp::SurfaceProperties(impl_->shape, properties);
    }
    return properties.Mass();
  } catch (const Standard_Failure&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

int OcctShape::partCount() const {
  if (isNull()) return 0;
  if (impl_->shape.ShapeType() != TopAbs_COMPOUND) return 1;
  int n = 0;
  // Only direct children are counted, so a compound nested inside this one is a single part.
  for (TopoDS_Iterator it(impl_->shape); it.More(); it.Next()) ++n;
  return n;
}

OcctShape OcctShape::part(int i) const {
  if (isNull() || i < 0) return OcctShape();
  if (impl_->shape.ShapeType() != TopAbs_COMPOUND) return i == 0 ? *this : OcctShape();
  int k = 0;
  // The walk starts anew on each call, and an index past the last child falls through to the null
  // result. A shape that is not a compound is its own part 0, which agrees with partCount.
  for (TopoDS_Iterator it(impl_->shape); it.More(); it.Next(), ++k) {
    if (k == i) return fromNative(&it.Value());
  }
  return OcctShape();
}

namespace {

// OCCT's STEP writer dereferences the parameter curve of every edge on a face: a face edge
// without one (on any surface but a plane, where OCCT makes it on demand) crashes it.
bool everyFaceEdgeHasParameterCurve(const TopoDS_Shape& shape) {
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    const TopoDS_Face& face = TopoDS::Face(f.Current());
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      double first = 0.0;
      double last = 0.0;
      // The test is on the pair of edge and face, because an edge shared by two faces needs a
      // curve on each surface. The range outputs are required by the call and not used.
      if (BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), face, first, last).IsNull()) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool OcctShape::writeStep(const std::string& path, std::string& error) const {
  if (isNull()) {
    error = "nothing to write";
    return false;
  }
  // This has to come before the transfer, since the writer would crash rather than report the
  // missing curve.
  if (!everyFaceEdgeHasParameterCurve(impl_->shape)) {
    error = "cannot write " + path + ": an edge of a face has no parameter curve on it";
    return false;
  }
  std::lock_guard<std::mutex> guard(occtexchange::detail::translatorLock());
  occtexchange::detail::silenceTranslators();
  try {
    OCC_CATCH_SIGNALS
    STEPControl_Writer writer;
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    // Transfer builds the STEP model in memory and Write creates the file, so a shape that fails
    // to translate leaves an existing file at the path alone.
    if (writer.Transfer(impl_->shape, STEPControl_AsIs) != IFSelect_RetDone) {
      error = "OCCT could not translate the shape to STEP";
      return false;
    }
    if (writer.Write(path.c_str()) != IFSelect_RetDone) {
      error = "cannot write " + path;
      return false;
    }
  } catch (const Standard_Failure& failure) {
    error = std::string("OCCT failed writing STEP: ") + failure.GetMessageString();
    return false;
  }
  return true;
}

const void* OcctShape::nativeShape() const {
  // The pointer refers into the shared Impl and stays valid while this object or a copy still
  // holds it. It can be non-null for a null TopoDS_Shape, so isNull is the test to use.
  return impl_ ? &impl_->shape : nullptr;
}

OcctShape OcctShape::fromNative(const void* topoShape) {
  OcctShape made;
  if (topoShape == nullptr) return made;
  made.impl_ = std::make_shared<Impl>();
  // Assigning a TopoDS_Shape copies its handle, placement and orientation but shares the
  // underlying geometry. The caller's object may therefore be a local or an iterator's value that
  // goes away afterwards.
  made.impl_->shape = *static_cast<const TopoDS_Shape*>(topoShape);
  return made;
}
