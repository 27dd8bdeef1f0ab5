/*
 * Reads a STEP or IGES file through OCCT's own readers, with OCCT's default shape processing or
 * with sequences that hold no operators, and measures the shape that comes out. The choice travels
 * through OCCT's process-wide static parameters, so each read sets both names again before it
 * transfers anything. The shape then goes to the functions that count, fix or judge it; they share
 * no state and accept the null shape that a failed read gives.
 */
#include "RawOcctRead.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>
#include <fstream>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <ShapeFix_Shape.hxx>
#include <Geom2d_Curve.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include "support/files/RealFiles.h"

namespace xtorv::test {

namespace {

// The tests' own empty sequences, under a name of their own.
const char* rawResource() {
  // The initialiser runs once per process, on the first raw read, so the file and the variable
  // exist before OCCT looks for them.
  static const std::string folder = [] {
    const std::string f = testOutputFolder();
    // Test programs run side by side: each writes its own copy and renames it into place, so
    // that no reader ever meets a half-written file.
    const std::string own = f + "/XtorvTestRaw." + std::to_string(getpid());
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // rename.
    std::ofstream(own) << "FromSTEP.exec.op :\nFromIGES.exec.op :\n";
    std::rename(own.c_str(), (f + "/XtorvTestRaw").c_str());
    // OCCT looks for a resource file in the folder named by CSF_, the resource's name and
    // Defaults, so this variable must match the name returned below.
    setenv("CSF_XtorvTestRawDefaults", f.c_str(), 1);
    return f;
  }();
  (void)folder;
  return "XtorvTestRaw";
}

bool isIges(const std::string& path) {
  // Without a dot, npos + 1 wraps to 0 and the whole path is compared.
  const std::string tail = path.substr(path.find_last_of('.') + 1);
  return tail == "igs" || tail == "iges" || tail == "IGS" || tail == "IGES";
}

}  // namespace

TopoDS_Shape readWithOcct(const std::string& path, bool fixing) {
  if (isIges(path)) {
    IGESControl_Reader reader;
    // The reader is built first because its constructor sets up the controller that defines these
    // parameters; SetCVal cannot set an undefined one.
    Interface_Static::SetCVal("read.iges.resource.name", fixing ? "IGES" : rawResource());
    Interface_Static::SetCVal("read.iges.sequence", "FromIGES");
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return TopoDS_Shape();
    reader.TransferRoots();
    return reader.OneShape();
  }
  STEPControl_Reader reader;
  Interface_Static::SetCVal("read.step.resource.name", fixing ? "STEP" : rawResource());
  Interface_Static::SetCVal("read.step.sequence", "FromSTEP");
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return TopoDS_Shape();
  reader.TransferRoots();
  return reader.OneShape();
}

OcctCounts countsOf(const TopoDS_Shape& shape) {
  OcctCounts counts;
  if (shape.IsNull()) return counts;
  // The maps ignore orientation, so a shared edge is one entry: a box gives 12 edges but 24 uses,
  // 6 faces of 4 edges.
  TopTools_IndexedMapOfShape solids, faces, edges, vertices;
  TopExp::MapShapes(shape, TopAbs_SOLID, solids);
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  counts.solids = solids.Extent();
  counts.faces = faces.Extent();
  counts.edges = edges.Extent();
  counts.vertices = vertices.Extent();
  for (int i = 1; i <= faces.Extent(); ++i) {
    const TopoDS_Face& face = TopoDS::Face(faces(i));
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      ++counts.uses;
      double first = 0.0;
      double last = 0.0;
      Standard_Boolean stored = Standard_False;
      // On a plane OCCT can compute a curve that the edge does not hold; `stored` tells the two
      // apart.
      const Handle(Geom2d_Curve) pcurve =
          BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), face, first, last, &stored);
      if (!pcurve.IsNull() && stored) ++counts.storedPCurves;
    }
  }
  return counts;
}

TopoDS_Shape fixWithShapeFix(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return shape;
  ShapeFix_Shape fix(shape);
  fix.Perform();
  return fix.Shape();
}

OcctSolids solidsOf(const TopoDS_Shape& shape) {
  OcctSolids judged;
  if (shape.IsNull()) return judged;
  TopTools_IndexedMapOfShape solids;
  TopExp::MapShapes(shape, TopAbs_SOLID, solids);
  judged.solids = solids.Extent();
  for (int i = 1; i <= solids.Extent(); ++i) {
    if (BRepCheck_Analyzer(solids(i)).IsValid()) ++judged.valid;
    GProp_GProps volume, area;
    BRepGProp::VolumeProperties(solids(i), volume);
    BRepGProp::SurfaceProperties(solids(i), area);
    // The volume is signed: an inside-out solid lowers the sum. Solids that fail the check are
    // summed too.
    judged.volume += volume.Mass();
    judged.area += area.Mass();
  }
  return judged;
}

}  // namespace xtorv::test
