#pragma once
// Makes the records of a RawSourceModel from OCCT shapes, as they stand: each solid becomes a body
// of one lump and one volume with the solid's shells; what one top shape holds outside solids
// (open or closed shells, faces outside shells, wires and edges outside faces, vertices outside
// edges) becomes one further body of 2D shells, loose faces, wires and acorns. Nothing is healed:
// a parameter curve OCCT does not store is not made, an edge without a 3D curve has none.
#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

#include "RawSourceModel.h"

namespace occtexchange::detail {

using ShapeAttributeMap = NCollection_DataMap<TopoDS_Shape, RecordAttributes, TopTools_ShapeMapHasher>;

class RawModelBuilder {
public:
  explicit RawModelBuilder(RawSourceModel& model, const ShapeAttributeMap* attributes = nullptr);

  // Adds the bodies of one top shape (a compound is taken apart, its placements kept).
  void addShape(const TopoDS_Shape& shape);
  // Indexes the model; call once after the last shape.
  void finish();

private:
  struct BodyMaps;

  // A new body over the shape, with the records of its faces, edges and vertices.
  int addBody(const TopoDS_Shape& shape, BodyMaps& maps);
  void addSolidBody(const TopoDS_Shape& solid);
  void addLooseBody(const TopoDS_Shape& compound);
  void addTopology(BodyMaps& maps);
  int addShell(const TopoDS_Shape& shell, BodyMaps& maps);
  void addLoops(int face, BodyMaps& maps);
  int addSurface(const TopoDS_Face& face);
  int addCurve(const Handle(Geom_Curve)& curve, double low, double high);
  int addSurfaceGeometry(const Handle(Geom_Surface)& surface, bool hasSpan,
                         const std::array<double, 4>& span);
  void attach(const void* native, const TopoDS_Shape& shape);

  RawSourceModel& model_;
  const ShapeAttributeMap* attributes_;
};

}  // namespace occtexchange::detail
