#pragma once
// OCCT's own reading of a STEP or IGES file, written here apart from the source so that it can be
// the oracle: raw (an empty shape-processing sequence of the tests' own, nothing fixed) or with
// OCCT's default fixing. What the tests compare: counts of distinct sub-shapes and of edge uses
// in faces, the stored parameter curves, validity, volume and area.
#include <string>

#include <TopoDS_Shape.hxx>

namespace xtorv::test {

struct OcctCounts {
  int solids = 0;
  int faces = 0;
  int edges = 0;
  int vertices = 0;
  int uses = 0;           // edge uses in faces
  int storedPCurves = 0;  // uses with a parameter curve OCCT stores
};

// The file's shape, or a null shape.
TopoDS_Shape readWithOcct(const std::string& path, bool fixing);
OcctCounts countsOf(const TopoDS_Shape& shape);

// OCCT's own healing of a shape: ShapeFix_Shape with its default settings, the result.
TopoDS_Shape fixWithShapeFix(const TopoDS_Shape& shape);

// OCCT's judgement of the solids of a shape: how many there are, how many BRepCheck_Analyzer
// accepts, and their summed volume and area (BRepGProp).
struct OcctSolids {
  int solids = 0;
  int valid = 0;
  double volume = 0.0;
  double area = 0.0;
};
OcctSolids solidsOf(const TopoDS_Shape& shape);

}  // namespace xtorv::test
