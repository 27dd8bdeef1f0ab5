// Export pre-processing: the body steps (faces without surface, scar edges, tiny faces, labels,
// reparameterised and replaced spline surfaces) and every document recipe on a document that
// needs it, each body measured by OCCT before and after.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_surfacetag.h"
#include "util/QIROPreprocessTorvutils.h"
#include "veltorv/BODY.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_transf.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/ent_area.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/spline.h"
#include "xtorv2k/representation/export_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using Bodies = std::vector<ENTITY*>;

// The tag is the kernel body's own address seen under another type. Nothing is allocated, so
// ownership stays with the BODY.
Tv_BodyTag* tagOf(BODY* body) { return reinterpret_cast<Tv_BodyTag*>(body); }

// Returns a snapshot of the entities at the time of the call. Tests list again after each
// preparing step, because a step may remove or replace what an earlier snapshot holds.
Bodies listed(ENTITY* owner, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  lister(owner, list);
  Bodies out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list[i]);
  return out;
}

class Preprocess : public xtorv2k::test::ExportTest {};

// Body steps -----------------------------------------------------------------------------------

TEST_F(Preprocess, FacesWithoutSurfaceLeaveTheBodyWithAWarningEach) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  // Taking the surface away leaves the face in its shell, so the next listing still has six
  // entries and index 4 is valid.
  static_cast<FACE*>(listed(block, api_get_faces)[1])->set_geometry(nullptr);
  static_cast<FACE*>(listed(block, api_get_faces)[4])->set_geometry(nullptr);
  // Created after the set-up, so it hears only what the preparation announces.
  xtorv::test::EventRecorder events;
  QIROPreprocessTorvUtils::PreProcessBody(tagOf(block));
  EXPECT_EQ(listed(block, api_get_faces).size(), 4u);
  const auto warnings = events.ofType<QIROWarningEvent>();
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0]->GetText(), QIROString("FACE with NULL geometry found, removing it from body."));
  // A null body has to be passed over quietly; getting through the call is the whole check.
  QIROPreprocessTorvUtils::PreProcessBody(nullptr);
}

TEST_F(Preprocess, ScarEdgesLoseTheirMarksAndGoWhereTheCleanUpCanTakeThem) {
  EDGE* slit = nullptr;
  EDGE* spike = nullptr;
  BODY* scarred = own(xtorv::test::makeScarredSheet(&slit, &spike));
  // The constructor hangs the attribute on the edge, which is why the result is not kept. The loop
  // below then requires that no remaining edge carries such a mark.
  new NO_MERGE_ATTRIB(spike);
  BODY* band = own(xtorv::test::makeCylinderBand());
  BODY* block = own(xtorv::test::makeUnitBlock());
  struct Case {
    const char* name;
    BODY* body;
    bool found;
    std::size_t edgesAfter;
  };
  // The found flag tells whether scar edges were met, not whether any went. The sheet drops from
  // ten edges to eight, while the band answers true and still has its three.
  const Case cases[] = {
      {"spike and slit, one marked", scarred, true, 8},
      // The seam is a scar by its coedges, and the clean-up keeps it: it closes the band.
      {"seam", band, true, 3},
      {"none", block, false, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xtorv::test::EventRecorder events;
    EXPECT_EQ(QIROPreprocessTorvUtils::removeScarEdges(tagOf(c.body)), c.found);
    EXPECT_EQ(listed(c.body, api_get_edges).size(), c.edgesAfter);
    for (ENTITY* edge : listed(c.body, api_get_edges)) EXPECT_EQ(find_attrib(edge, NO_MERGE_ATTRIB_TYPE), nullptr);
    EXPECT_TRUE(xtorv::test::checkBody(c.body).empty()) << xtorv::test::describe(xtorv::test::checkBody(c.body));
    const auto ends = events.ofType<QIROEndTaskEvent>();
    // One end event with result 0 is due for each call, also for the block, where nothing was
    // found.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]->GetResult(), 0u);
    EXPECT_EQ(ends[0]->GetTaskName(), QIROString("RemoveScarEdges"));
  }
  xtorv::test::EventRecorder events;
  // The cast chooses the body overload; a bare nullptr would fit the document overload as well.
  // Even without a body, the start and end events must come as a pair.
  EXPECT_FALSE(QIROPreprocessTorvUtils::removeScarEdges(static_cast<Tv_BodyTag*>(nullptr)));
  EXPECT_EQ(events.count<VELCStartTaskEvent>(), 1u);
  EXPECT_EQ(events.count<QIROEndTaskEvent>(), 1u);
}

TEST_F(Preprocess, GenericRecipeDropsTinyFacesOfOneEdgeAndCleansOnRequest) {
  Tv_OptionDoc::Set("PreprocessBodyPreProcessGeneric", QIROValue(true));
  // Discs of radius 1e-6 have an area of 3e-12, below VELresnor; one of radius 0.1 does not.
  BODY* withTiny = own(xtorv::test::makeSheetWithDiscs(2, 1e-6));
  BODY* withSmall = own(xtorv::test::makeSheetWithDiscs(1, 0.1));
  QIROPreprocessTorvUtils::PreProcessBody(tagOf(withTiny));
  QIROPreprocessTorvUtils::PreProcessBody(tagOf(withSmall));
  // The sheet's own face remains of three: both discs are taken in one run.
  EXPECT_EQ(listed(withTiny, api_get_faces).size(), 1u);
  // An area of about 0.03 is far above the limit, so the disc stays beside the sheet's face.
  EXPECT_EQ(listed(withSmall, api_get_faces).size(), 2u);
  EXPECT_TRUE(xtorv::test::checkBody(withTiny).empty());
  // A body of one face is never searched.
  BODY* lone = own(xtorv::test::makeSheetWithDiscs(1, 1e-6));
  // Moves one of the two faces into a new body, leaving lone with a single face. withSmall is
  // reused for that new body; the one it pointed to before has already been handed to own().
  ASSERT_TRUE(api_unhook_face(static_cast<FACE*>(listed(lone, api_get_faces)[0]), withSmall).ok());
  own(withSmall);
  QIROPreprocessTorvUtils::PreProcessBody(tagOf(lone));
  EXPECT_EQ(listed(lone, api_get_faces).size(), 1u);

  // Scar edges are left alone unless the clean-model switch is on.
  BODY* scarred = own(xtorv::test::makeScarredSheet());
  QIROPreprocessTorvUtils::PreProcessBody(tagOf(scarred));
  EXPECT_EQ(listed(scarred, api_get_edges).size(), 10u);
  // The same body is prepared again with only this switch changed, so the fall from ten edges to
  // eight is due to the switch alone.
  QIROInternalOptionManager::SetOption(QIROString(QIROOptionName::XTorv_Export_Preprocess_CleanModel), QIROValue(true));
  QIROPreprocessTorvUtils::PreProcessBody(tagOf(scarred));
  EXPECT_EQ(listed(scarred, api_get_edges).size(), 8u);
}

TEST_F(Preprocess, Mq5RecipeGivesAnUnnamedOneFaceBodyItsFacesLabel) {
  struct Case {
    const char* bodyLabel;  // or null
    const char* faceLabel;  // or null
    const char* expected;   // or null
  };
  // A face's label fills a gap but never overrides: the unnamed sheet takes "panel", the one
  // labelled "own" keeps it, and with no label on either side the result is empty.
  const Case cases[] = {{nullptr, "panel", "panel"}, {"own", "panel", "own"}, {nullptr, nullptr, nullptr}};
  Tv_OptionDoc::Set("PreprocessBodyPreProcessMq5", QIROValue(true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faceLabel != nullptr ? c.faceLabel : "none");
    BODY* sheet = own(xtorv::test::makeSquareSheet());
    if (c.bodyLabel != nullptr) Tv_AttribTransfer::setLabel(sheet, c.bodyLabel);
    if (c.faceLabel != nullptr) Tv_AttribTransfer::setLabel(listed(sheet, api_get_faces)[0], c.faceLabel);
    QIROPreprocessTorvUtils::PreProcessBody(tagOf(sheet));
    QIROString label;
    Tv_AttribTransfer::getLabel(sheet, label);
    EXPECT_EQ(label, QIROString(c.expected != nullptr ? c.expected : ""));
  }
  // A body of two faces keeps what it has.
  BODY* block = own(xtorv::test::makeUnitBlock());
  // Labels one face of six. With more than one face there is no single label to take over, so the
  // body must stay unnamed.
  Tv_AttribTransfer::setLabel(listed(block, api_get_faces)[0], "side");
  QIROPreprocessTorvUtils::PreProcessBody(tagOf(block));
  QIROString label;
  Tv_AttribTransfer::getLabel(block, label);
  EXPECT_TRUE(label.IsEmpty());
}

// A sheet on a bilinear B-spline patch over [0, length] x [0, 1] with `knots` distinct knots in u,
// bounded by its four iso-lines.
BODY* splinePatch(double length, int knots) {
  // Builds the knot vector of a degree 1 spline, with both end knots doubled. For 26 knots it
  // holds 28 values: 26 distinct ones, plus one extra at each end.
  std::vector<double> u = {0.0};
  // Runs from 0 to length inclusive, which supplies the second copy of each end knot. At least two
  // knots are needed, as the step divides by knots - 1.
  for (int i = 0; i < knots; ++i) u.push_back(length * i / (knots - 1));
  u.push_back(length);
  // At degree 1 there are as many control points as distinct knots: 28 values less degree plus one
  // gives 26.
  const int nu = knots;
  std::vector<VELposition> points;
  for (int i = 0; i < nu; ++i) {
    // The points run fastest in v, two for each u row. In space the patch is 3 by 1 whatever
    // length is, so length alters the parameters and not the shape.
    for (int j = 0; j < 2; ++j) points.emplace_back(3.0 * i / (nu - 1), static_cast<double>(j), 0.0);
  }
  // Two distinct knots, which is the count the test expects in v.
  const double v[4] = {0, 0, 1, 1};
  bs3_surface net = bs3_surface_from_ctrlpts(1, 0, bs_open, 0, nu, 1, 0, bs_open, 0, 2, points.data(), nullptr,
                                             VELresabs, static_cast<int>(u.size()), u.data(), 4, v,
                                             bs3_surface_knottol());
  SPLINE* surface = new SPLINE(net, 0.0);
  using xtorv::test::TopologyBuilder;
  VERTEX* c[4] = {TopologyBuilder::vertex(VELposition(0, 0, 0)), TopologyBuilder::vertex(VELposition(3, 0, 0)),
                  TopologyBuilder::vertex(VELposition(3, 1, 0)), TopologyBuilder::vertex(VELposition(0, 1, 0))};
  std::vector<xtorv::test::EdgeUse> loop;
  // The modulo joins the last corner to the first. The corners run anticlockwise seen from +z,
  // which suits a FORWARD face on this surface.
  for (int i = 0; i < 4; ++i) loop.push_back({TopologyBuilder::line(c[i], c[(i + 1) % 4])});
  return TopologyBuilder::body({TopologyBuilder::face(surface, FORWARD, {loop})}, true);
}

// Only for a body whose first face lies on a SPLINE, as the casts are unchecked. The reference
// points into the face's present geometry, so call this again after a step that may replace the
// surface.
const spline& splineOf(BODY* body) {
  return static_cast<const spline&>(static_cast<FACE*>(listed(body, api_get_faces)[0])->geometry()->equation());
}

TEST_F(Preprocess, SplineFacesWithManyKnotsInATinyRangeAreReparameterised) {
  struct Case {
    const char* name;
    double length;
    int knots;
    double lengthAfter;
  };
  // Both conditions must hold before a face is touched. 26 knots within 0.0005 are spread to a
  // range of 25.0, one unit for each of the 26 - 1 spans; 25 knots, or a range of 0.001, leave the
  // parameters alone.
  const Case cases[] = {{"bad", 0.0005, 26, 25.0},
                        {"25 knots", 0.0005, 25, 0.0005},
                        {"range of 0.001", 0.001, 26, 0.001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* patch = own(splinePatch(c.length, c.knots));
    // Repeated knots count once, so the doubled ends do not show: 26 and not 28.
    EXPECT_EQ(QIROPreprocessTorvUtils::GetUniqueKnotsU(splineOf(patch).sur(-1.0)), c.knots);
    EXPECT_EQ(QIROPreprocessTorvUtils::GetUniqueKnotsV(splineOf(patch).sur(-1.0)), 2);
    const double area = xtorv::test::OcctBody(patch).area();
    QIROPreprocessTorvUtils::ReparametrizeBadFaces(tagOf(patch));
    EXPECT_NEAR(splineOf(patch).param_range_u().length(), c.lengthAfter, 1e-12);
    // Only u was crowded; the v range must come through unchanged.
    EXPECT_NEAR(splineOf(patch).param_range_v().length(), 1.0, 1e-12);
    // The face keeps its shape, and its parameter curves follow the new parameters.
    EXPECT_TRUE(xtorv::test::checkBody(patch).empty()) << xtorv::test::describe(xtorv::test::checkBody(patch));
    EXPECT_NEAR(xtorv::test::OcctBody(patch).area(), area, 1e-9);
  }
}

TEST_F(Preprocess, SurfacesTheFrameworkCannotDescribeBecomeBSplines) {
  // An elliptic cylinder reaches the framework only as an approximation; a circular one exactly.
  auto cylinderSheet = [](double ratio) {
    using xtorv::test::TopologyBuilder;
    // Sine 0 and cosine 1 make the cone a cylinder. The major radius is 2, so a ratio of 0.5 gives
    // a minor radius of 1, and a ratio of 1.0 gives a circle.
    CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), ratio, 0.0, 1.0));
    // The corners are evaluated from the surface's own equation, so they lie on it for either
    // ratio.
    const cone& eq = side->def();
    // The quarter u in [0, 1], v in [0, pi / 2].
    VERTEX* c[4] = {TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0, 0))),
                    TopologyBuilder::vertex(eq.eval_position(VELpar_pos(1, 0))),
                    TopologyBuilder::vertex(eq.eval_position(VELpar_pos(1, 1.5707963267948966))),
                    TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0, 1.5707963267948966)))};
    // The lines of constant u are the arcs at the two ends of the sheet. The caller owns the
    // returned curves, hence the unique_ptr; make_curve builds the edge geometry from them.
    std::unique_ptr<curve> arcLow(eq.v_param_line(0.0)), arcHigh(eq.v_param_line(1.0));
    // Trims the full ellipse to the quarter between the corners. It is the same range as the
    // corners' v values, so the edge ends meet the vertices.
    const VELinterval quarter(0.0, 1.5707963267948966);
    EDGE* bottom = TopologyBuilder::edge(c[0], c[3], make_curve(*arcLow), FORWARD, &quarter);
    EDGE* top = TopologyBuilder::edge(c[1], c[2], make_curve(*arcHigh), FORWARD, &quarter);
    // The cylinder's parameters are left-handed: loops anticlockwise in (u, v) bound a reversed face.
    FACE* face = TopologyBuilder::face(side, REVERSED,
                                       {{{TopologyBuilder::line(c[0], c[1])}, {top}, {TopologyBuilder::line(c[3], c[2]), REVERSED},
                                         {bottom, REVERSED}}});
    return TopologyBuilder::body({face}, true);
  };
  BODY* elliptic = own(cylinderSheet(0.5));
  // The control case: same sheet, same steps, but its surface must survive as it is.
  BODY* circular = own(cylinderSheet(1.0));
  for (BODY* body : {elliptic, circular}) {
    SCOPED_TRACE(body == elliptic ? "elliptic" : "circular");
    ASSERT_TRUE(xtorv::test::checkBody(body).empty()) << xtorv::test::describe(xtorv::test::checkBody(body));
    // Taken before the conversion and read after it, so the new surface has to be set on the same
    // face.
    FACE* face = static_cast<FACE*>(listed(body, api_get_faces)[0]);
    // OCCT has no elliptic cylinders of its own: the kernel's area is the measure.
    const double area = ent_area_prop(body, 1e-6).area();
    QIROPreprocessTorvUtils::SplineConvertOvrelUnsupportedSurfaces(tagOf(body));
    EXPECT_EQ(is_SPLINE(face->geometry()), body == elliptic);
    EXPECT_TRUE(xtorv::test::checkBody(body).empty()) << xtorv::test::describe(xtorv::test::checkBody(body));
    // The spline only approximates the ellipse, so the area may differ by one part in a thousand.
    EXPECT_NEAR(ent_area_prop(body, 1e-6).area(), area, 1e-3 * area);
  }
}

// Document recipes -----------------------------------------------------------------------------

struct Measure {
  // Plain numbers with no tie to the body, so a measure taken before a recipe stays usable even if
  // the recipe replaces the body.
  double volume;
  double area;
};

Measure measure(BODY* body) {
  const xtorv::test::OcctBody occt(body);
  return {occt.volume(), occt.area()};
}

// A block turned and moved by its transformation, a cylinder and a sheet with scar edges.
std::vector<BODY*> documentBodies() {
  BODY* block = xtorv::test::makeUnitBlock();
  const VELtransf turn = rotate_transf(0.5, VELvector(0, 0, 1)) * translate_transf(VELvector(5, 0, 0));
  // The transformation is kept on the body, not worked into its geometry. The recipe tests rely on
  // this when they ask whether transform() is null afterwards.
  api_apply_transf(block, turn);
  // The order matters to the callers: index 0 is the body with the transformation and index 2 the
  // one with scar edges. The caller owns all of them.
  return {block, xtorv::test::makeFullCylinder(), xtorv::test::makeScarredSheet()};
}

TEST_F(Preprocess, SliverStripsGoInTheBodyRecipesThatAskForIt) {
  struct Case {
    const char* recipe;  // or null for the default recipe
    double sliverTolerance;
    int faces;  // after the recipe
  };
  // The strip is 5e-6 wide, under the tolerance of 1e-5, so seven faces become six. A tolerance of
  // 0 removes nothing, and the strip stays.
  const Case cases[] = {{nullptr, 1e-5, 6}, {nullptr, 0.0, 7}, {"PreprocessBodyPreProcessMq5", 1e-5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.recipe != nullptr ? c.recipe : "default") + " " + std::to_string(c.sliverTolerance));
    // Must come before the settings below, or the recipe chosen by one case would still be on in
    // the next.
    Tv_OptionDoc::Reset();
    if (c.recipe != nullptr) Tv_OptionDoc::Set(c.recipe, QIROValue(true));
    Tv_OptionDoc::Set("RemoveSliverFaceTolerance", QIROValue(c.sliverTolerance));
    BODY* block = own(xtorv2k::test::blockWithTopStrip(5e-6));
    QIROPreprocessTorvUtils::PreProcessBody(tagOf(block));
    EXPECT_EQ(listed(block, api_get_faces).size(), static_cast<std::size_t>(c.faces));
    const Measure after = measure(block);
    // Losing the strip must neither open the block nor change its volume noticeably.
    EXPECT_NEAR(after.volume, 1.0, 1e-6);
  }
}

TEST_F(Preprocess, EveryDocumentRecipeKeepsTheShapesOfTheBodiesItPrepares) {
  struct Case {
    const char* option;  // or null for the default recipe
    bool foldsTransforms;
    bool cleansScars;
  };
  // The exceptions stand out here: the Iges recipe alone leaves the transformation on the body,
  // and the Mq5 recipe alone removes scar edges.
  const Case cases[] = {{nullptr, true, false},
                        {"PreprocessBodyPreProcessMq4", true, false},
                        {"PreprocessBodyPreProcessMq5", true, true},
                        {"PreprocessBodyPreProcessStep", true, false},
                        {"PreprocessBodyPreProcessVda", true, false},
                        {"PreprocessBodyPreProcessIges", false, false},
                        {"PreprocessBodyPreProcessGeneric", true, false},
                        {"PreprocessBodyPreProcessIdeas", true, false},
                        {"PreprocessBodyPreProcessCompare", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option != nullptr ? c.option : "default");
    Tv_OptionDoc::Reset();
    if (c.option != nullptr) Tv_OptionDoc::Set(c.option, QIROValue(true));
    std::vector<BODY*> bodies = documentBodies();
    std::vector<Measure> before;
    // Measured before the run, since a recipe may put another body in the place of the one it was
    // given.
    for (BODY* b : bodies) before.push_back(measure(b));
    const std::size_t scarEdges = listed(bodies[2], api_get_edges).size();
    auto document = xtorv2k::test::documentOf({bodies[0], bodies[1], bodies[2]});
    Tv_DocumentTag tag(document.Get());
    // Called before the recipe so that the tag's list holds the document's bodies. Tests that fill
    // the list through AddBody do without it.
    tag.GetBRepEntities();
    QIROPreprocessTorvUtils::preProcessBodies(&tag);
    EXPECT_TRUE(tag.IsPreprocessDone());
    ASSERT_EQ(tag.GetNumberOfSolids(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // Read back from the tag and handed to own() only now, because the pointers in bodies may no
      // longer be the ones the document holds.
      BODY* body = static_cast<BODY*>(tag.GetSolidAt(i));
      ASSERT_TRUE(is_live_entity(body));
      own(body);
      const Measure after = measure(body);
      // The sheet encloses no volume, so a purely relative tolerance would shrink to nothing; the
      // added 1 keeps an absolute margin of 1e-6. Every body has area, so the next check can be
      // relative.
      EXPECT_NEAR(after.volume, before[static_cast<std::size_t>(i)].volume, 1e-6 * (1 + std::fabs(after.volume)));
      EXPECT_NEAR(after.area, before[static_cast<std::size_t>(i)].area, 1e-6 * after.area);
    }
    BODY* block = static_cast<BODY*>(tag.GetSolidAt(0));
    // The measures above were equal either way, so this shows where the placement now lives: in
    // the geometry if the transformation is gone, else still on the body.
    EXPECT_EQ(block->transform() == nullptr, c.foldsTransforms);
    EXPECT_EQ(listed(static_cast<BODY*>(tag.GetSolidAt(2)), api_get_edges).size(), c.cleansScars ? 8 : scarEdges);
    // Frees this case's bodies before the next case builds its own set.
    deleteOwned();
  }
}

TEST_F(Preprocess, PropertiesExportLeavesTheDocumentAsItIsAndUnmarked) {
  Tv_OptionDoc::Set("PreprocessBodyPreProcessProperties", QIROValue(true));
  // Turned on as well to show which option wins: alone, the Mq4 recipe would fold the block's
  // transformation and mark the document as prepared.
  Tv_OptionDoc::Set("PreprocessBodyPreProcessMq4", QIROValue(true));
  std::vector<BODY*> bodies = documentBodies();
  // The originals can be handed over before the run here, since this export must leave them in
  // place.
  for (BODY* b : bodies) own(b);
  auto document = xtorv2k::test::documentOf({bodies[0], bodies[1], bodies[2]});
  Tv_DocumentTag tag(document.Get());
  tag.GetBRepEntities();
  QIROPreprocessTorvUtils::preProcessBodies(&tag);
  EXPECT_FALSE(tag.IsPreprocessDone());
  EXPECT_NE(bodies[0]->transform(), nullptr);
}

TEST_F(Preprocess, StepRecipeDropsWhatIsNoBodyAndKeepsABodyWhoseSplitFails) {
  Tv_OptionDoc::Set("PreprocessBodyPreProcessStep", QIROValue(true));
  BODY* first = own(xtorv::test::makeUnitBlock());
  BODY* second = own(xtorv::test::makeFullCylinder());
  VERTEX* free = xtorv::test::TopologyBuilder::vertex(VELposition(1, 2, 3));
  auto document = xtorv2k::test::documentOf({});
  Tv_DocumentTag tag(document.Get());
  tag.AddBody(first);
  // Placed between the two bodies, so that dropping it must neither skip the second body nor
  // disturb the order.
  tag.AddBody(free);
  tag.AddBody(second);
  xtorv::test::EventRecorder events;
  // Makes the splitting step fail. Both bodies must then stay in the list as they were, and the
  // run must go on to its end.
  test_hook_fail_api_function("splitPeriodicsStep", veltorv::error_number(veltorv::ApiError::Failed));
  QIROPreprocessTorvUtils::preProcessBodies(&tag);
  // Cleared straight after the run, so that the forced failure cannot reach later calls.
  test_hook_clear_failures();
  ASSERT_EQ(tag.GetNumberOfSolids(), 2);
  EXPECT_EQ(tag.GetSolidAt(0), first);
  EXPECT_EQ(tag.GetSolidAt(1), second);
  EXPECT_EQ(events.count<QIROWarningEvent>(), 2u);
  // The recipe takes the vertex off the list without deleting it, so the test still has to clean
  // it up.
  own(free);
}

TEST_F(Preprocess, LooseEntitiesBecomeBodiesOfTheirOwn) {
  // What the recipes that take faces, wires, edges and vertices make of them.
  BODY* sheet = own(xtorv::test::makeSquareSheet());
  FACE* face = static_cast<FACE*>(listed(sheet, api_get_faces)[0]);
  BODY* taken = nullptr;
  // Moves the sheet's only face into a body of its own, which the test then owns beside the
  // emptied one.
  ASSERT_TRUE(api_unhook_face(face, taken).ok());
  own(taken);
  // A face in a shell is no loose face: the body processor leaves it where it is.
  EXPECT_EQ(QIROPreprocessTorvUtils::plisk_splconvert_entity(face), nullptr);
  VERTEX* point = xtorv::test::TopologyBuilder::vertex(VELposition(1, 2, 3));
  // A loose vertex comes back wrapped in a new body.
  Tv_BodyTag* acorn = QIROPreprocessTorvUtils::plisk_splconvert_entity(point);
  ASSERT_NE(acorn, nullptr);
  // The new body holds the vertex, so only the body is handed over and point is not owned
  // separately.
  own(reinterpret_cast<BODY*>(acorn));
  EXPECT_TRUE(acorn->isVertexBody());
  EXPECT_EQ(QIROPreprocessTorvUtils::plisk_splconvert_entity(nullptr), nullptr);
  BODY* block = own(xtorv::test::makeUnitBlock());
  // A body is already what is wanted: the answer is its own tag, neither a copy nor a new body.
  EXPECT_EQ(QIROPreprocessTorvUtils::plisk_splconvert_entity(block), tagOf(block));
  struct Case {
    ENTITY* entity;
    bool supported;
  };
  // Support goes by the kind of entity, not by whether it is loose: faces, edges and vertices
  // still inside the block count as supported. A loop and a null pointer do not.
  const Case cases[] = {{block, true}, {listed(block, api_get_faces)[0], true}, {listed(block, api_get_edges)[0], true},
                        {listed(block, api_get_vertices)[0], true}, {listed(block, api_get_loops)[0], false},
                        {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(QIROPreprocessTorvUtils::plisk_supported_entity(c.entity), c.supported);
}

TEST_F(Preprocess, DocumentScarCleanUpTakesOnlyBodies) {
  // The cast selects the document overload. No document and an empty one both answer false.
  EXPECT_FALSE(QIROPreprocessTorvUtils::removeScarEdges(static_cast<Tv_DocumentTag*>(nullptr)));
  auto document = xtorv2k::test::documentOf({});
  Tv_DocumentTag tag(document.Get());
  EXPECT_FALSE(QIROPreprocessTorvUtils::removeScarEdges(&tag));
  VERTEX* free = xtorv::test::TopologyBuilder::vertex(VELposition(0, 0, 0));
  BODY* scarred = own(xtorv::test::makeScarredSheet());
  // Added ahead of the body, so the clean-up has to step over it and still reach the scarred
  // sheet, which goes from ten edges to eight.
  tag.AddBody(free);
  tag.AddBody(scarred);
  EXPECT_TRUE(QIROPreprocessTorvUtils::removeScarEdges(&tag));
  EXPECT_EQ(listed(scarred, api_get_edges).size(), 8u);
  // No body holds this vertex, so it needs an owner of its own.
  own(free);
}

}  // namespace
