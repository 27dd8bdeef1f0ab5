// Services around kernel groups: the layer split, the group queries, the kernel-style layer
// functions and the product-data callback.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROString.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/EntityOwner.h"
#include "util/QIROTorvLayerUtil.h"
#include "util/QIROTorvProductDataCallback.h"
#include "util/tv_groupqueries.h"
#include "util/tv_layerapi.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/message_module.h"

namespace {

using xtorv::test::makeUnitBlock;
using Type = Tv_AttribTransfer::QIROTorvGroupType;

class GroupServices : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  void TearDown() override { deleteOwned(); }
  // An id of -99 means that no ID is set at all, which differs from setting -1, a value the tests
  // also use. A null label likewise leaves the group without one.
  VELGROUP* group(Type type, int id = -99, const char* label = nullptr) {
    VELGROUP* g = new VELGROUP();
    Tv_AttribTransfer::setGroupType(g, type);
    if (id != -99) Tv_AttribTransfer::setID(g, id);
    if (label != nullptr) Tv_AttribTransfer::setLabel(g, label);
    return own(g);
  }
  BODY* body() { return ownOldest(makeUnitBlock()); }  // deleted after the groups
};

std::vector<ENTITY*> entries(const ENTITY_LIST& list) {
  std::vector<ENTITY*> out;
  // The comma expression restarts the list's own cursor before the first read. The order of the
  // entries is kept, so comparisons with this result check the order too.
  for (ENTITY* e = (list.init(), list.next()); e != nullptr; e = list.next()) out.push_back(e);
  return out;
}

TEST_F(GroupServices, LayerSplitPutsGroupsOfBothRolesWithTheLayers) {
  VELGROUP* layer = group(Type::QIROTorvGroupLayer);
  VELGROUP* filter = group(Type::QIROTorvGroupLayerFilter);
  VELGROUP* selection = group(Type::QIROTorvGroupSelectionSet);
  BODY* b = body();
  ENTITY_LIST all;
  // The input is deliberately mixed. Each output list keeps the order of the input, so the body
  // comes before the selection set, which belongs to neither role and ends up with the others.
  for (ENTITY* e : std::vector<ENTITY*>{filter, b, layer, selection}) all.add(e);
  ENTITY_LIST others, layers, filters;
  QIROTorvLayerUtil::SeperateLayersAndLayerFilters(all, others, layers, filters);
  EXPECT_EQ(entries(layers), std::vector<ENTITY*>{layer});
  EXPECT_EQ(entries(filters), std::vector<ENTITY*>{filter});
  EXPECT_EQ(entries(others), (std::vector<ENTITY*>{b, selection}));

  // The array holds a null and the same layer twice: the null is passed over and the layer is
  // listed once.
  ENTITY* array[] = {layer, nullptr, layer, filter};
  ENTITY_LIST o2, l2, f2;
  // A count of zero, or a null array whatever its count, must add nothing to the three lists. They
  // are then used again for the real call.
  QIROTorvLayerUtil::SeperateLayersAndLayerFilters(array, 0, o2, l2, f2);
  QIROTorvLayerUtil::SeperateLayersAndLayerFilters(nullptr, 4, o2, l2, f2);
  EXPECT_EQ(l2.iteration_count() + f2.iteration_count() + o2.iteration_count(), 0);
  QIROTorvLayerUtil::SeperateLayersAndLayerFilters(array, 4, o2, l2, f2);
  EXPECT_EQ(entries(l2), std::vector<ENTITY*>{layer});
  EXPECT_EQ(entries(f2), std::vector<ENTITY*>{filter});
  EXPECT_TRUE(entries(o2).empty());
}

TEST_F(GroupServices, GroupsOfAnEntityAndItsSubEntities) {
  BODY* b = body();
  VELGROUP* ofBody = group(Type::QIROTorvGroupLayer, 1);
  VELGROUP* ofFace = group(Type::QIROTorvGroupLayer, 2);
  VELGROUP* ofVertex = group(Type::QIROTorvGroupSelectionSet, -99, "pts");
  ENTITY_LIST faces, vertices;
  api_get_faces(b, faces);
  api_get_vertices(b, vertices);
  // Body, face and vertex each go into a group of their own, so the result shows which level of
  // the body was searched.
  api_ct_add_to_group(b, ofBody);
  api_ct_add_to_group(faces[0], ofFace);
  api_ct_add_to_group(vertices[0], ofVertex);

  ENTITY_LIST groups;
  // The second argument takes 0 for the entity alone or 1 to include its sub-entities. Another
  // value or a null entity fails and leaves the list empty.
  EXPECT_FALSE(collectEntityGroups(b, 2, groups));
  EXPECT_FALSE(collectEntityGroups(nullptr, 0, groups));
  EXPECT_EQ(groups.iteration_count(), 0);
  EXPECT_TRUE(collectEntityGroups(b, 0, groups));
  EXPECT_EQ(entries(groups), std::vector<ENTITY*>{ofBody});
  ENTITY_LIST deep;
  EXPECT_TRUE(collectEntityGroups(b, 1, deep));
  // The order is part of the check: the groups of the sub-entities come first, faces before
  // vertices, and the body's own group is last.
  EXPECT_EQ(entries(deep), (std::vector<ENTITY*>{ofFace, ofVertex, ofBody}));

}

TEST_F(GroupServices, RemovalFromCollectionsUsesTheGivenEmptyBehaviourOnly) {
  BODY* b = body();
  ENTITY_LIST faces;
  api_get_faces(b, faces);
  auto collection = [this] {
    return own(new VELCOLLECTION());
  };
  VELCOLLECTION* ofBody = collection();
  VELCOLLECTION* ofFaces = collection();
  VELGROUP* layer = group(Type::QIROTorvGroupLayer, 1);
  api_add_to_collection(b, ofBody);
  api_add_to_collection(faces[0], ofFaces);
  api_add_to_collection(faces[1], ofFaces);
  api_ct_add_to_group(faces[0], layer);
  // The collection itself is told to stay when empty, so its disappearance below proves that the
  // behaviour passed to the call takes precedence.
  ofBody->set_empty_behavior(VELCOLLECTION::KeepWhenEmpty);

  // As with the group query, 2 is not an accepted mode. The call must fail without removing
  // anything, or the next one would find nothing left to empty.
  EXPECT_FALSE(removeEntityFromCollections(b, 2, VELCOLLECTION::LoseWhenEmpty));
  ASSERT_TRUE(removeEntityFromCollections(b, 0, VELCOLLECTION::LoseWhenEmpty));
  EXPECT_FALSE(is_live_entity(ofBody)) << "emptied while told to lose itself";
  ASSERT_TRUE(removeEntityFromCollections(faces[0], 0, VELCOLLECTION::LoseWhenEmpty));
  // One of its two faces remains, so the collection survives although the call asked for empty
  // ones to go.
  ASSERT_TRUE(is_live_entity(ofFaces));
  // The test never sets a behaviour on this collection, so the value read is the one it was
  // created with. LoseWhenEmpty here would mean that the behaviour meant for one call had stuck.
  EXPECT_EQ(ofFaces->empty_behavior(), VELCOLLECTION::KeepWhenEmpty) << "its own behaviour is back";
  EXPECT_EQ(entries(ofFaces->member_list()), std::vector<ENTITY*>{faces[1]});
  // Groups are not collections here: the face stays in its layer.
  ENTITY_LIST inLayer;
  api_ct_return_ents(layer, inLayer);
  EXPECT_EQ(entries(inLayer), std::vector<ENTITY*>{faces[0]});
}

TEST_F(GroupServices, SameGroup) {
  struct Case {
    const char* name;
    ENTITY* a;
    ENTITY* b;
    bool same;
  };
  // Layers are compared by ID and selection sets by label. A missing identification matches
  // nothing: two layers with -1 differ, and so do two sets without labels. The kind must agree
  // first, so a set and a layer with equal ID and label are still different.
  const Case cases[] = {
      {"layers 3 and 5", group(Type::QIROTorvGroupLayer, 3), group(Type::QIROTorvGroupLayer, 5), false},
      {"layers 3 and 3", group(Type::QIROTorvGroupLayer, 3), group(Type::QIROTorvGroupLayer, 3), true},
      {"layers -1", group(Type::QIROTorvGroupLayer, -1), group(Type::QIROTorvGroupLayer, -1), false},
      {"sets without labels", group(Type::QIROTorvGroupSelectionSet), group(Type::QIROTorvGroupSelectionSet), false},
      {"sets labelled alike", group(Type::QIROTorvGroupSelectionSet, -99, "s"),
       group(Type::QIROTorvGroupSelectionSet, -99, "s"), true},
      {"set and layer", group(Type::QIROTorvGroupSelectionSet, 3, "s"), group(Type::QIROTorvGroupLayer, 3, "s"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isSameGroup(c.a, c.b), c.same) << c.name;
  }
  EXPECT_TRUE(isSelectionSetOrLayer(group(Type::QIROTorvGroupLayer)));
  EXPECT_TRUE(isSelectionSetOrLayer(group(Type::QIROTorvGroupSelectionSet)));
  // A layer filter counts as neither, although it is a group with a type just like the other two.
  EXPECT_FALSE(isSelectionSetOrLayer(group(Type::QIROTorvGroupLayerFilter)));
  EXPECT_FALSE(isSelectionSetOrLayer(nullptr));
}

TEST_F(GroupServices, KernelStyleLayerFunctions) {
  VELGROUP* layer = group(Type::QIROTorvGroupLayer);
  VELGROUP* filter = group(Type::QIROTorvGroupLayerFilter);
  BODY* b = body();
  // Starting from 7, neither of the two possible answers, shows that the functions really write
  // the result.
  int r = 7;
  EXPECT_TRUE(api_is_layer_entity(layer, r).ok());
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(api_is_layer_entity(filter, r).ok());
  // A group of another type is a valid question with the answer 0, and the call succeeds; only an
  // entity that is no group, like the body below, makes it fail.
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(api_is_layer_filter_entity(filter, r).ok());
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(api_is_selection_set_entity(layer, r).ok());
  EXPECT_EQ(r, 0);
  const outcome bad = api_is_layer_entity(b, r);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error_number(), veltorv_api_errmod.message_code(0));

  int current = -1;
  EXPECT_TRUE(api_set_current(layer, 1).ok());
  EXPECT_TRUE(api_get_current(layer, current).ok());
  EXPECT_EQ(current, 1);
  // The flag is 1 before this call, so the 0 read back comes from it: 2 is accepted without error
  // but does not count as current.
  EXPECT_TRUE(api_set_current(layer, 2).ok());
  EXPECT_TRUE(api_get_current(layer, current).ok());
  EXPECT_EQ(current, 0);

  // Not a filter: fails and leaves the result alone.
  r = 7;
  EXPECT_FALSE(api_is_all_layer_filter(layer, r).ok());
  EXPECT_EQ(r, 7);
  Tv_AttribTransfer::setLayerFilterType(filter, 0);
  // Type 0 is the filter for all layers and answers 1; type 2 is another kind of filter and
  // answers 0.
  EXPECT_TRUE(api_is_all_layer_filter(filter, r).ok());
  EXPECT_EQ(r, 1);
  Tv_AttribTransfer::setLayerFilterType(filter, 2);
  EXPECT_TRUE(api_is_all_layer_filter(filter, r).ok());
  EXPECT_EQ(r, 0);
}

// A filter whose type is missing or of another kind reads as no type: the result is 0 and the
// outcome failed, with the API module's general code.
TEST_F(GroupServices, AllLayerFilterWithAnUnreadableTypeAnswersZeroAndFails) {
  struct Case {
    const char* name;
    void (*type)(VELGROUP*);
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Case. The last
  // two store the right name with the value as text and as a real number, which must not be read
  // as the integer 0, the all-layers type.
  const Case cases[] = {
      {"NoType", [](VELGROUP*) {}},
      {"TypeAsText", [](VELGROUP* g) { api_add_generic_named_attribute(g, "QIRO_TORV_LAYER_FILTER_TYPE", "0"); }},
      {"TypeAsReal", [](VELGROUP* g) { api_add_generic_named_attribute(g, "QIRO_TORV_LAYER_FILTER_TYPE", 0.0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VELGROUP* filter = group(Type::QIROTorvGroupLayerFilter);
    c.type(filter);
    int type = 5;
    // Checked first, because if the type could be read after all, the checks below would no longer
    // test the unreadable case.
    ASSERT_FALSE(Tv_AttribTransfer::getLayerFilterType(filter, type)) << "the fixture's type must not read";
    int r = 7;
    const outcome failed = api_is_all_layer_filter(filter, r);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error_number(), veltorv_api_errmod.message_code(0));
    // Here the result is overwritten with 0 even though the call fails, whereas a group that is
    // not a filter leaves it untouched. Callers cannot take an unchanged result as the sign of
    // failure.
    EXPECT_EQ(r, 0);
  }
}

// The name look-up over a list of groups passes over entries that are null or no longer live
// and finds the first live group of that name, compared exactly.
TEST_F(GroupServices, GroupByNamePassesOverNullAndDeletedGroups) {
  // This group is not handed to the fixture, because the test deletes it itself further down.
  VELGROUP* gone = new VELGROUP();
  Tv_AttribTransfer::setLabel(gone, "PARTS");
  VELGROUP* first = group(Type::QIROTorvGroupLayer, 1, "PARTS");
  VELGROUP* second = group(Type::QIROTorvGroupLayer, 2, "PARTS");
  VELGROUP* other = group(Type::QIROTorvGroupLayer, 3, "BOLTS");
  QIRODynamicArray<VELGROUP*> groups;
  // The array is filled while all the groups are live and keeps the old address after the
  // deletion. The deleted group has the wanted name and stands first, so a look-up that failed to
  // skip it would go wrong on "PARTS".
  for (VELGROUP* g : {gone, static_cast<VELGROUP*>(nullptr), other, first, second}) groups.append(g);
  ASSERT_TRUE(api_ct_lose_group(gone).ok());
  ASSERT_FALSE(is_live_entity(gone));

  struct Case {
    const char* name;
    VELIResult result;
    VELGROUP* found;
  };
  // A hit returns 0. A different case or a trailing blank is a miss, which returns the error value
  // and sets the result to null.
  const Case cases[] = {{"PARTS", 0, first}, {"BOLTS", 0, other}, {"parts", 0x1000001, nullptr},
                        {"PARTS ", 0x1000001, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from a group that is never the right answer shows that the result is written in
    // both outcomes: with the first match on success, with null on a miss.
    VELGROUP* found = second;
    EXPECT_EQ(findGroupByName(groups, QIROString(c.name), found), c.result);
    EXPECT_EQ(found, c.found);
  }
}

// The texts are copied, so the record does not depend on how long the callback's pointers stay
// valid. A std::string cannot hold null, so that is noted separately for each of the three.
struct Call {
  ENTITY_LIST* entities;
  bool firstNull, secondNull, thirdNull;
  std::string first, third;
  bool flag;
};
// The callback is a plain function pointer with no argument for user data, so it can only record
// into a global, which the test clears before use.
std::vector<Call> calls;
void record(ENTITY_LIST* entities, const char* a, const char* b, const char* c, bool flag) {
  calls.push_back({entities, a == nullptr, b == nullptr, c == nullptr, a ? a : "", c ? c : "", flag});
}

TEST(ProductDataCallback, CalledOnceWithAsciiTextsAndEmptyTextsAsNull) {
  calls.clear();
  // The literal is split after \x9f because a hex escape takes in every hex digit that follows,
  // and the e would otherwise become part of it.
  QIROString empty, name("part-1"), wide("Gr\xc3\xbc\xc3\x9f" "e.stp");
  ENTITY_LIST list;
  EXPECT_EQ(QIROTorvProductDataCallbackWrapper(&list, name, empty, empty, true), 0);
  // With no callback set the wrapper still returns 0, so the return value does not tell whether
  // anyone was called.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(QIROTorvSetProductDataCallback(&record), 0);
  EXPECT_EQ(QIROTorvProductDataCallback_fct, &record);
  EXPECT_EQ(QIROTorvProductDataCallbackWrapper(&list, empty, empty, empty, false), 0);
  EXPECT_EQ(QIROTorvProductDataCallbackWrapper(&list, name, empty, wide, true), 0);
  QIROTorvSetProductDataCallback(nullptr);
  EXPECT_EQ(QIROTorvProductDataCallbackWrapper(&list, name, name, name, true), 0);
  // Five lines of set-up come down to two records: the calls made before the callback was set and
  // after it was removed leave no trace.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].firstNull && calls[0].secondNull && calls[0].thirdNull);
  EXPECT_FALSE(calls[0].flag);
  EXPECT_EQ(calls[1].entities, &list);
  EXPECT_EQ(calls[1].first, "part-1");
  EXPECT_TRUE(calls[1].secondNull);
  EXPECT_FALSE(calls[1].thirdNull);
  // The two letters outside ASCII take two bytes each in UTF-8 but become one question mark each,
  // so the replacement works by character and not by byte.
  EXPECT_EQ(calls[1].third, "Gr??e.stp");
  EXPECT_TRUE(calls[1].flag);
}

}  // namespace
