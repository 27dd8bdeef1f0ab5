// The IGES and VDA attribute families: identity levels, the layer's values and equality, the
// bounded texts and standard colours through save and restore, the VDA path, roll-back.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "xtorv2k/util/kernel_class_test_kit.h"
#include "util/tv_attdwtl.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/METHOD_ARGS.h"
#include "veltorv/METHOD_ID.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/restore_def.h"

using xtorv2k::test::SavedText;
using xtorv2k::test::fieldsAfter;
using xtorv2k::test::liveCount;
using xtorv2k::test::restoreText;
using xtorv2k::test::saveText;

namespace {

// Looks a class up by the name it is registered under in restore_def. A name that is not found
// gives 0, so a caller has to rule out 0 before it compares the result with an identity.
int typeOf(const char* name) {
  const restore_def* d = restore_def::find(name);
  return d != nullptr ? d->type_number() : 0;
}

// debug_ent writes to a FILE, so its listing goes through a temporary file and is read back in
// pieces of up to 1024 bytes. The unique_ptr closes the file on return, which also removes it.
std::string debugText(const ENTITY* e) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
  e->debug_ent(file.get());
  // The stream was just written to. C requires a repositioning before the same stream may be read,
  // and reading has to start at the first byte.
  std::rewind(file.get());
  std::string text;
  char buffer[1024];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
  return text;
}

// One owner with one attribute, saved; the attribute's record is the second one.
struct OneAttribute {
  // Attributes constructed with this owner hang on it, so tests drop the pointer to them and leave
  // the deletion to the destructor.
  ENTITY* owner = new ENTITY();
  ~OneAttribute() { api_del_entity(owner); }
  OneAttribute() = default;
  // A copy would hold the same owner and delete it a second time.
  OneAttribute(const OneAttribute&) = delete;
  OneAttribute& operator=(const OneAttribute&) = delete;
};

// Saves owner, lets edit change the attribute record's tokens, restores, and hands the restored
// owner's first attribute to check (null when the restore failed). Everything restored is
// deleted again.
outcome roundTrip(ENTITY* owner, const std::function<void(std::vector<std::string>&)>& edit,
                  const std::function<void(ATTRIB*)>& check) {
  // Record 0 is the owner and record 1 its attribute. A save that yields fewer than two records
  // ends here with outcome(-1), and check is then not called at all.
  SavedText saved = SavedText::parse(saveText(owner));
  EXPECT_EQ(saved.records.size(), 2u);
  if (saved.records.size() < 2) return outcome(-1);
  std::vector<std::string> tokens = saved.tokens(1);
  if (edit) edit(tokens);
  // The tokens are put back even without an edit, so an unedited round trip takes the same path
  // through parsing and reassembly as an edited one.
  saved.setTokens(1, tokens);
  ENTITY_LIST restored;
  const outcome result = restoreText(saved.text(), restored);
  if (result.ok()) {
    EXPECT_EQ(restored.count(), 1);
    // check sees the attribute while its restored owner still lives. The owner is deleted right
    // afterwards, so check must not keep the pointer.
    check(restored[0]->attrib());
    api_del_entity(restored[0]);
  } else {
    // A failed restore still calls check, with null. Callbacks for cases that are meant to fail
    // must return before they test the class, because the class predicates answer false for null.
    check(nullptr);
  }
  return result;
}

// ---- identity ---------------------------------------------------------------------------------

struct IdentityCase {
  const char* name;
  const char* parent;
  // Depth below the root, counted so that the kernel's ATTRIB is level 1, its direct children are
  // 2 and their children 3.
  int level;
  std::function<ATTRIB*()> make;
  std::function<int(const ENTITY*)> test;
};

// identity(n) counts down from the root for n above 0 and up from the object's own class for n
// below 0; 0 is the class itself. A label at level 3 gives itself for 0 and 3, attrib_dwtl_iges
// for 2 and -1, ATTRIB for 1 and -2, and -1 for 4.
TEST(ATTRIB_DWTL_IGES, EveryClassAnswersIdentityByItsLevel) {
  const IdentityCase cases[] = {
      {"attrib_dwtl_iges", "attrib", 2, [] { return new ATTRIB_DWTL_IGES(); }, is_ATTRIB_DWTL_IGES},
      {"attrib_dwtl_iges_layer", "attrib_dwtl_iges", 3, [] { return new ATTRIB_DWTL_IGES_LAYER(); },
       is_ATTRIB_DWTL_IGES_LAYER},
      {"attrib_dwtl_iges_label", "attrib_dwtl_iges", 3, [] { return new ATTRIB_DWTL_IGES_LABEL(); },
       is_ATTRIB_DWTL_IGES_LABEL},
      {"attrib_dwtl_iges_color", "attrib_dwtl_iges", 3, [] { return new ATTRIB_DWTL_IGES_COLOR(); },
       is_ATTRIB_DWTL_IGES_COLOR},
      {"attrib_dwtl_iges_LINEWEIGHT", "attrib_dwtl_iges", 3,
       [] { return new ATTRIB_DWTL_IGES_LINEWEIGHT(); }, is_ATTRIB_DWTL_IGES_LINEWEIGHT},
      {"attrib_dwtl_iges_de_entry", "attrib_dwtl_iges", 3, [] { return new ATTRIB_DWTL_IGES_DE_ENTRY(); },
       is_ATTRIB_DWTL_IGES_DE_ENTRY},
      {"attrib_dwtl_iges_linefont", "attrib_dwtl_iges", 3, [] { return new ATTRIB_DWTL_IGES_LINEFONT(); },
       is_ATTRIB_DWTL_IGES_LINEFONT},
      {"attrib_dwtl_iges_torv_surf_range", "attrib_dwtl_iges", 3,
       [] { return new ATTRIB_DWTL_IGES_TORV_SURF_RANGE(); }, is_ATTRIB_DWTL_IGES_TORV_SURF_RANGE},
      {"attrib_dwtl_iges_surf_range", "attrib_dwtl_iges", 3,
       [] { return new ATTRIB_DWTL_IGES_SURF_RANGE(); }, is_ATTRIB_DWTL_IGES_SURF_RANGE},
      {"attrib_dwtl_iges_srfmap", "attrib_dwtl_iges", 3, [] { return new ATTRIB_DWTL_IGES_SRFMAP(); },
       is_ATTRIB_DWTL_IGES_SRFMAP},
      {"attrib_dwtl_vda", "attrib", 2, [] { return new ATTRIB_DWTL_VDA(); }, is_ATTRIB_DWTL_VDA},
      {"attrib_vda", "attrib_dwtl_vda", 3, [] { return new ATTRIB_VDA(); }, is_ATTRIB_VDA},
  };
  // A plain ATTRIB belongs to neither family, so each predicate in the table has to refuse it.
  ATTRIB* other = new ATTRIB();
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.name);
    ATTRIB* a = c.make();
    const int own = typeOf(c.name);
    // Without this stop an unregistered name would go on as type 0 into the comparisons below.
    ASSERT_NE(own, 0);
    EXPECT_EQ(a->identity(0), own);
    EXPECT_EQ(a->identity(c.level), own);
    // One level deeper than the class itself there is nothing to name, and the answer is -1.
    EXPECT_EQ(a->identity(c.level + 1), -1);
    EXPECT_EQ(a->identity(-1), typeOf(c.parent));
    EXPECT_EQ(a->identity(1), ATTRIB_TYPE);
    EXPECT_EQ(a->identity(1 - c.level), ATTRIB_TYPE);  // relative, up to the kernel's attribute
    // At level 2 the call identity(2) names the class itself, which was compared above. Just the
    // classes at level 3 have a family base between themselves and ATTRIB.
    if (c.level == 3) {
      EXPECT_EQ(a->identity(2), typeOf(c.parent));
    }
    EXPECT_STREQ(a->type_name(), c.name);
    EXPECT_TRUE(c.test(a));
    EXPECT_FALSE(c.test(other));
    EXPECT_FALSE(c.test(nullptr));
    // The attribute was made without an owner, so no owner's deletion would take it along.
    a->lose();
  }
  other->lose();
}

// A predicate accepts its own class and classes derived from it. The label therefore passes as an
// IGES attribute but not as a colour or a VDA attribute, and the base does not pass as a label.
TEST(ATTRIB_DWTL_IGES, SubclassesAreIgesAttributesButNotEachOther) {
  ATTRIB_DWTL_IGES_LABEL* label = new ATTRIB_DWTL_IGES_LABEL();
  EXPECT_TRUE(is_ATTRIB_DWTL_IGES(label));
  EXPECT_FALSE(is_ATTRIB_DWTL_IGES_COLOR(label));
  EXPECT_FALSE(is_ATTRIB_DWTL_VDA(label));
  // The label refuses deep copying although its direct base accepts it below, so this answer is
  // not simply inherited.
  EXPECT_FALSE(label->is_deepcopyable());
  ATTRIB_DWTL_IGES* base = new ATTRIB_DWTL_IGES();
  EXPECT_FALSE(is_ATTRIB_DWTL_IGES_LABEL(base));
  EXPECT_TRUE(base->is_deepcopyable());  // the kernel's answer
  label->lose();
  base->lose();
}

// ---- the layer --------------------------------------------------------------------------------

std::vector<int> multValues(const ATTRIB_DWTL_IGES_LAYER& layer) {
  int buffer[ATTRIB_DWTL_IGES_LAYER::kMaxValues] = {};
  // The values are read from buffer and not through out, so they appear in the result just when
  // get_mult_layer copies them into the caller's array.
  int* out = buffer;
  // A single-valued layer reports 0 here. Its size is then the layer number, say 57, and must not
  // be used as a count.
  if (!layer.get_mult_layer(out)) return {};
  // The size can be negative after a restore, and -4 becomes 0 here. The upper bound keeps the
  // read within buffer.
  const int n = std::max(0, std::min(layer.get_layer_size(), ATTRIB_DWTL_IGES_LAYER::kMaxValues));
  return std::vector<int>(buffer, buffer + n);
}

// The layer holds at most ten values. Given twelve, it keeps 11 to 20, drops 21 and 22 and reports
// 10 as its size, so the saved count and the saved values agree.
TEST(ATTRIB_DWTL_IGES_LAYER, TwelveValuesAreHeldSavedAndRestoredAsTen) {
  OneAttribute fixture;
  auto* layer = new ATTRIB_DWTL_IGES_LAYER(fixture.owner);
  int values[12] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
  const int count = 12;
  layer->set_mult_layer(count, values);
  EXPECT_EQ(layer->get_layer_size(), 10);
  EXPECT_EQ(layer->get_layer_type(), 1);
  const std::vector<int> firstTen = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  EXPECT_EQ(multValues(*layer), firstTen);
  const outcome result = roundTrip(fixture.owner,
                                   [](std::vector<std::string>& t) {
                                     // The attribute's own fields begin at token 4: first the
                                     // size, then the type, where 1 means multi-valued, then as
                                     // many values as the size says.
                                     EXPECT_EQ(fieldsAfter(t, 3),
                                               "i10 i1 i11 i12 i13 i14 i15 i16 i17 i18 i19 i20");
                                   },
                                   [&](ATTRIB* a) {
                                     ASSERT_TRUE(is_ATTRIB_DWTL_IGES_LAYER(a));
                                     auto* back = static_cast<ATTRIB_DWTL_IGES_LAYER*>(a);
                                     EXPECT_EQ(back->get_layer_size(), 10);
                                     EXPECT_EQ(multValues(*back), firstTen);
                                     // The original is still alive at this point, since the
                                     // fixture deletes its owner at the end of the test, so both
                                     // sides can be compared.
                                     EXPECT_TRUE(*back == *layer);
                                   });
  EXPECT_TRUE(result.ok());
}

struct SavedLayerCase {
  const char* name;
  std::string fields;  // as edited into the saved record
  // The expected get_layer_size(): the number of values for a multi-valued layer, the layer number
  // for a single-valued one.
  int size;
  int type;
  // What multValues returns, which is empty for a single-valued layer and for a size of zero or
  // less.
  std::vector<int> values;
};

// A saved type of 7 or -1 comes back as 0, single-valued, with its number 57 kept. A negative size
// stays as it was saved but reads no values. A size of 12 becomes 10, and its record holds exactly
// ten values, so reading twelve would run into the end of the record.
TEST(ATTRIB_DWTL_IGES_LAYER, RestoreNormalisesTypeAndCountOfSavedValues) {
  const SavedLayerCase cases[] = {
      {"TypeSevenIsSingleValued", "i57 i7", 57, 0, {}},
      {"NegativeTypeIsSingleValued", "i57 i-1", 57, 0, {}},
      {"MultiValuedOfSizeZero", "i0 i1", 0, 1, {}},
      {"NegativeSizeReadsNoValues", "i-4 i1", -4, 1, {}},
      {"SizeAboveTenReadsTen", "i12 i1 i1 i2 i3 i4 i5 i6 i7 i8 i9 i10", 10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"ThreeValues", "i3 i1 i3 i5 i8", 3, 1, {3, 5, 8}},
  };
  for (const SavedLayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    OneAttribute fixture;
    new ATTRIB_DWTL_IGES_LAYER(fixture.owner);
    const outcome result = roundTrip(
        fixture.owner,
        [&](std::vector<std::string>& t) {
          // Tokens 0 to 3 are the part of the record ahead of the layer's own fields and are kept.
          // The rest is replaced: "i57 i7" puts i57 at token 4 and i7 at token 5, and the
          // terminator follows.
          std::vector<std::string> edited(t.begin(), t.begin() + 4);
          std::string field;
          // The loop runs one step past the last character so that the last field, which no blank
          // follows, is pushed as well. The length is tested first, so that step does not index
          // the string.
          for (std::size_t i = 0; i <= c.fields.size(); ++i) {
            if (i == c.fields.size() || c.fields[i] == ' ') {
              edited.push_back(field);
              field.clear();
            } else {
              field += c.fields[i];
            }
          }
          // The terminator was cut off with the old fields, and the record needs it to end.
          edited.push_back(";");
          t = edited;
        },
        [&](ATTRIB* a) {
          ASSERT_TRUE(is_ATTRIB_DWTL_IGES_LAYER(a));
          auto* back = static_cast<ATTRIB_DWTL_IGES_LAYER*>(a);
          EXPECT_EQ(back->get_layer_size(), c.size);
          EXPECT_EQ(back->get_layer_type(), c.type);
          EXPECT_EQ(multValues(*back), c.values);
        });
    EXPECT_TRUE(result.ok());
  }
}

// With a count of 0 the array may be null. The record still carries size and type, so a reader can
// tell an empty multi-valued layer from a single-valued one.
TEST(ATTRIB_DWTL_IGES_LAYER, MultiValuedLayerOfSizeZeroWritesNoValues) {
  OneAttribute fixture;
  auto* layer = new ATTRIB_DWTL_IGES_LAYER(fixture.owner);
  const int none = 0;
  layer->set_mult_layer(none, nullptr);
  SavedText saved = SavedText::parse(saveText(fixture.owner));
  EXPECT_EQ(fieldsAfter(saved.tokens(1), 3), "i0 i1");
}

// Makes a layer without an owner; the caller has to give it up with lose().
ATTRIB_DWTL_IGES_LAYER* single(int layer) {
  auto* a = new ATTRIB_DWTL_IGES_LAYER();
  a->set_single_layer(layer);
  return a;
}

// The count is passed apart from the vector, so a case can hand over more entries than are valid.
// The vector ends with this call, so the layer has to hold its own copy of the numbers. The caller
// gives the layer up with lose().
ATTRIB_DWTL_IGES_LAYER* multi(std::vector<int> values, int count) {
  auto* a = new ATTRIB_DWTL_IGES_LAYER();
  a->set_mult_layer(count, values.data());
  return a;
}

// Type and size are compared first in importance: single(1) and multi({1}, 1) both report size 1
// and still differ by type. Entries past the size are ignored, so {1, 2, 99} and {1, 2, 7} with a
// count of 2 are equal.
TEST(ATTRIB_DWTL_IGES_LAYER, EqualityComparesTypeSizeAndValidValuesOnly) {
  struct EqualityCase {
    const char* name;
    ATTRIB_DWTL_IGES_LAYER* a;
    ATTRIB_DWTL_IGES_LAYER* b;
    bool equal;
  };
  const EqualityCase cases[] = {
      {"SameSingleLayer", single(57), single(57), true},
      {"OtherSingleLayer", single(57), single(58), false},
      {"SingleAgainstMulti", single(1), multi({1}, 1), false},
      {"SameValues", multi({3, 5, 8}, 3), multi({3, 5, 8}, 3), true},
      {"OneValueDiffers", multi({3, 5, 8}, 3), multi({3, 5, 9}, 3), false},
      {"EntriesBeyondTheSizeDoNotCount", multi({1, 2, 99}, 2), multi({1, 2, 7}, 2), true},
      {"OtherSize", multi({1, 2, 3}, 2), multi({1, 2, 3}, 3), false},
  };
  for (const EqualityCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both orders are checked, since the operator is a member of one side or treats its sides
    // separately, and the result must not depend on which comes first.
    EXPECT_EQ(*c.a == *c.b, c.equal ? 1 : 0);
    EXPECT_EQ(*c.b == *c.a, c.equal ? 1 : 0);
    c.a->lose();
    c.b->lose();
  }
}

// Switching to a single layer makes the size the layer number, here 9, and get_mult_layer then
// returns 0 without touching the caller's array.
TEST(ATTRIB_DWTL_IGES_LAYER, SingleLayerKeepsValuesAndReportsNoMultipleLayers) {
  ATTRIB_DWTL_IGES_LAYER* layer = multi({4, 6}, 2);
  layer->set_single_layer(9);
  EXPECT_EQ(layer->get_layer_type(), 0);
  EXPECT_EQ(layer->get_layer_size(), 9);
  // Just the first entry becomes -1; the others are zero. That entry is the mark that shows
  // whether the call wrote anything.
  int buffer[10] = {-1};
  int* out = buffer;
  EXPECT_EQ(layer->get_mult_layer(out), 0);
  EXPECT_EQ(buffer[0], -1);
  // Back to multi-valued over the same two slots: the values were kept.
  int keep[2] = {4, 6};
  layer->set_mult_layer(2, keep);
  EXPECT_EQ(multValues(*layer), (std::vector<int>{4, 6}));
  layer->lose();
}

// The listing separates values with a comma and a blank and puts none after the last, so one value
// reads "4". A single-valued layer has no line of values at all, because its size is a layer
// number and not a count.
TEST(ATTRIB_DWTL_IGES_LAYER, DebugListingShowsTheValidValues) {
  ATTRIB_DWTL_IGES_LAYER* three = multi({3, 5, 8}, 3);
  const std::string text = debugText(three);
  EXPECT_NE(text.find("\t\tSize : 3\t: MultiValued\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\t\tValues : 3, 5, 8\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tIGES_LAYER Attr : "), std::string::npos) << text;
  ATTRIB_DWTL_IGES_LAYER* one = multi({4}, 1);
  EXPECT_NE(debugText(one).find("\t\tValues : 4\n"), std::string::npos);
  ATTRIB_DWTL_IGES_LAYER* plain = single(57);
  const std::string plainText = debugText(plain);
  EXPECT_NE(plainText.find("\t\tSize : 57\t: SingleValued\n"), std::string::npos);
  EXPECT_EQ(plainText.find("Values"), std::string::npos);
  three->lose();
  one->lose();
  plain->lose();
}

TEST(ATTRIB_DWTL_IGES_LAYER, ChangesRollBackWithAFailedBlock) {
  OneAttribute fixture;
  auto* layer = new ATTRIB_DWTL_IGES_LAYER(fixture.owner);
  // Set before the block opens, so this is the state the roll-back has to return to.
  layer->set_single_layer(5);
  API_BEGIN
    int values[3] = {7, 8, 9};
    layer->set_mult_layer(3, values);
    // Raises the failure that makes the block undo its changes. The outcome reaches the checks
    // below as result, which the API_BEGIN and API_END pair supplies.
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  EXPECT_FALSE(result.ok());
  // Inside the block the type had become 1 and the size 3. Both have to return together, because a
  // size of 5 read with type 1 would be taken as five values.
  EXPECT_EQ(layer->get_layer_type(), 0);
  EXPECT_EQ(layer->get_layer_size(), 5);
}

// ---- bounded texts ----------------------------------------------------------------------------

TEST(ATTRIB_DWTL_IGES_LABEL, FieldFilledWithoutTerminatorSavesFifteenCharacters) {
  OneAttribute fixture;
  auto* label = new ATTRIB_DWTL_IGES_LABEL(fixture.owner);
  label->subscript = 4;
  // Fills the array to its last byte and leaves no terminator. The save has to stop by the size of
  // the field, not by searching for a zero, and it writes one character less than the field holds.
  std::memset(label->label, 'x', sizeof label->label);
  const outcome result = roundTrip(
      fixture.owner,
      [](std::vector<std::string>& t) { EXPECT_EQ(fieldsAfter(t, 3), "i4 s15:" + std::string(15, 'x')); },
      [](ATTRIB* a) {
        ASSERT_TRUE(is_ATTRIB_DWTL_IGES_LABEL(a));
        // The restored text is compared as a C string, so it must have a terminator again even
        // though the original had none.
        EXPECT_STREQ(static_cast<ATTRIB_DWTL_IGES_LABEL*>(a)->label, std::string(15, 'x').c_str());
      });
  EXPECT_TRUE(result.ok());
}

struct TextCase {
  const char* name;
  std::size_t length;
  bool restores;
};

// The field takes 15 characters and the terminator. A literal of 16 is refused and not shortened,
// and the whole restore fails with it.
TEST(ATTRIB_DWTL_IGES_LABEL, SavedLabelLongerThanTheFieldFailsTheRestore) {
  const TextCase cases[] = {{"Fifteen", 15, true}, {"Sixteen", 16, false}, {"Thousand", 1000, false}};
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    OneAttribute fixture;
    new ATTRIB_DWTL_IGES_LABEL(fixture.owner);
    // Counted after the owner and its attribute exist. The same number afterwards shows that a
    // failed restore leaves no half-built entities behind and that a successful one was deleted
    // again.
    const int before = liveCount();
    const std::string text(c.length, 'L');
    // Token 4 is the subscript and token 5 the label. The length prefix is rewritten along with
    // the text, so the literal is well formed and its length is the one thing that can fail.
    const outcome result = roundTrip(
        fixture.owner, [&](std::vector<std::string>& t) { t[5] = "s" + std::to_string(c.length) + ":" + text; },
        [&](ATTRIB* a) {
          if (!c.restores) return;
          ASSERT_TRUE(is_ATTRIB_DWTL_IGES_LABEL(a));
          EXPECT_EQ(std::string(static_cast<ATTRIB_DWTL_IGES_LABEL*>(a)->label), text);
        });
    EXPECT_EQ(result.ok(), c.restores);
    if (!c.restores) {
      EXPECT_EQ(result.error_number(), veltorv::error_number(veltorv::SaveError::LiteralTooLong));
    }
    EXPECT_EQ(liveCount(), before);
  }
}

// The same rule as for the label with a larger field: 31 characters fit, 32 do not. The name is
// token 8, behind the colour number at 4 and the three components at 5 to 7.
TEST(ATTRIB_DWTL_IGES_COLOR, SavedColourNameLongerThanTheFieldFailsTheRestore) {
  const TextCase cases[] = {{"ThirtyOne", 31, true}, {"ThirtyTwo", 32, false}};
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    OneAttribute fixture;
    new ATTRIB_DWTL_IGES_COLOR(fixture.owner);
    const std::string text(c.length, 'c');
    const outcome result = roundTrip(
        fixture.owner, [&](std::vector<std::string>& t) { t[8] = "s" + std::to_string(c.length) + ":" + text; },
        [&](ATTRIB* a) {
          if (!c.restores) return;
          ASSERT_TRUE(is_ATTRIB_DWTL_IGES_COLOR(a));
          EXPECT_EQ(std::string(static_cast<ATTRIB_DWTL_IGES_COLOR*>(a)->color_name), text);
        });
    EXPECT_EQ(result.ok(), c.restores);
  }
}

// On restore the numbers 1, 2, 5 and 8 set their own components, while 0, 9 and -1 keep the saved
// ones. Colour 2 saved with 0.2, 0.3, 0.4 comes back as 1, 0, 0, but colour 9 comes back with 0.2,
// 0.3, 0.4.
TEST(ATTRIB_DWTL_IGES_COLOR, StandardColourNumbersReplaceSavedComponents) {
  struct ColorCase {
    int number;
    double expected[3];
  };
  const ColorCase cases[] = {{2, {1, 0, 0}}, {1, {0, 0, 0}},       {5, {1, 1, 0}},
                             {8, {1, 1, 1}}, {9, {0.2, 0.3, 0.4}}, {-1, {0.2, 0.3, 0.4}},
                             {0, {0.2, 0.3, 0.4}}};
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.number);
    OneAttribute fixture;
    auto* color = new ATTRIB_DWTL_IGES_COLOR(fixture.owner);
    color->color_number = c.number;
    color->rgb[0] = 0.2;
    color->rgb[1] = 0.3;
    color->rgb[2] = 0.4;
    std::strcpy(color->color_name, "pick");
    const outcome result = roundTrip(
        fixture.owner,
        [&](std::vector<std::string>& t) {
          // The save writes the components as they are held, even for a standard number, so the
          // replacement happens during the restore. Seventeen significant digits are enough to
          // give the same double back.
          EXPECT_EQ(fieldsAfter(t, 3), "i" + std::to_string(c.number) + " r0.20000000000000001 r0.29999999999999999 "
                                       "r0.40000000000000002 s4:pick");
        },
        [&](ATTRIB* a) {
          ASSERT_TRUE(is_ATTRIB_DWTL_IGES_COLOR(a));
          auto* back = static_cast<ATTRIB_DWTL_IGES_COLOR*>(a);
          EXPECT_EQ(back->color_number, c.number);
          // Exact comparison is right here: the kept components were written with enough digits,
          // and the standard ones are whole numbers.
          for (int i = 0; i < 3; ++i) EXPECT_EQ(back->rgb[i], c.expected[i]);
          EXPECT_STREQ(back->color_name, "pick");
        });
    EXPECT_TRUE(result.ok());
  }
}

// A NaN or an infinity in a real field makes the save fail as a whole.
TEST(ATTRIB_DWTL_IGES_COLOR, NonFiniteNumbersFailTheSave) {
  OneAttribute colorOwner;
  auto* color = new ATTRIB_DWTL_IGES_COLOR(colorOwner.owner);
  color->rgb[1] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(saveText(colorOwner.owner), "");
  OneAttribute weightOwner;
  auto* weight = new ATTRIB_DWTL_IGES_LINEWEIGHT(weightOwner.owner);
  weight->weight = std::numeric_limits<double>::infinity();
  EXPECT_EQ(saveText(weightOwner.owner), "");
  // The same owner saves once the weight is finite, so it was the infinity that stopped the save
  // before.
  weight->weight = 0.35;
  EXPECT_NE(saveText(weightOwner.owner), "");
}

// ---- VDA --------------------------------------------------------------------------------------

TEST(ATTRIB_VDA, PathsOfAnyLengthSaveAndRestoreWhole) {
  // One ordinary length and one far beyond any small fixed buffer, since the path, unlike the
  // label and the colour name, has no limit on its field.
  for (std::size_t length : {std::size_t{200}, std::size_t{100000}}) {
    SCOPED_TRACE(length);
    std::string path(length, 'p');
    // A slash at 0, 7, 14 and so on makes a lost or shifted stretch show up, which a run of one
    // repeated letter would partly hide.
    for (std::size_t i = 0; i < length; i += 7) path[i] = '/';
    OneAttribute fixture;
    new ATTRIB_VDA(fixture.owner, path.c_str(), 3);
    const outcome result = roundTrip(fixture.owner, nullptr, [&](ATTRIB* a) {
      ASSERT_TRUE(is_ATTRIB_VDA(a));
      auto* back = static_cast<ATTRIB_VDA*>(a);
      // Stops here on null, because building a std::string from a null pointer is undefined.
      ASSERT_NE(back->pathname(), nullptr);
      EXPECT_EQ(std::string(back->pathname()), path);
      EXPECT_EQ(back->number(), 3);
    });
    EXPECT_TRUE(result.ok());
  }
}

// The saved form writes the path only when there is one; what follows the record must still be
// read as it was written.
TEST(ATTRIB_VDA, AttributeWithoutPathWritesNoLiteralAndRestoresWithoutPath) {
  // roundTrip expects one attribute per owner. This test needs three in a row, so it saves and
  // restores by hand and deletes both owners itself.
  ENTITY* owner = new ENTITY();
  new ATTRIB_VDA(owner, nullptr, 7);
  // An empty path counts as a path. It is written as a literal of length 0 and comes back as a
  // non-null empty text, while a null path writes nothing and comes back null.
  new ATTRIB_VDA(owner, "", 8);
  auto* font = new ATTRIB_DWTL_IGES_LINEFONT(owner);
  // Stands behind the two VDA records. If the reader looked for a literal the first one does not
  // have, it would swallow part of the next record and this value would not come back.
  font->pattern = 12;
  const SavedText saved = SavedText::parse(saveText(owner));
  ASSERT_EQ(saved.records.size(), 4u);
  EXPECT_EQ(fieldsAfter(saved.tokens(1), 3), "i7");
  EXPECT_EQ(fieldsAfter(saved.tokens(2), 3), "i8 s0:");
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreText(saved.text(), restored).ok());
  ATTRIB* a = restored[0]->attrib();
  ASSERT_TRUE(is_ATTRIB_VDA(a));
  EXPECT_EQ(static_cast<ATTRIB_VDA*>(a)->pathname(), nullptr);
  EXPECT_EQ(static_cast<ATTRIB_VDA*>(a)->number(), 7);
  a = a->next();
  ASSERT_TRUE(is_ATTRIB_VDA(a));
  ASSERT_NE(static_cast<ATTRIB_VDA*>(a)->pathname(), nullptr);
  EXPECT_STREQ(static_cast<ATTRIB_VDA*>(a)->pathname(), "");
  a = a->next();
  ASSERT_TRUE(is_ATTRIB_DWTL_IGES_LINEFONT(a));
  EXPECT_EQ(static_cast<ATTRIB_DWTL_IGES_LINEFONT*>(a)->pattern, 12);
  api_del_entity(restored[0]);
  api_del_entity(owner);
}

// The attribute owns its path, so the entity copy and the make_copy copy must each allocate their
// own. Different addresses with equal text show that; deleting the owners one after the other
// shows that no text is freed twice.
TEST(ATTRIB_VDA, CopiesOwnTheirText) {
  ENTITY* owner = new ENTITY();
  auto* original = new ATTRIB_VDA(owner, "dir/file.vda", 5);
  ENTITY* copiedOwner = nullptr;
  ASSERT_TRUE(api_copy_entity(owner, copiedOwner).ok());
  ATTRIB* copied = copiedOwner->attrib();
  ASSERT_TRUE(is_ATTRIB_VDA(copied));
  auto* copy = static_cast<ATTRIB_VDA*>(copied);
  EXPECT_NE(copy->pathname(), original->pathname());
  EXPECT_STREQ(copy->pathname(), "dir/file.vda");
  EXPECT_EQ(copy->number(), 5);
  // make_copy gives a copy of the bare object. It is freed with a plain delete and not through
  // api_del_entity like the owners.
  ENTITY* backup = original->make_copy();
  ASSERT_NE(backup, nullptr);
  auto* backupVda = static_cast<ATTRIB_VDA*>(backup);
  EXPECT_NE(backupVda->pathname(), original->pathname());
  EXPECT_STREQ(backupVda->pathname(), "dir/file.vda");
  // Each text goes with its own attribute: the others stay readable (the sanitizer build would
  // catch a shared one).
  delete backup;
  api_del_entity(owner);
  // The original and its text are gone by now, so this read depends on the copy's own text.
  EXPECT_STREQ(copy->pathname(), "dir/file.vda");
  api_del_entity(copiedOwner);
  // No copy by construction, which would share the text.
  EXPECT_FALSE(std::is_copy_constructible<ATTRIB_VDA>::value);
}

// A null path is listed as "(null)" followed by a blank, a real path ends directly with the line.
// Both attributes have no owner and are given up with lose().
TEST(ATTRIB_VDA, DebugListingShowsPathOrNullAndSerialNumber) {
  auto* without = new ATTRIB_VDA(nullptr, nullptr, 7);
  const std::string text = debugText(without);
  EXPECT_NE(text.find("\tPath            : (null) \n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tSerial #        : 7\n"), std::string::npos) << text;
  auto* with = new ATTRIB_VDA(nullptr, "a/b", 1);
  EXPECT_NE(debugText(with).find("\tPath            : a/b\n"), std::string::npos);
  without->lose();
  with->lose();
}

// lose() inside a block must not free the path for good, since the failure brings the attribute
// back at the same address, on its owner and with its text.
TEST(ATTRIB_VDA, LossInAFailedBlockRevivesTheAttributeWithItsText) {
  ENTITY* owner = new ENTITY();
  auto* vda = new ATTRIB_VDA(owner, "kept/path", 2);
  API_BEGIN
    vda->lose();
    // Within the block the loss already counts, so the attribute is no longer reported as live.
    EXPECT_EQ(live_entity(vda), nullptr);
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  EXPECT_FALSE(result.ok());
  // The next lines read through vda, which is valid only if the roll-back revived it.
  ASSERT_EQ(live_entity(vda), vda);
  EXPECT_EQ(owner->attrib(), vda);
  EXPECT_STREQ(vda->pathname(), "kept/path");
  api_del_entity(owner);
}

}  // namespace

namespace {

// ---- method tables ----------------------------------------------------------------------------

class NamedArgs : public METHOD_ARGS {
public:
  // Keeps the pointer and not a copy of the text, so the string has to outlive the object. The
  // tests pass literals.
  explicit NamedArgs(const char* type) : type_(type) {}
  const char* id() const override { return type_; }

private:
  const char* type_;
};

// The two functions answer 7 and 9, and a call that finds no method answers 0, so the number alone
// tells which table was used.
int answerSeven(ENTITY*, const METHOD_ARGS&) { return 7; }
int answerNine(ENTITY*, const METHOD_ARGS&) { return 9; }

// A call looks in the object's own class table first and then in those of its parents. The base
// method answers for label and colour alike, while the label's method stays unknown to the colour.
// The type of the arguments has to match the one in the METHOD_ID too.
TEST(ATTRIB_DWTL_IGES, MethodsAreFoundInTheClassTableThenThroughTheParents) {
  const METHOD_ID onBase("xtorv2k_test_base_method", "xtorv2k_test_args");
  const METHOD_ID onLabel("xtorv2k_test_label_method", "xtorv2k_test_args");
  EXPECT_EQ(ATTRIB_DWTL_IGES::add_method(onBase, answerSeven), 1);
  EXPECT_EQ(ATTRIB_DWTL_IGES_LABEL::add_method(onLabel, answerNine), 1);
  auto* label = new ATTRIB_DWTL_IGES_LABEL();
  auto* color = new ATTRIB_DWTL_IGES_COLOR();
  const NamedArgs args("xtorv2k_test_args");
  const NamedArgs otherArgs("xtorv2k_other_args");
  EXPECT_EQ(label->call_method(onLabel, args), 9);
  EXPECT_EQ(label->call_method(onBase, args), 7);  // the parent's table
  EXPECT_EQ(color->call_method(onBase, args), 7);
  EXPECT_EQ(color->call_method(onLabel, args), 0);  // another class's method
  EXPECT_EQ(label->call_method(onLabel, otherArgs), 0);  // arguments of another type
  label->lose();
  color->lose();
}

}  // namespace
