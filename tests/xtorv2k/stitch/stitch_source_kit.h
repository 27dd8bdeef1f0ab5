#pragma once
// Table-driven sources for the stitch creator's tests: a source over a model and what the tests
// ask of it, the creator's test fixture, and faces on the plane z = 0 built loop by loop, so that
// a test spoils one field of a sound loop (a curve laid backwards, a curve lifted off the plane, a
// parameter curve dropped).
#include <string>
#include <vector>

#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "support/framework/SourceModel.h"
#include "support/framework/TableBRepExporter.h"
#include "support/kernel/EntityOwner.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace xtorv2k::test {

struct StitchSource {
  explicit StitchSource(xtorv::test::SourceModel model)
      : exporter(new xtorv::test::TableBRepExporter(&document, std::move(model))) {}
  QIRODocument document{"XSource"};
  QIROHandle<xtorv::test::TableBRepExporter> exporter;
  QIROIdentifier of(xtorv::test::SourceKind kind, int i) const {
    return exporter->identifierOf(xtorv::test::SourceRef{kind, i});
  }
  QIROIdentifier face(int i) const { return of(xtorv::test::SourceKind::Face, i); }
  int faces() const { return static_cast<int>(exporter->model().faces.size()); }
};

// Empty caches, the options reset before and after, the entities of the test lost at its end.
class StitchCreatorTest : public CachesEmpty, protected xtorv::test::EntityOwner {
protected:
  void SetUp() override;
  void TearDown() override;
  Gk_ImportContext context_{nullptr, nullptr};
};

// A body with one 2D shell and one face on the plane z = 0 facing +z (its (u, v) are x and y);
// the face's index.
int addPlanarSheet(xtorv::test::SourceModel& model);
// A loop of straight edges through the corners (at z = 0) in order, each coedge with its
// straight parameter curve; the loop's index. Its coedges and edges are the next ones added.
int addPolygonLoop(xtorv::test::SourceModel& model, int face, const std::vector<xtorv::test::Vec3>& corners);
// A loop of one circular edge of the radius about the origin at z = 0, anticlockwise about +z
// from (radius, 0, 0), without parameter curve; the loop's index.
int addCircleLoop(xtorv::test::SourceModel& model, int face, double radius);

// What a soup leaves out besides the sharing.
enum class Drop { Nothing, Curves, PCurves };
// The model as a face soup: every coedge gets an edge of its own between vertices of its own (on
// points of their own), so that no two faces, and no two coedges of a loop, share anything; with
// drop, the new edges have no 3D curves or the coedges no parameter curves. With a gap, the edges
// and vertices of each face are moved off their neighbours' by up to twice the gap, the faces'
// surfaces staying where they are.
xtorv::test::SourceModel soupOf(xtorv::test::SourceModel model, Drop drop, double gap);

}  // namespace xtorv2k::test
