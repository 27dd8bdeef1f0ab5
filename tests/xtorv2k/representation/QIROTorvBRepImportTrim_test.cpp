// Bodies imported as trimmed sheets (face soups: every source face a loose trimmed face of its
// own, made directly or through the trim-face control) and free surfaces as marked one-face
// sheets: the sheets OCCT accepts, the events pairing source and made entities, layers, labels
// and marks.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROValue.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/OcctBody.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "xkern2k/Gk_ImportMachine.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceModel;
using Filter = Gk_ImportMachine::Filter;

std::vector<FACE*> facesOf(BODY* body) {
  ENTITY_LIST list;
  api_get_faces(body, list);
  std::vector<FACE*> faces;
  for (int i = 0; i < list.count(); ++i) faces.push_back(static_cast<FACE*>(list[i]));
  return faces;
}

int edgeCount(BODY* body) {
  ENTITY_LIST list;
  api_get_edges(body, list);
  return list.count();
}

// The edges of the source face: its coedges' edges, each once (a seam's two coedges share one).
int sourceEdgeCount(const SourceModel& model, const xtorv::test::SourceFace& face) {
  std::set<int> edges;
  for (int l : face.loops) {
    for (int c : model.loops[static_cast<std::size_t>(l)].coedges) edges.insert(model.coedges[static_cast<std::size_t>(c)].edge);
  }
  return static_cast<int>(edges.size());
}

// The numbers of the layer groups that hold the entity.
std::vector<int> layerGroupsOf(ENTITY* entity) {
  ENTITY_LIST groups;
  api_ct_return_groups(entity, groups);
  std::vector<int> numbers;
  for (int i = 0; i < groups.count(); ++i) {
    bool isLayer = false;
    int number = -1;
    if (Tv_AttribTransfer::isLayer(groups[i], isLayer) && isLayer && Tv_AttribTransfer::getID(groups[i], number)) {
      numbers.push_back(number);
    }
  }
  return numbers;
}

std::vector<int> startNumbers(const xtorv::test::EventRecorder& events, const char* entity) {
  std::vector<int> numbers;
  for (const QIROStartTranslateEntityEvent* e : events.ofType<QIROStartTranslateEntityEvent>()) {
    if (e->GetEntityName().str() == entity) numbers.push_back(e->GetNumber());
  }
  return numbers;
}

// The end-translate events whose source is the record with that native pointer.
std::vector<const QIROEndTranslateEntityEvent*> endsFrom(const xtorv::test::EventRecorder& events, const void* native) {
  std::vector<const QIROEndTranslateEntityEvent*> ends;
  for (const QIROEndTranslateEntityEvent* e : events.ofType<QIROEndTranslateEntityEvent>()) {
    if (e->GetSource().GetNativePointer() == native) ends.push_back(e);
  }
  return ends;
}

class TrimmedSheets : public ImportTest {
protected:
  // Solids as trimmed sheets: the import machine refuses them as topology.
  static void solidsToTrim() { Gk_ImportMachine::setDefault(Filter::Tplgy, false); }
  static QIROOptions attributesAndLayers() {
    QIROOptions user;
    user.AddOption(QIROString(QIROOptionName::TranslateAttributes), true);
    user.AddOption(QIROString(QIROOptionName::TranslateLayersAndFilters), true);
    return user;
  }
};

// The solids of a block and of a capped cylinder as face soups, on both routes: one sheet of one
// face per source face, no face sharing anything with another, each sheet sound for the checker
// and OCCT, the areas adding up to the solid's; the events pair every source face with its face
// and the body with all its sheets. Every face keeps its seam as one edge (the cylinder's side
// face has the source face's three edges).
TEST_F(TrimmedSheets, SolidsBecomeFaceSoupsOfSoundTrimmedFaces) {
  struct Case {
    const char* name;
    BODY* (*make)();
    bool repairTrim;
  };
  const Case cases[] = {
      {"BlockDirect", xtorv::test::makeUnitBlock, false},
      {"BlockRepairTrim", xtorv::test::makeUnitBlock, true},
      {"CappedCylinderDirect", xtorv::test::makeFullCylinder, false},
      {"CappedCylinderRepairTrim", xtorv::test::makeFullCylinder, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* solid = own(c.make());
    const xtorv::test::OcctBody original(solid);
    const SourceModel model = recordedModelOf({solid});
    const std::size_t n = model.faces.size();
    Tv_OptionDoc::Reset();
    solidsToTrim();
    Tv_OptionDoc::Set(QIROString("RepairTrim"), QIROValue(c.repairTrim));
    events->clear();
    const ImportRun run = owned(importThroughConverter(model));
    EXPECT_EQ(run.result, QIROResult::Ok);
    ASSERT_EQ(run.bodies().size(), n);
    double area = 0.0;
    int edges = 0;
    int expectedEdges = 0;
    for (const auto& face : model.faces) {
      expectedEdges += sourceEdgeCount(model, face);
    }
    for (BODY* sheet : run.bodies()) {
      ASSERT_EQ(facesOf(sheet).size(), 1u);
      edges += edgeCount(sheet);
      EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
      const xtorv::test::OcctBody occt(sheet);
      ASSERT_TRUE(occt.converted()) << occt.error();
      std::string report;
      EXPECT_TRUE(occt.valid(&report)) << report;
      area += occt.area();
    }
    EXPECT_NEAR(area, original.area(), 1e-6 * original.area());
    EXPECT_EQ(edges, expectedEdges);

    std::vector<std::string> stages;
    for (const QIROConversionStageEvent* s : events->ofType<QIROConversionStageEvent>()) {
      if (!s->IsFinished() && s->GetName().str() == "TrimFace") stages.push_back(std::to_string(s->GetCount()));
    }
    EXPECT_EQ(stages, std::vector<std::string>{std::to_string(n)});
    std::vector<int> numbered;
    for (std::size_t i = 1; i <= n; ++i) numbered.push_back(static_cast<int>(i));
    EXPECT_EQ(startNumbers(*events, "TrimFace"), numbered);
    for (const auto& face : model.faces) {
      const auto ends = endsFrom(*events, face.native);
      ASSERT_EQ(ends.size(), 1u);
      ASSERT_EQ(ends[0]->GetTargets().size(), 1);
      EXPECT_EQ(ends[0]->GetTargets()[0].GetTypeName().str(), "TorvFace");
    }
    const auto fromBody = endsFrom(*events, model.bodies[0].native);
    ASSERT_EQ(fromBody.size(), 1u);
    EXPECT_EQ(fromBody[0]->GetTargets().size(), static_cast<int>(n));
  }
}

TEST_F(TrimmedSheets, AllSheetsInOneBodyWhenAsked) {
  BODY* solid = own(xtorv::test::makeUnitBlock());
  solidsToTrim();
  Tv_OptionDoc::Set(QIROString("AllSheetsInSingleBody"), QIROValue(true));
  const ImportRun run = owned(importThroughConverter(recordedModelOf({solid})));
  ASSERT_EQ(run.bodies().size(), 1u);
  EXPECT_EQ(facesOf(run.bodies()[0]).size(), 6u);
  const xtorv::test::OcctBody occt(run.bodies()[0]);
  ASSERT_TRUE(occt.converted()) << occt.error();
  EXPECT_NEAR(occt.area(), 6.0, 1e-6);
}

// A sheet of two faces in one 2D shell: each face numbered 1, the stage counting both. Both
// routes put every face into its source face's layer (also the direct route, which the face map
// would otherwise leave out) and the sheets into the body's; the shell's name labels the first
// sheet's shell when the body has that one 2D shell, and nothing when the name is empty or the
// faces lie in two 2D shells.
TEST_F(TrimmedSheets, TwoDShellFacesTakeTheirLayersAndTheShellItsName) {
  struct Case {
    const char* name;
    bool repairTrim;
    const char* shellName;
    bool twoShells;
    const char* label;
  };
  const Case cases[] = {
      {"Direct", false, "Ring", false, "Ring"},
      {"RepairTrim", true, "Ring", false, "Ring"},
      {"EmptyName", false, "", false, nullptr},
      {"TwoShells", false, "Ring", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* ring = own(xtorv::test::makeSplitRingSheet());
    SourceModel model = recordedModelOf({ring});
    ASSERT_EQ(model.bodies[0].shells2D.size(), 1u);
    const int shell = model.bodies[0].shells2D[0];
    ASSERT_EQ(model.shells[static_cast<std::size_t>(shell)].faces.size(), 2u);
    model.shells[static_cast<std::size_t>(shell)].attributes.name = c.shellName;
    if (c.twoShells) {
      const int second = model.add2DShell(0);
      model.shells[static_cast<std::size_t>(second)].faces = {model.shells[static_cast<std::size_t>(shell)].faces[1]};
      model.shells[static_cast<std::size_t>(shell)].faces.pop_back();
    }
    model.bodies[0].attributes.layer = 5;
    for (auto& face : model.faces) face.attributes.layer = 3;
    model.layers[3].name = "Faces";
    model.layers[5].name = "Sheets";
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set(QIROString("ImportMultipleFaces2DShellAsTrim"), QIROValue(true));
    Tv_OptionDoc::Set(QIROString("RepairTrim"), QIROValue(c.repairTrim));
    events->clear();
    const ImportRun run = owned(importThroughConverter(model, attributesAndLayers()));
    ASSERT_EQ(run.bodies().size(), 2u);
    for (BODY* sheet : run.bodies()) {
      EXPECT_EQ(layerGroupsOf(sheet), std::vector<int>{5});
      for (FACE* face : facesOf(sheet)) EXPECT_EQ(layerGroupsOf(face), std::vector<int>{3});
    }
    EXPECT_EQ(startNumbers(*events, "TrimFace"), (std::vector<int>{1, 1}));
    QIROString label;
    SHELL* first = run.bodies()[0]->lump()->shell();
    const bool labelled = Tv_AttribTransfer::getLabel(first, label);
    if (c.label == nullptr) {
      EXPECT_FALSE(labelled && label.Length() > 0) << label.str();
    } else {
      EXPECT_EQ(label.str(), c.label);
    }
  }
}

// A kernel block that fails leaves no sheet behind and says so; a block that ends well without
// any face to make says nothing.
TEST_F(TrimmedSheets, AFailedBlockLeavesNoSheetAndSaysSo) {
  BODY* solid = own(xtorv::test::makeUnitBlock());
  const SourceModel model = recordedModelOf({solid});
  solidsToTrim();
  test_hook_fail_api_function("importTrimmedSheets", 1);
  const ImportRun failed = owned(importThroughConverter(model));
  test_hook_clear_failures();
  EXPECT_TRUE(failed.bodies().empty());
  EXPECT_EQ(warningsOf(*events), std::vector<std::string>{"1 sheet body failed to create"});

  SourceModel faceless = model;
  for (auto& face : faceless.faces) face.surface = -1;
  events->clear();
  const ImportRun empty = owned(importThroughConverter(faceless));
  EXPECT_TRUE(empty.bodies().empty());
  for (const std::string& warning : warningsOf(*events)) EXPECT_NE(warning, "1 sheet body failed to create");
}

// Free surfaces become one-face sheets marked as free surfaces: a plane's face marked unbounded
// and carrying the source's attributes, a cone's face neither (its body has them); the stage
// announces each surface twice.
TEST_F(TrimmedSheets, FreeSurfacesBecomeMarkedSheets) {
  BODY* cone = own(xtorv::test::makeCone(false));
  BODY* square = own(xtorv::test::makeSquareSheet());
  SourceModel model = recordedModelOf({cone, square});
  int coneSurface = -1;
  int planeSurface = -1;
  for (std::size_t i = 0; i < model.surfaces.size(); ++i) {
    if (model.surfaces[i].cone && coneSurface < 0) coneSurface = static_cast<int>(i);
    if (model.surfaces[i].plane && planeSurface < 0) planeSurface = static_cast<int>(i);
  }
  ASSERT_GE(coneSurface, 0);
  ASSERT_GE(planeSurface, 0);
  model.bodies.clear();
  model.freeSurfaces = {planeSurface, coneSurface};
  model.surfaces[static_cast<std::size_t>(planeSurface)].attributes.name = "Ground";
  model.surfaces[static_cast<std::size_t>(coneSurface)].attributes.name = "Funnel";
  const ImportRun run = owned(importThroughConverter(model, attributesAndLayers()));
  ASSERT_EQ(run.bodies().size(), 2u);
  const auto nameOf = [](ENTITY* e) {
    QIROString name;
    return Tv_AttribTransfer::getLabel(e, name) ? std::string(name.str()) : std::string();
  };
  BODY* plane = run.bodies()[0];
  BODY* funnel = run.bodies()[1];
  for (BODY* body : {plane, funnel}) {
    EXPECT_TRUE(QIROTorvBRepAttribTransfer::IsFreeSurface(body));
    ASSERT_EQ(facesOf(body).size(), 1u);
  }
  FACE* planeFace = facesOf(plane)[0];
  FACE* coneFace = facesOf(funnel)[0];
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(planeFace));
  EXPECT_TRUE(Tv_AttribTransfer::IsAttribPresent(planeFace, "VELATTRIB_UNBOUNDED_SURFACE"));
  EXPECT_EQ(nameOf(planeFace), "Ground");
  EXPECT_EQ(nameOf(plane), "Ground");
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(coneFace));
  EXPECT_FALSE(Tv_AttribTransfer::IsAttribPresent(coneFace, "VELATTRIB_UNBOUNDED_SURFACE"));
  EXPECT_EQ(nameOf(coneFace), "");
  EXPECT_EQ(nameOf(funnel), "Funnel");
  EXPECT_EQ(startNumbers(*events, "FreeSurface"), (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(run.summaryCount("Free Surfaces"), 2);
}

}  // namespace
}  // namespace xtorv2k::test
