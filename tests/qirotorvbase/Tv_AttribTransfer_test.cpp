// Group roles, labels, IDs and the attribute copy decide which kernel groups become layers and
// which names and colours survive a translation; every reader and writer must agree on where a
// value lives, and none may trip over a null or deleted entity.
#include "qirotorvbase/Tv_AttribTransfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/rgb_color.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_REAL.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_WSTRING.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/error_system.h"
#include "xkern2k/QIROAttributeExporter.h"

namespace {

using Group = Tv_AttribTransfer::QIROTorvGroupType;

// Entities deleted at the end of each test.
class Tv_AttribTransferTest : public ::testing::Test {
protected:
  // Forced failures are cleared first, since a test that stopped at a failed assertion may have
  // left one armed, and it could then hit the deletions here or the next test.
  void TearDown() override {
    test_hook_clear_failures();
    for (ENTITY* e : made_) api_del_entity(e);
  }
  // Registers the entity for deletion and returns it with its own type, so a new FACE stays a
  // FACE* for the caller.
  template <class T>
  T* make(T* entity) {
    made_.push_back(entity);
    return entity;
  }
  APOINT* point() { return make(new APOINT(1.0, 2.0, 3.0)); }
  VELGROUP* group() { return make(new VELGROUP()); }
  VELCOLLECTION* collection() { return make(new VELCOLLECTION()); }

private:
  std::vector<ENTITY*> made_;
};

// Generic named attributes of that name on e, in chain order.
std::vector<ATTRIB_GEN_NAME*> named(const ENTITY* e, const char* name) {
  std::vector<ATTRIB_GEN_NAME*> found;
  // The search is by class and also yields the integer, real and string attributes derived from
  // the generic one. That makes the cast below valid and leaves the name as the only thing to
  // test.
  for (ATTRIB* a = find_attrib(e, ATTRIB_GEN_NAME_TYPE); a != nullptr;
       a = find_next_attrib(a, ATTRIB_GEN_NAME_TYPE)) {
    ATTRIB_GEN_NAME* n = static_cast<ATTRIB_GEN_NAME*>(a);
    if (n->has_name(name)) found.push_back(n);
  }
  return found;
}

// Gives -999, a value no test stores, when the name is missing, occurs twice or holds no integer.
// Each comparison with a real value thus also checks that there is exactly one attribute of the
// right kind.
int integerOf(const ENTITY* e, const char* name) {
  const std::vector<ATTRIB_GEN_NAME*> found = named(e, name);
  if (found.size() != 1 || !is_ATTRIB_GEN_INTEGER(found[0])) return -999;
  return static_cast<ATTRIB_GEN_INTEGER*>(found[0])->value();
}

// A deleted entity whose address the test still holds.
ENTITY* deletedPoint() {
  // Not registered with the fixture, which would otherwise delete it a second time.
  APOINT* p = new APOINT();
  api_del_entity(p);
  return p;
}

// One row of the role table: the role to set, or none at all, and the answer expected from each of
// the three role tests.
struct RoleCase {
  const char* name;
  std::optional<Group> role;
  bool layer;
  bool filter;
  bool selectionSet;
};

TEST_F(Tv_AttribTransferTest, RoleTestsAnswerForGroupsByTheirRole) {
  // The last two rows differ in kind but not in answer: a cut tool has a role that none of the
  // tests asks for, and the other group has no role. Both are successful tests with the answer
  // false.
  const RoleCase cases[] = {
      {"Layer", Tv_AttribTransfer::QIROTorvGroupLayer, true, false, false},
      {"LayerFilter", Tv_AttribTransfer::QIROTorvGroupLayerFilter, false, true, false},
      {"SelectionSet", Tv_AttribTransfer::QIROTorvGroupSelectionSet, false, false, true},
      {"CutTool", Tv_AttribTransfer::QIROTorvGroupCutTool, false, false, false},
      {"NoRole", std::nullopt, false, false, false},
  };
  for (const RoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh group, so no role from the row before can leak in.
    VELGROUP* g = group();
    if (c.role) {
      ASSERT_TRUE(Tv_AttribTransfer::setGroupType(g, *c.role));
    }
    // The flag starts as the opposite of the expected answer, so a test that returned true without
    // writing it would be caught. For the Layer row it starts false and must become true.
    bool flag = !c.layer;
    // The return value says whether the question could be asked of this entity; the answer itself
    // is in the flag.
    EXPECT_TRUE(Tv_AttribTransfer::isLayer(g, flag));
    EXPECT_EQ(flag, c.layer);
    flag = !c.filter;
    EXPECT_TRUE(Tv_AttribTransfer::isLayerFilter(g, flag));
    EXPECT_EQ(flag, c.filter);
    flag = !c.selectionSet;
    EXPECT_TRUE(Tv_AttribTransfer::isSelectionSet(g, flag));
    EXPECT_EQ(flag, c.selectionSet);
  }
}

TEST_F(Tv_AttribTransferTest, ASecondRoleAttributeGivesASecondRole) {
  VELGROUP* g = group();
  ASSERT_TRUE(Tv_AttribTransfer::setGroupType(g, Tv_AttribTransfer::QIROTorvGroupSelectionSet));
  // With false the attribute is added and not replaced, so the group now carries two under one
  // name: selection set first, then layer filter. The role tests look through both, while
  // getGroupType stops at the first.
  ASSERT_TRUE(Tv_AttribTransfer::SetIntegerAttrib(g, "QIRO_TORV_GROUP_TYPE",
                                                  Tv_AttribTransfer::QIROTorvGroupLayerFilter, false,
                                                  SplitKeep, MergeKeepKept, TransIgnore, CopyCopy));
  bool flag = false;
  // The call stands left of &&, so the flag is written before it is read.
  EXPECT_TRUE(Tv_AttribTransfer::isSelectionSet(g, flag) && flag);
  EXPECT_TRUE(Tv_AttribTransfer::isLayerFilter(g, flag) && flag);
  EXPECT_TRUE(Tv_AttribTransfer::isLayer(g, flag) && !flag);
  Tv_AttribTransfer::QIROTorvGroupType type = Tv_AttribTransfer::QIROTorvGroupNote;
  EXPECT_TRUE(Tv_AttribTransfer::getGroupType(g, type));
  EXPECT_EQ(type, Tv_AttribTransfer::QIROTorvGroupSelectionSet) << "the first role is the group type";
}

TEST_F(Tv_AttribTransferTest, RoleTestsFailForEntitiesThatAreNoCollections) {
  // Three different reasons to refuse: no entity, a live entity of the wrong kind, and an address
  // whose entity is gone.
  const ENTITY* notCollections[] = {nullptr, point(), deletedPoint()};
  for (const ENTITY* e : notCollections) {
    bool flag = true;
    EXPECT_FALSE(Tv_AttribTransfer::isLayer(e, flag));
    EXPECT_FALSE(Tv_AttribTransfer::isLayerFilter(e, flag));
    EXPECT_FALSE(Tv_AttribTransfer::isSelectionSet(e, flag));
    EXPECT_TRUE(flag) << "the flag is written only when the test could be made";
    EXPECT_FALSE(Tv_AttribTransfer::setGroupType(const_cast<ENTITY*>(e),
                                                 Tv_AttribTransfer::QIROTorvGroupLayer));
  }
}

TEST_F(Tv_AttribTransferTest, OnlyPlainCollectionsAreCollections) {
  VELCOLLECTION* plain = collection();
  EXPECT_TRUE(Tv_AttribTransfer::isVELCollection(plain));
  // A group is not reported as a plain collection, although the role functions accept both. This
  // check therefore cannot serve as the guard for reading or writing roles.
  EXPECT_FALSE(Tv_AttribTransfer::isVELCollection(group()));
  EXPECT_FALSE(Tv_AttribTransfer::isVELCollection(point()));
  EXPECT_FALSE(Tv_AttribTransfer::isVELCollection(nullptr));
  EXPECT_FALSE(Tv_AttribTransfer::isVELCollection(deletedPoint()));
  // A cut-tool collection carries its role like a group does.
  ASSERT_TRUE(Tv_AttribTransfer::setGroupType(plain, Tv_AttribTransfer::QIROTorvGroupCutTool));
  // Starts as a role other than the expected one, so an unwritten output would show.
  Group role = Tv_AttribTransfer::QIROTorvGroupLayer;
  ASSERT_TRUE(Tv_AttribTransfer::getGroupType(plain, role));
  EXPECT_EQ(role, Tv_AttribTransfer::QIROTorvGroupCutTool);
}

TEST_F(Tv_AttribTransferTest, ReadersLeaveTheirOutputAloneWhenNothingIsStored) {
  VELGROUP* g = group();
  // Each output starts with a recognisable value. For the flag that is true, since a reader that
  // wrote a default of false would otherwise go unnoticed.
  int number = 42;
  bool current = true;
  QIROString text("unchanged");
  Group role = Tv_AttribTransfer::QIROTorvGroupNote;
  EXPECT_FALSE(Tv_AttribTransfer::getID(g, number));
  EXPECT_FALSE(Tv_AttribTransfer::getLayer(g, number));
  EXPECT_FALSE(Tv_AttribTransfer::getLayerFilterType(g, number));
  EXPECT_FALSE(Tv_AttribTransfer::getCurrent(g, current));
  EXPECT_FALSE(Tv_AttribTransfer::getLabel(g, text));
  EXPECT_FALSE(Tv_AttribTransfer::getID(g, text));
  EXPECT_FALSE(Tv_AttribTransfer::getGroupType(g, role));
  EXPECT_EQ(number, 42);
  EXPECT_TRUE(current);
  EXPECT_EQ(text, QIROString("unchanged"));
  EXPECT_EQ(role, Tv_AttribTransfer::QIROTorvGroupNote);
}

TEST_F(Tv_AttribTransferTest, ValuesReadBackAfterTheyAreSet) {
  VELGROUP* layer = group();
  ASSERT_TRUE(Tv_AttribTransfer::setGroupType(layer, Tv_AttribTransfer::QIROTorvGroupLayer));
  ASSERT_TRUE(Tv_AttribTransfer::setID(layer, 12));
  ASSERT_TRUE(Tv_AttribTransfer::setLabel(layer, "Walls"));
  ASSERT_TRUE(Tv_AttribTransfer::setCurrent(layer, true));
  VELGROUP* filter = group();
  // Zero is a real filter type. The reader must report it as found and cannot treat zero as
  // absent, which is why the variable below starts at -1.
  ASSERT_TRUE(Tv_AttribTransfer::setLayerFilterType(filter, 0));

  int id = -1;
  QIROString idText;
  QIROString label;
  bool current = false;
  int filterType = -1;
  EXPECT_TRUE(Tv_AttribTransfer::getID(layer, id));
  EXPECT_EQ(id, 12);
  // The ID was stored as an integer; the text overload converts it, so 12 reads as "12".
  EXPECT_TRUE(Tv_AttribTransfer::getID(layer, idText));
  EXPECT_EQ(idText, QIROString("12"));
  EXPECT_TRUE(Tv_AttribTransfer::getLabel(layer, label));
  EXPECT_EQ(label, QIROString("Walls"));
  EXPECT_TRUE(Tv_AttribTransfer::getCurrent(layer, current));
  EXPECT_TRUE(current);
  EXPECT_TRUE(Tv_AttribTransfer::getLayerFilterType(filter, filterType));
  EXPECT_EQ(filterType, 0);

  // Switching off is a stored answer: the reader still returns true and gives false, unlike for a
  // group on which the value was never set.
  ASSERT_TRUE(Tv_AttribTransfer::setCurrent(layer, false));
  EXPECT_TRUE(Tv_AttribTransfer::getCurrent(layer, current));
  EXPECT_FALSE(current);
}

// The attribute exporter reads the same names; the stored forms are part of the contract.
TEST_F(Tv_AttribTransferTest, ValuesLiveUnderTheNamesTheExporterReads) {
  APOINT* p = point();
  ASSERT_TRUE(Tv_AttribTransfer::setLabel(p, "Bracket"));
  ASSERT_TRUE(Tv_AttribTransfer::setID(p, 7));
  // Hidden is written out as 0, and the exporter has to find that value, not merely the absence of
  // one.
  ASSERT_TRUE(Tv_AttribTransfer::setShow(p, 0));
  ASSERT_EQ(named(p, "ATTRIB_XTORV_NAME").size(), 1u);
  // The label is stored as a narrow string. Readers that cast to this class rely on the kind as
  // well as on the name.
  ASSERT_TRUE(is_ATTRIB_GEN_STRING(named(p, "ATTRIB_XTORV_NAME")[0]));
  EXPECT_STREQ(static_cast<ATTRIB_GEN_STRING*>(named(p, "ATTRIB_XTORV_NAME")[0])->value(),
               "Bracket");
  EXPECT_EQ(integerOf(p, "ATTRIB_XTORV_ID"), 7);
  EXPECT_EQ(integerOf(p, "ATTRIB_XTORV_SHOW"), 0);
}

TEST_F(Tv_AttribTransferTest, SettersReplaceRatherThanPileUp) {
  APOINT* p = point();
  // Three writes leave one attribute holding 3. If they piled up, a reader that takes the first
  // would keep answering 1.
  for (int id : {1, 2, 3}) ASSERT_TRUE(Tv_AttribTransfer::setID(p, id));
  ASSERT_TRUE(Tv_AttribTransfer::setLabel(p, "first"));
  ASSERT_TRUE(Tv_AttribTransfer::setLabel(p, "second"));
  EXPECT_EQ(named(p, "ATTRIB_XTORV_ID").size(), 1u);
  EXPECT_EQ(integerOf(p, "ATTRIB_XTORV_ID"), 3);
  EXPECT_EQ(named(p, "ATTRIB_XTORV_NAME").size(), 1u);
  QIROString label;
  ASSERT_TRUE(Tv_AttribTransfer::getLabel(p, label));
  EXPECT_EQ(label, QIROString("second"));

  // A value of another kind under the name gives way to the new one.
  APOINT* q = point();
  // An ID may also be text, and the text overload returns it unchanged.
  ASSERT_TRUE(api_add_generic_named_attribute(q, "ATTRIB_XTORV_ID", "text id").ok());
  QIROString idText;
  ASSERT_TRUE(Tv_AttribTransfer::getID(q, idText));
  EXPECT_EQ(idText, QIROString("text id"));
  // Replacement goes by name and not by kind. Were only integers replaced, the text would stay
  // beside the 9 and the count would be 2.
  ASSERT_TRUE(Tv_AttribTransfer::setID(q, 9));
  EXPECT_EQ(named(q, "ATTRIB_XTORV_ID").size(), 1u);
  EXPECT_EQ(integerOf(q, "ATTRIB_XTORV_ID"), 9);
}

TEST_F(Tv_AttribTransferTest, ForeignNamesComeFirstWhenReading) {
  APOINT* p = point();
  // Under the module's own name alone the layer reads as 7.
  ASSERT_TRUE(api_add_generic_named_attribute(p, "ATTRIB_XTORV_LAYER", 7).ok());
  int layer = -1;
  ASSERT_TRUE(Tv_AttribTransfer::getLayer(p, layer));
  EXPECT_EQ(layer, 7);
  // The second attribute is added later and still wins with 5, so the order of names decides and
  // not the order on the entity.
  ASSERT_TRUE(api_add_generic_named_attribute(p, "QIRO_LAYER", 5).ok());
  ASSERT_TRUE(Tv_AttribTransfer::getLayer(p, layer));
  EXPECT_EQ(layer, 5);

  ASSERT_TRUE(Tv_AttribTransfer::setLabel(p, "own"));
  // The label set just before under the module's own name is hidden by this one, so setLabel does
  // not change what getLabel returns while a foreign name is present. The value is a wide string,
  // which the reader has to accept as well.
  ASSERT_TRUE(api_add_generic_named_attribute(p, "QIRO_NAME", L"fremd").ok());
  QIROString label;
  ASSERT_TRUE(Tv_AttribTransfer::getLabel(p, label));
  EXPECT_EQ(label, QIROString("fremd"));
}

TEST_F(Tv_AttribTransferTest, ColourIsOneClampedRgbAttribute) {
  APOINT* p = point();
  // Components may lie outside 0 to 1. This first colour is there to be replaced, so that the
  // search below can show that only one remains.
  ASSERT_TRUE(Tv_AttribTransfer::setColor(p, rgb_color(0.25, 1.5, -2.0), false, false));
  // NaN compares false with everything, so a clamp made of two plain comparisons would let it
  // through. The stored green must be 0.0, while 0.5 and 0.75 pass unchanged.
  ASSERT_TRUE(Tv_AttribTransfer::setColor(p, rgb_color(0.5, std::nan(""), 0.75), false, false));
  ATTRIB* first = find_attrib(p, ATTRIB_RGB_TYPE);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(find_next_attrib(first, ATTRIB_RGB_TYPE), nullptr);
  const ATTRIB_RGB* rgb = static_cast<ATTRIB_RGB*>(first);
  EXPECT_DOUBLE_EQ(rgb->red(), 0.5);
  EXPECT_DOUBLE_EQ(rgb->green(), 0.0);
  EXPECT_DOUBLE_EQ(rgb->blue(), 0.75);
}

TEST_F(Tv_AttribTransferTest, GenericAttributesAreReplacedOrAddedAsAsked) {
  APOINT* p = point();
  ASSERT_TRUE(Tv_AttribTransfer::SetIntegerAttrib(p, "VELATTRIB_FREE_SURFACE", 1, true, SplitCopy,
                                                  MergeKeepKept, TransIgnore, CopyCopy));
  // Replacing takes over the new actions along with the value. All four differ from the first
  // call, so one left behind would show below.
  ASSERT_TRUE(Tv_AttribTransfer::SetIntegerAttrib(p, "VELATTRIB_FREE_SURFACE", 2, true, SplitKeep,
                                                  MergeLose, TransLose, CopyKeep));
  ASSERT_EQ(named(p, "VELATTRIB_FREE_SURFACE").size(), 1u);
  const ATTRIB_GEN_NAME* kept = named(p, "VELATTRIB_FREE_SURFACE")[0];
  EXPECT_EQ(static_cast<const ATTRIB_GEN_INTEGER*>(kept)->value(), 2);
  EXPECT_EQ(kept->get_split_action(), SplitKeep);
  EXPECT_EQ(kept->get_merge_action(), MergeLose);
  EXPECT_EQ(kept->get_trans_action(), TransLose);
  EXPECT_EQ(kept->get_copy_action(), CopyKeep);

  // With false the 3 is put beside the 2, giving two attributes of one name; the presence test is
  // content with either.
  ASSERT_TRUE(Tv_AttribTransfer::SetIntegerAttrib(p, "VELATTRIB_FREE_SURFACE", 3, false, SplitKeep,
                                                  MergeKeepKept, TransIgnore, CopyCopy));
  EXPECT_EQ(named(p, "VELATTRIB_FREE_SURFACE").size(), 2u);
  EXPECT_TRUE(Tv_AttribTransfer::IsAttribPresent(p, "VELATTRIB_FREE_SURFACE"));
  EXPECT_FALSE(Tv_AttribTransfer::IsAttribPresent(p, "VELATTRIB_FREE_CURVE"));

  // The cast gives the list one element type, as nullptr and a literal share none. A null name has
  // to be refused before any string comparison touches it.
  for (const char* bad : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_FALSE(Tv_AttribTransfer::SetIntegerAttrib(p, bad, 1, true, SplitKeep, MergeKeepKept,
                                                     TransIgnore, CopyCopy));
    EXPECT_FALSE(Tv_AttribTransfer::IsAttribPresent(p, bad));
  }
}

TEST_F(Tv_AttribTransferTest, WideStringsKeepTheirText) {
  APOINT* p = point();
  // The literal is split because a hex escape swallows every hex digit after it: \x9F followed
  // directly by e would be read as a single, larger number.
  const QIROString name(
      "Gr\xC3\xB6\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9F\x94\xA9");  // Größe € 🔩
  // The last argument asks for the wide form. The UTF-8 text is converted on writing and turned
  // back by getLabel, so the round trip has to end in the same bytes.
  ASSERT_TRUE(Tv_AttribTransfer::SetStringAttrib(p, "ATTRIB_XTORV_NAME", name, true, SplitCopy,
                                                 MergeKeepKept, TransIgnore, CopyCopy, true));
  ASSERT_EQ(named(p, "ATTRIB_XTORV_NAME").size(), 1u);
  const ATTRIB_GEN_NAME* stored = named(p, "ATTRIB_XTORV_NAME")[0];
  ASSERT_TRUE(is_ATTRIB_GEN_WSTRING(stored));
  const std::wstring wide = static_cast<const ATTRIB_GEN_WSTRING*>(stored)->value();
  // The last character lies beyond 16 bits. Where wchar_t has 16 bits the compiler writes this
  // literal as a surrogate pair, so the comparison demands the correct form on either kind of
  // platform.
  EXPECT_EQ(wide, std::wstring(L"Gr\u00F6\u00DFe \u20AC \U0001F529"));
  QIROString label;
  ASSERT_TRUE(Tv_AttribTransfer::getLabel(p, label));
  EXPECT_EQ(label, name);

  // Bytes that are no UTF-8 become replacement characters, never a crash or a cut text.
  APOINT* q = point();
  // The byte FF can never occur in UTF-8, and C3 announces a second byte that the end of the text
  // cuts off. Each becomes one replacement character and the letters around them survive: a,
  // U+FFFD, b, U+FFFD.
  ASSERT_TRUE(Tv_AttribTransfer::SetStringAttrib(q, "N",
                                                 QIROString("a\xFF"
                                                            "b\xC3"),
                                                 true, SplitKeep, MergeKeepKept, TransIgnore,
                                                 CopyCopy, true));
  EXPECT_EQ(std::wstring(static_cast<const ATTRIB_GEN_WSTRING*>(named(q, "N")[0])->value()),
            std::wstring(L"a\uFFFDb\uFFFD"));
}

TEST_F(Tv_AttribTransferTest, MarksGoOnlyOnTheirKind) {
  FACE* face = make(new FACE());
  EDGE* edge = make(new EDGE());
  // A fresh face has no mark, and for this getter a missing mark simply means false.
  EXPECT_FALSE(Tv_AttribTransfer::getBlendSurfaceAttrib(face));
  EXPECT_TRUE(Tv_AttribTransfer::setBlendSurfaceAttrib(face));
  EXPECT_TRUE(Tv_AttribTransfer::getBlendSurfaceAttrib(face));
  EXPECT_TRUE(Tv_AttribTransfer::setSurfUnBoundness(face));
  // The mark is an integer 1 under a fixed name, so other readers can find it without this class.
  EXPECT_EQ(integerOf(face, "VELATTRIB_UNBOUNDED_SURFACE"), 1);
  EXPECT_TRUE(Tv_AttribTransfer::SetCurveUnboundness(edge));
  EXPECT_EQ(integerOf(edge, "VELATTRIB_UNBOUNDED_CURVE"), 1);

  // The casts make the static type lie about the object. The setters therefore have to check the
  // actual kind of the entity at run time before they mark it.
  EXPECT_FALSE(Tv_AttribTransfer::setBlendSurfaceAttrib(reinterpret_cast<FACE*>(edge)));
  EXPECT_FALSE(Tv_AttribTransfer::SetCurveUnboundness(reinterpret_cast<EDGE*>(face)));
  EXPECT_FALSE(Tv_AttribTransfer::setBlendSurfaceAttrib(nullptr));
  EXPECT_FALSE(Tv_AttribTransfer::getBlendSurfaceAttrib(nullptr));
}

TEST_F(Tv_AttribTransferTest, WritersRefuseNullAndDeletedEntities) {
  ENTITY* gone = deletedPoint();
  // Deleted is tested with the same calls as null: the address is not null, so a plain null check
  // in a writer would not be enough.
  for (ENTITY* e : {static_cast<ENTITY*>(nullptr), gone}) {
    EXPECT_FALSE(Tv_AttribTransfer::setID(e, 1));
    EXPECT_FALSE(Tv_AttribTransfer::setLabel(e, "x"));
    EXPECT_FALSE(Tv_AttribTransfer::setCurrent(e, true));
    EXPECT_FALSE(Tv_AttribTransfer::setShow(e, 1));
    EXPECT_FALSE(Tv_AttribTransfer::setColor(e, rgb_color(1, 0, 0), false, false));
    EXPECT_FALSE(Tv_AttribTransfer::SetValue(e, "v"));
    EXPECT_FALSE(Tv_AttribTransfer::SetValueType(e, 3));
    EXPECT_FALSE(Tv_AttribTransfer::SetStringAttrib(e, "N", "v", true, SplitKeep, MergeKeepKept,
                                                    TransIgnore, CopyCopy, false));
    EXPECT_FALSE(Tv_AttribTransfer::IsAttribPresent(e, "N"));
    // The reader must refuse these entities too, and leave the caller's 5 in place when it does.
    int id = 5;
    EXPECT_FALSE(Tv_AttribTransfer::getID(e, id));
    EXPECT_EQ(id, 5);
  }
}

// A replacement that fails half-way must not leave the entity without its old value.
TEST_F(Tv_AttribTransferTest, FailedReplacementKeepsTheOldAttribute) {
  APOINT* p = point();
  ASSERT_TRUE(Tv_AttribTransfer::SetIntegerAttrib(p, "COUNT", 1, true, SplitKeep, MergeKeepKept,
                                                  TransIgnore, CopyCopy));
  // Makes the adding step fail by function name. A replacement that had already removed the old
  // attribute by then has to be rolled back: COUNT is 1, the change to 2 fails, and 1 must still
  // be there exactly once.
  test_hook_fail_api_function("api_add_generic_named_attribute",
                              veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_FALSE(Tv_AttribTransfer::SetIntegerAttrib(p, "COUNT", 2, true, SplitKeep, MergeKeepKept,
                                                   TransIgnore, CopyCopy));
  test_hook_clear_failures();
  EXPECT_EQ(integerOf(p, "COUNT"), 1);
}

// An attribute exporter that answers what it was given and nothing else.
class StubAttributes : public QIROAttributeExporter {
public:
  // Fills four doubles, so the caller must provide room for four, and a test that sets a colour
  // must give it four components.
  VELIResult GetColor(const QIROIdentifier&, double* rgba) override {
    if (!colour) return QIROResult::NotFound;
    for (int i = 0; i < 4; ++i) rgba[i] = (*colour)[i];
    return QIROResult::Ok;
  }
  VELIResult GetName(const QIROIdentifier&, QIROString& text) override {
    return answer(name, text);
  }
  VELIResult GetLayer(const QIROIdentifier&, int& value) override { return answer(layer, value); }
  VELIResult GetShow(const QIROIdentifier&, bool& value) override { return answer(show, value); }
  VELIResult GetThickness(const QIROIdentifier&, double& value) override {
    return answer(thickness, value);
  }
  VELIResult GetPick(const QIROIdentifier&, bool& value) override { return answer(pick, value); }
  VELIResult GetLineType(const QIROIdentifier&, int& value) override {
    return answer(lineType, value);
  }
  VELIResult GetPID(const QIROIdentifier&, QIROString& value) override {
    return answer(pid, value);
  }
  VELIResult GetPName(const QIROIdentifier&, QIROString& value) override {
    return answer(pname, value);
  }
  VELIResult GetSurfaceUnboundedness(const QIROIdentifier&, bool& value) override {
    return answer(unbounded, value);
  }

  // An empty optional makes the matching query answer NotFound, so a test states only what its
  // source knows.
  std::optional<std::vector<double>> colour;
  std::optional<QIROString> name;
  std::optional<int> layer;
  std::optional<bool> show;
  std::optional<double> thickness;
  std::optional<bool> pick;
  std::optional<int> lineType;
  std::optional<QIROString> pid;
  std::optional<QIROString> pname;
  std::optional<bool> unbounded;

private:
  // Leaves the output untouched when nothing is stored, so the code under test has to go by the
  // result and not by the value.
  template <class T>
  static VELIResult answer(const std::optional<T>& stored, T& out) {
    if (!stored) return QIROResult::NotFound;
    out = *stored;
    return QIROResult::Ok;
  }
};

// The stub ignores which entity it is asked about, so one default identifier serves all transfers.
const QIROIdentifier kSource;

TEST_F(Tv_AttribTransferTest, TransferCopiesWhatTheSourceAnswers) {
  StubAttributes source;
  source.colour = std::vector<double>{0.0, 0.5, 1.0, 0.0};
  source.name = QIROString("Rib");
  source.layer = 4;
  // False is the visibility that gets written, as 0; true would leave no attribute.
  source.show = false;
  source.thickness = 0.25;
  source.pick = true;
  source.lineType = 3;
  APOINT* p = point();
  ASSERT_TRUE(Tv_AttribTransfer::transferAttributes(p, kSource, &source, true));

  // Only the first three colour components have a counterpart in the RGB attribute; the fourth is
  // not checked.
  const ATTRIB_RGB* rgb = static_cast<const ATTRIB_RGB*>(find_attrib(p, ATTRIB_RGB_TYPE));
  ASSERT_NE(rgb, nullptr);
  EXPECT_DOUBLE_EQ(rgb->green(), 0.5);
  EXPECT_DOUBLE_EQ(rgb->blue(), 1.0);
  QIROString label;
  ASSERT_TRUE(Tv_AttribTransfer::getLabel(p, label));
  EXPECT_EQ(label, QIROString("Rib"));
  int layer = -1;
  ASSERT_TRUE(Tv_AttribTransfer::getLayer(p, layer));
  EXPECT_EQ(layer, 4);
  EXPECT_EQ(integerOf(p, "ATTRIB_XTORV_SHOW"), 0);
  // Boolean answers are stored as integers, so the true becomes 1.
  EXPECT_EQ(integerOf(p, "ATTRIB_XTORV_PICK"), 1);
  EXPECT_EQ(integerOf(p, "ATTRIB_XTORV_LINETYPE"), 3);
  ASSERT_EQ(named(p, "ATTRIB_XTORV_THICKNESS").size(), 1u);
  EXPECT_DOUBLE_EQ(static_cast<ATTRIB_GEN_REAL*>(named(p, "ATTRIB_XTORV_THICKNESS")[0])->value(),
                   0.25);
}

TEST_F(Tv_AttribTransferTest, TransferWritesNothingTheSourceDoesNotSay) {
  StubAttributes source;
  source.show = true;  // shown is what no attribute means
  source.layer = 6;    // asked only with transferLayer
  source.name = QIROString("");
  APOINT* p = point();
  // Having nothing to copy is still a success; the return value is false only when the entity or
  // the source is missing, as the last two checks show.
  EXPECT_TRUE(Tv_AttribTransfer::transferAttributes(p, kSource, &source, false));
  // A null attribute chain means that nothing at all was written, which is stronger than checking
  // single names. It also covers the empty name, which must not become an empty label.
  EXPECT_EQ(p->attrib(), nullptr);

  source.layer = -1;  // a negative layer is none
  EXPECT_TRUE(Tv_AttribTransfer::transferAttributes(p, kSource, &source, true));
  EXPECT_EQ(p->attrib(), nullptr);

  EXPECT_FALSE(Tv_AttribTransfer::transferAttributes(p, kSource, nullptr, true));
  EXPECT_FALSE(Tv_AttribTransfer::transferAttributes(nullptr, kSource, &source, true));
}

TEST_F(Tv_AttribTransferTest, ProductIdentityAndUnboundednessTransfer) {
  StubAttributes source;
  FACE* face = make(new FACE());
  // Unlike transferAttributes, the single transfers return false when the source has no answer, so
  // the caller learns whether that value was written.
  EXPECT_FALSE(Tv_AttribTransfer::transferPIDAttribute(face, kSource, &source));
  EXPECT_FALSE(Tv_AttribTransfer::transferSurfUnboundedness(face, kSource, &source));
  source.pid = QIROString("P-100");
  source.pname = QIROString("Housing");
  source.unbounded = true;
  EXPECT_TRUE(Tv_AttribTransfer::transferPIDAttribute(face, kSource, &source));
  EXPECT_TRUE(Tv_AttribTransfer::transferPNameAttribute(face, kSource, &source));
  EXPECT_TRUE(Tv_AttribTransfer::transferSurfUnboundedness(face, kSource, &source));
  // The product ID has a name of its own, apart from the one setID writes, so the two cannot
  // overwrite each other.
  EXPECT_EQ(named(face, "QIRO_TORV_PID").size(), 1u);
  EXPECT_EQ(named(face, "QIRO_TORV_PNAME").size(), 1u);
  // The transfer leaves the same mark as setSurfUnBoundness, so a reader need not know which way
  // it came.
  EXPECT_EQ(integerOf(face, "VELATTRIB_UNBOUNDED_SURFACE"), 1);
}

}  // namespace
