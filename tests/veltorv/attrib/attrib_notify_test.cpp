// Owner notifications: each kind of attribute under split, merge, copy and transform (one table),
// the walk order of every notification, and the values that follow a transform.
#include "veltorv/attrib_notify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "attrib_test_support.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_COL.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_VECTOR.h"
#include "veltorv/ATTRIB_RENDER.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

// The tests hang attributes on points, call one notify function or merge_attrib, and compare what
// the chains hold afterwards with the expected counts, pointers or class names. TEST_PROBE stands
// in a chain as a passive observer: each of its owner callbacks adds one line to the log behind
// probeLog. The AttribNotify fixture points probeLog at its own log_ in SetUp and clears it in
// TearDown, so lines are recorded only while a test is set up. Expected results sit in tables, one
// row per attribute kind or per notification, and a loop runs each row under its own trace name.
extern int TEST_PROBE_TYPE;
extern restore_def_list TEST_PROBE_subclasses;

namespace {

// Records every notification it gets, with its label, in a shared log.
std::vector<std::string>* probeLog = nullptr;

// None of the owner callbacks calls the version in ATTRIB. A probe therefore neither leaves its
// chain nor puts a copy on the other entity, and the same probes can be notified again and again
// with the same result.
class TEST_PROBE : public ATTRIB {
public:
  explicit TEST_PROBE(ENTITY* owner = nullptr, const char* label = "")
      : ATTRIB(owner), label_(label) {}
  // Fills a blank probe by plain assignment, which also takes label_ unchanged, and only then
  // hands it to fixup_copy, which works on the filled copy. Unlike copy_data, this way adds no
  // mark to the label.
  ENTITY* make_copy() const override {
    TEST_PROBE* copy = new TEST_PROBE();
    if (copy == nullptr) return nullptr;
    *copy = *this;
    fixup_copy(copy);
    return copy;
  }
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override {
    TEST_PROBE* copy = new TEST_PROBE();
    if (copy == nullptr) return nullptr;
    copy->copy_common(list, this, pm, dpcpy_skip, reason);
    // The added prime tells a copy from its source in the log: the copy of "a" would write "a'
    // split" where the original writes "a split".
    copy->label_ = label_ + "'";
    return copy;
  }
  // Not copyable, so that copies reach copy_owner.
  bool copyable() const override { return false; }
  void split_owner(ENTITY*) override { record("split"); }
  // The flag speaks of this probe's own owner, so the same callback gives two different lines:
  // "merge kept" on the survivor and "merge deleted" on the entity that goes away.
  void merge_owner(ENTITY*, bool delete_owner) override {
    record(delete_owner ? "merge deleted" : "merge kept");
  }
  void trans_owner(const VELtransf&) override { record("transform"); }
  void reverse_owner() override { record("reverse"); }
  void copy_owner(ENTITY*) override { record("copy"); }
  void replace_owner(ENTITY*) override { record("replace"); }
  void to_tolerant_owner(ENTITY*) override { record("to tolerant"); }
  void from_tolerant_owner(ENTITY*) override { record("from tolerant"); }
  TORV_ROLL_BACK(TEST_PROBE)

private:
  // A probe that is notified while no fixture has set a log stays silent instead of writing
  // through a null pointer.
  void record(const std::string& what) {
    if (probeLog != nullptr) probeLog->push_back(label_ + " " + what);
  }
  std::string label_;
};

}  // namespace

// Stands at global scope like the extern declarations at the top. Inside the unnamed namespace the
// same names would mean different variables.
TORV_DEFINE_TYPE(TEST_PROBE, "test_probe", ATTRIB_subclasses)
TORV_DEFINE_IDENTITY(TEST_PROBE, ATTRIB, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TEST_PROBE, "test_probe")

namespace {

using attrib_test::chainOf;
using attrib_test::expectWellLinked;
using attrib_test::KernelTest;

class AttribNotify : public KernelTest {
protected:
  void SetUp() override {
    KernelTest::SetUp();
    probeLog = &log_;
  }
  // The pointer is cleared before the base class tears down, so nothing that happens there can add
  // to log_, and no pointer to the fixture's member outlives the fixture.
  void TearDown() override {
    probeLog = nullptr;
    KernelTest::TearDown();
  }
  std::vector<std::string> log_;
};

// How many attributes of the row's kind e carries.
using Counter = std::function<int(const ENTITY*)>;

// Compares identity(0) for equality with one type number, so an attribute of a different class is
// not counted merely because it derives from the one asked for.
Counter countingType(int type) {
  return [type](const ENTITY* e) {
    int n = 0;
    for (ATTRIB* a : chainOf(e)) n += a->identity(0) == type ? 1 : 0;
    return n;
  };
}

// The class test comes first because the cast is valid only for named attributes; && skips the
// cast for the rest. The name given here must be the one the row's attach function uses, or the
// row would count nothing.
Counter countingName(const char* name) {
  return [name](const ENTITY* e) {
    int n = 0;
    for (ATTRIB* a : chainOf(e))
      n += is_ATTRIB_GEN_NAME(a) && static_cast<ATTRIB_GEN_NAME*>(a)->has_name(name);
    return n;
  };
}

// The actions are plain numbers in the order split, merge, transform, copy, so that a row name can
// spell them: FlagActions2112 is split 2, merge 1, transform 1, copy 2. The stored value is 1 for
// every attribute made here, so tests tell them apart by name or pointer.
ATTRIB* namedInteger(ENTITY* e, const char* name, int split, int merge, int trans, int copy) {
  return new ATTRIB_GEN_INTEGER(e, name, 1, static_cast<split_action>(split),
                                static_cast<merge_action>(merge), static_cast<trans_action>(trans),
                                static_cast<copy_action>(copy));
}

// One attribute kind and what each operation leaves, as numbers of such attributes.
struct KindCase {
  const char* name;
  std::function<void(ENTITY*)> attach;
  Counter count;
  // For the named integers the split action decides both numbers: 0 leaves none on either side (0,
  // 0), 1 leaves it on the original only (1, 0), and 2 gives one to each (1, 1).
  int splitOriginal, splitPiece;  // notify_split(original, piece)
  // Of the named integers only the row with merge action 2 has 1 here; actions 0 and 1 hand
  // nothing over.
  int mergeSurvivorGets;          // carried by the deleted entity; the survivor had none
  // Merge action 0 costs even the survivor its own attribute, while 1 and 2 leave it in place.
  int mergeSurvivorKeeps;         // carried by the survivor
  // Copy action 2 gives (1, 1) and 1 gives (1, 0). Action 0 gives (0, 0): being copied also takes
  // the attribute off the original.
  int copyOriginal, copyCopy;     // api_copy_entity and notify_copy alike
  // Counts presence only. Whether transform action 2 changes a value is checked by the last test,
  // since an integer would not show it.
  int transformed;                // notify_transform
};

// clang-format off
const KindCase kKinds[] = {
  //                                                                                         split  merge  copy  trans
  {"NameActions1112",      [](ENTITY* e) { namedInteger(e, "name", 1, 1, 1, 2); },  countingName("name"),  1, 0,  0, 1,  1, 1,  1},
  {"FlagActions2112",      [](ENTITY* e) { namedInteger(e, "flag", 2, 1, 1, 2); },  countingName("flag"),  1, 1,  0, 1,  1, 1,  1},
  {"AllLose0000",          [](ENTITY* e) { namedInteger(e, "lose", 0, 0, 0, 0); },  countingName("lose"),  0, 0,  0, 0,  0, 0,  0},
  {"MoveOnMerge1211",      [](ENTITY* e) { namedInteger(e, "move", 1, 2, 1, 1); },  countingName("move"),  1, 0,  1, 1,  1, 0,  1},
  {"TransformApplies1122", [](ENTITY* e) { namedInteger(e, "apply", 1, 1, 2, 2); }, countingName("apply"), 1, 0,  0, 1,  1, 1,  1},
  {"Colour",               [](ENTITY* e) { new ATTRIB_RGB(e, 0.5, 0.5, 0.5); },     countingType(ATTRIB_RGB_TYPE),      1, 1,  1, 1,  1, 1,  1},
  {"ColourIndex",          [](ENTITY* e) { new ATTRIB_COL(e, 3); },                 countingType(ATTRIB_COL_TYPE),      1, 1,  1, 1,  1, 1,  1},
  {"Render",               [](ENTITY* e) { new ATTRIB_RENDER(e, RH_MATERIAL(0, 0, 1)); }, countingType(ATTRIB_RENDER_TYPE), 1, 1,  1, 1,  1, 1,  1},
  {"NoMerge",              [](ENTITY* e) { new NO_MERGE_ATTRIB(e); },               countingType(NO_MERGE_ATTRIB_TYPE), 1, 1,  1, 1,  1, 1,  1},
  {"KernelDefaults",       [](ENTITY* e) { new ATTRIB(e); },                        countingType(ATTRIB_TYPE),          1, 0,  0, 1,  1, 1,  1},
};
// clang-format on

TEST_F(AttribNotify, EachKindFollowsSplitMergeCopyAndTransform) {
  // Each operation may remove, move or add attributes, so every block starts with new points and
  // attaches the row's attribute afresh. A chain left over from the block before would spoil the
  // counts.
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    {
      APOINT* original = keep(new APOINT());
      APOINT* piece = keep(new APOINT());
      c.attach(original);
      notify_split(original, piece);
      EXPECT_EQ(c.count(original), c.splitOriginal) << "split, original";
      EXPECT_EQ(c.count(piece), c.splitPiece) << "split, new piece";
      expectWellLinked(original);
      expectWellLinked(piece);
    }
    {
      APOINT* survivor = keep(new APOINT());
      APOINT* deleted = keep(new APOINT());
      c.attach(deleted);
      // Being the second argument makes a point the deleted one. The call does not destroy it, so
      // its chain can still be checked below.
      merge_attrib(survivor, deleted);
      EXPECT_EQ(c.count(survivor), c.mergeSurvivorGets) << "merge, from the deleted entity";
      expectWellLinked(survivor);
      expectWellLinked(deleted);
    }
    {
      APOINT* survivor = keep(new APOINT());
      APOINT* deleted = keep(new APOINT());
      c.attach(survivor);
      merge_attrib(survivor, deleted);
      EXPECT_EQ(c.count(survivor), c.mergeSurvivorKeeps) << "merge, on the survivor";
    }
    {
      APOINT* original = keep(new APOINT());
      c.attach(original);
      ENTITY* copy = nullptr;
      ASSERT_TRUE(api_copy_entity(original, copy).ok());
      keep(copy);
      EXPECT_EQ(c.count(original), c.copyOriginal) << "api_copy_entity, original";
      EXPECT_EQ(c.count(copy), c.copyCopy) << "api_copy_entity, copy";
      expectWellLinked(copy);
    }
    {
      // A copy made by other means gets the same through notify_copy.
      APOINT* original = keep(new APOINT());
      APOINT* copy = keep(new APOINT());
      c.attach(original);
      notify_copy(original, copy);
      EXPECT_EQ(c.count(original), c.copyOriginal) << "notify_copy, original";
      EXPECT_EQ(c.count(copy), c.copyCopy) << "notify_copy, copy";
    }
    {
      APOINT* owner = keep(new APOINT());
      c.attach(owner);
      notify_transform(owner, translate_transf(VELvector(1, 2, 3)));
      EXPECT_EQ(c.count(owner), c.transformed) << "transform";
    }
  }
}

TEST_F(AttribNotify, MergeMovesOnlyWhenTheSurvivorLacksTheName) {
  APOINT* survivor = keep(new APOINT());
  APOINT* deleted = keep(new APOINT());
  ATTRIB* own = namedInteger(survivor, "move", 1, 2, 1, 2);
  ATTRIB* first = namedInteger(deleted, "move", 1, 2, 1, 2);
  ATTRIB* other = namedInteger(deleted, "other", 1, 2, 1, 2);
  ATTRIB* second = namedInteger(deleted, "other", 1, 2, 1, 2);
  merge_attrib(survivor, deleted);
  // "move" stays with the deleted entity (the survivor has its own); the first "other" moves, and
  // the second then finds one on the survivor.
  EXPECT_EQ(chainOf(survivor), (std::vector<ATTRIB*>{own, other}));
  // Pointers are compared because all four attributes have the value 1 and the names come in
  // pairs. The result also shows that taking "other" out from between the two leaves them linked
  // in their old order.
  EXPECT_EQ(chainOf(deleted), (std::vector<ATTRIB*>{first, second}));
}

TEST_F(AttribNotify, CopiesCarryTheChainInOrderWithNothingDoubled) {
  APOINT* original = keep(new APOINT(1, 2, 3));
  new ATTRIB_GEN_STRING(original, "ATTRIB_XTORV_NAME", "body", SplitKeep, MergeKeepKept,
                        TransIgnore, CopyCopy);
  new TEST_PROBE(original, "probe");
  new ATTRIB_RGB(original, 1, 0, 0);
  // Copy action 1 keeps this one off the copy but on the original, which is why the original still
  // counts five.
  namedInteger(original, "not copied", 1, 1, 1, 1);
  new ATTRIB_GEN_STRING(original, "entity source", "src", SplitKeep, MergeKeepKept, TransIgnore,
                        CopyCopy);
  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(original, copy).ok());
  keep(copy);
  // Of the five attributes three arrive: the probe is not copyable and "not copied" has copy
  // action 1. Two entries of the same class with different names are expected; a third string or a
  // second colour would mean that something was copied twice.
  EXPECT_EQ(attrib_test::chainTypes(copy),
            (std::vector<std::string>{"attrib_gen_string", "attrib_rgb", "attrib_gen_string"}));
  // The probe is told once, and by its original label, so it is the attribute on the source that
  // hears of the copy.
  EXPECT_EQ(log_, std::vector<std::string>{"probe copy"});
  expectWellLinked(copy);
  EXPECT_EQ(chainOf(original).size(), 5u);
  // The copy's attributes are its own.
  for (ATTRIB* a : chainOf(copy)) {
    for (ATTRIB* b : chainOf(original)) EXPECT_NE(a, b);
  }
}

TEST_F(AttribNotify, AnAttributeCopiedByItselfComesAloneAndWithoutOwner) {
  APOINT* owner = keep(new APOINT());
  new ATTRIB_RGB(owner);
  ATTRIB* middle = namedInteger(owner, "m", 1, 1, 1, 1);  // not copyable with its owner
  new ATTRIB_RGB(owner);
  // Taken after the owner and its three attributes exist. A copy that pulled in the owner or a
  // neighbour on either side would raise the count by more than one.
  const int before = live_entity_count();
  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(middle, copy).ok());
  keep(copy);
  EXPECT_EQ(live_entity_count(), before + 1);
  ASSERT_TRUE(is_ATTRIB_GEN_INTEGER(copy));
  const ATTRIB* alone = static_cast<ATTRIB*>(copy);
  EXPECT_EQ(alone->owner(), nullptr);
  EXPECT_EQ(alone->next(), nullptr);
  EXPECT_EQ(alone->previous(), nullptr);
  EXPECT_EQ(chainOf(owner).size(), 3u);
}

TEST_F(AttribNotify, EveryNotificationWalksTheChainOnceInOrder) {
  APOINT* owner = keep(new APOINT());
  APOINT* other = keep(new APOINT());
  new TEST_PROBE(owner, "a");
  new TEST_PROBE(owner, "b");
  new TEST_PROBE(owner, "c");
  struct WalkCase {
    const char* name;
    std::function<void()> notify;
    std::vector<std::string> expected;
  };
  // One set of probes serves all rows, since they only record. The last two rows expect an empty
  // log: a call with the same entity twice, or with a null partner, must reach no attribute at
  // all.
  const WalkCase cases[] = {
      {"Split", [&] { notify_split(owner, other); }, {"a split", "b split", "c split"}},
      {"Transform",
       [&] { notify_transform(owner, scale_transf(2)); },
       {"a transform", "b transform", "c transform"}},
      {"Reverse", [&] { notify_reverse(owner); }, {"a reverse", "b reverse", "c reverse"}},
      {"Copy", [&] { notify_copy(owner, other); }, {"a copy", "b copy", "c copy"}},
      {"Replace", [&] { notify_replace(owner, other); }, {"a replace", "b replace", "c replace"}},
      {"ToTolerant",
       [&] { notify_to_tolerant(owner, other); },
       {"a to tolerant", "b to tolerant", "c to tolerant"}},
      {"FromTolerant",
       [&] { notify_from_tolerant(owner, other); },
       {"a from tolerant", "b from tolerant", "c from tolerant"}},
      {"MergeAsSurvivor",
       [&] { merge_attrib(owner, other); },
       {"a merge kept", "b merge kept", "c merge kept"}},
      {"MergeAsDeleted",
       [&] { merge_attrib(other, owner); },
       {"a merge deleted", "b merge deleted", "c merge deleted"}},
      {"SameEntityTwice", [&] { notify_copy(owner, owner); }, {}},
      {"NullPartner", [&] { notify_split(owner, nullptr); }, {}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this each row would also see the lines of the rows before it.
    log_.clear();
    c.notify();
    EXPECT_EQ(log_, c.expected);
  }
}

TEST_F(AttribNotify, AttributesMadeOrLostDuringAWalkAreSafe) {
  // Splitting: a flag copies itself onto the piece, a lose-on-split attribute goes, a probe after
  // them is still reached once, and the piece's new attribute is not notified by this walk.
  APOINT* original = keep(new APOINT());
  APOINT* piece = keep(new APOINT());
  // Split action 0 makes the first attribute vanish while the walk stands on it, so the walk must
  // not depend on that attribute to find the next one.
  namedInteger(original, "gone", 0, 1, 1, 2);
  namedInteger(original, "flag", 2, 1, 1, 2);
  new TEST_PROBE(original, "after");
  notify_split(original, piece);
  EXPECT_EQ(log_, std::vector<std::string>{"after split"});
  EXPECT_EQ(attrib_test::chainTypes(original),
            (std::vector<std::string>{"attrib_gen_integer", "test_probe"}));
  EXPECT_EQ(attrib_test::chainTypes(piece), std::vector<std::string>{"attrib_gen_integer"});
  expectWellLinked(original);
}

// The quarter turn takes (1, 0, 0) to (0, 1, 0) and the scale makes it (0, 3, 0). The turned
// vector is compared within 1e-12, because the cosine of a rounded right angle is not exactly
// zero; the kept one must be untouched and is compared exactly.
TEST_F(AttribNotify, TransformActionTwoTurnsVectorsWithTheOwner) {
  APOINT* owner = keep(new APOINT());
  auto* turned = new ATTRIB_GEN_VECTOR(owner, "turned", VELvector(1, 0, 0), SplitKeep,
                                       MergeKeepKept, TransApply, CopyCopy);
  auto* kept = new ATTRIB_GEN_VECTOR(owner, "kept", VELvector(1, 0, 0), SplitKeep, MergeKeepKept,
                                     TransIgnore, CopyCopy);
  // A quarter turn about z and a scale of 3; the translation does not reach vectors.
  const VELtransf t = rotate_transf(std::acos(0.0), VELvector(0, 0, 1)) * scale_transf(3) *
                      translate_transf(VELvector(5, 5, 5));
  // Remembers which entities this operation has already transformed. If the second call applied
  // the map again, (0, 3, 0) would become (-9, 0, 0).
  ENTITY_LIST done;
  trans_attrib(owner, t, &done);
  trans_attrib(owner, t, &done);  // the same operation reaching the owner again changes nothing
  EXPECT_NEAR(turned->value().x(), 0.0, 1e-12);
  EXPECT_NEAR(turned->value().y(), 3.0, 1e-12);
  EXPECT_NEAR(turned->value().z(), 0.0, 1e-12);
  EXPECT_EQ(kept->value().x(), 1.0);
  EXPECT_EQ(kept->value().y(), 0.0);
}

}  // namespace
