// The connector's named attributes: every name with the kind of its value and what happens to it
// when its owner is split, merged, transformed or copied, written through the connector and
// checked on the kernel's owner notifications.
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROHashList.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/QIRO_SOURCE_OBJECT_ATTRIB.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvAttributeExporter.h"
#include "support/kernel/BodyFixtures.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_attdwtl.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/ATTRIB_GEN_REAL.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_VECTOR.h"
#include "veltorv/ATTRIB_GEN_WSTRING.h"
#include "veltorv/BODY.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELvector.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "veltorv/attrib_notify.h"

namespace {

using Kind = QIROTorvNamedKind;
using Transfer = QIROTorvBRepAttribTransfer;

// Checks one table of attribute names from several sides: the rows the connector lists, what
// happens to written attributes when their owner changes, which values the writer accepts, and
// what the exporter reads back. The expected rows come from nameCases, and attributes are compared
// as short texts made by valueText, so the kernel class and the value are tested together. Bodies
// made during a test are collected in the fixture and deleted in TearDown, which also resets the
// shared options. The address of this variable, not its number, serves as the source object.
int gSource = 0;  // the source object some rows point to

// The attributes of that name on the entity, in chain order.
std::vector<ATTRIB_GEN_NAME*> named(const ENTITY* e, const char* name) {
  // Duplicates are kept, so callers can tell one attribute from two. The class is tested before
  // the cast because other kinds of attribute can hang on the same chain and have no name to
  // compare.
  std::vector<ATTRIB_GEN_NAME*> out;
  for (ATTRIB* a = find_attrib(e); a != nullptr; a = find_next_attrib(a)) {
    if (is_ATTRIB_GEN_NAME(a) && std::strcmp(static_cast<ATTRIB_GEN_NAME*>(a)->name(), name) == 0) {
      out.push_back(static_cast<ATTRIB_GEN_NAME*>(a));
    }
  }
  return out;
}

// The kernel class and value of an attribute as text: "i:7", "r:2.5", "s:abc", "w:abc",
// "v:1,2,3", "p:source".
std::string valueText(const ATTRIB_GEN_NAME* a) {
  // The letter in front keeps equal-looking values of different classes apart: a narrow "7"
  // becomes "s:7" and an integer 7 becomes "i:7".
  char buffer[96];
  if (is_ATTRIB_GEN_INTEGER(a)) return "i:" + std::to_string(static_cast<const ATTRIB_GEN_INTEGER*>(a)->value());
  if (is_ATTRIB_GEN_REAL(a)) {
    // %g keeps six significant digits and drops trailing zeros, so 25.4 gives "r:25.4" and
    // differences beyond the sixth digit do not show.
    std::snprintf(buffer, sizeof(buffer), "r:%g", static_cast<const ATTRIB_GEN_REAL*>(a)->value());
    return buffer;
  }
  if (is_ATTRIB_GEN_STRING(a)) return std::string("s:") + static_cast<const ATTRIB_GEN_STRING*>(a)->value();
  if (is_ATTRIB_GEN_WSTRING(a)) {
    std::string narrow;
    for (const wchar_t* w = static_cast<const ATTRIB_GEN_WSTRING*>(a)->value(); *w != 0; ++w) {
      // Narrowing one character at a time is enough for the plain ASCII texts used here; wider
      // characters would be cut.
      narrow += static_cast<char>(*w);
    }
    return "w:" + narrow;
  }
  if (is_ATTRIB_GEN_VECTOR(a)) {
    const VELvector& v = static_cast<const ATTRIB_GEN_VECTOR*>(a)->value();
    std::snprintf(buffer, sizeof(buffer), "v:%g,%g,%g", v.x(), v.y(), v.z());
    return buffer;
  }
  if (is_QIRO_SOURCE_OBJECT_ATTRIB(a)) {
    // Compares addresses, so another object that holds the same number would read as "p:other".
    return static_cast<const QIRO_SOURCE_OBJECT_ATTRIB*>(a)->value() == &gSource ? "p:source" : "p:other";
  }
  // No expected value is "?", so an attribute of an unforeseen class fails the comparison.
  return "?";
}

// The values of that name on the entity, in chain order.
std::vector<std::string> values(const ENTITY* e, const char* name) {
  std::vector<std::string> out;
  for (const ATTRIB_GEN_NAME* a : named(e, name)) out.push_back(valueText(a));
  return out;
}

// Comparing with a list of one element also fails when the attribute exists twice, which a check
// of the first value would miss.
std::vector<std::string> one(const std::string& v) { return {v}; }
const std::vector<std::string> kNone;

// Converts one old IGES attribute on the entity, as an imported IGES body's are.
void convertOld(ENTITY* e) {
  // The transfer needs a set to work with; a fresh one per call keeps conversions independent of
  // each other, and its contents are not looked at here.
  QIROHashList<ATTRIB*> set;
  Transfer::transferOldIgesHuskAttributes(e, set);
}

// The names as the connector must know them. Values from the source stay on the piece that was
// split; flags and factors go onto both pieces. Every written name survives merges and
// transforms unchanged and is carried by copies. write makes the attribute as the connector
// does (its own writer where there is one), and value is what it then holds.
struct NameCase {
  const char* name;
  Kind kind;
  // When this is false, write is null and value is empty, so a test must look at this flag before
  // it calls write.
  bool written;
  // Says whether the new piece gets an equal attribute after a split. The original keeps its own
  // in either case.
  bool splitOntoBoth;
  std::function<void(ENTITY*)> write;
  // In the form made by valueText, for example "i:4" for an integer layer 4.
  const char* value;
};

const std::vector<NameCase>& nameCases() {
  // Built on the first call and shared by the tests that loop over it. The rows for old IGES
  // attributes first attach the old attribute, fill it in and then convert it; in the one-line
  // writers the comma operator guarantees that order. Values may change class on the way: a line
  // weight of 2.0 becomes the integer "i:2", and entry 31 becomes the text "s:DE:31".
  static const std::vector<NameCase> cases = {
      {"ATTRIB_XTORV_ALIAS", Kind::NarrowText, true, false,
       [](ENTITY* e) { Transfer::addNamedAttribute(e, "ATTRIB_XTORV_ALIAS", "A-1"); }, "s:A-1"},
      {"entity source", Kind::SourceObject, true, false,
       [](ENTITY* e) { Transfer::addNamedAttribute(e, "entity source", static_cast<void*>(&gSource)); }, "p:source"},
      {"ATTRIB_XTORV_NAME", Kind::Text, true, false,
       [](ENTITY* e) {
         // The constructor takes the owner, so the attribute is on the entity before the label is
         // set. The label has to be filled before convertOld, which turns it into the named
         // attribute.
         ATTRIB_DWTL_IGES_LABEL* old = new ATTRIB_DWTL_IGES_LABEL(e);
         std::snprintf(old->label, sizeof(old->label), "%s", "BRACKET");
         convertOld(e);
       },
       "s:BRACKET"},
      {"ATTRIB_XTORV_ID", Kind::NarrowText, true, false,
       [](ENTITY* e) { new ATTRIB_DWTL_IGES_DE_ENTRY(e, 31), convertOld(e); }, "s:DE:31"},
      {"ATTRIB_XTORV_LAYER", Kind::Integer, true, false,
       [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LAYER(e))->set_single_layer(4), convertOld(e); }, "i:4"},
      {"ATTRIB_XTORV_LINEFONT", Kind::Integer, true, false,
       [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LINEFONT(e))->pattern = 3, convertOld(e); }, "i:3"},
      {"ATTRIB_XTORV_LINEWEIGHT", Kind::Integer, true, false,
       [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LINEWEIGHT(e))->weight = 2.0, convertOld(e); }, "i:2"},
      {"ATTRIB_XTORV_SHOW", Kind::Integer, false, false, nullptr, ""},
      {"ATTRIB_XTORV_THICKNESS", Kind::Real, false, false, nullptr, ""},
      {"ATTRIB_XTORV_PICK", Kind::Integer, false, false, nullptr, ""},
      {"ATTRIB_XTORV_LINETYPE", Kind::Integer, false, false, nullptr, ""},
      {"ATTRIB_XTORV_LAYER_NAME", Kind::Text, false, false, nullptr, ""},
      {"ATTRIB_XTORV_CONVFACT", Kind::Real, true, true,
       [](ENTITY* e) { Transfer::addNamedAttribute(e, "ATTRIB_XTORV_CONVFACT", 25.4); }, "r:25.4"},
      {"ATTRIB_XTORV_SEPARATED_BODIES", Kind::Integer, true, true,
       [](ENTITY* e) { Transfer::addNamedAttribute(e, "ATTRIB_XTORV_SEPARATED_BODIES", 1); }, "i:1"},
      {"ATTRIB_XTORV_ANALYTIC_SURFACE", Kind::Any, false, false, nullptr, ""},
      {"VELATTRIB_UNBOUNDED_PLANE", Kind::Integer, true, true, [](ENTITY* e) { Transfer::SetPlaneUnboundedness(e); },
       "i:1"},
      {"VELATTRIB_UNBOUNDED_SURFACE", Kind::Integer, false, false, nullptr, ""},
      {"VELATTRIB_FREE_SURFACE", Kind::Integer, true, true,
       [](ENTITY* e) { Transfer::SetFreeSurface(static_cast<BODY*>(e)); }, "i:1"},
      {"VELATTRIB_FREE_CURVE", Kind::Integer, true, true, [](ENTITY* e) { Transfer::SetFreeCurve(static_cast<BODY*>(e)); },
       "i:1"},
      {"VELATTRIB_FREE_POINT", Kind::Integer, true, true, [](ENTITY* e) { Transfer::SetFreePoint(static_cast<BODY*>(e)); },
       "i:1"},
      {"VELATTRIB_ASSY_CUT_TOOL", Kind::Integer, true, true,
       [](ENTITY* e) { Transfer::addNamedAttribute(e, "VELATTRIB_ASSY_CUT_TOOL", 1); }, "i:1"},
      {"PSET", Kind::NarrowText, true, false,
       [](ENTITY* e) {
         // This string ends with the lambda while the tests read the value later, so the attribute
         // must hold its own text.
         QIROString text("P-9");
         Transfer::SetPSETIndentifier(e, text);
       },
       "s:P-9"},
      {"MDI", Kind::NarrowText, true, false,
       [](ENTITY* e) {
         QIROString text("M-4");
         Transfer::SetMDIIndentifier(e, text);
       },
       "s:M-4"},
      {"MDI_VECTOR", Kind::Vector, true, false,
       [](ENTITY* e) { Transfer::addNamedAttribute(e, "MDI_VECTOR", VELvector(1, 2, 3)); }, "v:1,2,3"},
      {"QIRO_LAYER", Kind::Integer, false, false, nullptr, ""},
      {"QIRO_NAME", Kind::Text, false, false, nullptr, ""},
      {"QIRO_THICKNESS", Kind::Real, false, false, nullptr, ""},
      {"QIRO_PICK", Kind::Integer, false, false, nullptr, ""},
      {"QIRO_SHOW", Kind::Integer, false, false, nullptr, ""},
      {"QIRO_LINETYPE", Kind::Integer, false, false, nullptr, ""},
      {"QIRO_LINEFONT", Kind::Integer, false, false, nullptr, ""},
      {"AttDW_Ps_Layer", Kind::Integer, false, false, nullptr, ""},
      {"AttDW_Ps_Label", Kind::NarrowText, false, false, nullptr, ""},
      {"AttDW_Ps_Thickness", Kind::Real, false, false, nullptr, ""},
      {"AttDW_Ps_Pick", Kind::Integer, false, false, nullptr, ""},
      {"AttDW_Ps_Show", Kind::Integer, false, false, nullptr, ""},
      {"AttDW_Ps_LineType", Kind::Integer, false, false, nullptr, ""},
  };
  return cases;
}

// Owners are empty bodies: the free-geometry writers take bodies, and the notifications and
// copies need nothing below them.
class NamedAttributeTable : public ::testing::Test {
protected:
  BODY* body() {
    // The fixture owns the body from here on. Growing the vector moves the stored pointers but not
    // the bodies, so pointers handed out earlier stay valid.
    made_.push_back(new BODY());
    return made_.back();
  }
  void TearDown() override {
    // Runs even when an ASSERT leaves a test early, so an option set by one test does not reach
    // the next.
    Tv_OptionDoc::Reset();
    // Deletes each collected body once; a test must not delete one of them itself.
    for (BODY* b : made_) api_del_entity(b);
  }
  std::vector<BODY*> made_;
};

TEST_F(NamedAttributeTable, KnowsExactlyTheNamesWithTheirKinds) {
  std::set<std::string> expected;
  for (const NameCase& c : nameCases()) {
    SCOPED_TRACE(c.name);
    // Collected while looping so that the reverse direction, names the connector knows but this
    // table lacks, can be checked afterwards.
    expected.insert(c.name);
    const QIROTorvNamedAttribute* row = Transfer::findNamedAttribute(c.name);
    // Has to be fatal, because the next checks read through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, c.kind);
    EXPECT_EQ(row->written, c.written);
  }
  std::set<std::string> listed;
  // A set hides repeated names, which is why the count is compared as well: a doubled row would
  // leave the sets equal but make the count one too high.
  for (int i = 0; i < Transfer::namedAttributeCount(); ++i) listed.insert(Transfer::namedAttributeAt(i)->name);
  EXPECT_EQ(listed, expected) << "every row once, no other";
  EXPECT_EQ(static_cast<size_t>(Transfer::namedAttributeCount()), expected.size()) << "no name twice";
  // Valid indexes run from 0 to the count minus one; just outside either end the result is null.
  EXPECT_EQ(Transfer::namedAttributeAt(-1), nullptr);
  EXPECT_EQ(Transfer::namedAttributeAt(Transfer::namedAttributeCount()), nullptr);
  EXPECT_EQ(Transfer::findNamedAttribute(nullptr), nullptr);
  EXPECT_EQ(Transfer::findNamedAttribute("ATTRIB_XTORV_NAM"), nullptr) << "names are compared whole";
  EXPECT_EQ(Transfer::findNamedAttribute("attrib_xtorv_name"), nullptr) << "and case-sensitively";
}

TEST_F(NamedAttributeTable, WrittenNamesFollowSplitsMergesTransformsAndCopiesOfTheirOwner) {
  for (const NameCase& c : nameCases()) {
    // Names that are not written have an empty write function, and calling it would throw.
    if (!c.written) continue;
    SCOPED_TRACE(c.name);
    // Written with its kind and value.
    BODY* owner = body();
    c.write(owner);
    // Stops here if the writer failed, since the split, merge and copy checks below mean nothing
    // without a first attribute.
    ASSERT_EQ(values(owner, c.name), one(c.value));

    // Split: the original keeps it; the new piece gets an equal one only for flags and factors.
    BODY* piece = body();
    // The first argument keeps its identity and the second is the new piece. After this an alias
    // is found on the owner alone, while a conversion factor of 25.4 is found on both.
    notify_split(owner, piece);
    EXPECT_EQ(values(owner, c.name), one(c.value));
    EXPECT_EQ(values(piece, c.name), c.splitOntoBoth ? one(c.value) : kNone);

    // Merge into a survivor that has none: the survivor does not take it over, and the merged
    // entity's goes with it; a survivor's own stays.
    BODY* survivor = body();
    BODY* merged = body();
    // Here the attribute sits on the body that goes away and below on the one that stays, so both
    // directions of a merge are covered.
    c.write(merged);
    notify_merge(survivor, merged, true);
    EXPECT_EQ(values(survivor, c.name), kNone);
    // The notification alone does not strip the merged body, which this test still holds; the
    // attribute would go when that body is deleted.
    EXPECT_EQ(values(merged, c.name), one(c.value));
    BODY* keeper = body();
    c.write(keeper);
    notify_merge(keeper, body(), true);
    EXPECT_EQ(values(keeper, c.name), one(c.value));

    // Transform: kept with its value (a vector is not turned with the owner).
    notify_transform(owner, rotate_transf(1.0, VELvector(0, 0, 1)) * translate_transf(VELvector(5, 0, 0)));
    EXPECT_EQ(values(owner, c.name), one(c.value));

    // Copy: the copy carries an equal attribute and the original keeps its own.
    ENTITY* copy = nullptr;
    ASSERT_TRUE(api_copy_entity(owner, copy).ok());
    // The copy is a body of its own and needs its own deletion, so it joins the others. The cast
    // holds because the owner copied is a body.
    made_.push_back(static_cast<BODY*>(copy));
    EXPECT_EQ(values(copy, c.name), one(c.value));
    EXPECT_EQ(values(owner, c.name), one(c.value));
    // Equal texts could also come from one shared attribute; different addresses show that the
    // copy has its own.
    EXPECT_NE(named(copy, c.name)[0], named(owner, c.name)[0]);
  }
}

TEST_F(NamedAttributeTable, WriterTakesOnlyWrittenNamesWithValuesOfTheirKind) {
  struct Attempt {
    const char* what;
    // Returns what the writer reported, which is checked together with what is really on the
    // entity.
    std::function<bool(ENTITY*)> add;
    const char* name;
    const char* value;  // "" when nothing may be made
  };
  // The C++ type of the value selects the overload and with it the kind: 12 is an integer and 12.0
  // a real, and neither is converted even where no digits would be lost. A row of kind Text takes
  // narrow and wide strings, so ATTRIB_XTORV_NAME accepts both, while PSET is NarrowText and
  // refuses a wide one. Names whose row is not marked as written are refused even with the right
  // kind.
  const Attempt attempts[] = {
      {"integer", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "ATTRIB_XTORV_LAYER", 12); },
       "ATTRIB_XTORV_LAYER", "i:12"},
      {"real for an integer", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "ATTRIB_XTORV_LAYER", 12.0); },
       "ATTRIB_XTORV_LAYER", ""},
      {"text for an integer", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "VELATTRIB_FREE_POINT", "1"); },
       "VELATTRIB_FREE_POINT", ""},
      {"integer for a real", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "ATTRIB_XTORV_CONVFACT", 2); },
       "ATTRIB_XTORV_CONVFACT", ""},
      {"narrow name", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "ATTRIB_XTORV_NAME", "n"); },
       "ATTRIB_XTORV_NAME", "s:n"},
      {"wide name", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "ATTRIB_XTORV_NAME", L"wide"); },
       "ATTRIB_XTORV_NAME", "w:wide"},
      {"wide point-set identifier", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "PSET", L"P"); }, "PSET",
       ""},
      {"vector for text", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "MDI", VELvector(1, 0, 0)); }, "MDI",
       ""},
      {"pointer for a vector", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "MDI_VECTOR", static_cast<void*>(&gSource)); },
       "MDI_VECTOR", ""},
      {"read-only name", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "QIRO_LAYER", 3); }, "QIRO_LAYER", ""},
      {"read-only show", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "ATTRIB_XTORV_SHOW", 1); },
       "ATTRIB_XTORV_SHOW", ""},
      {"unknown name", [](ENTITY* e) { return Transfer::addNamedAttribute(e, "SOMETHING_ELSE", 1); }, "SOMETHING_ELSE",
       ""},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.what);
    BODY* owner = body();
    // An empty value marks an attempt that must be refused.
    const bool expected = *a.value != '\0';
    EXPECT_EQ(a.add(owner), expected);
    // A refused call must also leave nothing behind, so the entity is searched and the returned
    // flag is not taken on its word.
    EXPECT_EQ(values(owner, a.name), expected ? one(a.value) : kNone);
    if (expected) {
      // Writing the same name again adds to the chain and does not replace the first value, so a
      // caller that wants a single attribute has to look for it first.
      EXPECT_TRUE(a.add(owner));
      EXPECT_EQ(values(owner, a.name).size(), 2u) << "a second one beside the first";
    }
  }
  // Bad owners make nothing.
  EXPECT_FALSE(Transfer::addNamedAttribute(nullptr, "ATTRIB_XTORV_LAYER", 1));
  EXPECT_FALSE(Transfer::addNamedAttribute(nullptr, "entity source", static_cast<void*>(&gSource)));
  // Made directly and not with body(), because TearDown would otherwise delete it a second time.
  BODY* gone = new BODY();
  api_del_entity(gone);
  EXPECT_FALSE(Transfer::addNamedAttribute(gone, "ATTRIB_XTORV_LAYER", 1));
  EXPECT_FALSE(Transfer::addNamedAttribute(gone, "entity source", static_cast<void*>(&gSource)));
}

// Each name is read back by the connector's reader of it with the kind of its row: written
// through the connector where it writes the name, else by the kernel as another program would.
TEST_F(NamedAttributeTable, ReadersTakeEachNameWithTheKindOfItsRow) {
  using Read = std::function<std::string(BODY*, ENTITY*)>;
  // The readers below hold this object by reference, so it has to outlive the table of cases.
  QIROTorvAttributeExporter exporter(nullptr);
  // The exporter is asked through identifiers, so the entity pointer is wrapped in one first.
  const auto id = [](ENTITY* e) {
    QIROIdentifier identifier;
    identifier.SetNativePointer(e);
    return identifier;
  };
  const auto readInt = [&](VELIResult (QIROTorvAttributeExporter::*query)(const QIROIdentifier&, int&)) -> Read {
    // The member pointer is captured by value because it is a parameter that ends when readInt
    // returns; the exporter and id are locals of the test and can be held by reference.
    return [&, query](BODY*, ENTITY* face) {
      // No case expects -7, so a query that reports success without setting the value is noticed.
      int v = -7;
      // A result of 0 means success; any other becomes "none", which differs from every number.
      return (exporter.*query)(id(face), v) == 0 ? std::to_string(v) : "none";
    };
  };
  const auto readBool = [&](VELIResult (QIROTorvAttributeExporter::*query)(const QIROIdentifier&, bool&)) -> Read {
    return [&, query](BODY*, ENTITY* face) {
      bool v = false;
      // Three answers are kept apart: a flag stored as 0 reads "false", while a failed query reads
      // "none". QIRO_PICK with 0 depends on this.
      return (exporter.*query)(id(face), v) == 0 ? (v ? "true" : "false") : "none";
    };
  };
  const auto readText = [&](VELIResult (QIROTorvAttributeExporter::*query)(const QIROIdentifier&, QIROString&)) -> Read {
    return [&, query](BODY*, ENTITY* face) {
      QIROString v;
      return (exporter.*query)(id(face), v) == 0 ? v.str() : "none";
    };
  };
  const Read readThickness = [&](BODY*, ENTITY* face) {
    double v = 0;
    // to_string writes six decimals, so 1.5 becomes "1.500000"; the expected texts are made by the
    // same function and match exactly.
    return exporter.GetThickness(id(face), v) == 0 ? std::to_string(v) : "none";
  };
  const Read readLayer = [&](BODY*, ENTITY* face) {
    int v = -7;
    return exporter.GetLayer(id(face), v) == 0 ? std::to_string(v) : "none";
  };
  const auto readMarker = [](bool (*is)(BODY*)) -> Read {
    // Asks the body and ignores the face, as the marker was set on the body.
    return [is](BODY* body, ENTITY*) { return is(body) ? "true" : "false"; };
  };
  using W = std::function<void(BODY*, ENTITY*)>;
  struct Case {
    const char* name;
    W write;
    Read read;
    // Holds its own text because some expected values come from to_string, whose temporary result
    // would not outlive the row.
    std::string value;
  };
  // One reader can serve several names: GetName has to find ATTRIB_XTORV_NAME, QIRO_NAME and
  // AttDW_Ps_Label, and the layer reader three layer names. Each case therefore puts just one of
  // them on a face, so a value that comes back can only stem from the name under test.
  const Case cases[] = {
      {"ATTRIB_XTORV_ALIAS", [](BODY*, ENTITY* f) { Transfer::addNamedAttribute(f, "ATTRIB_XTORV_ALIAS", "al"); },
       readText(&QIROTorvAttributeExporter::GetAlias2), "al"},
      {"ATTRIB_XTORV_NAME", [](BODY*, ENTITY* f) { Transfer::addNamedAttribute(f, "ATTRIB_XTORV_NAME", L"wide"); },
       readText(&QIROTorvAttributeExporter::GetName), "wide"},
      {"ATTRIB_XTORV_LAYER", [](BODY*, ENTITY* f) { Transfer::addNamedAttribute(f, "ATTRIB_XTORV_LAYER", 8); }, readLayer,
       "8"},
      {"ATTRIB_XTORV_LINEFONT", [](BODY*, ENTITY* f) { Transfer::addNamedAttribute(f, "ATTRIB_XTORV_LINEFONT", 5); },
       readInt(&QIROTorvAttributeExporter::GetLineFont), "5"},
      {"ATTRIB_XTORV_SHOW", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "ATTRIB_XTORV_SHOW", 0); },
       readBool(&QIROTorvAttributeExporter::GetShow), "false"},
      {"ATTRIB_XTORV_THICKNESS", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "ATTRIB_XTORV_THICKNESS", 1.5); },
       readThickness, std::to_string(1.5)},
      {"ATTRIB_XTORV_PICK", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "ATTRIB_XTORV_PICK", 1); },
       readBool(&QIROTorvAttributeExporter::GetPick), "true"},
      {"ATTRIB_XTORV_LINETYPE", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "ATTRIB_XTORV_LINETYPE", 2); },
       readInt(&QIROTorvAttributeExporter::GetLineType), "2"},
      {"ATTRIB_XTORV_LAYER_NAME",
       [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "ATTRIB_XTORV_LAYER_NAME", L"LN"); },
       [&](BODY*, ENTITY* f) {
         QIROString v;
         return exporter.GetLayerName(id(f), v) == 0 ? v.str() : "none";
       },
       "LN"},
      {"VELATTRIB_UNBOUNDED_PLANE", [](BODY*, ENTITY* f) { Transfer::SetPlaneUnboundedness(f); },
       readBool(&QIROTorvAttributeExporter::GetPlaneUnboundedness), "true"},
      {"VELATTRIB_UNBOUNDED_SURFACE",
       [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "VELATTRIB_UNBOUNDED_SURFACE", 1); },
       readBool(&QIROTorvAttributeExporter::GetSurfaceUnboundedness), "true"},
      {"VELATTRIB_FREE_SURFACE", [](BODY* b, ENTITY*) { Transfer::SetFreeSurface(b); }, readMarker(&Transfer::IsFreeSurface),
       "true"},
      {"VELATTRIB_FREE_CURVE", [](BODY* b, ENTITY*) { Transfer::SetFreeCurve(b); }, readMarker(&Transfer::IsFreeCurve),
       "true"},
      {"VELATTRIB_FREE_POINT", [](BODY* b, ENTITY*) { Transfer::SetFreePoint(b); }, readMarker(&Transfer::IsFreePoint),
       "true"},
      {"QIRO_LAYER", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "QIRO_LAYER", 3); }, readLayer, "3"},
      {"QIRO_NAME", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "QIRO_NAME", "q"); },
       readText(&QIROTorvAttributeExporter::GetName), "q"},
      {"QIRO_THICKNESS", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "QIRO_THICKNESS", 2.0); },
       readThickness, std::to_string(2.0)},
      {"QIRO_PICK", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "QIRO_PICK", 0); },
       readBool(&QIROTorvAttributeExporter::GetPick), "false"},
      {"QIRO_SHOW", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "QIRO_SHOW", 0); },
       readBool(&QIROTorvAttributeExporter::GetShow), "false"},
      {"QIRO_LINETYPE", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "QIRO_LINETYPE", 6); },
       readInt(&QIROTorvAttributeExporter::GetLineType), "6"},
      {"QIRO_LINEFONT", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "QIRO_LINEFONT", 9); },
       readInt(&QIROTorvAttributeExporter::GetLineFont), "9"},
      {"AttDW_Ps_Layer", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "AttDW_Ps_Layer", 11); }, readLayer,
       "11"},
      {"AttDW_Ps_Label", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "AttDW_Ps_Label", "old"); },
       readText(&QIROTorvAttributeExporter::GetName), "old"},
      {"AttDW_Ps_Thickness", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "AttDW_Ps_Thickness", 0.25); },
       readThickness, std::to_string(0.25)},
      {"AttDW_Ps_Pick", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "AttDW_Ps_Pick", 1); },
       readBool(&QIROTorvAttributeExporter::GetPick), "true"},
      {"AttDW_Ps_Show", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "AttDW_Ps_Show", 0); },
       readBool(&QIROTorvAttributeExporter::GetShow), "false"},
      {"AttDW_Ps_LineType", [](BODY*, ENTITY* f) { api_add_generic_named_attribute(f, "AttDW_Ps_LineType", 4); },
       readInt(&QIROTorvAttributeExporter::GetLineType), "4"},
  };
  // Set before the first read and left on for all the cases. The options are shared static state,
  // so they are reset at the end of the test.
  Tv_OptionDoc::Set("TranslateOldTorvGenericAttributes", QIROValue(true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QIROTorvNamedAttribute* row = Transfer::findNamedAttribute(c.name);
    ASSERT_NE(row, nullptr);
    // A new sheet per case keeps attributes of earlier cases out of the reader's sight.
    BODY* sheet = xtorv::test::makeSquareSheet();
    made_.push_back(sheet);
    ENTITY_LIST faces;
    api_get_faces(sheet, faces);
    // Writes to the body or to its face, whichever the case uses; the reader gets the same pair.
    c.write(sheet, faces[0]);
    EXPECT_EQ(c.read(sheet, faces[0]), c.value);
    // Under the same name, a value of another kind reads as no value at all. (The free-geometry
    // markers are read by their presence alone.)
    if ((row->kind == Kind::Integer || row->kind == Kind::Real) && std::strncmp(c.name, "VELATTRIB_FREE_", 15) != 0) {
      // Two more clean sheets: one gets the value of the wrong kind, the other stays without
      // attributes. Comparing the two readings avoids assuming what a reader answers when nothing
      // is there, which may be "none" or some default.
      BODY* other = xtorv::test::makeSquareSheet();
      BODY* bare = xtorv::test::makeSquareSheet();
      made_.push_back(other);
      made_.push_back(bare);
      ENTITY_LIST otherFaces, bareFaces;
      api_get_faces(other, otherFaces);
      api_get_faces(bare, bareFaces);
      // The text "7" looks like a number on purpose. A reader that converted it would answer 7 for
      // a layer and differ from the bare sheet, so this shows that the kind is checked and not
      // just the name.
      api_add_generic_named_attribute(otherFaces[0], c.name, "7");
      EXPECT_EQ(c.read(other, otherFaces[0]), c.read(bare, bareFaces[0]));
    }
  }
  Tv_OptionDoc::Reset();
}

}  // namespace
