// The document tag as the kernel-side document of a translation: the kernel state it saves and
// restores, what it owns and releases, how layers merge, and the option set-up of translations.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptions.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROExportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_doctag.h"
#include "util/tv_attdwtl.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/error_system.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FileInfo.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WCS.h"
#include "veltorv/option_header.h"
#include "util/tv_assemdeletemgr.h"
#include "util/tv_assembly.h"
#include "util/tv_formation.h"
#include "util/tv_part.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_transf.h"
#include "util/tv_bodyprocessor.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/tv_bodyprocessor_test_kit.h"

namespace {

using namespace xtorv2k::test;
using namespace xtorv::test;

// Checked by the compiler, so making the tag copyable stops the build instead of showing up as a
// crash at run time. The tag holds kernel entities by pointer and its destructor runs Clear, so
// every tag must be the sole one to release its replaced bodies.
static_assert(!std::is_copy_constructible_v<Tv_DocumentTag>, "two copies would delete the replaced bodies twice");
static_assert(!std::is_copy_assignable_v<Tv_DocumentTag>, "two copies would delete the replaced bodies twice");

// Kernel options, Tv_OptionDoc and the save units are state shared by the whole process, so each
// test starts from the defaults and leaves them behind. The suites below are aliases of this
// fixture or derive from it. Set-up runs the base first and tear-down runs it last, so the
// empty-cache handling of the base encloses the resets made here.
class KernelStateReset : public CachesEmpty {
protected:
  void SetUp() override {
    CachesEmpty::SetUp();
    reset_all_options();
    Tv_OptionDoc::Reset();
  }
  void TearDown() override {
    reset_all_options();
    Tv_OptionDoc::Reset();
    // Units are put back here only. The first test sets them to 25.4 and expects the tag to
    // preserve that value, so without this line later tests would run with 25.4 instead of 1.0.
    save_info()->set_units(1.0);
    CachesEmpty::TearDown();
  }
};

// ---- kernel state -------------------------------------------------------------------------

using DocumentTagLifetime = KernelStateReset;

// The start values 1 and 0 are the opposite of what the user options ask for further down. Each
// option therefore really changes while the tag lives, and finding the start values again proves a
// restore rather than the absence of any change.
TEST_F(DocumentTagLifetime, RestoresEveryKernelOptionAndUnitsItChanged) {
  find_option("new_pcurve")->set(1);
  find_option("new_pcurve_fit")->set(0);
  save_info()->set_units(25.4);
  const int keepDefault = find_option("keep_tedge_proc_geom")->count();
  ASSERT_EQ(keepDefault, 1);
  {
    // The constructor alone forces two kernel options to 0, before any user option is applied. The
    // inner braces matter: the checks after them must run once the destructor has put the state
    // back.
    Tv_DocumentTag doc(nullptr);
    EXPECT_EQ(find_option("keep_tedge_proc_geom")->count(), 0);
    EXPECT_EQ(find_option("add_pcurve_no_edge_chg")->count(), 0);
    // What a translation does meanwhile.
    QIROOptions user;
    // The values map straight through: UseNewPCurve false gives new_pcurve 0, and NewPCurveFit
    // true gives new_pcurve_fit 1. A name such as "Unrelated" is no error, since the call still
    // returns 0.
    user.AddOption("UseNewPCurve", false);
    user.AddOption("NewPCurveFit", true);
    user.AddOption("Unrelated", true);
    EXPECT_EQ(Tv_DocumentTag::SetRequiredOptionsOfKernel(user), 0);
    EXPECT_EQ(find_option("new_pcurve")->count(), 0);
    EXPECT_EQ(find_option("new_pcurve_fit")->count(), 1);
    save_info()->set_units(1.0);
  }
  EXPECT_EQ(find_option("new_pcurve")->count(), 1);
  EXPECT_EQ(find_option("new_pcurve_fit")->count(), 0);
  EXPECT_EQ(find_option("keep_tedge_proc_geom")->count(), keepDefault);
  // The value alone could look right while a pushed level was left on the option. Depth 0 shows
  // that the push made by the constructor has its matching pop.
  EXPECT_EQ(find_option("keep_tedge_proc_geom")->push_depth(), 0);
  EXPECT_EQ(find_option("add_pcurve_no_edge_chg")->push_depth(), 0);
  EXPECT_DOUBLE_EQ(save_info()->units(), 25.4);
}

// Each living tag adds one level to the option stack, so the depth goes 2, 1, 0 as the scopes
// close. When the inner tag goes, the option must still read 0 because the outer tag needs it, and
// the default 1 returns only with the last one. This relies on tags being destroyed in the reverse
// order of their creation.
TEST_F(DocumentTagLifetime, NestedDocumentsRestoreInTurn) {
  {
    Tv_DocumentTag outer(nullptr);
    {
      Tv_DocumentTag inner(nullptr);
      EXPECT_EQ(find_option("keep_tedge_proc_geom")->push_depth(), 2);
    }
    EXPECT_EQ(find_option("keep_tedge_proc_geom")->push_depth(), 1);
    EXPECT_EQ(find_option("keep_tedge_proc_geom")->count(), 0);
  }
  EXPECT_EQ(find_option("keep_tedge_proc_geom")->count(), 1);
}

TEST_F(DocumentTagLifetime, ANewDocumentEmptiesTheCachesAndClearDeletesReplacedBodies) {
  BODY* cached = makeUnitBlock();
  // The body cache is static and so outlives any single tag. It is filled before a tag exists, to
  // show that constructing one empties it while leaving the cached body itself alive.
  Tv_DocumentTag::FillCache(tag<Tv_BodyTag>(cached));
  ASSERT_NE(Tv_DocumentTag::bodyCacheMap.lookup(tag<Tv_BodyTag>(cached)), nullptr);
  BODY* replaced = makeUnitBlock();
  BODY* kept = makeUnitBlock();
  {
    Tv_DocumentTag doc(nullptr);
    EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.lookup(tag<Tv_BodyTag>(cached)), nullptr);
    doc.AddBody(kept);
    // Listing a body as replaced hands it to the tag, and Clear deletes it. A body given to
    // AddBody is only dropped from the list, which is why the test itself has to delete the kept
    // and cached bodies at the end.
    doc.GetReplacedBodies().add(replaced);
    doc.MarkPreprocessDone();
    doc.Clear();
    EXPECT_FALSE(doc.IsPreprocessDone());
    EXPECT_EQ(doc.GetNumberOfSolids(), 0);
    EXPECT_FALSE(is_live_entity(replaced));
    EXPECT_EQ(doc.GetReplacedBodies().iteration_count(), 0);
  }
  // Listed bodies belong to the kernel document, not to the tag.
  EXPECT_TRUE(is_live_entity(kept));
  EXPECT_TRUE(is_live_entity(cached));
  api_del_entity(kept);
  api_del_entity(cached);
}

// ---- bodies, assemblies, collections ---------------------------------------------------------

using DocumentTagLists = KernelStateReset;

// The tag's list and the native list of the base document are followed side by side. A null body
// is accepted but not listed, so the tag ends up with b, a, c, while the native list starts as a
// and gains b at index 1 because appendSolid is told to add it there too.
TEST_F(DocumentTagLists, BodiesKeepTheirIndicesWhenRemovedByValue) {
  BODY* a = makeUnitBlock();
  BODY* b = makeLineWire();
  BODY* c = makeAcorn();
  ENTITY_LIST native;
  native.add(a);
  QIROTorvDocument base("TORV", &native);
  {
    Tv_DocumentTag doc(&base);
    EXPECT_TRUE(doc.AddBody(nullptr));
    EXPECT_TRUE(doc.appendSolid(tag<Tv_BodyTag>(b), true));
    ENTITY_LIST more;
    more.add(a);
    more.add(c);
    doc.appendSolids(more);
    ASSERT_EQ(doc.GetNumberOfSolids(), 3);
    EXPECT_EQ(base.GetNativeEntityList()->lookup(b), 1);
    // Removal by value leaves a null in the slot: b, a, c becomes b, null, c and the count stays
    // 3, so indices held by callers remain valid. RemoveBodyAt closes the gap instead, giving b,
    // c, and moves c from index 2 to 1. Code that walks the solids must therefore expect null
    // entries.
    doc.RemoveBody(tag<Tv_BodyTag>(a), true);
    EXPECT_EQ(doc.GetNumberOfSolids(), 3);
    EXPECT_EQ(doc.GetSolidAt(1), nullptr);
    EXPECT_EQ(doc.GetSolidAt(2), c);
    EXPECT_EQ(base.GetNativeEntityList()->lookup(a), -1);
    doc.RemoveBodyAt(1);
    EXPECT_EQ(doc.GetSolidAt(1), c);
    EXPECT_EQ(doc.GetSolidAt(-1), nullptr);
    EXPECT_EQ(doc.GetSolidAt(2), nullptr);
    EXPECT_EQ(doc.GetNumberOfEntities(), 2);
    doc.fixEntityTransform();
    doc.RemoveCellularTopology();
    EXPECT_TRUE(is_live_entity(c));
    EXPECT_FALSE(doc.AppendCollection(nullptr));
    EXPECT_EQ(doc.GetNumberOfCollections(), 0);
    // With true the bodies leave the native list as well, yet none is deleted. The loop after the
    // scope confirms that all three are alive and releases them.
    doc.ClearBodies(true);
    EXPECT_EQ(doc.GetNumberOfSolids(), 0);
    EXPECT_EQ(base.GetNativeEntityList()->lookup(b), -1);
  }
  for (BODY* body : {a, b, c}) {
    EXPECT_TRUE(is_live_entity(body));
    api_del_entity(body);
  }
}

// In contrast to ClearBodies, empty deletes what is listed. The count is compared with the one
// taken at the start, so bodies that are alive for other reasons do not disturb the result.
TEST_F(DocumentTagLists, EmptyDeletesTheBodiesInTheKernel) {
  const int before = live_entity_count("body");
  Tv_DocumentTag doc(nullptr);
  doc.AddBody(makeUnitBlock());
  doc.AddBody(makeLineWire());
  doc.AddBody(makeAcorn());
  EXPECT_EQ(live_entity_count("body"), before + 3);
  doc.empty();
  EXPECT_EQ(live_entity_count("body"), before);
  EXPECT_EQ(doc.GetNumberOfEntities(), 0);
}

// A tree: the root assembly has a part on its own body and places a sub-assembly twice, whose
// part holds a second body. All but the bodies are the tree's own entities.
struct AssemblyTree {
  TV_ASSEMBLY* root;
  BODY* rootBody;
  BODY* subBody;
};
// Both formations place the same sub-assembly object, so a release that follows each placement
// reaches it twice and must free it once. The sub-assembly takes parts only and gets null for the
// second list, while the root takes parts and formations and gets both lists. Transforms that are
// not the identity are used as well, so that the release has to account for transform entities
// too.
AssemblyTree makeAssemblyTree() {
  AssemblyTree tree{};
  tree.rootBody = makeUnitBlock();
  tree.subBody = makeSquareSheet();
  auto* sub = new TV_ASSEMBLY(new EE_LIST(1), nullptr, translate_transf(VELvector(0, 0, 5)));
  sub->appendPart(new TV_PART(tree.subBody, VELtransf()));
  tree.root = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf());
  tree.root->appendPart(new TV_PART(tree.rootBody, translate_transf(VELvector(1, 0, 0))));
  tree.root->appendFormation(new TV_FORMATION(sub, VELtransf()));
  tree.root->appendFormation(new TV_FORMATION(sub, translate_transf(VELvector(0, 9, 0))));
  return tree;
}

// The same contents are built twice and released in two ways. After empty and the destructor, the
// kernel must hold exactly as many entities as before. After Clear, only the replaced body may
// have gone, and the test has to release the rest itself.
TEST_F(DocumentTagLists, EmptyReleasesBodiesAndWholeAssemblyTreesWhileClearReleasesNeither) {
  for (bool emptied : {true, false}) {
    SCOPED_TRACE(emptied ? "empty" : "Clear");
    const int before = live_entity_count();
    const std::vector<const char*> kinds = {"body", "tv_assembly", "tv_part", "tv_formation", "transform"};
    std::vector<int> kindsBefore;
    for (const char* kind : kinds) kindsBefore.push_back(live_entity_count(kind));
    const AssemblyTree tree = makeAssemblyTree();
    BODY* loose = makeLineWire();
    // An acorn body consists of several entities, so its share is measured rather than assumed.
    // The Clear branch then expects the total to fall by exactly that number, which would expose
    // both a leaked vertex and an entity deleted too many.
    const int beforeAcorn = live_entity_count();
    BODY* replaced = makeAcorn();
    const int acornEntities = live_entity_count() - beforeAcorn;
    const int built = live_entity_count();
    // Guards the test itself: if the tree were not really built, the counts before and after would
    // agree without proving anything.
    ASSERT_GT(built, before + 10);
    {
      Tv_DocumentTag doc(nullptr);
      doc.AddBody(loose);
      doc.appendAssembly(tag<Tv_AssemblyTag>(tree.root));
      doc.GetReplacedBodies().add(replaced);
      if (emptied) {
        doc.empty();
        EXPECT_EQ(doc.GetNumberOfEntities(), 0);
        EXPECT_EQ(doc.GetAssemblies().size(), 0);
        // The replaced bodies wait for Clear, which the destructor runs.
        EXPECT_TRUE(is_live_entity(replaced));
      } else {
        doc.Clear();
        EXPECT_FALSE(is_live_entity(replaced));
        EXPECT_EQ(doc.GetNumberOfSolids(), 0);
        EXPECT_EQ(live_entity_count(), built - acornEntities) << "only the replaced body went";
      }
    }
    if (emptied) {
      EXPECT_EQ(live_entity_count(), before) << "every entity of the tree, the bodies and the replaced body";
      // The counts per kind name the type that leaked, which the total cannot do. They also catch
      // a surplus in one kind being hidden by a deficit in another.
      for (size_t k = 0; k < kinds.size(); ++k) EXPECT_EQ(live_entity_count(kinds[k]), kindsBefore[k]) << kinds[k];
    } else {
      for (ENTITY* kept : std::vector<ENTITY*>{tree.root, tree.rootBody, tree.subBody, loose}) {
        EXPECT_TRUE(is_live_entity(kept));
      }
      EXPECT_FALSE(is_live_entity(replaced));
      {
        // Clear left the tree alone, so it is released here. The manager takes the bodies held by
        // the parts along with the assemblies, which is why only the loose wire is deleted by hand
        // before the total is compared.
        Tv_AssemDeleteMgr manager(tree.root);
        manager.loseAssem();
      }
      api_del_entity(loose);
      EXPECT_EQ(live_entity_count(), before);
    }
  }
}

// The root body is reachable by two roads here, from the solids and from a part of the assembly.
// Since empty releases both lists, it has to recognise the body it has already met.
TEST_F(DocumentTagLists, EmptyReleasesABodyListedAsSolidAndHeldByAPartOnce) {
  const int before = live_entity_count();
  const AssemblyTree tree = makeAssemblyTree();
  {
    Tv_DocumentTag doc(nullptr);
    doc.AddBody(tree.rootBody);
    doc.appendAssembly(tag<Tv_AssemblyTag>(tree.root));
    doc.empty();
  }
  // A second deletion of the shared body would show under the sanitizers.
  EXPECT_EQ(live_entity_count(), before);
}

// Returns the stored coordinates, without the transform of the body applied, in the order in which
// the kernel lists the vertices. The fold test compares by index, so it depends on that order
// being the same before and after.
std::vector<VELposition> vertexPositions(BODY* body) {
  ENTITY_LIST vertices;
  api_get_vertices(body, vertices);
  std::vector<VELposition> out;
  for (ENTITY* v : entries(vertices)) out.push_back(static_cast<VERTEX*>(v)->position());
  return out;
}

TEST_F(DocumentTagLists, FixEntityTransformFoldsEachBodysPlacementIntoItsGeometry) {
  // Each case gives the extreme corners of the unit block, which runs from (0,0,0) to (1,1,1),
  // after its placement is folded in. These figures do not come from the kernel's own transform
  // arithmetic, so they also catch an error that would affect both sides of the vertex comparison
  // alike.
  struct FoldCase {
    const char* name;
    VELtransf transform;
    bool placed;
    VELposition low, high;  // the folded block's corners, worked out by hand
  };
  const double halfPi = 2.0 * std::atan(1.0);
  // The product applies its left factor first. For ScaledThenMoved the corner (1,1,1) doubles to
  // (2,2,2) and then moves to (1,2,2); moving first would give (0,2,2). For Rotated a quarter turn
  // about z takes (x,y) to (-y,x), so the block spans -1 to 0 in x and stays at 0 to 1 in y.
  const FoldCase cases[] = {
      {"Translated", translate_transf(VELvector(1, 2, 3)), true, VELposition(1, 2, 3), VELposition(2, 3, 4)},
      {"Rotated", rotate_transf(halfPi, VELvector(0, 0, 1)), true, VELposition(-1, 0, 0), VELposition(0, 1, 1)},
      {"ScaledThenMoved", scale_transf(2.0) * translate_transf(VELvector(-1, 0, 0)), true, VELposition(-1, 0, 0),
       VELposition(1, 2, 2)},
      {"NotPlaced", VELtransf(), false, VELposition(0, 0, 0), VELposition(1, 1, 1)},
  };
  std::vector<BODY*> bodies;
  std::vector<std::vector<VELposition>> expected;
  Tv_DocumentTag doc(nullptr);
  BODY* removed = makeUnitBlock();
  doc.AddBody(removed);
  doc.RemoveBody(tag<Tv_BodyTag>(removed), false);  // a null entry is passed over
  for (const FoldCase& c : cases) {
    BODY* body = makeUnitBlock();
    if (c.placed) {
      ASSERT_TRUE(api_apply_transf(body, c.transform).ok());
    }
    // A body without a placement must have a null transform, not an identity one, so that the last
    // case really exercises the path where there is nothing to fold.
    ASSERT_EQ(body->transform() != nullptr, c.placed) << c.name;
    // The model positions: the stored ones placed by the transform.
    std::vector<VELposition> model;
    for (const VELposition& p : vertexPositions(body)) {
      model.push_back(c.placed ? p * c.transform : p);
    }
    // The entries of bodies, expected and cases share one index, which the loops below rely on.
    // The list in the tag is shifted by one against them, because the removed body left a null at
    // its front.
    bodies.push_back(body);
    expected.push_back(model);
    doc.AddBody(body);
  }
  doc.fixEntityTransform();
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(bodies[i]->transform(), nullptr) << "the transformation is now the identity";
    const std::vector<VELposition> now = vertexPositions(bodies[i]);
    ASSERT_EQ(now.size(), expected[i].size());
    // Two independent checks are made: every vertex against its transformed start position, and
    // the extent of the whole body against the corners in the table. The extent starts from the
    // first vertex, so no artificial start value can slip into the result.
    VELposition low = now[0], high = now[0];
    for (size_t k = 0; k < now.size(); ++k) {
      EXPECT_LT((now[k] - expected[i][k]).len(), 1e-12) << "vertex " << k;
      low = VELposition(std::min(low.x(), now[k].x()), std::min(low.y(), now[k].y()), std::min(low.z(), now[k].z()));
      high = VELposition(std::max(high.x(), now[k].x()), std::max(high.y(), now[k].y()), std::max(high.z(), now[k].z()));
    }
    EXPECT_LT((low - cases[i].low).len(), 1e-12);
    EXPECT_LT((high - cases[i].high).len(), 1e-12);
    // Moving the vertices alone would satisfy the position checks. The body checker also has to
    // find nothing to report, so the rest of the body must still agree with them.
    CheckOptions options;
    EXPECT_EQ(describe(checkBody(bodies[i], options)), "");
  }
  // Cellular topology: this kernel builds none, so removing it leaves every body as it was.
  const long blocks = test_hook_api_block_count();
  doc.RemoveCellularTopology();
  // Four bodies and one null entry give a single kernel block, so the solids are handed over
  // together and not one by one. Calling the kernel per body would raise the counter by more than
  // one.
  EXPECT_EQ(test_hook_api_block_count(), blocks + 1) << "one kernel call for all solids";
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_EQ(vertexPositions(bodies[i]).size(), 8u);
    api_del_entity(bodies[i]);
  }
  api_del_entity(removed);
}

// ---- layers -------------------------------------------------------------------------------

constexpr int kNoId = -99;

// kNoId makes a group that carries no ID at all. That differs from passing -1, which is stored as
// an ID, and the layer tests depend on the two being told apart. A null label likewise leaves the
// group without one.
VELGROUP* group(int id, const char* label = nullptr) {
  VELGROUP* g = new VELGROUP();
  if (id != kNoId) Tv_AttribTransfer::setID(g, id);
  if (label != nullptr) Tv_AttribTransfer::setLabel(g, label);
  return g;
}

std::vector<ENTITY*> members(VELGROUP* g) {
  ENTITY_LIST list;
  api_ct_return_ents(g, list);
  return entries(list);
}

// Entities registered with own are deleted after the test body has finished, when its tag is
// already gone, and before the kernel state is reset. Groups and bodies therefore stay valid for
// as long as a tag points to them.
class DocumentTagLayers : public KernelStateReset, protected EntityOwner {
protected:
  void TearDown() override {
    deleteOwned();
    KernelStateReset::TearDown();
  }
};

// Groups a and b both have ID 7, so the three members of b move behind the one member of a and b
// stays alive but empty. Of the five groups, a, the one without ID and c are listed. The body
// later[0] is in two groups at once, and moving it out of b must not take it out of the group with
// -1.
TEST_F(DocumentTagLayers, GroupsOfOneIdMergeIntoTheFirstLayerListed) {
  BODY* first = own(makeUnitBlock());
  std::vector<ENTITY*> later = {own(makeUnitBlock()), own(makeLineWire()), own(makeAcorn())};
  VELGROUP* a = own(group(7));
  VELGROUP* b = own(group(7));
  VELGROUP* minus = own(group(-1));
  VELGROUP* noId = own(group(kNoId));
  VELGROUP* c = own(group(3));
  api_ct_add_to_group(first, a);
  for (ENTITY* e : later) api_ct_add_to_group(e, b);
  api_ct_add_to_group(later[0], minus);

  Tv_DocumentTag doc(nullptr);
  ENTITY_LIST list;
  for (VELGROUP* g : {a, b, minus, noId, c}) list.add(g);
  EXPECT_TRUE(doc.AddLayers(list));
  ASSERT_EQ(doc.GetNumberOfLayers(), 3);
  EXPECT_EQ(doc.GetLayerAt(0), a);
  EXPECT_EQ(doc.GetLayerAt(1), noId);  // an unreadable ID is listed from a kernel list
  EXPECT_EQ(doc.GetLayerAt(2), c);
  EXPECT_EQ(doc.GetLayerAt(3), nullptr);
  EXPECT_EQ(doc.GetLayerAt(-1), nullptr);
  std::vector<ENTITY*> expected = {first};
  expected.insert(expected.end(), later.begin(), later.end());
  EXPECT_EQ(members(a), expected);
  EXPECT_TRUE(members(b).empty());
  EXPECT_TRUE(is_live_entity(b));
  // No listed layer has -1: that group is neither listed nor changed.
  EXPECT_EQ(members(minus), std::vector<ENTITY*>{later[0]});

  // The array form skips groups without an ID or with -1, and still merges by ID.
  VELGROUP* d = own(group(3));
  BODY* extra = own(makeUnitBlock());
  api_ct_add_to_group(extra, d);
  QIRODynamicArray<VELGROUP*> array;
  for (VELGROUP* g : {own(group(kNoId)), own(group(-1)), d, own(group(5)), static_cast<VELGROUP*>(nullptr)}) {
    array.append(g);
  }
  doc.AddLayers(array);
  ASSERT_EQ(doc.GetNumberOfLayers(), 4);
  EXPECT_EQ(doc.GetLayerAt(3), array[3]);
  EXPECT_EQ(members(c), std::vector<ENTITY*>{extra});
  EXPECT_EQ(doc.GetNumberOfEntities(), 4);
}

// The list of layers and the knowledge of IDs have different lifetimes. ClearLayerAndLayerFilters
// drops only the list, so a second group with ID 4 still counts as a duplicate and is not listed.
// Clear forgets the IDs as well, and the same group is then accepted.
TEST_F(DocumentTagLayers, IdsSurviveDroppingTheLayersButNotClear) {
  Tv_DocumentTag doc(nullptr);
  ENTITY_LIST first;
  first.add(own(group(4)));
  doc.AddLayers(first);
  doc.ClearLayerAndLayerFilters();
  EXPECT_EQ(doc.GetNumberOfLayers(), 0);
  ENTITY_LIST again;
  again.add(own(group(4)));
  doc.AddLayers(again);
  EXPECT_EQ(doc.GetNumberOfLayers(), 0) << "ID 4 is still known after the layers were dropped";
  doc.Clear();
  doc.AddLayers(again);
  EXPECT_EQ(doc.GetNumberOfLayers(), 1);
}

TEST_F(DocumentTagLayers, FiltersNeedALabelAndReleaseDeletesTheGroups) {
  Tv_DocumentTag doc(nullptr);
  EXPECT_FALSE(doc.AddLayer(nullptr));
  EXPECT_FALSE(doc.AddLayerFilter(nullptr));
  // These two are not registered with own because the tag is going to delete them, and the same
  // holds for the layer further down. The unlabelled group is refused by the tag, so it stays with
  // the test.
  VELGROUP* f1 = group(kNoId, "visible");
  VELGROUP* f2 = group(kNoId, "visible");
  VELGROUP* unlabelled = own(group(kNoId));
  ENTITY_LIST filters;
  for (VELGROUP* g : {f1, unlabelled, f2}) filters.add(g);
  doc.AddLayerFilters(filters);
  // Both filters are listed although they share the label "visible": filters are not merged as
  // layers with equal IDs are.
  ASSERT_EQ(doc.GetNumberOfLayerFilters(), 2);
  EXPECT_EQ(doc.GetLayerFilterAt(0), f1);
  EXPECT_EQ(doc.GetLayerFilterAt(1), f2);
  EXPECT_EQ(doc.GetLayerFilterAt(2), nullptr);
  VELGROUP* layer = group(1);
  EXPECT_TRUE(doc.AddLayer(layer));
  ENTITY_LIST out;
  doc.GetLayerFilterEntityList(out);
  EXPECT_EQ(entries(out), (std::vector<ENTITY*>{f1, f2}));

  doc.ReleaseLayerAndLayerFilters();
  EXPECT_EQ(doc.GetNumberOfLayers(), 0);
  EXPECT_EQ(doc.GetNumberOfLayerFilters(), 0);
  EXPECT_EQ(doc.GetLayerAttMap()->count(), 0);
  for (VELGROUP* g : {f1, f2, layer}) EXPECT_FALSE(is_live_entity(g));
  EXPECT_TRUE(is_live_entity(unlabelled));
}

// The native list mixes the kinds on purpose, so that the result shows both the sorting into the
// tag's lists and the order kept within each kind. The selection set and the WCS go into none of
// the lists checked here and must survive the release, as must the collection, which is listed but
// not deleted.
TEST_F(DocumentTagLayers, SortsAKernelDocumentAndReleasesWhatItOwns) {
  BODY* block = own(makeUnitBlock());
  BODY* wire = own(makeLineWire());
  BODY* acorn = own(makeAcorn());
  VELGROUP* layer = own(group(2));
  Tv_AttribTransfer::setGroupType(layer, Tv_AttribTransfer::QIROTorvGroupLayer);
  VELGROUP* filter = own(group(kNoId, "all"));
  Tv_AttribTransfer::setGroupType(filter, Tv_AttribTransfer::QIROTorvGroupLayerFilter);
  VELGROUP* selection = own(group(kNoId, "picked"));
  Tv_AttribTransfer::setGroupType(selection, Tv_AttribTransfer::QIROTorvGroupSelectionSet);
  VELCOLLECTION* collection = own(new VELCOLLECTION());
  WCS* wcs = own(new WCS());
  TV_ASSEMBLY* assembly = own(new TV_ASSEMBLY());
  api_ct_add_to_group(block, layer);

  ENTITY_LIST native;
  for (ENTITY* e : std::vector<ENTITY*>{block, layer, wire, filter, selection, collection, wcs, acorn, assembly}) {
    native.add(e);
  }
  QIROTorvDocument base("TORV", &native);
  const int keepDepth = find_option("keep_tedge_proc_geom")->push_depth();
  {
    Tv_DocumentTag doc(&base);
    EXPECT_EQ(doc.GetBRepEntities(), 0);
    // The lambda is called on the spot and builds the expected array in the order block, wire,
    // acorn, which is their order in the native list even though other entities stand between
    // them.
    EXPECT_EQ(doc.GetSolids(), (QIRODynamicArray<Tv_BodyTag*>() = [&] {
                QIRODynamicArray<Tv_BodyTag*> a;
                for (BODY* b : {block, wire, acorn}) a.append(tag<Tv_BodyTag>(b));
                return a;
              }()));
    ASSERT_EQ(doc.GetAssemblies().size(), 1);
    EXPECT_EQ(doc.GetAssemblies()[0], tag<Tv_AssemblyTag>(assembly));
    EXPECT_EQ(doc.GetNumberOfLayers(), 1);
    EXPECT_EQ(doc.GetLayerAt(0), layer);
    EXPECT_EQ(doc.GetNumberOfLayerFilters(), 1);
    EXPECT_EQ(doc.GetLayerFilterAt(0), filter);
    EXPECT_EQ(doc.GetNumberOfCollections(), 1);
    EXPECT_EQ(doc.GetCollectionAt(0), collection);
    // The lists checked above hold 3 solids, 1 assembly, 1 layer, 1 filter and 1 collection, which
    // makes 7. GetNumberOfEntities gives 6, so it must not be read as the sum of all five counts.
    EXPECT_EQ(doc.GetNumberOfEntities(), 6);
    // The bodies now close the document's list, after every other entity in its order.
    EXPECT_EQ(entries(*base.GetNativeEntityList()),
              (std::vector<ENTITY*>{layer, filter, selection, collection, wcs, assembly, block, wire, acorn}));

    // empty drops the layers without deleting them, so they are released first.
    doc.ReleaseLayerAndLayerFilters();
    doc.empty();
    EXPECT_EQ(doc.GetNumberOfEntities(), 0);
    for (ENTITY* gone : std::vector<ENTITY*>{block, wire, acorn, assembly, layer, filter}) {
      EXPECT_FALSE(is_live_entity(gone)) << gone->type_name();
    }
    for (ENTITY* kept : std::vector<ENTITY*>{selection, collection, wcs}) EXPECT_TRUE(is_live_entity(kept));
  }
  EXPECT_EQ(find_option("keep_tedge_proc_geom")->push_depth(), keepDepth);
}

TEST_F(DocumentTagLayers, FreeVerticesBecomeAcornsOnlyWhenExported) {
  for (bool exportFree : {false, true}) {
    SCOPED_TRACE(exportFree);
    // Tv_OptionDoc outlives the tag, so each pass clears it before choosing its setting. The pass
    // with the option off then relies on the default, which leaves a free vertex in the document
    // unwrapped.
    Tv_OptionDoc::Reset();
    if (exportFree) Tv_OptionDoc::Set("_exportFreePoints", QIROValue(true));
    VERTEX* free = own(TopologyBuilder::vertex(VELposition(1, 2, 3)));
    ENTITY_LIST native;
    native.add(free);
    QIROTorvDocument base("TORV", &native);
    Tv_DocumentTag doc(&base);
    EXPECT_EQ(doc.GetBRepEntities(), 0);
    if (!exportFree) {
      EXPECT_EQ(doc.GetNumberOfEntities(), 0);
      EXPECT_EQ(entries(*base.GetNativeEntityList()), std::vector<ENTITY*>{free});
      EXPECT_EQ(free->count_edges(), 0) << "left as it was";
      continue;
    }
    ASSERT_EQ(doc.GetNumberOfSolids(), 1);
    // The acorn is created during sorting and taken over by the test, since destroying the tag
    // does not delete listed bodies. It wraps the original vertex itself and not a copy, as the
    // pointer comparison below shows.
    BODY* acorn = own(static_cast<BODY*>(doc.GetSolidAt(0)));
    EXPECT_TRUE(Tv_BodyProcessor::IsAcornBody(acorn));
    ENTITY_LIST vertices;
    api_get_vertices(acorn, vertices);
    EXPECT_EQ(entries(vertices), std::vector<ENTITY*>{free});
    EXPECT_EQ(entries(*base.GetNativeEntityList()), std::vector<ENTITY*>{acorn}) << "the body took its place";
  }
}

// How many of the bodies hold the entity, as the kernel's listing of lister finds it.
int holders(const QIRODynamicArray<Tv_BodyTag*>& bodies, const ENTITY* entity,
            outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  int n = 0;
  for (Tv_BodyTag* b : bodies) {
    ENTITY_LIST found;
    lister(reinterpret_cast<ENTITY*>(b), found);
    // lookup gives -1 for an entity it does not find. A body counts once however often the entity
    // occurs in it, so a result of 1 means exactly one holder among the solids.
    n += found.lookup(entity) >= 0 ? 1 : 0;
  }
  return n;
}

TEST_F(DocumentTagLayers, EveryLooseEntityEndsInExactlyOneBodyOrStaysInTheDocument) {
  // The second pass makes the kernel function that wraps faces fail. That must cost only the face
  // its body: the sort still returns 0, the other loose entities are wrapped, and the face remains
  // in the native list.
  for (const char* failing : {static_cast<const char*>(nullptr), "api_mk_by_faces"}) {
    SCOPED_TRACE(failing == nullptr ? "every wrapping works" : "the face cannot be wrapped");
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set("_exportFreePoints", QIROValue(true));
    BODY* block = own(makeUnitBlock());
    FACE* face = own(looseSquare());
    WIRE* wire = own(looseWire());
    EDGE* edge = own(looseLine());
    VERTEX* vertex = own(TopologyBuilder::vertex(VELposition(5, 5, 5)));
    APOINT* point = own(new APOINT(6, 6, 6));
    VERTEX* tolerantEnd = own(TopologyBuilder::vertex(VELposition(9, 9, 9)));
    // A tolerant edge needs a vertex at both ends, and one vertex serves for both here. The edge
    // is expected to stay loose beside the WCS, so it forms the counterpart to the plain edge that
    // does get a body.
    TEDGE* tolerant = own(new TEDGE(tolerantEnd, tolerantEnd, nullptr));
    WCS* wcs = own(new WCS());
    ENTITY_LIST native;
    for (ENTITY* e : std::vector<ENTITY*>{face, block, wcs, wire, tolerant, edge, vertex, point}) native.add(e);
    QIROTorvDocument base("TORV", &native);
    Tv_DocumentTag doc(&base);
    if (failing != nullptr) test_hook_fail_api_function(failing, veltorv::error_number(veltorv::ApiError::BadArgument));
    EXPECT_EQ(doc.GetBRepEntities(), 0);
    // The injected failure is process-wide. It is removed before the checks, which call the kernel
    // themselves, and before the next test.
    test_hook_clear_failures();

    const QIRODynamicArray<Tv_BodyTag*> solids = doc.GetSolids();
    const bool faceWrapped = failing == nullptr;
    // The block and the five wrapped entities, namely face, wire, edge, vertex and point, give 6
    // bodies, or 5 when the face fails. The face stands before the block in the native list, so
    // the block has index 1 in the first case and 0 in the second.
    ASSERT_EQ(solids.size(), faceWrapped ? 6 : 5);
    std::vector<ENTITY*> expectedNative = {wcs, tolerant};
    if (!faceWrapped) expectedNative.insert(expectedNative.begin(), face);
    for (Tv_BodyTag* b : solids) {
      BODY* body = own(reinterpret_cast<BODY*>(b));
      CheckOptions options;
      options.requirePcurves = false;
      EXPECT_EQ(describe(checkBody(body, options)), "");
      expectedNative.push_back(body);
    }
    EXPECT_EQ(reinterpret_cast<BODY*>(solids[faceWrapped ? 1 : 0]), block) << "the bodies keep the document's order";
    // Nothing is lost: every loose entity is in one body, or still in the document's list.
    EXPECT_EQ(holders(solids, face, api_get_faces), faceWrapped ? 1 : 0);
    EXPECT_EQ(holders(solids, wire, api_get_wires), 1);
    EXPECT_EQ(holders(solids, edge, api_get_edges), 1);
    EXPECT_EQ(holders(solids, vertex, api_get_vertices), 1);
    // A point is geometry and not topology, so none of the kernel listings can return it. It is
    // found through the vertex made around it, by comparing that vertex's geometry with the
    // original pointer.
    int pointHolders = 0;
    for (Tv_BodyTag* b : solids) {
      ENTITY_LIST vertices;
      api_get_vertices(reinterpret_cast<ENTITY*>(b), vertices);
      for (ENTITY* v : entries(vertices)) pointHolders += static_cast<VERTEX*>(v)->geometry() == point ? 1 : 0;
    }
    EXPECT_EQ(pointHolders, 1);
    ENTITY_LIST blockFaces;
    api_get_faces(block, blockFaces);
    EXPECT_EQ(blockFaces.iteration_count(), 6);
    // A face that already belongs to a body must not be wrapped a second time, so only the block
    // itself may hold it.
    EXPECT_EQ(holders(solids, blockFaces[0], api_get_faces), 1);
    EXPECT_EQ(tolerant->coedge(), nullptr) << "a tolerant edge is not of body type";
    EXPECT_EQ(entries(*base.GetNativeEntityList()), expectedNative);
  }
}

// Old IGES attributes on the entity: how many, and the value of the named attribute (text or
// integer as text; "" when there is none).
int oldIgesCount(ENTITY* e) {
  int n = 0;
  // The search walks all attributes of the entity and leaves the choice to the type test in the
  // loop. Directory entry, label and layer attributes are thus counted alike, although they are
  // different classes.
  for (ATTRIB* a = find_attrib(e, -1, -1, -1, -1); a != nullptr; a = find_next_attrib(a, -1, -1, -1, -1)) {
    n += is_ATTRIB_DWTL_IGES(a) ? 1 : 0;
  }
  return n;
}
std::string namedValue(ENTITY* e, const char* name) {
  ATTRIB_GEN_NAME* found = nullptr;
  if (!api_find_named_attribute(e, name, found).ok() || found == nullptr) return "";
  if (is_ATTRIB_GEN_STRING(found)) return static_cast<ATTRIB_GEN_STRING*>(found)->value();
  if (is_ATTRIB_GEN_INTEGER(found)) return std::to_string(static_cast<ATTRIB_GEN_INTEGER*>(found)->value());
  // An attribute of some other type gives "?", which matches no expected value. A conversion to
  // the wrong type then fails the comparison instead of passing for a missing attribute.
  return "?";
}

// Every road by which a body enters the document converts its old IGES attributes when the option
// is on: a body of the sorted document, a body made around a loose face or a free vertex, an
// appended solid. A list appended as it stands is not converted.
TEST_F(DocumentTagLayers, BodiesEnteringTheDocumentHaveTheirOldIgesAttributesConverted) {
  for (bool convert : {false, true}) {
    SCOPED_TRACE(convert ? "option on" : "option off");
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set("_exportFreePoints", QIROValue(true));
    if (convert) Tv_OptionDoc::Set("TransferOldIgesHuskAsAttribs", QIROValue(true));
    BODY* sorted = own(makeUnitBlock());
    // The attribute sits on a face and not on the body, so the conversion has to go down into the
    // topology of each body it handles.
    FACE* sortedFace = sorted->lump()->shell()->face();
    new ATTRIB_DWTL_IGES_DE_ENTRY(sortedFace, 11);
    FACE* loose = own(looseSquare());
    std::strcpy((new ATTRIB_DWTL_IGES_LABEL(loose))->label, "LOOSE");
    VERTEX* point = own(TopologyBuilder::vertex(VELposition(4, 4, 4)));
    (new ATTRIB_DWTL_IGES_LAYER(point))->set_single_layer(8);
    BODY* appended = own(makeUnitBlock());
    (new ATTRIB_DWTL_IGES_LAYER(appended))->set_single_layer(3);
    BODY* listed = own(makeUnitBlock());
    new ATTRIB_DWTL_IGES_DE_ENTRY(listed, 12);

    ENTITY_LIST native;
    for (ENTITY* e : std::vector<ENTITY*>{sorted, loose, point}) native.add(e);
    QIROTorvDocument base("TORV", &native);
    Tv_DocumentTag doc(&base);
    EXPECT_EQ(doc.GetBRepEntities(), 0);
    ASSERT_EQ(doc.GetNumberOfSolids(), 3);
    // Starts at 1 because solid 0 is the sorted body, which the test owns already. The other two
    // are the bodies made around the loose face and the free vertex.
    for (int i = 1; i < 3; ++i) own(static_cast<BODY*>(doc.GetSolidAt(i)));
    EXPECT_TRUE(doc.appendSolid(tag<Tv_BodyTag>(appended), true));
    ENTITY_LIST asTheyStand;
    asTheyStand.add(listed);
    doc.appendSolids(asTheyStand);
    ASSERT_EQ(doc.GetNumberOfSolids(), 5);

    struct Expect {
      const char* what;
      ENTITY* holder;
      const char* name;
      const char* value;
      // False for the appended list in both passes, as appendSolids takes bodies unchanged. When
      // true, the old attribute must be gone and its value must be found under the new name; for
      // instance, directory entry 11 becomes the text "DE:11". When false, the old attribute is
      // still there and the named one is absent, so nothing may be half converted.
      bool converted;
    };
    const Expect expects[] = {
        {"sorted body", sortedFace, "ATTRIB_XTORV_ID", "DE:11", convert},
        {"loose face", loose, "ATTRIB_XTORV_NAME", "LOOSE", convert},
        {"free vertex", point, "ATTRIB_XTORV_LAYER", "8", convert},
        {"appended solid", appended, "ATTRIB_XTORV_LAYER", "3", convert},
        {"appended list", listed, "ATTRIB_XTORV_ID", "DE:12", false},
    };
    for (const Expect& e : expects) {
      SCOPED_TRACE(e.what);
      EXPECT_EQ(oldIgesCount(e.holder), e.converted ? 0 : 1);
      EXPECT_EQ(namedValue(e.holder, e.name), e.converted ? e.value : "");
    }
  }
}

// ---- option set-up ------------------------------------------------------------------------

// A source exporter that records what it is told and answers the procedural-geometry question.
class RecordingExporter : public QIROExportRepresentation {
public:
  // The two flags separate an exporter that does not know the procedural geometry option from one
  // that knows it and has it switched off. Both must prevent the overrides.
  RecordingExporter(QIRODocument* document, bool hasProcedural, bool procedural)
      : QIROExportRepresentation(document), userOption_(QIROOptionName::EnableProceduralGeometry, procedural),
        hasProcedural_(hasProcedural) {}
  QIRORepType GetType() const override { return QIRORepType("TEST"); }
  VELIResult SetOption(const QIROString& name, const QIROValue& value) override {
    // The vector keeps every call, repeated names included, and so shows order and number. The map
    // keeps just the latest value for a name, which is what an exporter would finally work with.
    order.push_back(name.str());
    last[name.str()] = value;
    return 0;
  }
  VELIResult GetUserOption(const QIROString& name, QIROOption*& option) override {
    if (!hasProcedural_ || name.str() != QIROOptionName::EnableProceduralGeometry) return 0x1000002;
    // Hands out a pointer to a member, so it is valid only while this exporter lives. On the
    // failing path above, the caller's pointer is left untouched.
    option = &userOption_;
    return 0;
  }
  std::vector<std::string> order;
  std::map<std::string, QIROValue> last;

private:
  QIROOption userOption_;
  bool hasProcedural_;
};

bool optionDocOn(const char* name) {
  QIROOption* option = Tv_OptionDoc::Get(name);
  bool value = false;
  // An option that is absent, one that cannot be read as a bool and one that is false all count as
  // off, so callers need not distinguish them after a reset.
  return option != nullptr && option->GetValue(value) == 0 && value;
}

using DocumentOptionSetUp = KernelStateReset;

TEST_F(DocumentOptionSetUp, SourceSystemOverrides) {
  struct Case {
    const char* system;
    bool hasProcedural;
    bool procedural;
    bool overridden;
    bool genericDataOff;
  };
  // Overrides need three things at once: a known system name, an exporter that answers the
  // procedural question, and the answer true. The name is compared exactly, so lower case or a
  // trailing blank does not match. UG goes one step further than the others and also switches
  // PreProcessGenericData off.
  const Case cases[] = {
      {"GENERIC", true, true, true, false},
      {"KESTRELCAD", true, true, true, false},
      {"UG", true, true, true, true},
      {"generic", true, true, false, false},
      {"GENERIC ", true, true, false, false},
      {"GENERIC", true, false, false, false},
      {"UG", false, false, false, false},
      {"", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + (c.procedural ? " procedural" : " plain"));
    // The overrides are written to Tv_OptionDoc too, as the last two checks show. Without the
    // reset, a case with overrides would make the plain ones after it look overridden.
    Tv_OptionDoc::Reset();
    QIRODocument document("SRC");
    document.SetSourceSystem(c.system);
    RecordingExporter source(&document, c.hasProcedural, c.procedural);
    EXPECT_EQ(Tv_DocumentTag::SetExporterOptions(&source), 0);

    // The number counts calls and not distinct names. With overrides, GENERIC reaches 33 + 3 = 36
    // and UG 33 + 4 = 37. A setting added to SetExporterOptions changes this figure, and if it is
    // added at either end, the first or last name checked below as well.
    const size_t listed = 33;
    const size_t extra = c.overridden ? (c.genericDataOff ? 4 : 3) : 0;
    ASSERT_EQ(source.order.size(), listed + extra);
    EXPECT_EQ(source.order.front(), "ExportPcurveAsPcurve");
    EXPECT_EQ(source.order[listed - 1], QIROOptionName::PreprocessBodyPreProcess_XTorv);
    // Later settings of a name stand over earlier ones.
    EXPECT_EQ(source.last.at(QIROOptionName::ChkImprintCrvInterSection), QIROValue(false));
    EXPECT_EQ(source.last.at(QIROOptionName::Import_Preprocess_Split_PropEdge), QIROValue(true));
    EXPECT_EQ(source.last.at("UsePCurvesOnSurfaceType"), QIROValue(2));
    EXPECT_EQ(source.last.at("ReadProcessor"), QIROValue("TORV"));
    EXPECT_EQ(source.last.at(QIROOptionName::PreProcessGenericData), QIROValue(!c.genericDataOff));
    // Missing altogether in the plain cases, and not merely set to false, so the exporter keeps
    // its own default for it.
    EXPECT_EQ(source.last.count("CreateIntersectionCurve"), c.overridden ? 1u : 0u);
    if (c.overridden) {
      EXPECT_EQ(source.last.at("SplitPeriodic"), QIROValue(false));
      EXPECT_EQ(source.last.at("UseGenericPCurves"), QIROValue(false));
      EXPECT_EQ(source.order.back(), "CreateIntersectionCurve");
    }
    EXPECT_EQ(optionDocOn("CreateIntersectionCurve"), c.overridden);
    EXPECT_EQ(optionDocOn("GetCorrectSurfaceSpan"), c.overridden);
  }
}

TEST_F(DocumentOptionSetUp, NullSourceAndRequiredOptions) {
  // A null exporter is answered with an error code and is not dereferenced.
  EXPECT_EQ(Tv_DocumentTag::SetExporterOptions(nullptr), 0x1000001);

  QIROOptions options;
  EXPECT_EQ(Tv_DocumentTag::GetRequiredOptions(options), 0);
  // The vectors are compared whole, so the order and number of the required options are fixed
  // along with their values and types. An option added to GetRequiredOptions needs its entry at
  // the same position here.
  const std::vector<std::pair<std::string, QIROValue>> expected = {
      {QIROOptionName::Import_Mode_Solid_Point, true},
      {QIROOptionName::WriteProcessor, "TORV/IGES"},
      {"WriteTolInMm", 1e-6},
      {"DefaultWriteScaleFactor", 1.0},
      {QIROOptionName::DefaultUnitFactor, 1.0},
      {"HealByLoftingSurf", true},
      {"HealBodyPostProcess|XTorv", true},
      {"TranslateOldTorvGenericAttributes", true},
      {QIROOptionName::SplitPeriodic, true},
      {"ManageExoticTopology", true},
      {"StitchSheetBodies", true},
      {"ImportSingleFace2DShellAsTopology", true},
      {"Import/Mode/Point", true},
  };
  std::vector<std::pair<std::string, QIROValue>> got;
  // The options object carries its own cursor, so it is rewound before the first GetNext, and null
  // marks the end. Adding or enumerating elsewhere during this loop would disturb the walk.
  options.InitEnumeration();
  for (const QIROOption* o = options.GetNext(); o != nullptr; o = options.GetNext()) {
    QIROString name;
    QIROValue value;
    o->GetName(name);
    o->GetValue(value);
    got.emplace_back(name.str(), value);
  }
  EXPECT_EQ(got, expected);
}

}  // namespace
