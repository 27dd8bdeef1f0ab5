// The document-feature exporter: the sorting of a kernel document's features, the layers handed
// to its attribute exporter, and the answers of every query for good and bad handles and indices.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROString.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "representation/QIROTorvDocFeatureExporter.h"
#include "xtorv2k/representation/docfeature_test_kit.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/WCS.h"
#include "veltorv/api_entity.h"
#include "xkern2k/QIROAttributeExporter.h"

namespace {

using xtorv::test::FeatureDocument;

// The last two codes split the bad calls: an index outside the coordinate systems, selection sets
// or layer filters gives kBadIndex, while a bad group index or a dead group identifier gives
// kFailure.
constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;
constexpr VELIResult kBadIndex = QIROResult::InvalidArgument;

// Holds one exporter at a time and owns the entities the tests make. Entities that no test hands
// over with own or ownOldest are not deleted here.
class DocFeatureExport : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  // The exporter goes first, because it was built over entities that deleteOwned then deletes.
  void TearDown() override {
    exporter_ = QIROHandle<QIROTorvDocFeatureExporter>();
    deleteOwned();
  }
  // Each call replaces the exporter the fixture holds, so a reference from an earlier call must
  // not be used after the next one. The cast relies on the factory making exactly this exporter
  // class.
  QIROTorvDocFeatureExporter& exporterOf(QIRODocument& document) {
    QIRODocumentFeatureExporter* made = nullptr;
    EXPECT_EQ(QIROCreateTorvDocFeatureExporter(&document, &made), kOk);
    exporter_ = QIROHandle<QIROTorvDocFeatureExporter>(static_cast<QIROTorvDocFeatureExporter*>(made));
    return *exporter_;
  }
  // A handle that names nothing: the identifier of an entity that was deleted.
  void* deadHandle() {
    // Made with plain new and not handed to own, since it is deleted right here and teardown must
    // not delete it again. The identifier has to be taken while the entity still lives.
    WCS* gone = new WCS();
    void* handle = QIROTorvEntityUtils::GetIdentifier(gone);
    api_del_entity(gone);
    return handle;
  }

  QIROHandle<QIROTorvDocFeatureExporter> exporter_;
};

TEST_F(DocFeatureExport, PreProcessSortsEveryFeatureOfTheDocument) {
  FeatureDocument model(*this);
  QIROTorvDocFeatureExporter& exporter = exporterOf(model.document);
  ASSERT_EQ(exporter.DoPreProcess(), kOk);
  // Turns entity pointers into fixed names, so the expected lines can be written as text. An
  // entity that is none of the three shows up as "?" in the comparison.
  const auto nameOf = [&](const ENTITY* e) -> std::string {
    if (e == model.a) return "A";
    if (e == model.b) return "B";
    if (e == model.sketch) return "Sketch";
    return "?";
  };
  // The lines follow the index order of the queries, and the table of the handle test depends on
  // the same model: two coordinate systems, two selection sets, three layer filters and one group.
  // A collection inside a collection keeps its own braces, so B stays nested and is not flattened
  // into the outer group.
  const std::vector<std::string> expected = {
      "WCS at (10, 0, 0) x-axis (0, 1, 0) active=0 name=Top",
      "WCS at (0, 5, 0) x-axis (0, 1, 0) active=1 name=-",
      "Set Picked current=1 {A, B}",
      "Set Both current=0 {Sketch}",
      "Filter Both type=1 current=0 {2 Sketch}",
      "Filter Mech type=1 current=1 {1 Parts (1, 0, 0) current, 2 Sketch}",
      "Filter All type=0 current=0 {1 Parts (1, 0, 0) current, 2 Sketch}",
      "Group {A, {B}}",
  };
  EXPECT_EQ(xtorv::test::describeFeatures(exporter, nameOf), expected)
      << "a group of two roles stands in both lists, layer 1 is the first group of that number, "
         "kernel groups are never associative groups";

  // The layer name query takes a layer number, not a position: 2 finds "Sketch" although only two
  // layers exist, and 3 fails because no layer has that number.
  QIROAttributeExporter* attributes = nullptr;
  ASSERT_EQ(exporter.GetAttributeExporter(attributes), kOk);
  ASSERT_NE(attributes, nullptr);
  QIROString name;
  EXPECT_EQ(attributes->GetLayerName(2, name), kOk);
  EXPECT_EQ(name.str(), "Sketch");
  EXPECT_NE(attributes->GetLayerName(3, name), kOk);
}

TEST_F(DocFeatureExport, DocumentsWithoutFeaturesHaveNothingToExchange) {
  // The entities come from a function, so each case makes its own only when the loop reaches it.
  // The result is what DoPreProcess must answer for a document holding just those entities.
  struct Case {
    const char* name;
    std::function<std::vector<ENTITY*>()> entities;
    VELIResult result;
  };
  // Neither a body nor a kernel group without a role counts as a feature. A layer does: it alone
  // turns the result into Ok, even though all four counts checked below stay 0.
  const Case cases[] = {
      {"Empty", [] { return std::vector<ENTITY*>{}; }, QIROResult::NothingToDo},
      {"OnlyABody", [this] { return std::vector<ENTITY*>{ownOldest(xtorv::test::makeUnitBlock())}; },
       QIROResult::NothingToDo},
      {"GroupWithoutRole", [this] { return std::vector<ENTITY*>{own(new VELGROUP())}; },
       QIROResult::NothingToDo},
      {"OnlyLayers", [this] { return std::vector<ENTITY*>{xtorv::test::makeLayer(*this, 4, "Four")}; }, kOk},
      {"LayerWithoutNumber",
       [this] { return std::vector<ENTITY*>{xtorv::test::makeLayer(*this, std::nullopt, "Zero")}; }, kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QIROTorvDocument document;
    ENTITY_LIST list;
    for (ENTITY* e : c.entities()) list.add(e);
    document.AppendNativeEntityList(list);
    QIROTorvDocFeatureExporter& exporter = exporterOf(document);
    EXPECT_EQ(exporter.DoPreProcess(), c.result);
    // Starting at -1 makes an unwritten count visible: three zeros and one count left at -1 add up
    // to -1, not 0.
    int wcs = -1, sets = -1, filters = -1, groups = -1;
    exporter.GetNumberOfWorkingCoordinateSystems(wcs);
    exporter.GetNumberOfSelectionSets(sets);
    exporter.GetNumberLayerFilters(filters);
    // The group count is the odd one out. It must answer a failure and still write 0, or the sum
    // below would not come out as 0.
    EXPECT_EQ(exporter.GetNumberOfGroups(groups), kFailure) << "no group is a failure";
    EXPECT_EQ(wcs + sets + filters + groups, 0);
  }

  // Layers are known to the attribute exporter only; one without number counts as number 0.
  QIROTorvDocument document;
  ENTITY_LIST list;
  list.add(xtorv::test::makeLayer(*this, std::nullopt, "Unnumbered"));
  document.AppendNativeEntityList(list);
  QIROTorvDocFeatureExporter& exporter = exporterOf(document);
  ASSERT_EQ(exporter.DoPreProcess(), kOk);
  QIROAttributeExporter* attributes = nullptr;
  exporter.GetAttributeExporter(attributes);
  QIROString name;
  ASSERT_EQ(attributes->GetLayerName(0, name), kOk);
  EXPECT_EQ(name.str(), "Unnumbered");

  // A plain framework document, not the kernel's own document type, is accepted by the factory and
  // simply has nothing to export.
  QIRODocument withoutEntities;
  EXPECT_EQ(exporterOf(withoutEntities).DoPreProcess(), QIROResult::NothingToDo);
}

// One query called with one kind of argument: its result and whether it wrote its output.
struct QueryCase {
  const char* name;
  std::function<VELIResult(bool& wrote)> call;
  VELIResult result;
  bool writes;
};

TEST_F(DocFeatureExport, QueriesAnswerGoodAndBadHandlesAndIndices) {
  FeatureDocument model(*this);
  QIROTorvDocFeatureExporter& x = exporterOf(model.document);
  ASSERT_EQ(x.DoPreProcess(), kOk);
  // A live collection that is not in the document and has no members. It separates "nothing in it"
  // from "no such entity", which the dead handle stands for.
  VELCOLLECTION* empty = own(new VELCOLLECTION());
  void* dead = deadHandle();
  void* wcs = QIROTorvEntityUtils::GetIdentifier(model.side);
  void* set = QIROTorvEntityUtils::GetIdentifier(model.picked);
  void* filter = QIROTorvEntityUtils::GetIdentifier(model.mech);
  void* body = QIROTorvEntityUtils::GetIdentifier(model.a);
  // Taken from the exporter and not built by hand, so that it carries the type and representation
  // checked at the end.
  QIROIdentifier group;
  ASSERT_EQ(x.GetIthGroup(0, group), kOk);
  // Builds an identifier with nothing but a native pointer, without type or representation. The
  // group queries and IsGroup must judge it by the entity behind the pointer.
  auto idOf = [](const void* native) {
    QIROIdentifier id;
    id.SetNativePointer(const_cast<void*>(native));
    return id;
  };

  // The output starts as the address of the local flag, which no query can return as a handle, so
  // any other value afterwards means the query wrote. The query and index are captured by value
  // because the returned function runs after this helper has ended.
  auto handleAt = [&](VELIResult (QIROTorvDocFeatureExporter::*query)(int, void*&), int i) {
    return [&x, query, i](bool& wrote) {
      void* out = &wrote;
      const VELIResult r = (x.*query)(i, out);
      wrote = out != &wrote;
      return r;
    };
  };
  // The start morph has scale 7. A coordinate system yields a morph with another scale, so an
  // unchanged 7 means the query left its output alone.
  auto morph = [&](void* h) {
    return [&x, h](bool& wrote) {
      QIROMorph3D m(7.0);
      const VELIResult r = x.GetMorphFromWorkingCoordinateSystem(h, m);
      wrote = m.scaleFactor() != 7.0;
      return r;
    };
  };
  // The flag starts false, so only an active coordinate system can show up as written. The valid
  // case therefore needs model.side, the one with active=1; an inactive one would look unwritten.
  auto state = [&](void* h) {
    return [&x, h](bool& wrote) {
      bool active = false;
      const VELIResult r = x.GetStateFromWorkingCoordinateSystem(h, active);
      wrote = active;
      return r;
    };
  };
  // Works like the state helper above: "Picked" is the current set, so true proves that the query
  // wrote. The handle is copied because the captured one is const inside the lambda.
  auto setState = [&](void* h) {
    return [&x, h](bool& wrote) {
      void* handle = h;
      bool current = false;
      const VELIResult r = x.GetSelectionSetState(handle, current);
      wrote = current;
      return r;
    };
  };
  // Wraps any query with an integer output. The start value -7 is neither a count nor a layer
  // number of the model, so a written 0 is still seen as written.
  auto count = [&](std::function<VELIResult(int&)> query) {
    return [query](bool& wrote) {
      int n = -7;
      const VELIResult r = query(n);
      wrote = n != -7;
      return r;
    };
  };
  auto setMember = [&](void* h, int i) {
    return [&x, h, i](bool& wrote) {
      void* out = &wrote;
      const VELIResult r = x.GetIthEntityFromSelectionSet(h, i, out);
      wrote = out != &wrote;
      return r;
    };
  };
  // The integer here is the number of the layer at that position in the filter, not a count; only
  // the check for a written value is shared.
  auto filterLayer = [&](void* h, int i) {
    return count([&x, h, i](int& n) {
      void* handle = h;
      return x.GetIthLayerInLayerFilter(handle, i, n);
    });
  };
  // The model's filters have types 0 and 1, so a type of -7 can only be the start value.
  auto filterType = [&](void* h) {
    return [&x, h](bool& wrote) {
      void* handle = h;
      QIRO_LayerFilterType type = static_cast<QIRO_LayerFilterType>(-7);
      const VELIResult r = x.GetLayerFilterType(handle, type);
      wrote = type != static_cast<QIRO_LayerFilterType>(-7);
      return r;
    };
  };
  auto filterName = [&](void* h) {
    return [&x, h](bool& wrote) {
      void* handle = h;
      QIROString name("untouched");
      const VELIResult r = x.GetLayerFilterName(handle, name);
      wrote = name.str() != "untouched";
      return r;
    };
  };
  auto filterCurrent = [&](void* h) {
    return [&x, h](bool& wrote) {
      void* handle = h;
      bool current = false;
      const VELIResult r = x.GetIsLayerFilterCurrent(handle, current);
      wrote = current;
      return r;
    };
  };
  // A default identifier is not valid, so a valid one afterwards means the query filled it. The
  // group member helper below uses the same test.
  auto groupAt = [&](int i) {
    return [&x, i](bool& wrote) {
      QIROIdentifier out;
      const VELIResult r = x.GetIthGroup(i, out);
      wrote = out.IsValid();
      return r;
    };
  };
  auto groupMember = [&](QIROIdentifier g, int i) {
    return [&x, g, i](bool& wrote) {
      QIROIdentifier out;
      const VELIResult r = x.GetIthEntityFromGroup(g, i, out);
      wrote = out.IsValid();
      return r;
    };
  };
  using X = QIROTorvDocFeatureExporter;

  // Index limits follow the model: 2 is past the end for coordinate systems and sets but valid for
  // the three filters. "Picked" holds A and B, and "Mech" holds layers 1 and 2, so index 1 is the
  // last valid one in both. Content queries on sets and filters answer Ok for bad handles and
  // indices, except GetSelectionSetState, which fails as the coordinate system and group queries
  // do.
  const QueryCase cases[] = {
      {"WcsAtValid", handleAt(&X::GetWorkingCoordinateSystemAt, 1), kOk, true},
      {"WcsAtPastTheEnd", handleAt(&X::GetWorkingCoordinateSystemAt, 2), kBadIndex, false},
      {"WcsAtNegative", handleAt(&X::GetWorkingCoordinateSystemAt, -1), kBadIndex, false},
      {"SetAtValid", handleAt(&X::GetIthSelectionSet, 0), kOk, true},
      {"SetAtPastTheEnd", handleAt(&X::GetIthSelectionSet, 2), kBadIndex, false},
      {"FilterAtValid", handleAt(&X::GetIthLayerFilter, 2), kOk, true},
      {"FilterAtPastTheEnd", handleAt(&X::GetIthLayerFilter, 3), kBadIndex, false},
      {"MorphValid", morph(wcs), kOk, true},
      {"MorphDeadHandle", morph(dead), kFailure, false},
      {"MorphOfABody", morph(body), kFailure, false},
      {"StateValid", state(wcs), kOk, true},
      {"StateNullHandle", state(nullptr), kFailure, false},
      {"SetStateValid", setState(set), kOk, true},
      {"SetStateDeadHandle", setState(dead), kFailure, false},
      {"SetStateOfAFilter", setState(filter), kFailure, false},
      {"SetCountValid", count([&](int& n) { return x.GetNoEntitiesForSelectionSet(set, n); }), kOk, true},
      {"SetCountDeadHandle", count([&](int& n) { return x.GetNoEntitiesForSelectionSet(dead, n); }), kOk,
       false},
      {"SetMemberValid", setMember(set, 1), kOk, true},
      {"SetMemberPastTheEnd", setMember(set, 2), kOk, false},
      {"SetMemberNegative", setMember(set, -1), kOk, false},
      {"SetMemberDeadHandle", setMember(dead, 0), kOk, false},
      {"FilterCountValid",
       count([&](int& n) {
         void* h = filter;
         return x.GetNumberOfLayersInLayerFilter(h, n);
       }),
       kOk, true},
      {"FilterCountDeadHandle",
       count([&](int& n) {
         void* h = dead;
         return x.GetNumberOfLayersInLayerFilter(h, n);
       }),
       kOk, false},
      {"FilterLayerValid", filterLayer(filter, 1), kOk, true},
      {"FilterLayerPastTheEnd", filterLayer(filter, 2), kOk, false},
      {"FilterLayerDeadHandle", filterLayer(dead, 0), kOk, false},
      {"FilterTypeValid", filterType(filter), kOk, true},
      {"FilterTypeDeadHandle", filterType(dead), kOk, false},
      {"FilterNameValid", filterName(filter), kOk, true},
      {"FilterNameDeadHandle", filterName(dead), kOk, false},
      {"FilterCurrentValid", filterCurrent(filter), kOk, true},
      {"FilterCurrentDeadHandle", filterCurrent(dead), kOk, false},
      {"CurrentLayer", count([&](int& n) { return x.GetCurrentLayer(n); }), kFailure, false},
      {"GroupAtValid", groupAt(0), kOk, true},
      {"GroupAtTheCount", groupAt(1), kFailure, false},
      {"GroupAtNegative", groupAt(-1), kFailure, false},
      {"GroupCountValid", count([&](int& n) { return x.GetNoEntitiesInGroup(group, n); }), kOk, true},
      {"GroupCountInvalidIdentifier",
       count([&](int& n) { return x.GetNoEntitiesInGroup(QIROIdentifier(), n); }), kFailure, false},
      {"GroupCountDeadIdentifier", count([&](int& n) { return x.GetNoEntitiesInGroup(idOf(dead), n); }),
       kFailure, false},
      {"GroupCountOfAnEmptyGroup", count([&](int& n) { return x.GetNoEntitiesInGroup(idOf(empty), n); }),
       kFailure, true},
      {"GroupMemberValid", groupMember(group, 1), kOk, true},
      {"GroupMemberPastTheEnd", groupMember(group, 2), kFailure, false},
      {"GroupMemberNegative", groupMember(group, -1), kFailure, false},
      {"GroupMemberDeadIdentifier", groupMember(idOf(dead), 0), kFailure, false},
      {"GroupMemberOfAnEmptyGroup", groupMember(idOf(empty), 0), kFailure, false},
  };
  // Just one row fails and still writes: the member count of a live but empty collection. Callers
  // must not read a failure there as an untouched output.
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool wrote = false;
    EXPECT_EQ(c.call(wrote), c.result);
    EXPECT_EQ(wrote, c.writes);
  }

  // A group identifier names its type, points back to the exporter that made it, and casts back to
  // the kernel collection itself.
  EXPECT_EQ(group.GetType(), QIRODocumentFeatureExporter::QIRODocumentFeatureTypeAssociativeGroup);
  EXPECT_EQ(group.GetRepresentation(), &x);
  EXPECT_EQ(group.GetTypeName().str(), "VELCOLLECTION");
  EXPECT_EQ(group.Cast(), model.outer);
  QIROIdentifier member;
  ASSERT_EQ(x.GetIthEntityFromGroup(group, 0, member), kOk);
  // The type name of a member is the general "ENTITY", even though this one is a body, so it
  // cannot be used to tell members apart.
  EXPECT_EQ(member.GetTypeName().str(), "ENTITY");
  EXPECT_EQ(member.Cast(), model.a);
  // Only a live collection counts as a group. Selection sets are kernel groups and are turned down
  // just like bodies, invalid identifiers and dead handles.
  EXPECT_TRUE(x.IsGroup(group));
  EXPECT_FALSE(x.IsGroup(member)) << "a body";
  EXPECT_FALSE(x.IsGroup(idOf(QIROTorvEntityUtils::GetIdentifier(model.picked)))) << "a kernel group";
  EXPECT_FALSE(x.IsGroup(QIROIdentifier()));
  EXPECT_FALSE(x.IsGroup(idOf(dead)));
}

TEST_F(DocFeatureExport, FactoryHandsOutADocumentFeatureExporter) {
  QIROTorvDocument document;
  QIRODocumentFeatureExporter* made = nullptr;
  ASSERT_EQ(QIROCreateTorvDocFeatureExporter(&document, &made), kOk);
  ASSERT_NE(made, nullptr);
  // The handle takes hold of the raw pointer the factory returned, so the exporter is released
  // when the test ends, also if a later check fails.
  QIROHandle<QIRODocumentFeatureExporter> held(made);
  // The importer reports the same type name, so IsExporter is what tells the two directions apart.
  EXPECT_STREQ(made->GetType().GetName(), "DocumentFeature");
  EXPECT_TRUE(made->IsExporter());
  EXPECT_EQ(made->GetDocument(), &document);
  int n = -1;
  EXPECT_EQ(made->GetNumberOfNotes(n), QIROResult::NotFound) << "the exporter offers no notes";
  EXPECT_EQ(n, -1);
  // Without a place for the result the factory answers a failure and does not write through the
  // null pointer.
  EXPECT_EQ(QIROCreateTorvDocFeatureExporter(&document, nullptr), kFailure);
}

}  // namespace
