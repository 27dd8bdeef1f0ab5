// The stitch creator and the trim-face control over table-driven sources: loose faces with loops
// of their own, trimmed faces rebuilt from their trimming curves, faces that cannot be trimmed
// dropped with their warning, and what a missing exporter or context gives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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
#include "support/kernel/TopologyLists.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/torus.h"
#include "tplgy/tv_cocoontag.h"
#include "support/kernel/BodyFixtures.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xtorv2k/representation/brep_import_kit.h"
#include "xtorv2k/stitch/stitch_source_kit.h"
#include "xtorv2k/stitch/stitch_test_kit.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;
using xtorv::test::SourceKind;
using xtorv::test::SourceModel;
using xtorv::test::SourceRef;
using xtorv2k::detail::asEntity;

// Keeps the order of the tags, so the result can be matched by index with what the creator
// returned.
std::vector<FACE*> facesOf(const QIRODynamicArray<Tv_FaceTag*>& tags) {
  std::vector<FACE*> out;
  for (Tv_FaceTag* t : tags) out.push_back(asEntity<FACE>(t));
  return out;
}

int loopCount(FACE* f) { return static_cast<int>(xtorv::test::loopsOf(f).size()); }

// Copies the texts in the order the recorder lists the events, so that a test can check their
// number as well as their wording.
std::vector<std::string> warnings(const xtorv::test::EventRecorder& events) {
  std::vector<std::string> texts;
  for (const QIROWarningEvent* w : events.ofType<QIROWarningEvent>()) texts.push_back(w->GetText().c_str());
  return texts;
}

// Gives the suite its name; the options and caches are cleared by the fixture, so a test sets just
// the options it needs.
class StitchCreator : public StitchCreatorTest {};

// The creator's builders of faces on whole surfaces and of planes, within reach of the tests.
class OpenCreator : public Tv_BaseStitchCreator {
public:
  using Tv_BaseStitchCreator::Tv_BaseStitchCreator;
  using Tv_BaseStitchCreator::CreateFaceFromPlane;
  using Tv_BaseStitchCreator::CreateFaceFromSurface;
};

// The two ways to get a face from the source: CreateFace returns the face itself, CreateSheets
// returns a list of faces.
enum class Road { Loose, Trimmed };

// Both roads must give the same result on a block whose source faces share edges: separate faces
// that a stitcher could join later. The counts are taken before the faces go into a body, then the
// body is checked as a whole.
TEST_F(StitchCreator, EveryFaceOfTheBlockComesWithLoopsOfItsOwn) {
  for (Road road : {Road::Loose, Road::Trimmed}) {
    SCOPED_TRACE(road == Road::Loose ? "loose faces" : "trimmed faces");
    // Each road starts from its own source and creator, so nothing made on the first can be found
    // again on the second.
    StitchSource source(xtorv::test::makeUnitBlockSource());
    Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context_, nullptr);
    std::vector<FACE*> faces;
    for (int i = 0; i < source.faces(); ++i) {
      if (road == Road::Loose) {
        Tv_FaceTag* made = creator.CreateFace(source.face(i), source.exporter.Get());
        ASSERT_NE(made, nullptr);
        faces.push_back(asEntity<FACE>(made));
      } else {
        std::vector<FACE*> made = facesOf(creator.CreateSheets(source.face(i), source.exporter.Get()));
        // The block's faces need no splitting, so one source face must give exactly one sheet
        // face.
        ASSERT_EQ(made.size(), 1u);
        faces.push_back(made[0]);
      }
      EXPECT_EQ(loopCount(faces.back()), 1);
    }
    // Nothing shared, nothing partnered: four coedges, edges and vertices to a face.
    EXPECT_EQ(freeCoedges(faces), 24);
    // Six faces with four sides make 24. A block with shared topology would have 12 edges and 8
    // vertices instead, so any sharing lowers these counts.
    EXPECT_EQ(distinctEdges(faces), 24);
    EXPECT_EQ(distinctVertices(faces), 24);
    // The sheet takes in all six faces, so owning the body is enough to have them deleted with it.
    BODY* sheet = own(sheetOf(faces));
    EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
    const xtorv::test::OcctBody occt(sheet);
    ASSERT_TRUE(occt.converted()) << occt.error();
    EXPECT_TRUE(occt.valid());
    // Six unit squares, with a relative tolerance of 1e-6.
    EXPECT_NEAR(occt.area(), 6.0, 6e-6);
  }
}

// Each call lacks one thing it needs and must answer with null or an empty list, not fail. The
// source itself is sound, so the result can only come from what is left out.
TEST_F(StitchCreator, WithoutExporterOrContextNothingIsMade) {
  StitchSource source(xtorv::test::makeSquareSheetSource());
  Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context_, nullptr);
  EXPECT_EQ(creator.CreateFace(source.face(0), nullptr), nullptr);
  EXPECT_TRUE(creator.CreateSheets(source.face(0), nullptr).isEmpty());
  // A default identifier names no entity of the source.
  EXPECT_EQ(creator.CreateFace(QIROIdentifier(), source.exporter.Get()), nullptr);
  // Here the exporter and the face are good and just the context is null.
  Tv_BaseStitchCreator contextless(Tv_CocoonTagHandle(), nullptr, nullptr);
  EXPECT_EQ(contextless.CreateFace(source.face(0), source.exporter.Get()), nullptr);
}

struct DroppedCase {
  const char* name;
  // Changes the sound square before the source takes it over. The cases use lambdas without
  // captures, which convert to this plain function pointer.
  void (*spoil)(SourceModel&);
  bool kept;
  // Null when the case must pass without a warning.
  const char* warning;
};

// Starts from a sound square and spoils one thing per case, so a dropped face can be put down to
// that change. The unspoiled square shows that the setup itself raises no warning.
TEST_F(StitchCreator, FacesThatCannotBeTrimmedAreDroppedWithAWarning) {
  const DroppedCase cases[] = {
      {"a square", [](SourceModel&) {}, true, nullptr},
      {"a square whose loop is one straight side", [](SourceModel& m) { m.loops[0].coedges.resize(1); }, false,
       "Ignoring face with invalid loop"},
      {"a square without loops", [](SourceModel& m) { m.faces[0].loops.clear(); }, false,
       "Ignoring face with invalid loop"},
      {"a sphere without loops",
       [](SourceModel& m) {
         // A sphere is closed and bounds its own area, so it can do without loops, unlike the
         // plane in the case before.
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
    // Made anew for each case, because spoil edits the model in place.
    SourceModel model = xtorv::test::makeSquareSheetSource();
    c.spoil(model);
    StitchSource source(std::move(model));
    Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context_, nullptr);
    // Has to exist before CreateSheets runs, as the warnings come during that call.
    xtorv::test::EventRecorder events;
    std::vector<FACE*> made = facesOf(creator.CreateSheets(source.face(0), source.exporter.Get()));
    // These faces go into no body, so each one is owned singly.
    for (FACE* f : made) own(f);
    EXPECT_EQ(made.size(), c.kept ? 1u : 0u);
    const std::vector<std::string> said = warnings(events);
    if (c.warning == nullptr) {
      EXPECT_TRUE(said.empty());
    } else {
      // Stops here when the count is wrong, since the next line reads the first element.
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0], c.warning);
    }
  }
}

// Follows the default road from the option through the importer to the creator: a plane gives a
// face, a sphere none, and a loopless source face gives a face too. The same calls on a creator
// without importer then show that the geometry importer comes from there.
TEST_F(StitchCreator, FreeSurfacesGoThroughTheImportersDefaultGeometryImporter) {
  // The square's plane and a sphere as free surfaces of the source.
  SourceModel model = xtorv::test::makeSquareSheetSource();
  // The plane is the surface the square already uses, listed below as a free surface as well.
  const int plane = model.faces[0].surface;
  xtorv::test::SourceSurface ball;
  ball.type = 4;
  ball.sphere = xtorv::test::SourceSphere{1.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const int sphere = model.addSurface(ball);
  model.freeSurfaces = {plane, sphere};
  // Set before the importer is made and asked for its default geometry importer; the assertion
  // below makes sure that one was created.
  Tv_OptionDoc::Set("UseDefaultGeomImporter", QIROValue(true));
  DirectImport direct = makeDirectImport(model);
  direct.importer->CreateDefaultGeometryImporter(direct.source.Get());
  ASSERT_NE(direct.importer->GetGeometryImporter(), nullptr);
  QIROGeometryExporter* geometry = nullptr;
  direct.source->GetGeometryExporter(geometry);
  auto surfaceId = [&](int i) { return direct.source->identifierOf(SourceRef{SourceKind::Surface, i}); };

  xtorv::test::EventRecorder events;
  // The importer is the third argument, which the other tests leave null.
  Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context_, direct.importer.Get());
  FACE* flat = creator.CreateFaceFromFreeSurface(geometry, surfaceId(plane));
  ASSERT_NE(flat, nullptr);
  // The sheet takes the face over, so the face must not be owned a second time.
  BODY* sheet = own(sheetOf({flat}));
  const xtorv::test::OcctBody occt(sheet);
  ASSERT_TRUE(occt.converted()) << occt.error();
  EXPECT_NEAR(occt.area(), 1.0, 1e-9);
  // A sphere is not a kind the default road makes faces of; the event still pairs the surface.
  EXPECT_EQ(creator.CreateFaceFromFreeSurface(geometry, surfaceId(sphere)), nullptr);
  // One event for each of the two calls, the failed one included, so listeners see an end for
  // either surface.
  ASSERT_EQ(events.count<QIROEndTranslateEntityEvent>(), 2u);

  // A loopless source face on the plane gives a face of the plane, kept for the sheets.
  direct.source->model().faces[0].loops.clear();
  // The identifier is built from kind and index, so it still names the face after its loops were
  // cleared.
  const QIROIdentifier face = direct.source->identifierOf(SourceRef{SourceKind::Face, 0});
  Tv_FaceTag* kept = creator.CreateFaceFromFreeFaceSurface(face, direct.source.Get());
  ASSERT_NE(kept, nullptr);
  // CreateFaceFromFreeFaceSurface returns a tag, which is turned back into a face to be put under
  // an owned body.
  own(sheetOf({asEntity<FACE>(kept)}));

  // Without an importer to give the default geometry importer, the default road makes nothing.
  Tv_BaseStitchCreator without(Tv_CocoonTagHandle(), &context_, nullptr);
  // The surface is the one that gave a face above, so the null here is due to the creator alone.
  EXPECT_EQ(without.CreateFaceFromFreeSurface(geometry, surfaceId(plane)), nullptr);
  EXPECT_EQ(without.CreateFaceFromFreeFaceSurface(face, direct.source.Get()), nullptr);
  Tv_OptionDoc::Reset();
}

struct WholeSurfaceCase {
  const char* name;
  // A factory and not a surface, so each case builds its own when its turn comes.
  std::unique_ptr<surface> (*make)();
  // Passed on to CreateFaceFromSurface. The plane shows its effect: size 2 gives a square of area
  // 4, so it is the length of a side.
  double size;
  int loops;
  // The points of the degenerate loops, in loop order (empty: the loops are not degenerate).
  std::vector<VELposition> points;
  bool unitBox;  // the face keeps the box [-1, 1]^3
  double area;   // OCCT's area of the face; 0 for an unbounded face
};

std::unique_ptr<surface> splinePatch() {
  // The second point lies along y, so v is y and u is x, and the patch is the unit square facing
  // +z.
  const VELposition net[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  const double knots[4] = {0, 0, 1, 1};
  return std::make_unique<spline>(bs3_surface_from_ctrlpts(1, 0, bs_open, 0, 2, 1, 0, bs_open, 0, 2, net, nullptr,
                                                           VELresabs, 4, knots, 4, knots, bs3_surface_knottol()));
}

// The two radii decide the kind: 3 and 1 leave a hole, 1 and 1 touch the axis at the centre, and 1
// and 2 cross it at a height of sqrt(4 - 1) = sqrt(3).
std::unique_ptr<surface> torusOf(double major, double minor) {
  return std::make_unique<torus>(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), major, minor);
}

// The radius is 1 at the origin and changes by sine / cosine per unit of height. With 0 and 1 it
// stays constant; with equal sizes and a negative sine it is 1 - z.
std::unique_ptr<surface> coneOf(double sine, double cosine) {
  return std::make_unique<cone>(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, sine, cosine);
}

// Runs each kind of surface through the same checks: the number of loops, the apexes, the box and,
// where one is given, the area. The torus has 4 * pi^2 * 3 * 1 = 12 * pi^2 and the sphere 4 * pi *
// 2^2 = 16 * pi.
TEST_F(StitchCreator, FacesOnWholeSurfacesByKind) {
  constexpr double kPi = 3.14159265358979323846;
  const WholeSurfaceCase cases[] = {
      {"spline", splinePatch, 1.0, 1, {}, false, 1.0},
      {"doughnut torus", [] { return torusOf(3.0, 1.0); }, 1.0, 0, {}, false, 12.0 * kPi * kPi},
      // Its inner side closes on the centre: one apex.
      {"torus touching its axis", [] { return torusOf(1.0, 1.0); }, 1.0, 1, {{0, 0, 0}}, false, 0.0},
      // Its apexes lie sqrt(3) above and below the centre, the upper one's loop first.
      {"apple torus", [] { return torusOf(1.0, 2.0); }, 1.0, 2, {{0, 0, std::sqrt(3.0)}, {0, 0, -std::sqrt(3.0)}},
       false, 0.0},
      {"sphere", [] { return std::unique_ptr<surface>(std::make_unique<sphere>(VELposition(0, 0, 0), 2.0)); }, 1.0,
       0, {}, false, 16.0 * kPi},
      {"plane", [] { return std::unique_ptr<surface>(std::make_unique<plane>(VELposition(0, 0, 0), VELunit_vector(0, 0, 1))); },
       2.0, 1, {}, false, 4.0},
      {"cylinder", [] { return coneOf(0.0, 1.0); }, 1.0, 0, {}, true, 0.0},
      // The radius shrinks up the axis and vanishes at (0, 0, 1).
      {"cone", [] { return coneOf(-std::sqrt(0.5), std::sqrt(0.5)); }, 1.0, 1, {{0, 0, 1}}, true, 0.0},
  };
  for (const WholeSurfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCreator creator(Tv_CocoonTagHandle(), &context_, nullptr);
    std::unique_ptr<surface> sf = c.make();
    // The surface stays with the test, which frees it at the end of the pass.
    FACE* face = creator.CreateFaceFromSurface(sf.get(), c.size);
    ASSERT_NE(face, nullptr);
    // Owned before the checks, so that a failed assertion does not leave the body behind.
    BODY* sheet = own(sheetOf({face}));
    EXPECT_EQ(face->sides(), DOUBLE_SIDED);
    EXPECT_EQ(loopCount(face), c.loops);
    std::size_t k = 0;
    // Skipped when no points are listed. Too many loops stop at the assertion on k, and too few
    // are caught by the loop count above.
    for (LOOP* l = face->loop(); l != nullptr && !c.points.empty(); l = l->next(), ++k) {
      ASSERT_LT(k, c.points.size());
      COEDGE* coedge = l->start();
      ASSERT_NE(coedge, nullptr);
      // An apex is a ring of one coedge on an edge without curve, whose two ends are the same
      // vertex.
      EXPECT_EQ(coedge->next(), coedge);
      EXPECT_EQ(coedge->edge()->geometry(), nullptr);
      EXPECT_EQ(coedge->edge()->start(), coedge->edge()->end());
      EXPECT_LT((coedge->edge()->start()->position() - c.points[k]).len(), 1e-9);
    }
    const VELbox* box = face->bound();
    // The cylinder and the cone go on without end along their axis, so their faces carry a box;
    // the other kinds must have none.
    EXPECT_EQ(box != nullptr, c.unitBox);
    if (c.unitBox && box != nullptr) {
      // Compared with exactly 0, since the corners are set values and not computed ones.
      EXPECT_EQ((box->low() - VELposition(-1, -1, -1)).len(), 0.0);
      EXPECT_EQ((box->high() - VELposition(1, 1, 1)).len(), 0.0);
    }
    // An area of 0 in the table leaves the OCCT part out.
    if (c.area > 0.0) {
      const xtorv::test::OcctBody occt(sheet);
      ASSERT_TRUE(occt.converted()) << occt.error();
      EXPECT_TRUE(occt.valid());
      EXPECT_NEAR(occt.area(), c.area, 1e-6 * c.area);
    }
  }
  // Kinds it does not make faces of.
  OpenCreator creator(Tv_CocoonTagHandle(), &context_, nullptr);
  EXPECT_EQ(creator.CreateFaceFromSurface(nullptr, 1.0), nullptr);
}

struct SheetsCase {
  const char* name;
  bool single;  // AllSheetsInSingleBody
  int faces;
  // One entry per body, so its length is the number of bodies: {3} is one body with three lumps,
  // {1, 1, 1} three bodies with one each.
  std::vector<int> lumpsPerBody;
};

// Makes faces first and calls MakeSheets once, then reads the bodies back from the cocoon. The
// option changes only how the faces are grouped: the structure below a lump must be the same in
// either case.
TEST_F(StitchCreator, MakeSheetsPutsTheFacesIntoTheCocoon) {
  const SheetsCase cases[] = {
      {"a body per face", false, 3, {1, 1, 1}},
      {"one body of a lump per face", true, 3, {3}},
      {"no faces, one body asked", true, 0, {}},
      {"no faces", false, 0, {}},
  };
  for (const SheetsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous pass set, so that each case sees its own option alone.
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set("AllSheetsInSingleBody", QIROValue(c.single));
    // The cocoon's earlier body is replaced, not kept beside the sheets.
    BODY* earlier = own(xtorv::test::makeSquareSheet());
    // The cocoon starts with one body, so that a replacement can be told from an addition.
    QIRODynamicArray<Tv_BodyTag*> held;
    held.append(xtorv2k::detail::asTag<Tv_BodyTag>(earlier));
    Tv_CocoonTagHandle cocoon(new Tv_CocoonTag(held));
    OpenCreator creator(cocoon, &context_, nullptr);
    for (int i = 0; i < c.faces; ++i) {
      // The squares stand 3 apart at x = 0, 3 and 6 with a side of 1, so they do not touch and
      // there is nothing to join.
      PLANE plane(VELposition(3.0 * i, 0, 0), VELunit_vector(0, 0, 1));
      ASSERT_NE(creator.CreateFaceFromPlane(&plane, 1.0), nullptr);
    }
    // Takes no faces as argument: it uses those the creator has kept from the calls above.
    creator.MakeSheets();
    std::vector<int> lumpsPerBody;
    int faces = 0;
    for (Tv_BodyTag* tag : cocoon->getBodies()) {
      BODY* body = asEntity<BODY>(tag);
      // Must come before own, because the earlier body is owned already and would otherwise be
      // registered twice.
      ASSERT_NE(body, earlier);
      own(body);
      int lumps = 0;
      for (LUMP* l = body->lump(); l != nullptr; l = l->next()) {
        ++lumps;
        ASSERT_NE(l->shell(), nullptr);
        // One shell in each lump and one face in each shell, so counting lumps also counts faces.
        EXPECT_EQ(l->shell()->next(), nullptr);
        ASSERT_NE(l->shell()->face(), nullptr);
        EXPECT_EQ(l->shell()->face()->next(), nullptr);
        EXPECT_EQ(l->shell()->face()->sides(), DOUBLE_SIDED);
        ++faces;
      }
      lumpsPerBody.push_back(lumps);
      EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(body)), "");
    }
    // Without faces the list must be empty even when a single body is asked for: no empty body is
    // made, and the earlier one is gone.
    EXPECT_EQ(lumpsPerBody, c.lumpsPerBody);
    EXPECT_EQ(faces, c.faces);
  }
}

}  // namespace
