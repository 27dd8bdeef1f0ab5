// Save and restore of every attribute, group and small-entity class: a round trip of one model
// that holds them all, saves that must refuse values a restore could not read back, and damaged
// records that must fail the restore and leave nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "attrib_test_support.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_COL.h"
#include "veltorv/ATTRIB_CT.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_REAL.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_VECTOR.h"
#include "veltorv/ATTRIB_GEN_WSTRING.h"
#include "veltorv/ATTRIB_RENDER.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/ATTRIB_VELCOLLECTION.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VELtransf.h"
#include "veltorv/WCS.h"
#include "veltorv/api_collection.h"
#include "veltorv/error_system.h"

namespace {

using attrib_test::chainOf;
using attrib_test::KernelTest;
using attrib_test::replaced;
using attrib_test::restoreFromText;
using attrib_test::saveToText;
using veltorv::error_number;
using veltorv::SaveError;

// Every test writes entities to a text string with saveToText, and those that read it back do so
// through restore, which registers what comes out for the clean-up. The round trip turns both
// models into strings or lists of pointers and compares these for equality. The failing saves each
// build one bad entity and expect an error number. The damage test saves one model, edits a single
// place in its text for each case, and expects an error with the count of live entities unchanged.
class AttribSave : public KernelTest {
protected:
  // Restores text, keeping every top entity for the clean-up.
  outcome restore(const std::string& text, ENTITY_LIST& restored) {
    const outcome result = restoreFromText(text, restored);
    // Runs whatever the outcome was, so a restore that hands out entities when a test expects none
    // still has them registered. Entities reached only through another one's fields are not in
    // this list, and the tests keep those themselves.
    for (int i = 0; i < restored.count(); ++i) keep(restored[i]);
    return result;
  }
};

// Seventeen significant digits tell any two different doubles apart, so equal strings mean equal
// values: 0.1 becomes 0.10000000000000001. The longest finite result, such as
// -1.7976931348623157e+308, has 24 characters and fits the buffer.
std::string real(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

std::string position(const VELposition& p) {
  return real(p.x()) + " " + real(p.y()) + " " + real(p.z());
}

// One line per attribute: its class and everything it holds, in words the save format does not
// use, so that the oracle shares nothing with the writers and readers.
std::string describe(const ATTRIB* a) {
  std::string text = a->type_name();
  // The tests are separate ifs, not a chain of else, because one attribute can match several: an
  // integer attribute is also a named one. For the name "i", the actions 2, 1, 1, 2 and the value
  // 12345, the line is the class name followed by 'i' actions 2112 12345.
  if (is_ATTRIB_GEN_NAME(a)) {
    const ATTRIB_GEN_NAME* named = static_cast<const ATTRIB_GEN_NAME*>(a);
    text += std::string(" '") + named->name() + "' actions " +
            std::to_string(named->get_split_action()) + std::to_string(named->get_merge_action()) +
            std::to_string(named->get_trans_action()) + std::to_string(named->get_copy_action());
  }
  if (is_ATTRIB_GEN_INTEGER(a))
    text += " " + std::to_string(static_cast<const ATTRIB_GEN_INTEGER*>(a)->value());
  if (is_ATTRIB_GEN_REAL(a)) text += " " + real(static_cast<const ATTRIB_GEN_REAL*>(a)->value());
  if (is_ATTRIB_GEN_STRING(a))
    text += std::string(" [") + static_cast<const ATTRIB_GEN_STRING*>(a)->value() + "]";
  if (is_ATTRIB_GEN_WSTRING(a)) {
    for (const wchar_t* c = static_cast<const ATTRIB_GEN_WSTRING*>(a)->value(); *c != 0; ++c) {
      text += " U+" + std::to_string(static_cast<int>(*c));
    }
  }
  if (is_ATTRIB_GEN_VECTOR(a)) {
    const VELvector& v = static_cast<const ATTRIB_GEN_VECTOR*>(a)->value();
    text += " " + real(v.x()) + " " + real(v.y()) + " " + real(v.z());
  }
  if (is_ATTRIB_RGB(a)) {
    const ATTRIB_RGB* rgb = static_cast<const ATTRIB_RGB*>(a);
    text += " " + real(rgb->red()) + " " + real(rgb->green()) + " " + real(rgb->blue());
  }
  if (is_ATTRIB_COL(a)) text += " " + std::to_string(static_cast<const ATTRIB_COL*>(a)->colour());
  if (is_ATTRIB_RENDER(a)) {
    // The colour is read only when the material has one. A material without colour gets words of
    // its own, so it cannot pass for black.
    const RH_MATERIAL* m = static_cast<const ATTRIB_RENDER*>(a)->material();
    text += m->has_color() ? " " + real(m->red()) + " " + real(m->green()) + " " + real(m->blue())
                           : " no colour";
  }
  // Names only the class of the collection. Its address differs between the saved and the restored
  // model, so the round trip checks the link itself by comparing member pointers.
  if (is_ATTRIB_VELCOLLECTION(a)) {
    text += std::string(" in ") +
            static_cast<const ATTRIB_VELCOLLECTION*>(a)->collection()->type_name();
  }
  return text;
}

// Keeps the chain order, so comparing two results also finds attributes that came back in the
// wrong sequence.
std::vector<std::string> describeChain(const ENTITY* e) {
  std::vector<std::string> lines;
  for (ATTRIB* a : chainOf(e)) lines.push_back(describe(a));
  return lines;
}

// Gives the list a form that == can compare at once, in count, order and pointers.
std::vector<ENTITY*> entriesOf(const ENTITY_LIST& list) {
  std::vector<ENTITY*> entries;
  for (int i = 0; i < list.count(); ++i) entries.push_back(list[i]);
  return entries;
}

TEST_F(AttribSave, EveryClassComesBackWithItsFieldsLinksAndChainOrder) {
  // A coordinate of 1e-300 would come back as zero from any writer that used a fixed number of
  // decimals.
  APOINT* owner = keep(new APOINT(1.5, -2, 1e-300));
  new ATTRIB(owner);
  new ATTRIB_GEN_NAME(owner, "bare", SplitLose, MergeKeepOne, TransApply, CopyLose);
  new ATTRIB_GEN_INTEGER(owner, "VELATTRIB_UNBOUNDED_PLANE", -7, SplitCopy, MergeKeepKept,
                         TransIgnore, CopyCopy);
  new ATTRIB_GEN_REAL(owner, "ATTRIB_XTORV_CONVFACT", 0.1);
  // The string contains what the format itself uses: spaces between fields, a semicolon as at the
  // end of a record, something like a reference, something like a string prefix, and a line break.
  // A reader that looked for these marks inside a string would lose its place.
  new ATTRIB_GEN_STRING(owner, "PSET", "a b; $1 s3:x\nnext line");
  new ATTRIB_GEN_STRING(owner, "empty", "");
  new ATTRIB_GEN_WSTRING(owner, "ATTRIB_XTORV_NAME", L"Gr\u00fc\u00dfe \u6587");
  new ATTRIB_GEN_VECTOR(owner, "MDI_VECTOR", VELvector(1e-300, -2.5, 3));
  new ATTRIB_RGB(owner, 0.25, 0.5, 0.75);
  new ATTRIB_COL(owner, -3);
  new ATTRIB_RENDER(owner, RH_MATERIAL(0.1, 0.2, 0.3));
  // The second render attribute is given no material, so it covers the case without a colour.
  new ATTRIB_RENDER(owner);
  new NO_MERGE_ATTRIB(owner);
  new ATTRIB_CT(owner);

  // The owner in a group that also holds a nested plain collection holding the owner.
  VELGROUP* group = keep(new VELGROUP());
  // A new group writes 0 here, as the velgroup record in the damage test shows. The value 1 makes
  // a lost field visible.
  group->set_collection_save_behavior(1);
  group->set_empty_behavior(VELCOLLECTION::LoseWhenEmpty);
  VELCOLLECTION* nested = keep(new VELCOLLECTION());
  // Joining a collection also puts an attribute on the member that points back at it. The
  // references therefore run in circles: the point's attribute names the group, and the group
  // lists the point.
  ASSERT_TRUE(api_ct_add_to_group(owner, group).ok());
  ASSERT_TRUE(api_ct_add_to_group(nested, group).ok());
  ASSERT_TRUE(api_add_to_collection(owner, nested).ok());

  // The negative scale makes this map a reflection, so the reflect flag is tested with the value
  // that is not the usual one.
  TRANSFORM* held = keep(new TRANSFORM(rotate_transf(0.3, VELvector(1, 1, 0)) * scale_transf(-2) *
                                       translate_transf(VELvector(4, 5, 6))));
  // Built with 0, the list does not look for duplicates, so adding the owner twice leaves two
  // entries. With the check on, the count of three below could not be reached.
  EE_LIST* list = keep(new EE_LIST(0));
  list->add(owner);
  list->add(owner);
  list->add(held);
  // Unequal scales along the axes give a map with shear, which the transform above does not cover.
  WCS* wcs = keep(new WCS(scale_transf(1, 2, 3) * translate_transf(VELvector(0, 0, -1))));

  // Only three entities are named. The attributes, the group, the nested collection and the held
  // transform get into the file because something reachable from these three refers to them.
  ENTITY_LIST top;
  top.add(owner);
  top.add(list);
  top.add(wcs);
  std::string text;
  ASSERT_TRUE(saveToText(top, text).ok());
  ENTITY_LIST restored;
  ASSERT_TRUE(restore(text, restored).ok()) << text;
  // The saved list, then the group and the nested collection, which only the point's
  // attributes name: the restore hands them out so that nothing restored is left unowned.
  ASSERT_EQ(restored.count(), 5);
  ASSERT_TRUE(is_APOINT(restored[0]));
  ASSERT_TRUE(is_EE_LIST(restored[1]));
  ASSERT_TRUE(is_WCS(restored[2]));
  EXPECT_TRUE(is_VELGROUP(restored[3]));
  EXPECT_TRUE(is_VELCOLLECTION(restored[4]) && !is_VELGROUP(restored[4]));
  APOINT* owner2 = static_cast<APOINT*>(restored[0]);
  EE_LIST* list2 = static_cast<EE_LIST*>(restored[1]);
  WCS* wcs2 = static_cast<WCS*>(restored[2]);

  EXPECT_EQ(position(owner2->coords()), position(owner->coords()));
  EXPECT_EQ(describeChain(owner2), describeChain(owner));
  attrib_test::expectWellLinked(owner2);

  // Membership on both sides, with the groups' behaviours.
  ENTITY_LIST groups;
  ASSERT_TRUE(api_ct_return_groups(owner2, groups).ok());
  ASSERT_EQ(groups.count(), 1);
  VELGROUP* group2 = static_cast<VELGROUP*>(groups[0]);
  // Asking for a group or collection that the restored list already contains gives the same
  // entity; the checks use the links of the point rather than the positions in that list.
  keep(group2);
  EXPECT_NE(group2, group);
  EXPECT_EQ(group2->collection_save_behavior(), 1);
  EXPECT_EQ(group2->empty_behavior(), VELCOLLECTION::LoseWhenEmpty);
  ASSERT_EQ(group2->member_count(), 2);
  EXPECT_EQ(group2->member_list()[0], owner2);
  ENTITY* nested2 = group2->member_list()[1];
  keep(nested2);
  ASSERT_TRUE(is_VELCOLLECTION(nested2));
  EXPECT_FALSE(is_VELGROUP(nested2));
  EXPECT_EQ(entriesOf(static_cast<VELCOLLECTION*>(nested2)->member_list()),
            std::vector<ENTITY*>{owner2});
  ENTITY_LIST collections;
  ASSERT_TRUE(api_return_collections(owner2, collections).ok());
  EXPECT_EQ(entriesOf(collections), std::vector<ENTITY*>{nested2});

  // The entity list keeps its repeated entry; the transform and the system map points alike.
  EXPECT_FALSE(list2->checks_duplicates());
  ASSERT_EQ(list2->count(), 3);
  EXPECT_EQ(list2->entity(0), owner2);
  EXPECT_EQ(list2->entity(1), owner2);
  ASSERT_TRUE(is_TRANSFORM(list2->entity(2)));
  TRANSFORM* held2 = static_cast<TRANSFORM*>(list2->entity(2));
  // The transform is not among the five restored top entities, since the entity list refers to it,
  // so it has to be registered here.
  keep(held2);
  // Three different nonzero coordinates let rotation, scale and translation all show in the image.
  // The images are compared as 17-digit text, which allows no rounding difference.
  const VELposition probe(0.7, -1.1, 2.3);
  EXPECT_EQ(position(probe * held2->transform()), position(probe * held->transform()));
  EXPECT_EQ(held2->transform().reflect(), held->transform().reflect());
  EXPECT_EQ(position(probe * wcs2->to_model()), position(probe * wcs->to_model()));
  EXPECT_EQ(wcs2->to_model().shear(), wcs->to_model().shear());
}

TEST_F(AttribSave, ValuesThatCouldNotBeReadBackFailTheSave) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct SaveCase {
    const char* name;
    // Builds an entity that holds the bad number in one place only, with the fields around it
    // ordinary. TransformScaleZero ignores the argument, because its bad value is a scale of zero
    // rather than a NaN.
    ENTITY* (*make)(double);
  };
  const SaveCase cases[] = {
      {"RealNotANumber",
       [](double bad) -> ENTITY* {
         APOINT* p = new APOINT();
         new ATTRIB_GEN_REAL(p, "r", bad);
         return p;
       }},
      {"VectorNotANumber",
       [](double bad) -> ENTITY* {
         APOINT* p = new APOINT();
         new ATTRIB_GEN_VECTOR(p, "v", VELvector(0, bad, 0));
         return p;
       }},
      {"PointNotANumber", [](double bad) -> ENTITY* { return new APOINT(bad, 0, 0); }},
      {"TransformScaleZero",
       [](double) -> ENTITY* {
         return new TRANSFORM(VELtransf(VELmatrix(), VELvector(), 0.0, false, false, false));
       }},
      {"SystemNotANumber",
       [](double bad) -> ENTITY* {
         return new WCS(VELtransf(VELmatrix(), VELvector(bad, 0, 0), 1.0, false, false, false));
       }},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ENTITY_LIST top;
    // Registered before the save, so the entity is cleaned up whether or not the save fails as
    // expected.
    top.add(keep(c.make(nan)));
    std::string text;
    EXPECT_EQ(saveToText(top, text).error_number(), error_number(SaveError::BadNumber));
  }
}

TEST_F(AttribSave, DamagedRecordsFailTheRestoreAndLeaveNothing) {
  // apoint $2 r7 r8 r9 ;
  // ee_list $-1 i0 i2 $0 $3 ;
  // attrib_gen_integer-... $-1 $0 $4 s1:i i2 i1 i1 i2 i12345 ;
  // transform $-1 <nine matrix reals> r0 r0 r0 r2 i0 i0 i0 ;
  // attrib_gen_wstring-... $-1 $0 $5 s1:w i1 i1 i1 i2 i1 i9731 ;
  // attrib_velcollection-attrib_ct-attrib $-1 $0 $-1 $6 ;
  // velgroup-velcollection $-1 i0 i0 i1 $0 ;
  APOINT* owner = keep(new APOINT(7, 8, 9));
  new ATTRIB_GEN_INTEGER(owner, "i", 12345, SplitCopy);
  new ATTRIB_GEN_WSTRING(owner, "w", L"\u2603");
  VELGROUP* group = keep(new VELGROUP());
  ASSERT_TRUE(api_ct_add_to_group(owner, group).ok());
  EE_LIST* list = keep(new EE_LIST(0));
  list->add(owner);
  list->add(keep(new TRANSFORM(scale_transf(2))));
  ENTITY_LIST top;
  top.add(owner);
  top.add(list);
  std::string text;
  ASSERT_TRUE(saveToText(top, text).ok());
  {
    // If the unedited text did not restore, every case below could fail for a reason that has
    // nothing to do with its damage.
    ENTITY_LIST intact;
    ASSERT_TRUE(restore(text, intact).ok()) << "the undamaged file must restore:\n" << text;
    ENTITY_LIST groups;
    ASSERT_TRUE(api_ct_return_groups(intact[0], groups).ok());
    for (int i = 0; i < groups.count(); ++i) keep(groups[i]);
    // The second entry is the transform, which only the list refers to.
    keep(static_cast<EE_LIST*>(intact[1])->entity(1));
  }

  struct DamageCase {
    const char* name;
    const char* from;
    // Most replacements sit right at the edge of what is allowed or contradict the data that
    // follows. For instance 1114112 is one more than the last Unicode code point, 1114111, and a
    // length of 5 is a valid number but the record holds a single character.
    const char* to;
    // BadNumber is expected for a value outside its range, BadRecord when fields run out or have
    // the wrong kind, and BadReference when a link leads to an unsuitable entity or contradicts
    // the chain.
    SaveError expected;
  };
  // The chain cases change one link each. With "$0 $5" on the integer, both it and the wide string
  // name the membership as their successor. With "$0 $2" on the wide string, the chain returns to
  // its start. With owner $1, the membership belongs to the list although an attribute of the
  // point leads to it.
  const DamageCase cases[] = {
      {"ActionSeven", "i2 i1 i1 i2 i12345", "i7 i1 i1 i2 i12345", SaveError::BadNumber},
      {"NegativeAction", "i2 i1 i1 i2 i12345", "i2 i-1 i1 i2 i12345", SaveError::BadNumber},
      {"WideCharacterZero", "i1 i9731", "i1 i0", SaveError::BadNumber},
      {"WideCharacterBeyondUnicode", "i1 i9731", "i1 i1114112", SaveError::BadNumber},
      {"NegativeWideLength", "i1 i9731", "i-1 i9731", SaveError::BadNumber},
      {"WideLengthBeyondTheRecord", "i1 i9731", "i5 i9731", SaveError::BadRecord},
      {"NegativeMemberCount", "i0 i0 i1 $0", "i0 i0 i-1 $0", SaveError::BadNumber},
      {"UnknownEmptyBehaviour", "i0 i0 i1 $0", "i0 i3 i1 $0", SaveError::BadNumber},
      {"MemberCountBeyondTheRecord", "i0 i0 i1 $0", "i0 i0 i2 $0", SaveError::BadRecord},
      {"GroupListsAnAttributeAsMember", "i0 i0 i1 $0", "i0 i0 i1 $2", SaveError::BadReference},
      {"MembershipOfAPoint", "$0 $-1 $6 ;", "$0 $-1 $0 ;", SaveError::BadReference},
      {"ChainLinkToAPoint", "$0 $4 s1:i", "$0 $0 s1:i", SaveError::BadReference},
      {"AttributeOwnsItself", "$-1 $0 $4 s1:i", "$-1 $2 $4 s1:i", SaveError::BadReference},
      {"TwoAttributesClaimOneSuccessor", "$0 $4 s1:i", "$0 $5 s1:i", SaveError::BadReference},
      {"ChainClosesOnItself", "$0 $5 s1:w", "$0 $2 s1:w", SaveError::BadReference},
      {"SuccessorOnAnotherOwner", "$-1 $0 $-1 $6 ;", "$-1 $1 $-1 $6 ;", SaveError::BadReference},
      {"EntryCheckTwo", "ee_list $-1 i0", "ee_list $-1 i2", SaveError::BadNumber},
      {"NegativeEntryCount", "ee_list $-1 i0 i2", "ee_list $-1 i0 i-2", SaveError::BadNumber},
      {"TransformScaleZero", "r2 i0 i0 i0", "r0 i0 i0 i0", SaveError::BadNumber},
      {"TransformFlagTwo", "r2 i0 i0 i0", "r2 i2 i0 i0", SaveError::BadNumber},
      {"PointCoordinateAsInteger", "r7 r8 r9", "r7 i8 r9", SaveError::BadRecord},
  };
  // Taken after the intact restore, whose entities are still alive and so belong to the count.
  // Each case must come back to exactly this number, which shows that records already built before
  // the error were removed.
  const int liveBefore = live_entity_count();
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ENTITY_LIST restored;
    // Every case starts again from the undamaged text, so the damages do not add up.
    const outcome result = restore(replaced(text, c.from, c.to), restored);
    EXPECT_EQ(result.error_number(), error_number(c.expected));
    EXPECT_EQ(restored.count(), 0);
    EXPECT_EQ(live_entity_count(), liveBefore);
  }
}

}  // namespace
