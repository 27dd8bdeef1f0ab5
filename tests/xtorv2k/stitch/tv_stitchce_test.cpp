// The stitch creator and the trim-face control over table-driven sources: loose faces with loops
// of their own, trimmed faces rebuilt from their trimming curves, faces that cannot be trimmed
// dropped with their warning, and what a missing exporter or context gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qirobase/QIROOption.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "qiroovrel/QIRODocument.h"
#include "stitch/tv_stitchce.h"
#include "support/events/EventRecorder.h"
#include "support/framework/SourceFixtures.h"
#include "support/framework/SourceModel.h"
#include "support/framework/TableBRepExporter.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/OcctBody.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xtorv2k/representation/brep_import_kit.h"
#include "xtorv2k/stitch/stitch_test_kit.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;
using xtorv::test::SourceKind;
using xtorv::test::SourceModel;
using xtorv::test::SourceRef;
using xtorv2k::detail::asEntity;

struct Source {
  explicit Source(SourceModel model) : exporter(new xtorv::test::TableBRepExporter(&document, std::move(model))) {}
  QIRODocument document{"XSource"};
  QIROHandle<xtorv::test::TableBRepExporter> exporter;
  QIROIdentifier face(int i) const { return exporter->identifierOf(SourceRef{SourceKind::Face, i}); }
  int faces() const { return static_cast<int>(exporter->model().faces.size()); }
};

std::vector<FACE*> facesOf(const QIRODynamicArray<Tv_FaceTag*>& tags) {
  std::vector<FACE*> out;
  for (Tv_FaceTag* t : tags) out.push_back(asEntity<FACE>(t));
  return out;
}

int loopCount(FACE* f) {
  int n = 0;
  for (LOOP* l = f->loop(); l != nullptr; l = l->next()) ++n;
  return n;
}

std::vector<std::string> warnings(const xtorv::test::EventRecorder& events) {
  std::vector<std::string> texts;
  for (const QIROWarningEvent* w : events.ofType<QIROWarningEvent>()) texts.push_back(w->GetText().c_str());
  return texts;
}

class StitchCreator : public CachesEmpty, protected xtorv::test::EntityOwner {
protected:
  void SetUp() override {
    CachesEmpty::SetUp();
    Tv_OptionDoc::Reset();
  }
  void TearDown() override {
    deleteOwned();
    Tv_OptionDoc::Reset();
    CachesEmpty::TearDown();
  }
  Gk_ImportContext context_{nullptr, nullptr};
};

enum class Road { Loose, Trimmed };

TEST_F(StitchCreator, EveryFaceOfTheBlockComesWithLoopsOfItsOwn) {
  for (Road road : {Road::Loose, Road::Trimmed}) {
    SCOPED_TRACE(road == Road::Loose ? "loose faces" : "trimmed faces");
    Source source(xtorv::test::makeUnitBlockSource());
    Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context_, nullptr);
    std::vector<FACE*> faces;
    for (int i = 0; i < source.faces(); ++i) {
      if (road == Road::Loose) {
        Tv_FaceTag* made = creator.CreateFace(source.face(i), source.exporter.Get());
        ASSERT_NE(made, nullptr);
        faces.push_back(asEntity<FACE>(made));
      } else {
        std::vector<FACE*> made = facesOf(creator.CreateSheets(source.face(i), source.exporter.Get()));
        ASSERT_EQ(made.size(), 1u);
        faces.push_back(made[0]);
      }
      EXPECT_EQ(loopCount(faces.back()), 1);
    }
    // Nothing shared, nothing partnered: four coedges, edges and vertices to a face.
    EXPECT_EQ(freeCoedges(faces), 24);
    EXPECT_EQ(distinctEdges(faces), 24);
    EXPECT_EQ(distinctVertices(faces), 24);
    BODY* sheet = own(sheetOf(faces));
    EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
    const xtorv::test::OcctBody occt(sheet);
    ASSERT_TRUE(occt.converted()) << occt.error();
    EXPECT_TRUE(occt.valid());
    EXPECT_NEAR(occt.area(), 6.0, 6e-6);
  }
}

TEST_F(StitchCreator, WithoutExporterOrContextNothingIsMade) {
  Source source(xtorv::test::makeSquareSheetSource());
  Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context_, nullptr);
  EXPECT_EQ(creator.CreateFace(source.face(0), nullptr), nullptr);
  EXPECT_TRUE(creator.CreateSheets(source.face(0), nullptr).isEmpty());
  EXPECT_EQ(creator.CreateFace(QIROIdentifier(), source.exporter.Get()), nullptr);
  Tv_BaseStitchCreator contextless(Tv_CocoonTagHandle(), nullptr, nullptr);
  EXPECT_EQ(contextless.CreateFace(source.face(0), source.exporter.Get()), nullptr);
}

struct DroppedCase {
  const char* name;
  void (*spoil)(SourceModel&);
  bool kept;
  const char* warning;
};

TEST_F(StitchCreator, FacesThatCannotBeTrimmedAreDroppedWithAWarning) {
  const DroppedCase cases[] = {
      {"a square", [](SourceModel&) {}, true, nullptr},
      {"a square whose loop is one straight side", [](SourceModel& m) { m.loops[0].coedges.resize(1); }, false,
       "Ignoring face with invalid loop"},
      {"a square without loops", [](SourceModel& m) { m.faces[0].loops.clear(); }, false,
       "Ignoring face with invalid loop"},
      {"a sphere without loops",
       [](SourceModel& m) {
         m.faces[0].loops.clear();
         xtorv::test::SourceSurface ball;
         ball.type = 4;
         ball.sphere = xtorv::test::SourceSphere{1.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
         m.faces[0].surface = m.addSurface(ball);
       },
       true, nullptr},
  };
  for (const DroppedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SourceModel model = xtorv::test::makeSquareSheetSource();
    c.spoil(model);
    Source source(std::move(model));
    Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context_, nullptr);
    xtorv::test::EventRecorder events;
    std::vector<FACE*> made = facesOf(creator.CreateSheets(source.face(0), source.exporter.Get()));
    for (FACE* f : made) own(f);
    EXPECT_EQ(made.size(), c.kept ? 1u : 0u);
    const std::vector<std::string> said = warnings(events);
    if (c.warning == nullptr) {
      EXPECT_TRUE(said.empty());
    } else {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0], c.warning);
    }
  }
}

TEST_F(StitchCreator, FreeSurfacesGoThroughTheImportersDefaultGeometryImporter) {
  // The square's plane and a sphere as free surfaces of the source.
  SourceModel model = xtorv::test::makeSquareSheetSource();
  const int plane = model.faces[0].surface;
  xtorv::test::SourceSurface ball;
  ball.type = 4;
  ball.sphere = xtorv::test::SourceSphere{1.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const int sphere = model.addSurface(ball);
  model.freeSurfaces = {plane, sphere};
  Tv_OptionDoc::Set("UseDefaultGeomImporter", QIROValue(true));
  DirectImport direct = makeDirectImport(model);
  direct.importer->CreateDefaultGeometryImporter(direct.source.Get());
  ASSERT_NE(direct.importer->GetGeometryImporter(), nullptr);
  QIROGeometryExporter* geometry = nullptr;
  direct.source->GetGeometryExporter(geometry);
  auto surfaceId = [&](int i) { return direct.source->identifierOf(SourceRef{SourceKind::Surface, i}); };

  xtorv::test::EventRecorder events;
  Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context_, direct.importer.Get());
  FACE* flat = creator.CreateFaceFromFreeSurface(geometry, surfaceId(plane));
  ASSERT_NE(flat, nullptr);
  BODY* sheet = own(sheetOf({flat}));
  const xtorv::test::OcctBody occt(sheet);
  ASSERT_TRUE(occt.converted()) << occt.error();
  EXPECT_NEAR(occt.area(), 1.0, 1e-9);
  // A sphere is not a kind the default road makes faces of; the event still pairs the surface.
  EXPECT_EQ(creator.CreateFaceFromFreeSurface(geometry, surfaceId(sphere)), nullptr);
  ASSERT_EQ(events.count<QIROEndTranslateEntityEvent>(), 2u);

  // A loopless source face on the plane gives a face of the plane, kept for the sheets.
  direct.source->model().faces[0].loops.clear();
  const QIROIdentifier face = direct.source->identifierOf(SourceRef{SourceKind::Face, 0});
  Tv_FaceTag* kept = creator.CreateFaceFromFreeFaceSurface(face, direct.source.Get());
  ASSERT_NE(kept, nullptr);
  own(sheetOf({asEntity<FACE>(kept)}));

  // Without an importer to give the default geometry importer, the default road makes nothing.
  Tv_BaseStitchCreator without(Tv_CocoonTagHandle(), &context_, nullptr);
  EXPECT_EQ(without.CreateFaceFromFreeSurface(geometry, surfaceId(plane)), nullptr);
  EXPECT_EQ(without.CreateFaceFromFreeFaceSurface(face, direct.source.Get()), nullptr);
  Tv_OptionDoc::Reset();
}

}  // namespace
