// The layer index of the importers: layers found or made by number, entities put on the layer
// of their source, layers completed from the source once, and the index's own queries.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROHashMap.h"
#include "qirobase/QIROString.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "support/framework/SourceModel.h"
#include "support/framework/TableAttributeExporter.h"
#include "support/framework/TableBRepExporter.h"
#include "support/kernel/EntityOwner.h"
#include "util/QIROTorvLayerIndex.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/WCS.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/representation/docfeature_test_kit.h"

namespace {

using xtorv::test::SourceLayer;
using xtorv::test::SourceModel;
using xtorv::test::SourceRef;
using xtorv::test::TableBRepExporter;
using Role = Tv_AttribTransfer::QIROTorvGroupType;
using xtorv::test::currentOf;
using xtorv::test::groupsOf;
using xtorv::test::labelOf;
using xtorv::test::numberOf;

// A result distinct from Failure. The tests expect it where there is nothing to act on: an empty
// index, a current layer without a number, an entity without a layer attribute, or a layer that is
// not waiting to be completed.
constexpr VELIResult kNotAvailable = 0x3000006;

// The layer table the source describes by number.
SourceModel layeredSource() {
  SourceModel model;
  // Red lies above 1 and green below 0 on purpose, to test the clamping. Layer 7 has a name only,
  // and layer 9 has every value but is not current.
  model.layers[5] = SourceLayer{"Five", std::array<double, 4>{1.5, -0.2, 0.5, 0.0}, true};
  model.layers[7] = SourceLayer{"Seven", std::nullopt, std::nullopt};
  model.layers[9] = SourceLayer{"Nine", std::array<double, 4>{0.0, 0.0, 1.0, 0.0}, false};
  return model;
}

// Provides a source whose bodies name layers by number, plus helpers that make owned target
// entities and groups. The index itself is built by each test, so its starting state is always
// spelled out there.
class LayerIndex : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  LayerIndex() : source_(new TableBRepExporter(&document_, layeredSource())) {}
  void TearDown() override {
    // Runs before the deletions so that a forced allocation failure a test left armed reaches
    // neither the clean-up nor the next test.
    test_hook_clear_failures();
    deleteOwned();
  }

  // Refers to the model the source answers from, so a change made in mid-test is seen by later
  // queries. Some tests rename or add a layer between two calls this way.
  SourceModel& model() { return source_->model(); }
  QIROAttributeExporter* attributes() { return source_->attributeExporter(); }
  // A source entity on the layer given (none: no layer attribute).
  QIROIdentifier sourceOn(std::optional<int> layer) {
    // Adds a new body on each call, so two calls with the same layer give two different source
    // entities that share only the layer number.
    const int body = model().addBody();
    model().bodies[static_cast<std::size_t>(body)].attributes.layer = layer;
    return source_->identifierOf(SourceRef{xtorv::test::SourceKind::Body, body});
  }
  WCS* entity() { return own(new WCS()); }
  // Makes an owned layer group without listing it in an index. Number and label are written only
  // if given, which allows groups that lack one or both.
  VELGROUP* layer(std::optional<int> number, const char* label = nullptr) {
    VELGROUP* g = own(new VELGROUP());
    Tv_AttribTransfer::setGroupType(g, Role::QIROTorvGroupLayer);
    if (number) Tv_AttribTransfer::setID(g, *number);
    if (label != nullptr) Tv_AttribTransfer::setLabel(g, label);
    return g;
  }

  // Must come before source_, whose constructor is handed its address; it is then built first and
  // destroyed last.
  QIRODocument document_;
  QIROHandle<TableBRepExporter> source_;
};

// One row describes a source entity and an exclusion, and what a single addEntityToLayer call on a
// fresh index must do with them.
struct PlacementCase {
  const char* name;
  std::optional<int> sourceLayer;
  // With -1 nothing is excluded and with a layer number only that layer is. The row with -2 shows
  // that another negative value keeps the entity off its layer as well.
  int excludedLayer;
  VELIResult result;
  // The layer the entity joins: -1 none, else its number.
  int joined;
  // True when the call had to make a group, which raises the number of listed layers from 2 to 3.
  bool madeLayer;
  const char* label;  // of the joined layer
};

// The index starts with layer 5 mapped and not yet complete, and layer 7 listed but not mapped
// (a layer the target held already, labelled "Old").
const PlacementCase kPlacements[] = {
    {"NewNumberMakesAMappedLayer", 9, -1, QIROResult::Ok, 9, true, "Nine"},
    {"IncompleteLayerIsCompleted", 5, -1, QIROResult::Ok, 5, false, "Five"},
    {"UnmappedLayerIsNeverRenamed", 7, -1, QIROResult::Ok, 7, false, "Old"},
    {"ExcludedNewNumberJoinsNothing", 9, 9, QIROResult::Failure, -1, false, nullptr},
    {"ExcludedListedNumberJoinsNothing", 5, 5, QIROResult::Ok, -1, false, nullptr},
    {"OtherExclusionLeavesTheLayer", 5, 7, QIROResult::Ok, 5, false, "Five"},
    {"NegativeExclusionExcludesAll", 5, -2, QIROResult::Ok, -1, false, nullptr},
    {"NegativeSourceLayerJoinsNothing", -1, -1, QIROResult::Failure, -1, false, nullptr},
    {"SourceWithoutLayerAnswersItsFailure", std::nullopt, -1, QIROResult::NotFound, -1, false,
     nullptr},
};

TEST_F(LayerIndex, EntitiesJoinTheLayerOfTheirSource) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.name);
    // Index and groups are made anew for each row, because completing layer 5 in one row would
    // change the outcome of the next.
    QIROTorvLayerIndex index;
    VELGROUP* five = layer(5);
    VELGROUP* seven = layer(7, "Old");
    index.addLayer(five);
    index.addLayer(seven);
    QIROHashMap<VELGROUP*, bool> map;
    // False marks the layer as still to be completed from a source. Layer 7 is left out of the
    // map, so it can be joined but keeps its label "Old" although the source calls it "Seven".
    map.insert(five, false);
    ASSERT_TRUE(index.setLayerMap(map));

    WCS* e = entity();
    // The result alone does not tell whether the entity joined. Excluding layer 5, which is
    // listed, answers Ok, while excluding layer 9, which is not, answers Failure; neither entity
    // joins a group.
    EXPECT_EQ(index.addEntityToLayer(e, sourceOn(c.sourceLayer), attributes(), c.excludedLayer),
              c.result);
    const std::vector<ENTITY*> groups = groupsOf(e);
    int n = 0;
    index.getNumberOfLayers(n);
    // Checked in every row, so a rejected or excluded entity must not leave a new layer behind.
    EXPECT_EQ(n, c.madeLayer ? 3 : 2);
    if (c.joined < 0) {
      EXPECT_TRUE(groups.empty());
      EXPECT_EQ(labelOf(five), "<none>") << "a layer nobody joined is not set up";
      continue;
    }
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(numberOf(groups[0]), c.joined);
    EXPECT_EQ(labelOf(groups[0]), c.label);
    if (c.madeLayer) {
      // This group was made by the index and not by the layer() helper, so it has to be handed to
      // the fixture for deletion.
      own(groups[0]);
      Tv_AttribTransfer::QIROTorvGroupType role = Role::QIROTorvGroupNote;
      EXPECT_TRUE(Tv_AttribTransfer::getGroupType(groups[0], role));
      EXPECT_EQ(role, Role::QIROTorvGroupLayer);
      // A second completion is refused, which shows that the index recorded the new layer as
      // complete when it made it.
      EXPECT_EQ(index.completeLayer(sourceOn(9), static_cast<VELGROUP*>(groups[0]), attributes()),
                kNotAvailable)
          << "a layer made from a source is complete";
    }
  }
}

TEST_F(LayerIndex, ALayerIsCompletedFromTheFirstEntityOnlyWithItsColourClamped) {
  QIROTorvLayerIndex index;
  VELGROUP* five = layer(5);
  index.addLayer(five);
  QIROHashMap<VELGROUP*, bool> map;
  map.insert(five, false);
  index.setLayerMap(map);

  WCS* first = entity();
  WCS* second = entity();
  ASSERT_EQ(index.addEntityToLayer(first, sourceOn(5), attributes(), -1), QIROResult::Ok);
  // The source changes its answer between the two entities. If the second one completed the layer
  // again, the label would turn into "Renamed".
  model().layers[5].name = "Renamed";
  // Emptied after the first entity, whose colour query is expected, so that the count below covers
  // the second call alone.
  source_->log().clear();
  ASSERT_EQ(index.addEntityToLayer(second, sourceOn(5), attributes(), -1), QIROResult::Ok);

  EXPECT_EQ(groupsOf(first), std::vector<ENTITY*>{five});
  EXPECT_EQ(groupsOf(second), std::vector<ENTITY*>{five});
  EXPECT_EQ(labelOf(five), "Five");
  EXPECT_TRUE(currentOf(five));
  EXPECT_EQ(source_->log().count("GetLayerColor"), 0) << "the second entity sets nothing up";
  const ATTRIB_RGB* colour = static_cast<const ATTRIB_RGB*>(find_attrib(five, ATTRIB_RGB_TYPE));
  ASSERT_NE(colour, nullptr);
  // The source gave 1.5, -0.2 and 0.5. The first is cut to 1, the second raised to 0, and the
  // third is in range and stays.
  EXPECT_EQ(colour->red(), 1.0);
  EXPECT_EQ(colour->green(), 0.0);
  EXPECT_EQ(colour->blue(), 0.5);
}

TEST_F(LayerIndex, ASourceWithoutTheFrameworkLayerQueriesGivesOnlyTheNumber) {
  // Switched off before the first call. The entity can still tell its layer number, but name and
  // state cannot be asked for, so the new group gets the number and no label.
  model().orvaneAttributes = false;
  QIROTorvLayerIndex index;
  WCS* e = entity();
  ASSERT_EQ(index.addEntityToLayer(e, sourceOn(9), attributes(), -1), QIROResult::Ok);
  const std::vector<ENTITY*> groups = groupsOf(e);
  ASSERT_EQ(groups.size(), 1u);
  own(groups[0]);
  EXPECT_EQ(numberOf(groups[0]), 9);
  EXPECT_EQ(labelOf(groups[0]), "<none>");
  // The queries must not even be tried; a missing label alone could also come from a query that
  // failed.
  EXPECT_EQ(source_->log().count("GetLayerName"), 0);
  EXPECT_EQ(source_->log().count("GetLayerState"), 0);
}

TEST_F(LayerIndex, MissingInputAndAFailedGroupLeaveTheIndexAlone) {
  QIROTorvLayerIndex index;
  WCS* e = entity();
  // Each of the three calls lacks exactly one input: the entity, a source identifier, or the
  // attribute exporter.
  EXPECT_EQ(index.addEntityToLayer(nullptr, sourceOn(9), attributes(), -1), QIROResult::Failure);
  EXPECT_EQ(index.addEntityToLayer(e, QIROIdentifier(), attributes(), -1), QIROResult::Failure);
  EXPECT_EQ(index.addEntityToLayer(e, sourceOn(9), nullptr, -1), QIROResult::Failure);
  const int groupsBefore = live_entity_count("velgroup");
  // Makes the next kernel allocation fail, so that the group for layer 9 cannot be made although
  // all inputs are valid.
  test_hook_fail_nth_allocation(1);
  EXPECT_EQ(index.addEntityToLayer(e, sourceOn(9), attributes(), -1), QIROResult::Failure);
  test_hook_clear_failures();
  int n = -1;
  index.getNumberOfLayers(n);
  EXPECT_EQ(n, 0);
  // The failed attempt must leave no group alive; together with the zero above it shows that
  // nothing was listed and nothing leaked.
  EXPECT_EQ(live_entity_count("velgroup"), groupsBefore);
  EXPECT_TRUE(groupsOf(e).empty());
}

TEST_F(LayerIndex, QueriesOverTheListedLayers) {
  QIROTorvLayerIndex index;
  VELGROUP* unnumbered = nullptr;
  VELGROUP* out = nullptr;
  // A value no layer here has, so a query that leaves its output alone can be told from one that
  // writes it.
  int number = -5;
  EXPECT_EQ(index.getCurrentLayer(number), kNotAvailable) << "empty index";

  VELGROUP* three = layer(3, "Three");
  unnumbered = layer(std::nullopt, "NoNumber");
  VELGROUP* threeAgain = layer(3, "Three");
  VELGROUP* negative = layer(-4, "Negative");
  // The order matters: positions 0 to 3 are used below, and the two layers numbered 3 show which
  // of them a lookup prefers.
  for (VELGROUP* g : {three, unnumbered, threeAgain, negative}) index.addLayer(g);

  struct AtCase {
    int i;
    VELIResult result;
    VELGROUP* layer;
  };
  // The marker separates two kinds of failure. At positions 1 and 3 there is a group, but without
  // a number or with a negative one, and the output becomes null. Positions 4 and -1 are out of
  // range, and the output is left as it was.
  VELGROUP* untouched = reinterpret_cast<VELGROUP*>(0x1);
  for (const AtCase& c : {AtCase{0, QIROResult::Ok, three}, AtCase{1, QIROResult::Failure, nullptr},
                          AtCase{3, QIROResult::Failure, nullptr}, AtCase{4, QIROResult::Failure, untouched},
                          AtCase{-1, QIROResult::Failure, untouched}}) {
    SCOPED_TRACE(c.i);
    out = untouched;
    EXPECT_EQ(index.getLayerAt(c.i, out), c.result);
    EXPECT_EQ(out, c.layer);
  }

  EXPECT_EQ(index.findLayerByNumber(3, out), QIROResult::Ok);
  EXPECT_EQ(out, three) << "the first of a number";
  EXPECT_EQ(index.findLayerByNumber(8, out), QIROResult::Failure);
  EXPECT_EQ(out, nullptr);
  // Lookup by label also finds a group without a number, which getLayerAt refuses. The comparison
  // is case-sensitive.
  EXPECT_EQ(index.findLayerByLabel(QIROString("NoNumber"), out), QIROResult::Ok);
  EXPECT_EQ(out, unnumbered);
  EXPECT_EQ(index.findLayerByLabel(QIROString("nonumber"), out), QIROResult::Failure);
  EXPECT_EQ(out, nullptr);

  // The index has layers but none is marked current, which answers Failure; the empty index above
  // answered kNotAvailable.
  EXPECT_EQ(index.getCurrentLayer(number), QIROResult::Failure) << "no current layer";
  EXPECT_EQ(index.setCurrentLayer(8), QIROResult::Failure);
  // Two layers have the number 3, and only the first is marked current, in line with what
  // findLayerByNumber returns.
  EXPECT_EQ(index.setCurrentLayer(3), QIROResult::Ok);
  EXPECT_TRUE(currentOf(three));
  EXPECT_FALSE(currentOf(threeAgain));
  EXPECT_EQ(index.getCurrentLayer(number), QIROResult::Ok);
  EXPECT_EQ(number, 3);

  QIROTorvLayerIndex unreadable;
  // Marked only now because the group is also listed in the first index, where an earlier mark
  // would have upset the check that no layer is current.
  Tv_AttribTransfer::setCurrent(unnumbered, true);
  unreadable.addLayer(unnumbered);
  number = -5;
  // A current layer exists but has no number to report, so the output keeps its -5.
  EXPECT_EQ(unreadable.getCurrentLayer(number), kNotAvailable);
  EXPECT_EQ(number, -5);

  QIROTorvLayerIndex copy;
  copy.setLayers(index.getLayers());
  EXPECT_EQ(copy.getLayers(), index.getLayers());
}

TEST_F(LayerIndex, EntitiesJoinTheLayerTheirOwnAttributeNames) {
  QIROTorvLayerIndex index;
  VELGROUP* four = layer(4);
  index.addLayer(four);
  WCS* onFour = entity();
  WCS* onSix = entity();
  WCS* onNone = entity();
  // The two entities carry their number under different attribute names, and both names must be
  // recognised. Number 4 leads to the listed group, while 6 is unknown and has a group made for
  // it.
  Tv_AttribTransfer::SetIntegerAttrib(onFour, "ATTRIB_XTORV_LAYER", 4, true, SplitKeep, MergeKeepKept,
                                      TransIgnore, CopyCopy);
  Tv_AttribTransfer::SetIntegerAttrib(onSix, "QIRO_LAYER", 6, true, SplitKeep, MergeKeepKept,
                                      TransIgnore, CopyCopy);

  EXPECT_EQ(index.addEntityToItsLayer(nullptr), QIROResult::Failure);
  EXPECT_EQ(index.addEntityToItsLayer(onNone), kNotAvailable);
  EXPECT_EQ(index.addEntityToItsLayer(onFour), QIROResult::Ok);
  EXPECT_EQ(groupsOf(onFour), std::vector<ENTITY*>{four});
  EXPECT_EQ(index.addEntityToItsLayer(onSix), QIROResult::Ok);
  const std::vector<ENTITY*> groups = groupsOf(onSix);
  ASSERT_EQ(groups.size(), 1u);
  // The index made this group, so the test must own it.
  own(groups[0]);
  EXPECT_EQ(numberOf(groups[0]), 6);
  VELGROUP* found = nullptr;
  EXPECT_EQ(index.findLayerByNumber(6, found), QIROResult::Ok);
  EXPECT_EQ(found, groups[0]);
  // The source does describe layer 9, so the refusal comes from the state of the group and not
  // from a lack of data.
  EXPECT_EQ(index.completeLayer(sourceOn(9), found, attributes()), kNotAvailable)
      << "listed, not mapped: never completed from a source";
  EXPECT_EQ(labelOf(found), "<none>");
}

TEST_F(LayerIndex, LayersAddedByNumberAreSetUpFromTheNumberQueries) {
  QIROTorvLayerIndex index;
  EXPECT_EQ(index.addLayerByNumber(nullptr, 5, attributes()), QIROResult::Failure);

  // Starts without a number, because addLayerByNumber is expected to write it as well as list the
  // layer and fetch its name and state.
  VELGROUP* five = layer(std::nullopt);
  ASSERT_EQ(index.addLayerByNumber(five, 5, attributes()), QIROResult::Ok);
  EXPECT_EQ(numberOf(five), 5);
  EXPECT_EQ(labelOf(five), "Five");
  EXPECT_TRUE(currentOf(five));
  EXPECT_EQ(index.completeLayer(sourceOn(5), five, attributes()), kNotAvailable)
      << "complete already";

  // A number the source knows nothing about: listed and mapped, complete later from an entity.
  VELGROUP* eleven = layer(std::nullopt);
  // Answers Ok although the source has nothing on layer 11: adding the layer succeeds even when
  // setting it up does not, and the layer stays open for a later completion.
  ASSERT_EQ(index.addLayerByNumber(eleven, 11, attributes()), QIROResult::Ok);
  EXPECT_EQ(labelOf(eleven), "<none>");
  // The source learns about layer 11 only now. The next completion fills in the label, and the one
  // after it is refused because the layer is then complete.
  model().layers[11] = SourceLayer{"Eleven", std::nullopt, std::nullopt};
  EXPECT_EQ(index.completeLayer(sourceOn(11), eleven, attributes()), QIROResult::Ok);
  EXPECT_EQ(labelOf(eleven), "Eleven");
  EXPECT_EQ(index.completeLayer(sourceOn(11), eleven, attributes()), kNotAvailable);

  // A group whose number cannot be written is not recorded.
  VELGROUP* dead = new VELGROUP();
  api_del_entity(dead);
  EXPECT_EQ(index.addLayerByNumber(dead, 12, attributes()), QIROResult::Failure);
  int n = 0;
  index.getNumberOfLayers(n);
  // Only layers 5 and 11 are listed; the null group and the failed one left no entry.
  EXPECT_EQ(n, 2);

  EXPECT_EQ(index.setUpLayerByNumber(five, nullptr, 5), QIROResult::Failure);
  // Number 40 is not in the source's table. Setting up succeeds if at least one query answers, so
  // a layer with a name alone, such as 11 above, is enough.
  EXPECT_EQ(index.setUpLayerByNumber(five, attributes(), 40), QIROResult::Failure)
      << "none of the three queries answered";
  EXPECT_EQ(index.setUpLayer(QIROIdentifier(), five, attributes(), 5), QIROResult::Failure);
}

}  // namespace
