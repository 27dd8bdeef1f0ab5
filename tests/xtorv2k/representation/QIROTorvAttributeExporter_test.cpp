// The attribute exporter: named values under their framework, connector and older names, colours
// with their precedence and inheritance, layer groups found on the entity or its owners, layers by
// number through the document or a layer map, aliases, and the answers for bad identifiers.
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROHashMap.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvAttributeExporter.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/EntityOwner.h"
#include "tplgy/tv_doctag.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_groupqueries.h"
#include "veltorv/ATTRIB_COL.h"
#include "veltorv/ATTRIB_RENDER.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LUMP.h"
#include "veltorv/RH_MATERIAL.h"
#include "veltorv/SHELL.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"

namespace {

// Drives the attribute exporter against kernel entities built inside each test and compares both
// the result code and what the query left in its output argument. The larger tests are tables: a
// row prepares an entity or picks one from a shared body, the loop runs the query, and the row's
// name goes into the failure trace. Output variables start with a value the expected answer can be
// told apart from, so a row also shows whether a failing query writes. Options live in the static
// Tv_OptionDoc, which the fixture and the loops reset so that no setting reaches the next case.
// Entities handed to own() are deleted when the test is torn down.
constexpr std::uint32_t kOk = 0;
// The three failure codes are kept apart because a missing value does not get the same answer
// everywhere: without any attribute GetLayer gives kFailure while GetName gives kNotFound.
constexpr std::uint32_t kFailure = 0x1000001;
constexpr std::uint32_t kNotFound = 0x1000002;
constexpr std::uint32_t kBadId = 0x100000b;

// Wraps an address without looking at what it points to, which lets the tests also pass the
// address of a plain int or of a deleted entity. The cast only drops const for the setter's
// signature.
QIROIdentifier idOf(const void* native) {
  QIROIdentifier id;
  id.SetNativePointer(const_cast<void*>(native));
  return id;
}

// Runs the lister on a fresh list and returns entry i in the lister's own order. The outcome is
// not looked at, so i must lie within what the lister finds on that owner.
ENTITY* nth(ENTITY* owner, outcome (*lister)(ENTITY*, ENTITY_LIST&), int i) {
  ENTITY_LIST list;
  lister(owner, list);
  return list[i];
}

// Builds a group with the layer role and a number; a null label leaves the group unnamed. The
// caller takes ownership, which the tests here do by wrapping the call in own(). Tests that need a
// layer without a number set the role by hand instead.
VELGROUP* layer(int number, const char* label = nullptr) {
  VELGROUP* g = new VELGROUP();
  Tv_AttribTransfer::setGroupType(g, Tv_AttribTransfer::QIROTorvGroupLayer);
  Tv_AttribTransfer::setID(g, number);
  if (label != nullptr) Tv_AttribTransfer::setLabel(g, label);
  return g;
}

// Options are reset on both sides of a test, so neither an earlier suite's settings nor this
// test's own leak across. The kernel entities collected through own() go last, in TearDown.
class AttributeExporter : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  void SetUp() override { Tv_OptionDoc::Reset(); }
  void TearDown() override {
    Tv_OptionDoc::Reset();
    deleteOwned();
  }
  // Has no document and no layer map, which is enough for queries that start from an entity. The
  // test of layers by number builds its own exporters.
  QIROTorvAttributeExporter exporter_{nullptr};
};

// ---- named values ---------------------------------------------------------------------------

// One query as result and value text.
struct Answer {
  // Holding the value as text lets int, bool, double and string queries share one table and one
  // comparison.
  std::uint32_t result;
  std::string value;
  bool operator==(const Answer& o) const { return result == o.result && value == o.value; }
};
// GoogleTest picks this up when a comparison fails. The code is printed in hex to match the
// constants above, so a missing line type reads 1000002 '99', and the stream is set back to
// decimal afterwards.
void PrintTo(const Answer& a, std::ostream* os) { *os << std::hex << a.result << std::dec << " '" << a.value << "'"; }

using Ask = std::function<Answer(QIROTorvAttributeExporter&, const QIROIdentifier&)>;

std::string text(bool b) { return b ? "true" : "false"; }
// std::to_string gives six decimals, so 2.5 becomes "2.500000". Expected values go through the
// same function, which keeps both sides in one format.
std::string text(double d) { return std::to_string(d); }

// Starts at 99 while a failed query is expected to give "0", so the tables prove that GetLayer
// clears the number even when it finds no layer.
const Ask askLayer = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  int v = 99;
  const std::uint32_t r = x.GetLayer(id, v);
  return Answer{r, std::to_string(v)};
};
// The start text must survive a failed query: rows without a name expect "untouched" next to the
// failure code.
const Ask askName = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  QIROString v("untouched");
  const std::uint32_t r = x.GetName(id, v);
  return Answer{r, v.str()};
};
// The start value 99 differs from the -1 that GetThickness is expected to write when there is no
// thickness.
const Ask askThickness = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  double v = 99;
  const std::uint32_t r = x.GetThickness(id, v);
  return Answer{r, text(v)};
};
// Starts at true because the answer without an attribute is false; a start of false would hide a
// query that writes nothing.
const Ask askPick = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  bool v = true;
  const std::uint32_t r = x.GetPick(id, v);
  return Answer{r, text(v)};
};
// Starts at false, the other way round from GetPick, because an entity without a show attribute
// counts as shown and must come back true with kOk.
const Ask askShow = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  bool v = false;
  const std::uint32_t r = x.GetShow(id, v);
  return Answer{r, text(v)};
};
// Here 99 has to remain after a failure, unlike in GetLayer, which writes 0.
const Ask askLineType = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  int v = 99;
  const std::uint32_t r = x.GetLineType(id, v);
  return Answer{r, std::to_string(v)};
};
const Ask askLineFont = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  int v = 99;
  const std::uint32_t r = x.GetLineFont(id, v);
  return Answer{r, std::to_string(v)};
};
// Only the font is expected to be written. The caps and the join start at 7, and any change to one
// of them adds a suffix to the text, so the row fails although the font is right.
const Ask askLineStyle = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  // A missing font must turn this 99 into 0, as the row without attributes expects, although the
  // result is kNotFound.
  QIRO_Attribute_Line_Font font = static_cast<QIRO_Attribute_Line_Font>(99);
  QIRO_Attribute_Line_Cap a = static_cast<QIRO_Attribute_Line_Cap>(7), b = a, c = a, d = a;
  QIRO_Attribute_Line_Join join = static_cast<QIRO_Attribute_Line_Join>(7);
  const std::uint32_t r = x.GetLineStyle(id, font, a, b, join, c, d);
  const bool untouched = a == 7 && b == 7 && c == 7 && d == 7 && join == 7;
  return Answer{r, std::to_string(static_cast<int>(font)) + (untouched ? "" : " caps touched")};
};
// Starts at true so that the false expected for a missing or zero attribute has to be written by
// the query.
const Ask askSurface = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  bool v = true;
  const std::uint32_t r = x.GetSurfaceUnboundedness(id, v);
  return Answer{r, text(v)};
};
const Ask askAlias2 = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  QIROString v("untouched");
  const std::uint32_t r = x.GetAlias2(id, v);
  return Answer{r, v.str()};
};
// Used for the name held by the entity itself as well as for the name of a layer group it belongs
// to, since GetLayerName answers from both.
const Ask askLayerName = [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
  QIROString v("untouched");
  const std::uint32_t r = x.GetLayerName(id, v);
  return Answer{r, v.str()};
};

using Prepare = std::function<void(ENTITY*)>;
// The four helpers differ only in the type of the value, which selects the overload and with it
// the kind of attribute stored. The kind matters to the exporter: a text "5" under QIRO_LAYER is
// not taken as a layer number.
void addInt(ENTITY* e, const char* name, int v) { api_add_generic_named_attribute(e, name, v); }
void addReal(ENTITY* e, const char* name, double v) { api_add_generic_named_attribute(e, name, v); }
void addText(ENTITY* e, const char* name, const char* v) { api_add_generic_named_attribute(e, name, v); }
void addWide(ENTITY* e, const char* name, const wchar_t* v) { api_add_generic_named_attribute(e, name, v); }

TEST_F(AttributeExporter, NamedValuesComeFromTheFirstNameFoundOfTheirKind) {
  struct Case {
    const char* what;
    Ask ask;
    Prepare setup;
    // Turns on TranslateOldTorvGenericAttributes for the row; without it the AttDW_Ps_ names are
    // ignored, so a layer 9 stored under the old name gives kFailure and 0.
    bool translateOld;
    Answer expected;
  };
  // Where two names compete, the framework name is added second. The alias row shows that of two
  // equal names the one added first is read, so layer 5 beating layer 7 comes from the order of
  // the names asked for and not from the order of adding.
  const Case cases[] = {
      {"layer: framework name first", askLayer,
       [](ENTITY* e) { addInt(e, "ATTRIB_XTORV_LAYER", 7), addInt(e, "QIRO_LAYER", 5); }, false, {kOk, "5"}},
      {"layer: connector name", askLayer, [](ENTITY* e) { addInt(e, "ATTRIB_XTORV_LAYER", 7); }, false, {kOk, "7"}},
      {"layer: a text under the name is no layer", askLayer,
       [](ENTITY* e) { addText(e, "QIRO_LAYER", "5"), addInt(e, "ATTRIB_XTORV_LAYER", 7); }, false, {kOk, "7"}},
      {"layer: none", askLayer, [](ENTITY*) {}, false, {kFailure, "0"}},
      {"layer: older name not asked for", askLayer, [](ENTITY* e) { addInt(e, "AttDW_Ps_Layer", 9); }, false,
       {kFailure, "0"}},
      {"layer: older name", askLayer, [](ENTITY* e) { addInt(e, "AttDW_Ps_Layer", 9); }, true, {kOk, "9"}},
      {"name: framework name first", askName,
       [](ENTITY* e) { addText(e, "ATTRIB_XTORV_NAME", "second"), addText(e, "QIRO_NAME", "first"); }, false,
       {kOk, "first"}},
      {"name: wide", askName, [](ENTITY* e) { addWide(e, "ATTRIB_XTORV_NAME", L"Wide \u00e9"); }, false,
       {kOk, "Wide \xc3\xa9"}},
      {"name: none", askName, [](ENTITY*) {}, false, {kNotFound, "untouched"}},
      {"name: older label", askName, [](ENTITY* e) { addText(e, "AttDW_Ps_Label", "old"); }, true, {kOk, "old"}},
      {"name: older label is narrow only", askName, [](ENTITY* e) { addWide(e, "AttDW_Ps_Label", L"old"); }, true,
       {kNotFound, "untouched"}},
      {"thickness", askThickness, [](ENTITY* e) { addReal(e, "ATTRIB_XTORV_THICKNESS", 2.5); }, false,
       {kOk, text(2.5)}},
      {"thickness: none", askThickness, [](ENTITY*) {}, false, {kNotFound, text(-1.0)}},
      {"thickness: older", askThickness, [](ENTITY* e) { addReal(e, "AttDW_Ps_Thickness", 0.5); }, true,
       {kOk, text(0.5)}},
      {"pick: non-zero", askPick, [](ENTITY* e) { addInt(e, "QIRO_PICK", 3); }, false, {kOk, "true"}},
      {"pick: zero", askPick, [](ENTITY* e) { addInt(e, "ATTRIB_XTORV_PICK", 0); }, false, {kOk, "false"}},
      {"pick: none", askPick, [](ENTITY*) {}, false, {kNotFound, "false"}},
      {"show: none is shown", askShow, [](ENTITY*) {}, false, {kOk, "true"}},
      {"show: hidden", askShow, [](ENTITY* e) { addInt(e, "ATTRIB_XTORV_SHOW", 0); }, false, {kOk, "false"}},
      {"show: older hidden", askShow, [](ENTITY* e) { addInt(e, "AttDW_Ps_Show", 0); }, true, {kOk, "false"}},
      {"show: older not asked for", askShow, [](ENTITY* e) { addInt(e, "AttDW_Ps_Show", 0); }, false, {kOk, "true"}},
      {"line type", askLineType, [](ENTITY* e) { addInt(e, "QIRO_LINETYPE", 4); }, false, {kOk, "4"}},
      {"line type: none", askLineType, [](ENTITY*) {}, false, {kNotFound, "99"}},
      {"line type: older", askLineType, [](ENTITY* e) { addInt(e, "AttDW_Ps_LineType", 2); }, true, {kOk, "2"}},
      {"line font", askLineFont, [](ENTITY* e) { addInt(e, "ATTRIB_XTORV_LINEFONT", 6); }, false, {kOk, "6"}},
      {"line font has no older name", askLineFont, [](ENTITY* e) { addInt(e, "AttDW_Ps_LineFont", 6); }, true,
       {kNotFound, "99"}},
      {"line style: font", askLineStyle, [](ENTITY* e) { addInt(e, "QIRO_LINEFONT", 3); }, false, {kOk, "3"}},
      {"line style: none", askLineStyle, [](ENTITY*) {}, false, {kNotFound, "0"}},
      {"surface unbounded", askSurface, [](ENTITY* e) { addInt(e, "VELATTRIB_UNBOUNDED_SURFACE", 1); }, false,
       {kOk, "true"}},
      {"surface bounded", askSurface, [](ENTITY* e) { addInt(e, "VELATTRIB_UNBOUNDED_SURFACE", 0); }, false,
       {kOk, "false"}},
      {"surface: none", askSurface, [](ENTITY*) {}, false, {kNotFound, "false"}},
      {"alias", askAlias2, [](ENTITY* e) { addText(e, "ATTRIB_XTORV_ALIAS", "a1"), addText(e, "ATTRIB_XTORV_ALIAS", "a2"); },
       false, {kOk, "a1"}},
      {"alias: wide", askAlias2, [](ENTITY* e) { addWide(e, "ATTRIB_XTORV_ALIAS", L"w"); }, false, {kOk, "w"}},
      {"alias: none", askAlias2, [](ENTITY* e) { addText(e, "ATTRIB_XTORV_NAME", "n"); }, false,
       {kFailure, "untouched"}},
      {"layer name of the entity", askLayerName, [](ENTITY* e) { addWide(e, "ATTRIB_XTORV_LAYER_NAME", L"L"); }, false,
       {kOk, "L"}},
      {"layer name: none, no layer", askLayerName, [](ENTITY*) {}, false, {kFailure, "untouched"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset a row with older names would leave its option on, and the later rows
    // marked "not asked for" would find the old attribute.
    Tv_OptionDoc::Reset();
    if (c.translateOld) Tv_OptionDoc::Set("TranslateOldTorvGenericAttributes", QIROValue(true));
    // Each row gets a new body, so attributes from one setup cannot answer the query of another.
    BODY* body = own(new BODY());
    c.setup(body);
    EXPECT_EQ(c.ask(exporter_, idOf(body)), c.expected);
  }
}

TEST_F(AttributeExporter, IdentifiersNamingNoEntityGetEachQueryItsOwnAnswer) {
  // Not passed to own(), because the test deletes this body itself further down and the fixture
  // would delete it a second time.
  BODY* gone = new BODY();
  int notAnEntity = 0;
  // Starts with a default identifier and one holding the address of an int; the address of the
  // deleted body joins them later. Every query has to give the same answer for all three.
  std::vector<QIROIdentifier> bad = {QIROIdentifier(), idOf(&notAnEntity)};
  struct Case {
    const char* what;
    std::function<std::uint32_t(QIROTorvAttributeExporter&, const QIROIdentifier&)> ask;
    std::uint32_t expected;
  };
  // Adapts an Ask to this table by dropping the value text. The Ask is captured by copy because
  // the returned lambda outlives the parameter.
  const auto result = [](const Ask& ask) {
    return [ask](QIROTorvAttributeExporter& x, const QIROIdentifier& id) { return ask(x, id).result; };
  };
  // The answers fall into three groups: colour, layer, name and aliases report kBadId, the
  // single-value attributes report kNotFound, and plane, identifier and layer-group queries report
  // kFailure. GetShow is the one to note: it succeeds for an entity without the attribute but not
  // for an identifier without an entity.
  const Case cases[] = {
      {"GetColor",
       [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
         double rgba[4];
         return static_cast<std::uint32_t>(x.GetColor(id, rgba));
       },
       kBadId},
      {"GetLayer", result(askLayer), kBadId},
      {"GetName", result(askName), kBadId},
      {"GetAlias2", result(askAlias2), kBadId},
      {"GetAlias",
       [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
         QIROIdentifier a, b;
         // Count and array start with leftovers, and the result is passed on only if both were
         // cleared. Otherwise the lambda returns 0, which no row here expects, so a stale count or
         // pointer fails the test.
         int count = 5;
         QIROString dummy;
         QIROString* aliases = &dummy;
         const std::uint32_t r = x.GetAlias(id, a, b, count, aliases);
         return count == 0 && aliases == nullptr ? r : 0u;
       },
       kBadId},
      {"GetThickness", result(askThickness), kNotFound},
      {"GetPick", result(askPick), kNotFound},
      {"GetShow", result(askShow), kNotFound},
      {"GetLineType", result(askLineType), kNotFound},
      {"GetLineFont", result(askLineFont), kNotFound},
      {"GetSurfaceUnboundedness", result(askSurface), kNotFound},
      {"GetPlaneUnboundedness",
       [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
         bool b = false;
         return static_cast<std::uint32_t>(x.GetPlaneUnboundedness(id, b));
       },
       kFailure},
      {"GetID",
       [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
         int v = 0;
         return static_cast<std::uint32_t>(x.GetID(id, v));
       },
       kFailure},
      {"GetId",
       [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
         QIROString v;
         return static_cast<std::uint32_t>(x.GetId(id, v));
       },
       kFailure},
      {"GetLayerState",
       [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
         bool v = false;
         return static_cast<std::uint32_t>(x.GetLayerState(id, v));
       },
       kFailure},
      {"GetLayerColor",
       [](QIROTorvAttributeExporter& x, const QIROIdentifier& id) {
         double rgba[4];
         return static_cast<std::uint32_t>(x.GetLayerColor(id, rgba));
       },
       kFailure},
      {"GetLayerName", result(askLayerName), kFailure},
  };
  api_del_entity(gone);  // after every allocation, so that its address stays unused
  bad.push_back(idOf(gone));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QIROIdentifier& id : bad) EXPECT_EQ(c.ask(exporter_, id), c.expected);
  }
  // The queries the connector keeps nothing for.
  BODY* body = own(new BODY());
  // Four outputs start at 7, so the sum checked at the end stays 28 as long as none of them is
  // written.
  int weight = 7;
  QIRO_Attribute_Fill_Pattern fill = static_cast<QIRO_Attribute_Fill_Pattern>(7);
  QIRO_Attribute_Pen_Pattern pen = static_cast<QIRO_Attribute_Pen_Pattern>(7);
  QIRO_Attribute_Overlap_Control overlap = static_cast<QIRO_Attribute_Overlap_Control>(7);
  // The attribute is really there, which shows that kNotFound for the line weight does not depend
  // on the entity being bare.
  api_add_generic_named_attribute(body, "ATTRIB_XTORV_LINEWEIGHT", 3);
  EXPECT_EQ(exporter_.GetLineWeight(idOf(body), weight), kNotFound);
  EXPECT_EQ(exporter_.GetFillPattern(idOf(body), fill), kNotFound);
  EXPECT_EQ(exporter_.GetPenPattern(idOf(body), pen), kNotFound);
  EXPECT_EQ(exporter_.GetOverlapControl(idOf(body), overlap), kNotFound);
  EXPECT_EQ(weight + fill + pen + overlap, 28) << "nothing written";
}

// ---- colour ---------------------------------------------------------------------------------

std::vector<double> colourOf(QIROTorvAttributeExporter& x, const void* e, std::uint32_t& result) {
  // No colour component is negative, so four times -1 in an expected row means that the query
  // failed without writing to the array.
  std::vector<double> rgba = {-1, -1, -1, -1};
  result = x.GetColor(idOf(e), rgba.data());
  return rgba;
}

TEST_F(AttributeExporter, ColourIndexWinsOverRgbWhichWinsOverTheMaterial) {
  struct Case {
    const char* what;
    Prepare setup;
    std::uint32_t result;
    std::vector<double> rgba;
  };
  // Passing the entity to the constructor attaches the attribute to it, so the pointers from new
  // are not kept. A found colour also sets the fourth component to 0. In the first row the RGB
  // value is attached before the index, yet index -9 gives red: the kind of attribute decides.
  const Case cases[] = {
      {"index -9 over rgb", [](ENTITY* e) { new ATTRIB_RGB(e, 0.2, 0.4, 0.6), new ATTRIB_COL(e, -9); }, kOk, {1, 0, 0, 0}},
      {"rgb", [](ENTITY* e) { new ATTRIB_RGB(e, 0.2, 0.4, 0.6); }, kOk, {0.2, 0.4, 0.6, 0}},
      {"material", [](ENTITY* e) { new ATTRIB_RENDER(e, RH_MATERIAL(0.5, 0.25, 1)); }, kOk, {0.5, 0.25, 1, 0}},
      {"rgb over material",
       [](ENTITY* e) { new ATTRIB_RGB(e, 0.2, 0.4, 0.6), new ATTRIB_RENDER(e, RH_MATERIAL(0.5, 0.25, 1)); }, kOk,
       {0.2, 0.4, 0.6, 0}},
      {"material without colour", [](ENTITY* e) { new ATTRIB_RENDER(e, RH_MATERIAL()); }, kNotFound, {-1, -1, -1, -1}},
      {"index 4 is cyan", [](ENTITY* e) { new ATTRIB_COL(e, 4); }, kOk, {0, 1, 1, 0}},
      {"index 5 is yellow", [](ENTITY* e) { new ATTRIB_COL(e, 5); }, kOk, {1, 1, 0, 0}},
      {"index 14 is magenta", [](ENTITY* e) { new ATTRIB_COL(e, 14); }, kOk, {1, 0, 1, 0}},
      {"most negative index", [](ENTITY* e) { new ATTRIB_COL(e, INT_MIN); }, kOk, {0, 0, 0, 0}},
      {"none", [](ENTITY*) {}, kNotFound, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BODY* body = own(new BODY());
    c.setup(body);
    // Starts as kOk, but colourOf always assigns it from the query before the comparison.
    std::uint32_t result = 0;
    EXPECT_EQ(colourOf(exporter_, body, result), c.rgba);
    EXPECT_EQ(result, c.result);
    // Repeated for every row, including the one without any colour, so a null array gives kBadId
    // whatever the entity carries.
    EXPECT_EQ(exporter_.GetColor(idOf(body), nullptr), kBadId) << "no array to write to";
  }
}

TEST_F(AttributeExporter, ColourIsInheritedFromOwnersButNotByEdgesOutsideWires) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  BODY* wire = own(xtorv::test::makeLineWire());
  new ATTRIB_RGB(block, 0.1, 0.2, 0.3);
  // Index 2 is green, which keeps colours inherited from the wire distinct from the RGB value on
  // the block.
  new ATTRIB_COL(wire, 2);
  ENTITY* face = nth(block, api_get_faces, 0);
  ENTITY* otherFace = nth(block, api_get_faces, 1);
  // Gives one face a colour of its own inside the coloured block, so the search has to stop at the
  // nearest colour.
  new ATTRIB_RGB(otherFace, 0.9, 0.8, 0.7);
  struct Case {
    const char* what;
    ENTITY* entity;
    std::uint32_t result;
    std::vector<double> rgba;
  };
  // The block's colour reaches its shell, faces and coedges, but its edges and vertices answer
  // kNotFound because they belong to no wire. In the wire body the same kinds of entity inherit
  // green. The doubles are compared exactly, so the components must come back unchanged.
  const Case cases[] = {
      {"face of the body", face, kOk, {0.1, 0.2, 0.3, 0}},
      {"shell of the body", block->lump()->shell(), kOk, {0.1, 0.2, 0.3, 0}},
      {"face with its own colour", otherFace, kOk, {0.9, 0.8, 0.7, 0}},
      {"coedge of a face", nth(block, api_get_coedges, 0), kOk, {0.1, 0.2, 0.3, 0}},
      {"edge in no wire", nth(block, api_get_edges, 0), kNotFound, {-1, -1, -1, -1}},
      {"vertex in no wire", nth(block, api_get_vertices, 0), kNotFound, {-1, -1, -1, -1}},
      {"edge of a wire", nth(wire, api_get_edges, 0), kOk, {0, 1, 0, 0}},
      {"vertex of a wire", nth(wire, api_get_vertices, 1), kOk, {0, 1, 0, 0}},
      {"body without colour or owner", own(new BODY()), kNotFound, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint32_t result = 0;
    EXPECT_EQ(colourOf(exporter_, c.entity, result), c.rgba);
    EXPECT_EQ(result, c.result);
  }
}

// ---- layer groups ---------------------------------------------------------------------------

TEST_F(AttributeExporter, LayerGroupIsFoundOnTheEntityOrItsOwnersUnlessOneLevelIsAsked) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  ENTITY* face = nth(block, api_get_faces, 0);
  ENTITY* otherFace = nth(block, api_get_faces, 1);
  // Attached to the shell further down, so a face reaches layer 12 only by way of its owner.
  VELGROUP* walls = own(layer(12, "Walls"));
  VELGROUP* own_ = own(layer(3, "Own"));
  // Has a number but not the layer role. If the exporter looked only at numbers, the second face
  // could answer 40 instead of 3.
  VELGROUP* notALayer = own(new VELGROUP());
  Tv_AttribTransfer::setID(notALayer, 40);
  new ATTRIB_RGB(walls, 0, 0, 1);
  // The flag makes GetLayerState answer true for this layer; the group with number 3 is left
  // without one.
  Tv_AttribTransfer::setCurrent(walls, true);
  api_ct_add_to_group(block->lump()->shell(), walls);
  // The group without the role is added before the real layer, so the search has to pass over it
  // and carry on.
  api_ct_add_to_group(otherFace, notALayer);
  api_ct_add_to_group(otherFace, own_);

  struct Case {
    const char* what;
    const char* searchOwners;  // option value, or null for no option
    ENTITY* entity;
    std::uint32_t result;
    int layer;
    const char* name;
  };
  // A missing option and "true" give the same answers, so searching the owners is the default.
  // With "false" the first face fails, since its layer sits on the shell, while the shell itself
  // still finds layer 12. A failed search expects number 0 and an untouched name.
  const Case cases[] = {
      {"owner's layer, no option", nullptr, face, kOk, 12, "Walls"},
      {"owner's layer, option on", "true", face, kOk, 12, "Walls"},
      {"one level only", "false", face, kFailure, 0, "untouched"},
      {"own layer before the owner's; groups of other roles skipped", nullptr, otherFace, kOk, 3, "Own"},
      {"own layer on one level", "false", otherFace, kOk, 3, "Own"},
      {"the layered entity itself on one level", "false", block->lump()->shell(), kOk, 12, "Walls"},
      {"no layer above the body", nullptr, own(new BODY()), kFailure, 0, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tv_OptionDoc::Reset();
    if (c.searchOwners != nullptr) {
      // Only the text "true" turns the option on; the other text used in the table sets it to
      // false.
      Tv_OptionDoc::Set("SearchLayersThruMultipleLevels", QIROValue(std::strcmp(c.searchOwners, "true") == 0));
    }
    EXPECT_EQ(askLayer(exporter_, idOf(c.entity)), (Answer{c.result, std::to_string(c.layer)}));
    EXPECT_EQ(askLayerName(exporter_, idOf(c.entity)), (Answer{c.result, c.name}));
  }
  // The checks below rely on the search through owners, so the options go back to their defaults
  // first.
  Tv_OptionDoc::Reset();
  // The layer's colour and state for an entity in it.
  std::uint32_t result = 0;
  std::vector<double> rgba = {-1, -1, -1, -1};
  EXPECT_EQ(exporter_.GetLayerColor(idOf(face), rgba.data()), kOk);
  // The blue comes from the RGB attribute on the group and not from the face, which has no colour
  // of its own.
  EXPECT_EQ(rgba, (std::vector<double>{0, 0, 1, 0}));
  bool current = false;
  EXPECT_EQ(exporter_.GetLayerState(idOf(face), current), kOk);
  EXPECT_TRUE(current);
  // A layer without current flag still answers for an entity, leaving the state as it was.
  current = true;
  // Asked through an entity, a layer without the flag gives kOk and leaves the variable alone.
  // Asked by number, the same lack gives kFailure, as the table in the next test shows.
  EXPECT_EQ(exporter_.GetLayerState(idOf(otherFace), current), kOk);
  EXPECT_TRUE(current);
  // The shell's layer is blue, but the face's own layer is nearer and has no colour. The search
  // does not go on to the owner's layer, so the answer is kNotFound.
  EXPECT_EQ(exporter_.GetLayerColor(idOf(otherFace), rgba.data()), kNotFound) << "the layer has no colour";
  // With no layer group anywhere above the body the state query fails, in contrast to the layer
  // without a flag just before.
  EXPECT_EQ(exporter_.GetLayerState(idOf(own(new BODY())), current), kFailure);
  // The entity's own layer name comes before its layer's.
  api_add_generic_named_attribute(face, "ATTRIB_XTORV_LAYER_NAME", "mine");
  // The face still belongs to "Walls" through its shell, so the text on the face has to win over a
  // layer name that is available.
  EXPECT_EQ(askLayerName(exporter_, idOf(face)), (Answer{kOk, "mine"}));
  (void)result;
}

TEST_F(AttributeExporter, LayersByNumberComeFromTheDocumentOrTheLayerMap) {
  VELGROUP* first = own(layer(4, "Four"));
  VELGROUP* second = own(layer(9, "Nine"));
  VELGROUP* hidden = own(layer(7, "Seven"));
  // Carries the layer role but no number, to check that a look-up for -1 does not take the lack of
  // a number for the number -1.
  VELGROUP* unnumbered = own(new VELGROUP());
  Tv_AttribTransfer::setGroupType(unnumbered, Tv_AttribTransfer::QIROTorvGroupLayer);
  // Index 3 is blue, the colour expected when layer 9 is asked for by number; layer 4 gets none.
  new ATTRIB_COL(second, 3);
  // Together with layer 9, which is given no flag, these two calls provide the three possible
  // states: current, not current and unset.
  Tv_AttribTransfer::setCurrent(first, true);
  Tv_AttribTransfer::setCurrent(hidden, false);
  Tv_DocumentTag doc(nullptr);
  // The unnumbered layer is added first, so a search from the front of the document meets it
  // before the numbered ones.
  for (VELGROUP* g : {unnumbered, first, second, hidden}) doc.AddLayer(g);
  QIROHashMap<int, VELGROUP*> map;
  map.insert(4, first);
  map.insert(9, second);
  // The key exists but its group is null, which is a different case from a key that is not in the
  // map.
  map.insert(-1, nullptr);

  QIROTorvAttributeExporter withDocument(&doc);
  QIROTorvAttributeExporter withMap(nullptr);
  withMap.SetLayerMap(map);
  map.insert(5, first);  // the exporter keeps its own copy
  // Has neither a document nor entries in a map, so every look-up by number is expected to fail.
  QIROTorvAttributeExporter emptyMap(nullptr);
  // Copying and assigning must carry over what the look-ups use: the map in one case, the document
  // in the other.
  QIROTorvAttributeExporter copied(withMap);
  QIROTorvAttributeExporter assigned(nullptr);
  assigned = withDocument;

  struct Case {
    const char* what;
    QIROTorvAttributeExporter* exporter;
    int layer;
    std::uint32_t nameResult;
    const char* name;
    std::uint32_t stateResult;
    bool state;
  };
  // The state column is true wherever the query leaves the variable as it was, so only layer 7
  // shows a false being written. The null group under -1 fails the name query but gives kOk for
  // the state, without a value being written.
  const Case cases[] = {
      {"document, first", &withDocument, 4, kOk, "Four", kOk, true},
      {"document, no current flag", &withDocument, 9, kOk, "Nine", kFailure, true},
      {"document, not current", &withDocument, 7, kOk, "Seven", kOk, false},
      {"document, an unnumbered layer is no layer -1", &withDocument, -1, kFailure, "untouched", kFailure, true},
      {"document, unknown", &withDocument, 5, kFailure, "untouched", kFailure, true},
      {"map", &withMap, 4, kOk, "Four", kOk, true},
      {"map, entry after the copy", &withMap, 5, kFailure, "untouched", kFailure, true},
      {"map, null group", &withMap, -1, kFailure, "untouched", kOk, true},
      {"empty map", &emptyMap, 4, kFailure, "untouched", kFailure, true},
      {"copy keeps the map", &copied, 9, kOk, "Nine", kFailure, true},
      {"assignment keeps the document", &assigned, 4, kOk, "Four", kOk, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QIROString name("untouched");
    EXPECT_EQ(c.exporter->GetLayerName(c.layer, name), c.nameResult);
    EXPECT_EQ(name.str(), c.name);
    // Reset for each row, since a false left over from layer 7 would spoil the rows after it.
    bool state = true;
    EXPECT_EQ(c.exporter->GetLayerState(c.layer, state), c.stateResult);
    EXPECT_EQ(state, c.state);
  }
  std::vector<double> rgba = {-1, -1, -1, -1};
  EXPECT_EQ(withDocument.GetLayerColor(9, rgba.data()), kOk);
  EXPECT_EQ(rgba, (std::vector<double>{0, 0, 1, 0}));
  // The layer is found but has no colour, hence kNotFound; the two checks below have no usable
  // group and give kFailure. Code that uses these results can tell the cases apart.
  EXPECT_EQ(withDocument.GetLayerColor(4, rgba.data()), kNotFound) << "a layer without colour";
  EXPECT_EQ(withMap.GetLayerColor(-1, rgba.data()), kFailure) << "a null group";
  EXPECT_EQ(emptyMap.GetLayerColor(4, rgba.data()), kFailure);
}

// A derived exporter sees its own overrides in the calls one query makes to another.
class RenumberingExporter : public QIROTorvAttributeExporter {
public:
  RenumberingExporter() : QIROTorvAttributeExporter(nullptr) {}
  // Adds 1000 only after the base class has succeeded, so a failed query keeps its result and its
  // output.
  VELIResult GetID(const QIROIdentifier& entity, int& id) override {
    const VELIResult r = QIROTorvAttributeExporter::GetID(entity, id);
    if (r == 0) id += 1000;
    return r;
  }
};

TEST_F(AttributeExporter, LayerNumberOfAGroupIsAskedThroughTheVirtualIdentifierQuery) {
  BODY* body = own(new BODY());
  VELGROUP* g = own(layer(6));
  api_ct_add_to_group(body, g);
  RenumberingExporter renumbering;
  // The group's number is 6. Getting 1006 from GetLayer proves that it reads the number through
  // the virtual GetID, so a direct read of the attribute there would bypass overrides.
  EXPECT_EQ(askLayer(renumbering, idOf(body)), (Answer{kOk, "1006"}));
  EXPECT_EQ(askLayer(exporter_, idOf(body)), (Answer{kOk, "6"}));
  // A layer group whose number cannot be read answers with the identifier query's failure.
  BODY* other = own(new BODY());
  // Has the role but no number, so the layer search succeeds and only the GetID call on the group
  // fails.
  VELGROUP* unnumbered = own(new VELGROUP());
  Tv_AttribTransfer::setGroupType(unnumbered, Tv_AttribTransfer::QIROTorvGroupLayer);
  api_ct_add_to_group(other, unnumbered);
  // GetLayer hands on the failure of GetID and still sets the number to 0.
  EXPECT_EQ(askLayer(exporter_, idOf(other)), (Answer{kFailure, "0"}));
}

// ---- aliases, identifiers, planes -----------------------------------------------------------

TEST_F(AttributeExporter, AliasesAreNarrowNameAttributesInChainOrderWideOnlyWithoutNarrowText) {
  struct Case {
    const char* what;
    Prepare setup;
    std::uint32_t result;
    std::vector<std::string> aliases;
  };
  // Wide names are read only if the entity has no narrow text attribute at all: an unrelated
  // "PSET" text is enough to make the wide name "w" disappear and the query fail, while an
  // unrelated wide text does no harm. If both kinds exist under the name, only the narrow one is
  // returned. Names must match in full, so ATTRIB_XTORV_NAMES does not count.
  const Case cases[] = {
      {"two names among other texts",
       [](ENTITY* e) {
         // An attribute with another name sits between the two matches, so the result must skip it
         // and still keep the order n1, n2.
         addText(e, "ATTRIB_XTORV_NAME", "n1"), addText(e, "ATTRIB_XTORV_ALIAS", "a"), addText(e, "ATTRIB_XTORV_NAME", "n2");
       },
       kOk, {"n1", "n2"}},
      {"wide names", [](ENTITY* e) { addWide(e, "ATTRIB_XTORV_NAME", L"w1"), addWide(e, "ATTRIB_XTORV_NAME", L"w2"); }, kOk,
       {"w1", "w2"}},
      {"wide names beside another narrow text",
       [](ENTITY* e) { addText(e, "PSET", "p"), addWide(e, "ATTRIB_XTORV_NAME", L"w"); }, kFailure, {}},
      {"wide names beside another wide text",
       [](ENTITY* e) { addWide(e, "QIRO_NAME", L"q"), addWide(e, "ATTRIB_XTORV_NAME", L"w"); }, kOk, {"w"}},
      {"narrow and wide", [](ENTITY* e) { addWide(e, "ATTRIB_XTORV_NAME", L"w"), addText(e, "ATTRIB_XTORV_NAME", "n"); },
       kOk, {"n"}},
      {"a longer name is another name", [](ENTITY* e) { addText(e, "ATTRIB_XTORV_NAMES", "x"); }, kFailure, {}},
      {"framework name is no alias", [](ENTITY* e) { addText(e, "QIRO_NAME", "x"); }, kFailure, {}},
      {"none", [](ENTITY*) {}, kFailure, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BODY* body = own(new BODY());
    c.setup(body);
    QIROIdentifier context, component;
    // The identifier's own address serves as a marker that can be recognised afterwards; this test
    // never follows it.
    context.SetNativePointer(&context);
    // If the query left the count at -1, the copying loop below would not run and a row expecting
    // aliases would fail.
    int count = -1;
    QIROString* aliases = nullptr;
    EXPECT_EQ(exporter_.GetAlias(idOf(body), context, component, count, aliases), c.result);
    EXPECT_EQ(context.GetNativePointer(), &context) << "not touched";
    std::vector<std::string> got;
    // The strings are copied out before ReleaseAlias gives up the array, after which they could no
    // longer be read.
    for (int i = 0; i < count; ++i) got.push_back(aliases[i].str());
    EXPECT_EQ(got, c.aliases);
    if (c.aliases.empty()) {
      EXPECT_EQ(aliases, nullptr);
    }
    // Also called for the rows without aliases, where the array is null, so releasing nothing has
    // to succeed as well.
    EXPECT_EQ(exporter_.ReleaseAlias(count, aliases), kOk);
    EXPECT_EQ(aliases, nullptr);
  }
}

TEST_F(AttributeExporter, IdentifiersAndUnboundedPlanes) {
  BODY* sheet = own(xtorv::test::makeSquareSheet());
  ENTITY* face = nth(sheet, api_get_faces, 0);
  VELGROUP* g = own(new VELGROUP());
  // This group has no layer role, so GetID and GetId depend only on the number being there. Both
  // read the same 12, once as an int and once as text.
  Tv_AttribTransfer::setID(g, 12);
  int id = 0;
  EXPECT_EQ(exporter_.GetID(idOf(g), id), kOk);
  EXPECT_EQ(id, 12);
  QIROString text;
  EXPECT_EQ(exporter_.GetId(idOf(g), text), kOk);
  EXPECT_EQ(text.str(), "12");
  // The sheet has no number, and 5 must still be there after the failure.
  id = 5;
  EXPECT_EQ(exporter_.GetID(idOf(sheet), id), kFailure);
  EXPECT_EQ(id, 5);

  bool unbounded = true;
  // A face that was never marked is a valid bounded plane: the answer is kOk with false, not a
  // missing value.
  EXPECT_EQ(exporter_.GetPlaneUnboundedness(idOf(face), unbounded), kOk);
  EXPECT_FALSE(unbounded);
  QIROTorvBRepAttribTransfer::SetPlaneUnboundedness(face);
  // Only the face was marked, but the body that owns it has to answer true too. The flag is set to
  // false before each query so that the true must be written.
  for (ENTITY* e : {face, static_cast<ENTITY*>(sheet)}) {
    unbounded = false;
    EXPECT_EQ(exporter_.GetPlaneUnboundedness(idOf(e), unbounded), kOk);
    EXPECT_TRUE(unbounded);
  }
  unbounded = true;
  // An edge is a real entity but not of a kind that can answer, so the result is kFailure and the
  // earlier true stays.
  EXPECT_EQ(exporter_.GetPlaneUnboundedness(idOf(nth(sheet, api_get_edges, 0)), unbounded), kFailure);
  EXPECT_TRUE(unbounded) << "not written for an entity of another kind";
}

// ---- group look-up by name ------------------------------------------------------------------

TEST_F(AttributeExporter, GroupIsFoundByTheNameTheExporterReads) {
  VELGROUP* a = own(layer(1, "A"));
  VELGROUP* b = own(layer(2, "B"));
  // The second group called "B" comes later in the array, so the look-up has to return the first
  // match.
  VELGROUP* b2 = own(layer(3, "B"));
  VELGROUP* framework = own(new VELGROUP());
  api_add_generic_named_attribute(framework, "QIRO_NAME", "F");
  VELGROUP* wide = own(new VELGROUP());
  api_add_generic_named_attribute(wide, "ATTRIB_XTORV_NAME", L"W");
  VELGROUP* unnamed = own(new VELGROUP());
  QIRODynamicArray<VELGROUP*> groups;
  // A null entry and an unnamed group stand at the front. Every look-up passes them first, so
  // neither may stop the search or match by accident.
  for (VELGROUP* g : {static_cast<VELGROUP*>(nullptr), unnamed, a, b, b2, framework, wide}) groups.append(g);
  struct Case {
    const char* name;
    std::uint32_t result;
    VELGROUP* group;
  };
  // The comparison is case-sensitive, and an empty name does not match the group that has no name.
  const Case cases[] = {
      {"B", kOk, b}, {"A", kOk, a}, {"F", kOk, framework}, {"W", kOk, wide}, {"C", kFailure, nullptr},
      {"b", kFailure, nullptr}, {"", kFailure, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with a real group, so a failed look-up must set the pointer to null rather than leave
    // the old one.
    VELGROUP* found = a;
    EXPECT_EQ(findGroupByName(groups, QIROString(c.name), found), c.result);
    EXPECT_EQ(found, c.group);
  }
  VELGROUP* found = a;
  EXPECT_EQ(findGroupByName(QIRODynamicArray<VELGROUP*>(), QIROString("A"), found), kFailure);
  EXPECT_EQ(found, nullptr);
}

}  // namespace
