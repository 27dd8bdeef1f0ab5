// Conversion of old IGES attributes into named attributes and the kernel colour: what each old
// class becomes, which old attributes go, and the walk over a body's faces, edges and vertices.
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROEndProcessEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_doctag.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_attdwtl.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/PLANE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/error_system.h"
#include "veltorv/api_topology.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

using xtorv::test::makeUnitBlock;

// Every attribute on the entity, in chain order.
std::vector<ATTRIB*> attributes(ENTITY* e) {
  // The returned pointers are a snapshot. A recursive conversion removes old attributes from the
  // chain, so call this again after a walk instead of reusing an earlier result.
  std::vector<ATTRIB*> out;
  // The four -1 arguments filter by no class, and the loop ends when the search returns null. An
  // entity without attributes gives an empty vector.
  for (ATTRIB* a = find_attrib(e, -1, -1, -1, -1); a != nullptr; a = find_next_attrib(a, -1, -1, -1, -1)) {
    out.push_back(a);
  }
  return out;
}

// Chain order is kept, so element 0 is the attribute found first. Several tests rely on that to
// tell an earlier attribute from one added later under the same name.
std::vector<ATTRIB_GEN_NAME*> named(ENTITY* e, const char* name) {
  std::vector<ATTRIB_GEN_NAME*> out;
  for (ATTRIB* a : attributes(e)) {
    // The class test must come first: name() belongs to ATTRIB_GEN_NAME, and the cast is valid
    // only once the test has passed. The name must match exactly, including case.
    if (is_ATTRIB_GEN_NAME(a) && std::strcmp(static_cast<ATTRIB_GEN_NAME*>(a)->name(), name) == 0) {
      out.push_back(static_cast<ATTRIB_GEN_NAME*>(a));
    }
  }
  return out;
}

// "" when there is none; the integer as text or the string.
std::string firstValue(ENTITY* e, const char* name) {
  const auto all = named(e, name);
  // A stored empty string would also read as "", so tests that must prove absence check that
  // named() is empty or has the expected size.
  if (all.empty()) return "";
  if (is_ATTRIB_GEN_INTEGER(all[0])) return std::to_string(static_cast<ATTRIB_GEN_INTEGER*>(all[0])->value());
  if (is_ATTRIB_GEN_STRING(all[0])) return static_cast<ATTRIB_GEN_STRING*>(all[0])->value();
  // A named attribute that holds neither an integer nor a string gives "?", which matches no
  // expected value in these tests, so an unexpected kind fails instead of being cast wrongly.
  return "?";
}

int oldCount(ENTITY* e) {
  int n = 0;
  // The check accepts every old IGES class used here, including surface ranges, which the
  // conversion leaves in place. A count of 1 after a walk can therefore be correct.
  for (ATTRIB* a : attributes(e)) n += is_ATTRIB_DWTL_IGES(a) ? 1 : 0;
  return n;
}

// Each test gets its own block, with one face and one edge picked out of it. Tests that run a
// table build a further body per row, so attributes from one row cannot satisfy the next.
class OldIgesAttributes : public ::testing::Test {
protected:
  void SetUp() override {
    body_ = makeUnitBlock();
    ENTITY_LIST faces, edges;
    api_get_faces(body_, faces);
    api_get_edges(body_, edges);
    // Both pointers refer to parts of body_ and are usable only while it exists. The list yields
    // plain ENTITY pointers, hence the cast for the edge, whose start() and end() are needed
    // later.
    face_ = faces[0];
    edge_ = static_cast<EDGE*>(edges[0]);
  }
  void TearDown() override {
    api_del_entity(body_);
    // Options are shared static state. Without the reset, a test that turns on the transfer option
    // would change how documents behave in the tests that run after it.
    Tv_OptionDoc::Reset();
  }
  BODY* body_ = nullptr;
  ENTITY* face_ = nullptr;
  EDGE* edge_ = nullptr;
};

TEST_F(OldIgesAttributes, EachOldClassBecomesItsTarget) {
  struct Case {
    const char* what;
    // The attach lambdas capture nothing, so they convert to plain function pointers. Each one
    // creates its attribute directly on the entity it is given.
    void (*attach)(ENTITY*);
    const char* target;
    const char* value;  // "" when nothing is written
  };
  // Rows pair a value that converts with one at or past its limit. Weights are cut toward zero
  // before the sign is judged: 2.9 gives 2, -0.5 gives 0 and is written, -1.5 gives -1 and is not.
  // NaN writes nothing either. The full label has no terminator within the 16 bytes set, and its
  // text comes out one character shorter.
  const Case cases[] = {
      {"layer 12", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LAYER(e))->set_single_layer(12); }, "ATTRIB_XTORV_LAYER", "12"},
      {"layer -1", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LAYER(e))->set_single_layer(-1); }, "ATTRIB_XTORV_LAYER", ""},
      {"label", [](ENTITY* e) { std::strcpy((new ATTRIB_DWTL_IGES_LABEL(e))->label, "HOLE-3"); }, "ATTRIB_XTORV_NAME", "HOLE-3"},
      {"empty label", [](ENTITY* e) { new ATTRIB_DWTL_IGES_LABEL(e); }, "ATTRIB_XTORV_NAME", ""},
      {"full label", [](ENTITY* e) { std::memset((new ATTRIB_DWTL_IGES_LABEL(e))->label, 'x', 16); },
       "ATTRIB_XTORV_NAME", "xxxxxxxxxxxxxxx"},
      {"DE 47", [](ENTITY* e) { new ATTRIB_DWTL_IGES_DE_ENTRY(e, 47); }, "ATTRIB_XTORV_ID", "DE:47"},
      {"DE 0", [](ENTITY* e) { new ATTRIB_DWTL_IGES_DE_ENTRY(e, 0); }, "ATTRIB_XTORV_ID", ""},
      {"font 4", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LINEFONT(e))->pattern = 4; }, "ATTRIB_XTORV_LINEFONT", "4"},
      {"font -3", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LINEFONT(e))->pattern = -3; }, "ATTRIB_XTORV_LINEFONT", ""},
      {"weight 2.9", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LINEWEIGHT(e))->weight = 2.9; }, "ATTRIB_XTORV_LINEWEIGHT", "2"},
      {"weight -0.5", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LINEWEIGHT(e))->weight = -0.5; }, "ATTRIB_XTORV_LINEWEIGHT", "0"},
      {"weight -1.5", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LINEWEIGHT(e))->weight = -1.5; }, "ATTRIB_XTORV_LINEWEIGHT", ""},
      {"weight NaN", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LINEWEIGHT(e))->weight = std::nan(""); }, "ATTRIB_XTORV_LINEWEIGHT", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BODY* body = makeUnitBlock();
    c.attach(body);
    // The result is true for rows that write nothing as well, such as layer -1, so it cannot be
    // read as "something was converted".
    ASSERT_TRUE(QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(body));
    EXPECT_EQ(firstValue(body, c.target), c.value);
    EXPECT_EQ(oldCount(body), 0) << "the old attribute goes, converted or not";
    // Rows that expect no value have no named attribute to index, so the split and copy actions
    // are checked only where something should have been written.
    if (*c.value != '\0') {
      const ATTRIB_GEN_NAME* a = named(body, c.target)[0];
      EXPECT_EQ(a->get_split_action(), SplitKeep);
      EXPECT_EQ(a->get_copy_action(), CopyCopy);
    }
    api_del_entity(body);
  }
}

// Each channel is limited to 0..1 separately: 1.2 becomes 1.0, -0.1 becomes 0.0 and 0.5 passes
// unchanged. Three different results also show that the channels keep their order. The attribute
// sits on a face while the walk starts at the body.
TEST_F(OldIgesAttributes, ColourIsClampedIntoTheKernelColour) {
  auto* old = new ATTRIB_DWTL_IGES_COLOR(face_);
  old->rgb[0] = 1.2;
  old->rgb[1] = -0.1;
  old->rgb[2] = 0.5;
  QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(body_);
  ATTRIB_RGB* rgb = nullptr;
  for (ATTRIB* a : attributes(face_)) {
    if (is_ATTRIB_RGB(a)) rgb = static_cast<ATTRIB_RGB*>(a);
  }
  // This has to be fatal, because the lines below dereference the pointer.
  ASSERT_NE(rgb, nullptr);
  EXPECT_DOUBLE_EQ(rgb->red(), 1.0);
  EXPECT_DOUBLE_EQ(rgb->green(), 0.0);
  EXPECT_DOUBLE_EQ(rgb->blue(), 0.5);
  EXPECT_EQ(oldCount(face_), 0);
}

TEST_F(OldIgesAttributes, WalkReachesFacesEdgesAndVerticesAndLeavesOtherIgesClasses) {
  // The entry numbers 5, 6 and 7 differ so that each converted value shows which entity it came
  // from.
  new ATTRIB_DWTL_IGES_DE_ENTRY(edge_, 5);
  new ATTRIB_DWTL_IGES_DE_ENTRY(edge_->start(), 6);
  new ATTRIB_DWTL_IGES_DE_ENTRY(edge_->end(), 7);
  new ATTRIB_DWTL_IGES_TORV_SURF_RANGE(face_);
  // Added before the label, so this name precedes the converted one in the chain. The checks below
  // use that to show that conversion adds a second name and leaves the first alone.
  api_add_generic_named_attribute(body_, "ATTRIB_XTORV_NAME", "existing");
  std::strcpy((new ATTRIB_DWTL_IGES_LABEL(body_))->label, "B");

  // The single-entity form puts the old attributes it converted into this set and deletes none of
  // them; the recursive form removes them.
  QIROHashList<ATTRIB*> set;
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributes(nullptr, set));
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributes(edge_, set));
  // Only the edge's own attribute is in the set. The null call added nothing, and the entries on
  // the two vertices were not visited, since this form does not descend.
  EXPECT_EQ(set.count(), 1);
  EXPECT_EQ(oldCount(edge_), 1) << "the single-entity form deletes nothing";
  EXPECT_EQ(firstValue(edge_, "ATTRIB_XTORV_ID"), "DE:5");
  // The edge's conversion was already written once: the walk writes a second one.
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(body_));
  // One comes from the single-entity call and one from the walk. Conversion does not look for an
  // earlier result, so converting an entity whose old attribute is still there duplicates the
  // value.
  EXPECT_EQ(named(edge_, "ATTRIB_XTORV_ID").size(), 2u);
  EXPECT_EQ(firstValue(edge_->start(), "ATTRIB_XTORV_ID"), "DE:6");
  EXPECT_EQ(firstValue(edge_->end(), "ATTRIB_XTORV_ID"), "DE:7");
  // The casts give the braced list a single element type; an EDGE pointer beside VERTEX pointers
  // would not deduce one.
  for (ENTITY* e : {static_cast<ENTITY*>(edge_), static_cast<ENTITY*>(edge_->start()),
                    static_cast<ENTITY*>(edge_->end())}) {
    EXPECT_EQ(oldCount(e), 0);
  }
  EXPECT_EQ(oldCount(face_), 1) << "surface ranges are not converted";
  ASSERT_EQ(named(body_, "ATTRIB_XTORV_NAME").size(), 2u);
  EXPECT_EQ(firstValue(body_, "ATTRIB_XTORV_NAME"), "existing");
  // Nothing left to convert: a second walk changes nothing.
  const size_t before = attributes(edge_).size();
  QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(body_);
  // The old attribute is gone after the first walk, so the duplicate seen above cannot grow with
  // further walks.
  EXPECT_EQ(attributes(edge_).size(), before);
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(nullptr));
  QIROHashList<ATTRIB*> none;
  BODY* bare = makeUnitBlock();
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::transferOldIgesHuskLayers(bare, none)) << "no attribute at all";
  api_del_entity(bare);
}

// A conversion whose write fails keeps its old attribute, so that nothing is lost and a later walk
// can convert it; the other old attributes of the walk go as usual.
TEST_F(OldIgesAttributes, FailedWriteKeepsTheOldAttributeForALaterWalk) {
  // Each row names the kernel function to break and the value expected once it works again. Colour
  // needs its own function and a null target because it is written as a kernel colour and not as a
  // named attribute.
  struct Case {
    const char* what;
    void (*attach)(ENTITY*);
    const char* failing;  // the kernel function whose blocks fail
    const char* target;   // named attribute written, or null for the kernel colour
    const char* value;
  };
  const Case cases[] = {
      {"layer", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LAYER(e))->set_single_layer(12); },
       "api_add_generic_named_attribute", "ATTRIB_XTORV_LAYER", "12"},
      {"label", [](ENTITY* e) { std::strcpy((new ATTRIB_DWTL_IGES_LABEL(e))->label, "HOLE-3"); },
       "api_add_generic_named_attribute", "ATTRIB_XTORV_NAME", "HOLE-3"},
      {"DE entry", [](ENTITY* e) { new ATTRIB_DWTL_IGES_DE_ENTRY(e, 47); }, "api_add_generic_named_attribute",
       "ATTRIB_XTORV_ID", "DE:47"},
      {"line font", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LINEFONT(e))->pattern = 4; },
       "api_add_generic_named_attribute", "ATTRIB_XTORV_LINEFONT", "4"},
      {"line weight", [](ENTITY* e) { (new ATTRIB_DWTL_IGES_LINEWEIGHT(e))->weight = 2.9; },
       "api_add_generic_named_attribute", "ATTRIB_XTORV_LINEWEIGHT", "2"},
      {"colour", [](ENTITY* e) {
         auto* old = new ATTRIB_DWTL_IGES_COLOR(e);
         old->rgb[0] = 0.25;
         old->rgb[1] = 0.5;
         old->rgb[2] = 1.0;
       }, "setColor", nullptr, nullptr},
  };
  // firstValue() sees named attributes only, so the colour row needs this separate search.
  auto hasColour = [](ENTITY* e) {
    for (ATTRIB* a : attributes(e)) {
      if (is_ATTRIB_RGB(a)) return true;
    }
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BODY* body = makeUnitBlock();
    ENTITY_LIST edges;
    api_get_edges(body, edges);
    ENTITY* onFace = body->lump()->shell()->face();
    ENTITY* onEdge = edges[0];
    c.attach(onFace);
    // An old attribute that needs no write goes even while writes fail.
    (new ATTRIB_DWTL_IGES_LAYER(onEdge))->set_single_layer(-1);

    // The failure stays in force until it is cleared, so it covers every matching write of the
    // walk. It must be cleared before the second walk, which would otherwise fail in the same way.
    test_hook_fail_api_function(c.failing, veltorv::error_number(veltorv::ApiError::Failed));
    // The walk returns true even though a write failed. What shows the failure is the old
    // attribute that remains.
    EXPECT_TRUE(QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(body));
    test_hook_clear_failures();
    EXPECT_EQ(oldCount(onFace), 1) << "kept: its value was not written";
    EXPECT_EQ(oldCount(onEdge), 0);
    if (c.target != nullptr) {
      EXPECT_EQ(firstValue(onFace, c.target), "");
    } else {
      EXPECT_FALSE(hasColour(onFace));
    }

    // Once writes work again, the next walk converts it.
    EXPECT_TRUE(QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(body));
    EXPECT_EQ(oldCount(onFace), 0);
    if (c.target != nullptr) {
      EXPECT_EQ(firstValue(onFace, c.target), c.value);
      // Exactly one attribute shows that the failed attempt left nothing behind for the second
      // walk to duplicate.
      EXPECT_EQ(named(onFace, c.target).size(), 1u);
    } else {
      EXPECT_TRUE(hasColour(onFace));
    }
    api_del_entity(body);
  }
}

// A multi-valued layer's size counts its entries; each entry that is a layer number is written.
TEST_F(OldIgesAttributes, MultiValuedLayerWritesEachEntryAllOrNone) {
  // The cast is unchecked, so this helper relies on layers being stored as integer attributes. It
  // lists the values in chain order.
  auto values = [](ENTITY* e) {
    std::vector<int> out;
    for (const ATTRIB_GEN_NAME* a : named(e, "ATTRIB_XTORV_LAYER")) {
      out.push_back(static_cast<const ATTRIB_GEN_INTEGER*>(a)->value());
    }
    return out;
  };
  // The -1 in the middle is not a layer number and is skipped without ending the loop over the
  // entries, so 4 and 9 are written in that order.
  int entries[3] = {4, -1, 9};
  const int count = 3;
  (new ATTRIB_DWTL_IGES_LAYER(face_))->set_mult_layer(count, entries);
  QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(body_);
  EXPECT_EQ(values(face_), (std::vector<int>{4, 9}));
  EXPECT_EQ(oldCount(face_), 0);

  // The second write fails: the first is undone and the old attribute stays for another walk.
  (new ATTRIB_DWTL_IGES_LAYER(edge_))->set_mult_layer(count, entries);
  QIROHashList<ATTRIB*> set;
  // The starting count lets the test prove below that the block chosen to fail was really reached.
  const long before = test_hook_api_block_count();
  // The hook counts kernel blocks, not layer entries. With 4, -1 and 9 the second write is the one
  // for 9, so 4 has already been written when the failure comes.
  test_hook_fail_nth_api_block(3, veltorv::error_number(veltorv::ApiError::Failed));
  QIROTorvBRepAttribTransfer::transferOldIgesHuskLayers(edge_, set);
  test_hook_clear_failures();
  // More than two further blocks means that at least three ran. Without this check, a change in
  // the number of blocks could leave the failure untriggered.
  EXPECT_GT(test_hook_api_block_count(), before + 2);
  EXPECT_TRUE(values(edge_).empty());
  // An attribute enters the set only when all its entries were written, so a caller that deletes
  // what the set holds keeps this one.
  EXPECT_EQ(set.count(), 0);
  QIROTorvBRepAttribTransfer::transferOldIgesHuskLayers(edge_, set);
  EXPECT_EQ(values(edge_), (std::vector<int>{4, 9}));
  // The set counts old attributes, not written values: two layers came from one attribute.
  EXPECT_EQ(set.count(), 1);
}

// Per attribute: one whose write fails stays while another of the same walk is converted.
TEST_F(OldIgesAttributes, OnlyTheAttributeWhoseWriteFailedIsKept) {
  std::strcpy((new ATTRIB_DWTL_IGES_LABEL(face_))->label, "KEEP");
  auto* colour = new ATTRIB_DWTL_IGES_COLOR(face_);
  colour->rgb[0] = colour->rgb[1] = colour->rgb[2] = 0.5;
  // Only the colour write is broken. The label goes through another kernel function, so both
  // outcomes occur on one face in one walk.
  test_hook_fail_api_function("setColor", veltorv::error_number(veltorv::ApiError::Failed));
  QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(body_);
  test_hook_clear_failures();
  EXPECT_EQ(firstValue(face_, "ATTRIB_XTORV_NAME"), "KEEP");
  ASSERT_EQ(oldCount(face_), 1);
  for (ATTRIB* a : attributes(face_)) {
    if (is_ATTRIB_DWTL_IGES(a)) {
      // The count alone would not say which attribute stayed. Comparing pointers proves that it is
      // the colour and not the label.
      EXPECT_EQ(a, static_cast<ATTRIB*>(colour));
    }
  }
}

TEST_F(OldIgesAttributes, DocumentConvertsAddedBodiesOnlyWhenAsked) {
  new ATTRIB_DWTL_IGES_DE_ENTRY(face_, 9);
  {
    // The inner scope destroys the document before the body is inspected. The body is still used
    // afterwards, so this test depends on it outliving the document.
    Tv_DocumentTag doc(nullptr);
    doc.AddBody(body_);
  }
  EXPECT_EQ(oldCount(face_), 1);
  EXPECT_EQ(firstValue(face_, "ATTRIB_XTORV_ID"), "");
  // Set before the second document is created, so the option is in force for both its construction
  // and AddBody. TearDown resets it.
  Tv_OptionDoc::Set("TransferOldIgesHuskAsAttribs", QIROValue(true));
  {
    Tv_DocumentTag doc(nullptr);
    doc.AddBody(body_);
  }
  EXPECT_EQ(oldCount(face_), 0);
  EXPECT_EQ(firstValue(face_, "ATTRIB_XTORV_ID"), "DE:9");
}

using NamedAttributes = OldIgesAttributes;

TEST_F(NamedAttributes, UnboundedPlaneIsReadFromAFaceOrAOneFaceBody) {
  BODY* sheet = xtorv::test::makeSquareSheet();
  ENTITY_LIST sheetFaces;
  api_get_faces(sheet, sheetFaces);
  ENTITY* sheetFace = sheetFaces[0];
  // A single face is not enough; the face must also carry the mark.
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(sheet));
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::SetPlaneUnboundedness(sheetFace));
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::SetPlaneUnboundedness(sheetFace));
  EXPECT_EQ(named(sheetFace, "VELATTRIB_UNBOUNDED_PLANE").size(), 2u) << "nothing looks for the first";
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(sheetFace));
  // The mark was set on the face only. A body with one face answers from that face.
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(sheet));
  // Converted attributes and the PSET text use SplitKeep; this mark uses SplitCopy.
  EXPECT_EQ(named(sheetFace, "VELATTRIB_UNBOUNDED_PLANE")[0]->get_split_action(), SplitCopy);

  // Several faces: never an unbounded plane, whatever they carry.
  QIROTorvBRepAttribTransfer::SetPlaneUnboundedness(face_);
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(face_));
  // The same mark that makes face_ answer true is ignored here, because the block has more than
  // one face.
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(body_));
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(edge_));
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(nullptr));
  // Values other than 1 read as bounded.
  ENTITY_LIST faces;
  api_get_faces(body_, faces);
  for (int value : {0, 2}) {
    // Values 0 and 2 go to faces 1 and 3, so each face carries one value and index 0, where SetUp
    // took face_, is avoided.
    api_add_generic_named_attribute(faces[1 + value], "VELATTRIB_UNBOUNDED_PLANE", value);
    EXPECT_FALSE(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(faces[1 + value])) << value;
  }
  api_del_entity(sheet);
}

TEST_F(NamedAttributes, AnalyticSurfaceBesideAFace) {
  // Starts non-null on purpose, so that the check below can tell a cleared output from one left
  // untouched.
  ENTITY* out = face_;
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::getAnalyticSurface(face_, out));
  EXPECT_EQ(out, nullptr) << "cleared even when it held a pointer";
  PLANE* first = new PLANE();
  PLANE* second = new PLANE();
  ASSERT_TRUE(QIROTorvBRepAttribTransfer::setAnalyticSurface(face_, first));
  // A second call succeeds and adds another attribute without replacing the first, so the surface
  // set later is not the one returned.
  ASSERT_TRUE(QIROTorvBRepAttribTransfer::setAnalyticSurface(face_, second));
  EXPECT_EQ(first->use_count(), 1);
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::getAnalyticSurface(face_, out));
  EXPECT_EQ(out, first) << "the first attribute answers";
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::setAnalyticSurface(nullptr, first));
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::getAnalyticSurface(nullptr, out));
}

TEST_F(NamedAttributes, PointSetIdentifiersAndFreeGeometryMarkers) {
  // Texts are stored as ASCII: a character outside it becomes '?'.
  QIROString empty, pset("P-17\xc3\xa9"), mdi("M-2\xe2\x82\xac");
  // An empty text reports success but writes nothing, so true does not mean that a PSET attribute
  // exists.
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::SetPSETIndentifier(body_, empty));
  EXPECT_TRUE(named(body_, "PSET").empty());
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::SetPSETIndentifier(body_, pset));
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::SetMDIIndentifier(body_, mdi));
  // Replacement works per character, not per byte: the two bytes C3 A9 form one character and give
  // one '?', as do the three bytes E2 82 AC in the MDI text.
  EXPECT_EQ(firstValue(body_, "PSET"), "P-17?");
  EXPECT_EQ(firstValue(body_, "MDI"), "M-2?");
  EXPECT_EQ(named(body_, "PSET")[0]->get_split_action(), SplitKeep);

  // The setters return nothing, so each is judged through its matching query and the stored
  // attribute.
  struct Marker {
    void (*set)(BODY*);
    bool (*is)(BODY*);
    const char* name;
  };
  const Marker markers[] = {
      {&QIROTorvBRepAttribTransfer::SetFreeSurface, &QIROTorvBRepAttribTransfer::IsFreeSurface, "VELATTRIB_FREE_SURFACE"},
      {&QIROTorvBRepAttribTransfer::SetFreeCurve, &QIROTorvBRepAttribTransfer::IsFreeCurve, "VELATTRIB_FREE_CURVE"},
      {&QIROTorvBRepAttribTransfer::SetFreePoint, &QIROTorvBRepAttribTransfer::IsFreePoint, "VELATTRIB_FREE_POINT"},
  };
  for (const Marker& m : markers) {
    SCOPED_TRACE(m.name);
    BODY* b = makeUnitBlock();
    EXPECT_FALSE(m.is(b));
    m.set(b);
    EXPECT_TRUE(m.is(b));
    EXPECT_EQ(firstValue(b, m.name), "1");
    // Each marker has its own name, so setting one must not make the other two queries answer
    // true.
    for (const Marker& other : markers) {
      if (&other != &m) {
        EXPECT_FALSE(other.is(b));
      }
    }
    api_del_entity(b);
    m.set(nullptr);
    EXPECT_FALSE(m.is(nullptr));
  }
  // The marker's value is not looked at.
  api_add_generic_named_attribute(body_, "VELATTRIB_FREE_POINT", 0);
  // Presence alone decides here, unlike the unbounded plane mark, where a stored 0 reads as
  // bounded.
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::IsFreePoint(body_));
}

// A source attribute exporter whose plane query answers what the test sets, and counts the asks.
class PlaneSource : public QIROAttributeExporter {
public:
  PlaneSource(VELIResult result, bool unbounded) : result_(result), unbounded_(unbounded) {}
  VELIResult GetPlaneUnboundedness(const QIROIdentifier& entity, bool& unbounded) override {
    ++asked;
    lastAsked = entity.GetNativePointer();
    // On a nonzero result the caller's flag is left exactly as it was passed in.
    if (result_ == 0) unbounded = unbounded_;
    return result_;
  }
  int asked = 0;
  void* lastAsked = nullptr;

private:
  VELIResult result_;
  bool unbounded_;
};

TEST_F(NamedAttributes, UnboundedPlaneIsTransferredOnlyWhenTheSourceSaysSo) {
  struct Case {
    const char* what;
    bool target, validId, exporter;
    VELIResult answer;
    bool unbounded;
    bool result;
    size_t marks;
  };
  // The result column tells whether the arguments were usable, not whether a mark was written:
  // both source error rows expect true with no mark. A bounded answer also writes nothing, so no
  // attribute with value 0 appears.
  const Case cases[] = {
      {"unbounded", true, true, true, 0, true, true, 1},
      {"bounded", true, true, true, 0, false, true, 0},
      {"source error with a true flag", true, true, true, 0x1000002, true, true, 0},
      {"source failure", true, true, true, 0x1000001, true, true, 0},
      {"no target", false, true, true, 0, true, false, 0},
      {"invalid identifier", true, false, true, 0, true, false, 0},
      {"no exporter", true, true, false, 0, true, false, 0},
  };
  int sourceFace = 0;  // any native pointer names the source face
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BODY* sheet = xtorv::test::makeSquareSheet();
    ENTITY_LIST faces;
    api_get_faces(sheet, faces);
    PlaneSource source(c.answer, c.unbounded);
    QIROIdentifier id;
    // Left without a native pointer, the identifier counts as invalid. The address of sourceFace
    // serves purely as an identity to compare.
    if (c.validId) id.SetNativePointer(&sourceFace);
    EXPECT_EQ(QIROTorvBRepAttribTransfer::transferPlaneUnboundedness(c.target ? faces[0] : nullptr, id,
                                                                     c.exporter ? &source : nullptr),
              c.result);
    EXPECT_EQ(named(faces[0], "VELATTRIB_UNBOUNDED_PLANE").size(), c.marks);
    EXPECT_EQ(QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(faces[0]), c.marks == 1);
    if (c.result) {
      // The source must be asked about the source face, not about the target face that receives
      // the mark.
      EXPECT_EQ(source.lastAsked, &sourceFace);
    } else {
      EXPECT_EQ(source.asked, 0) << "bad arguments ask nothing";
    }
    api_del_entity(sheet);
  }
}

// This test uses no fixture, so it builds its own block and deletes it at the end.
TEST(ReplacementEvents, FireOnceWithBothIdentifiersAndNothingForNullOrSame) {
  BODY* block = makeUnitBlock();
  ENTITY_LIST edges;
  api_get_edges(block, edges);
  EDGE* e0 = static_cast<EDGE*>(edges[0]);
  EDGE* e1 = static_cast<EDGE*>(edges[1]);
  VERTEX* v0 = e0->start();
  VERTEX* v1 = e0->end();
  struct Case {
    const char* what;
    // These lambdas capture the local vertices and edges, so a plain function pointer, as in the
    // other tables, would not do.
    std::function<void()> fire;
    ENTITY* old;  // null: nothing is fired
    ENTITY* replacement;
    int type;
    const char* typeName;
  };
  const Case cases[] = {
      {"vertex", [&] { fireVertexReplacedEvent(v0, v1); }, v0, v1, QIROBRepExporter::QIROBRepTypeVertex, "VERTEX"},
      {"edge", [&] { fireEdgeReplacedEvent(e1, e0); }, e1, e0, QIROBRepExporter::QIROBRepTypeEdge, "EDGE"},
      {"same vertex", [&] { fireVertexReplacedEvent(v0, v0); }, nullptr, nullptr, 0, ""},
      {"same edge", [&] { fireEdgeReplacedEvent(e0, e0); }, nullptr, nullptr, 0, ""},
      {"null old vertex", [&] { fireVertexReplacedEvent(nullptr, v0); }, nullptr, nullptr, 0, ""},
      {"null replacement vertex", [&] { fireVertexReplacedEvent(v0, nullptr); }, nullptr, nullptr, 0, ""},
      {"null old edge", [&] { fireEdgeReplacedEvent(nullptr, e0); }, nullptr, nullptr, 0, ""},
      {"null replacement edge", [&] { fireEdgeReplacedEvent(e0, nullptr); }, nullptr, nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Created anew for each row and before firing, so it holds the events of that row alone.
    xtorv::test::EventRecorder recorder;
    c.fire();
    const auto events = recorder.ofType<QIROEndProcessEntityEvent>();
    // Equal sizes mean that every recorded event is of the expected type. For rows that fire
    // nothing, both are zero.
    EXPECT_EQ(recorder.size(), events.size()) << "no other event";
    if (c.old == nullptr) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    const QIROEndProcessEntityEvent& event = *events[0];
    EXPECT_EQ(event.GetResult(), 0);
    EXPECT_TRUE(event.GetFirstFlag());
    EXPECT_FALSE(event.GetSecondFlag());
    // Pointers to the identifiers are paired with the expected entities, which lets one loop check
    // the old and the new side without copying an identifier.
    for (const auto& [id, native] : {std::pair{&event.GetOldEntity(), c.old}, std::pair{&event.GetNewEntity(), c.replacement}}) {
      EXPECT_EQ(id->GetNativePointer(), native);
      EXPECT_EQ(id->GetType(), c.type);
      EXPECT_EQ(id->GetRepresentation(), nullptr);
      EXPECT_EQ(id->GetTypeName().str(), c.typeName);
      EXPECT_EQ(id->Cast(), nullptr) << "no cast";
    }
  }
  api_del_entity(block);
}

}  // namespace
