#pragma once
// Shared pieces of the geometry-import tests: a table-driven source over its own document,
// records of source curves, parameter curves and surfaces written from closed forms, and the
// comparison of a kernel curve or surface with the source record it was made from, evaluated by
// the source's own evaluation (SourceEvaluation), which shares no code with the importers.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROMorph3D.h"
#include "qiroovrel/QIRODocument.h"
#include "support/framework/SourceModel.h"
#include "support/framework/TableBRepExporter.h"
#include "xtorv2k/geom/geom_test_kit.h"

class QIROGeometryExporter;
class curve;
class surface;
class Gk_BiLinMap;

namespace xtorv2k::test {

using xtorv::test::SourceModel;
using xtorv::test::Vec3;

// A table-driven source over its own document; the document outlives the exporter.
struct ImportSource {
  explicit ImportSource(SourceModel model = SourceModel());
  QIRODocument document{"XSource"};
  QIROHandle<xtorv::test::TableBRepExporter> exporter;
  SourceModel& model() { return exporter->model(); }
  QIROGeometryExporter* geometry();
  QIROIdentifier curve(int index) const;
  QIROIdentifier pcurve(int index) const;
  QIROIdentifier surface(int index) const;
  QIROIdentifier point(int index) const;
  QIROIdentifier edge(int index) const;
};

// Curves of the source, in their data parameter t.
xtorv::test::SourceCurve lineCurve(const Vec3& point, const Vec3& direction);
xtorv::test::SourceCurve circleCurve(double radius, const Vec3& centre, const Vec3& reference,
                                     const Vec3& normal);
xtorv::test::SourceCurve ellipseCurve(double major, double minor, const Vec3& centre,
                                      const Vec3& majorDirection, const Vec3& normal);
// A NURBS curve of distinct knots and multiplicities; weights empty when not rational.
xtorv::test::SourceCurve nurbsCurve(int degree, const std::vector<Vec3>& points,
                                    const std::vector<double>& knots,
                                    const std::vector<int>& multiplicities,
                                    const std::vector<double>& weights = {}, int closure = 1);

// The morph of a test that moves geometry: scale 2 and a shift.
QIROMorph3D movingMorph();

// Ways a face's (u, v) reach its surface data: straight, scaled and shifted, crossed, the face
// against its surface, and the surface turned round.
struct MapCase {
  const char* name;
  xtorv::test::SourceSurfaceMap map;
  bool faceForward;
};
const std::vector<MapCase>& faceMapCases();

// Checks that the kernel curve at s equals the source curve at its parameter `sourceParam(s)`,
// moved by the morph, for each s: positions within tol, first derivatives (with respect to s)
// within tol relative to their length.
void expectCurveMatches(const curve& made, const xtorv::test::SourceCurve& source,
                        const QIROMorph3D& morph, const std::vector<double>& params,
                        const std::function<double(double)>& sourceParam, double tol);

// Checks that the kernel surface at map(u, v) equals the source surface at (u, v), moved by the
// morph, over a grid of the box: positions within tol, normals within normalTol in angle, the
// same way when sameSide (the face's side agrees with the kernel surface), opposite otherwise.
// Constructed kinds (revolved, extruded, offset) are evaluated through the model that holds
// their profile or base.
void expectSurfaceMatches(const surface& made, const Gk_BiLinMap& map,
                          const xtorv::test::SourceSurface& source, const QIROMorph3D& morph,
                          double u0, double u1, double v0, double v1, bool sameSide, double tol,
                          const SourceModel* model = nullptr, double normalTol = 1e-6);

}  // namespace xtorv2k::test
