// Kernel faces written out by the connector's own exporter, recorded, and read back through the
// surface and parameter-curve importers: each surface matches what the exporter described, and
// each face's parameter curves, mapped onto the new surface, still run from vertex to vertex and
// join up round their loops in the new surface's parameters; the default geometry importer's
// surface holds the same vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROMorph3D.h"
#include "qirogeometry/Gk_Domain.h"
#include "representation/QIROTorvGeometryImporter.h"
#include "representation/QIROTorvPCurveImporter.h"
#include "representation/QIROTorvSurfaceImporter.h"
#include "support/framework/SourceEvaluation.h"
#include "veltorv/BODY.h"
#include "veltorv/SURFACE.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/surface.h"
#include "xtorv2k/representation/export_test_kit.h"
#include "xtorv2k/representation/import_test_kit.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceCoedge;
using xtorv::test::SourceFace;
using xtorv::test::SourceSurface;

class GeometryRoundTrip : public ExportTest {};

// The parameter curves of one loop, freed with it.
struct LoopCurves {
  std::vector<bs2_curve> curves;
  ~LoopCurves() {
    for (bs2_curve& c : curves) bs2_curve_delete(c);
  }
};

// The recorded position of the vertex a coedge starts at (against its edge's sense).
Vec3 startOf(const SourceModel& model, const SourceCoedge& coedge) {
  const auto& edge = model.edges[static_cast<std::size_t>(coedge.edge)];
  const bool withEdge = coedge.forward.value_or(true) == edge.forward.value_or(true);
  const int vertex = withEdge ? edge.start : edge.end;
  const int point = model.vertices[static_cast<std::size_t>(vertex)].point;
  return model.points[static_cast<std::size_t>(point)].position.value_or(Vec3{});
}

double distance(const VELposition& p, const Vec3& q) {
  return std::hypot(p.x() - q[0], p.y() - q[1], p.z() - q[2]);
}

TEST_F(GeometryRoundTrip, FacesComeBackOnTheirSurfacesWithJoinedParameterCurves) {
  for (const NamedBody& fixture : allFixtureBodies()) {
    BODY* body = own(fixture.body);
    // Its edge lies off its vertices on purpose: its parameter curves do not join in the kernel
    // either.
    if (fixture.name == "EdgeOffItsVertices") continue;
    SCOPED_TRACE(fixture.name);
    const ExportRun run = exportThroughConverter(documentOf({body}).Get());
    ASSERT_TRUE(run.recorded);
    const SourceModel& model = run.model;
    ImportSource source(model);
    for (std::size_t f = 0; f < model.faces.size(); ++f) {
      const SourceFace& face = model.faces[f];
      SCOPED_TRACE("face " + std::to_string(f));
      ASSERT_GE(face.surface, 0);
      const SourceSurface& recorded = model.surfaces[static_cast<std::size_t>(face.surface)];
      QIROTorvSurfaceImporter importer(source.geometry(), source.surface(face.surface),
                                       face.forward.value_or(true), nullptr, QIROMorph3D(),
                                       VELresfit, 0);
      importer.CreateSurface();
      std::unique_ptr<surface> made(importer.GetSurface());
      ASSERT_NE(made, nullptr);
      if (face.span) {
        expectSurfaceMatches(
            *made, importer.GetUVMap(), recorded, QIROMorph3D(), face.span->u.low,
            face.span->u.high, face.span->v.low, face.span->v.high,
            recorded.parameterization.value_or(xtorv::test::SourceSurfaceMap{}).forward, 1e-9,
            &model);
      }
      // The default route builds its surface from the same data on its own: the face's vertices
      // lie on it too.
      QIROTorvGeometryImporter defaults(source.geometry(), 1.0);
      QIROIdentifier id = source.surface(face.surface);
      SURFACE* plain = nullptr;
      ASSERT_EQ(defaults.ConvertSurface(id, plain), 0u);
      own(plain);
      for (int l : face.loops) {
        const auto& loop = model.loops[static_cast<std::size_t>(l)];
        SCOPED_TRACE("loop " + std::to_string(l));
        LoopCurves owned;
        std::vector<bs2_curve>& curves = owned.curves;
        for (int c : loop.coedges) {
          const SourceCoedge& coedge = model.coedges[static_cast<std::size_t>(c)];
          ASSERT_GE(coedge.pcurve, 0);
          const xtorv::test::SourceInterval domain =
              coedge.domain.value_or(xtorv::test::SourceInterval{});
          QIROTorvPCurveImporter pcurves(
              source.geometry(), source.pcurve(coedge.pcurve), importer.GetUVMap(),
              Gk_Domain(domain.low, domain.high, Gk_Def::FuzzKnot), Gk_SurfApproxInfoHandle());
          ASSERT_EQ(pcurves.CreatePCurve(), 0u);
          bs2_curve made2d = pcurves.GetResult();
          ASSERT_NE(made2d, nullptr);
          curves.push_back(made2d);
          const VELpar_pos start = bs2_curve_position(bs2_curve_range(made2d).start_pt(), made2d);
          const Vec3 vertex = startOf(model, coedge);
          EXPECT_LT(distance(made->eval_position(start), vertex), VELresfit) << "coedge " << c;
          VELposition foot;
          ASSERT_TRUE(plain->equation().point_perp(VELposition(vertex[0], vertex[1], vertex[2]),
                                                   foot, nullptr, nullptr, nullptr));
          EXPECT_LT(distance(foot, vertex), VELresfit) << "coedge " << c << ", default route";
        }
        // A loop of one closed coedge goes once round the surface's period and closes a period
        // away; every other join meets exactly.
        if (curves.size() < 2) continue;
        for (std::size_t k = 0; k < curves.size(); ++k) {
          bs2_curve here = curves[k];
          bs2_curve next = curves[(k + 1) % curves.size()];
          const VELpar_pos end = bs2_curve_position(bs2_curve_range(here).end_pt(), here);
          const VELpar_pos start = bs2_curve_position(bs2_curve_range(next).start_pt(), next);
          EXPECT_NEAR(end.u, start.u, 1e-9) << "after coedge " << loop.coedges[k];
          EXPECT_NEAR(end.v, start.v, 1e-9) << "after coedge " << loop.coedges[k];
        }
      }
    }
  }
}

}  // namespace
}  // namespace xtorv2k::test
