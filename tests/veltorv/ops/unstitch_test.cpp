// Unstitching bodies where they are not manifold: pieces that share nothing, each sound by the
// independent checker and OCCT, whose volumes add up to the original's.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_body_class.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_unstitch.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

namespace {

using namespace xtorv::test;

// Drives api_unstitch_nonmani over bodies made by fixtures and judges the pieces with both
// checkBody and OCCT. The call works on the body it is given: where that body holds solids it
// comes back as the first output, and pieces of other kinds come back as new bodies in later
// slots. Result gathers those slots, and its release deletes them together with the original,
// which can itself be one of the outputs and must go only once. Failure is forced through a test
// hook, and the model text taken before and after shows that the body did not change.
class Unstitch : public LeakCheckedTest {};

// The slots follow the order of the call's outputs: the tests find solids in 0, a double-sided
// sheet in 2 and a wire in 3. They start as null, so an output that was not filled is skipped by
// release.
struct Result {
  BODY* out[4] = {nullptr, nullptr, nullptr, nullptr};
  void release(BODY* original) {
    for (BODY* b : out) {
      // The original is passed over here even when it sits in a slot, because the line after the
      // loop deletes it.
      if (b != nullptr && b != original && is_live_entity(b)) api_del_entity(b);
    }
    if (is_live_entity(original)) api_del_entity(original);
  }
};

// Answers from the first list of edges and the first list of vertices that api_manifold_class
// hands back. The four arrays belong to the caller, so all are freed here, also the two that are
// not read.
bool nonManifold(BODY* body) {
  ENTITY_LIST *faces = nullptr, *wires = nullptr, *edges = nullptr, *vertices = nullptr;
  ENTITY_LIST goodEdges, goodVertices;
  EXPECT_TRUE(api_manifold_class(body, faces, wires, goodEdges, goodVertices, edges, vertices).ok());
  const bool bad = edges[0].iteration_count() > 0 || vertices[0].iteration_count() > 0;
  delete[] faces;
  delete[] wires;
  delete[] edges;
  delete[] vertices;
  return bad;
}

int lumpCount(BODY* body) {
  ENTITY_LIST lumps;
  api_get_lumps(body, lumps);
  return lumps.count();
}

// Takes an api_get_ function with this signature as lister and copies its list into a vector, so
// that a test can ask for size() or empty() in one expression.
std::vector<ENTITY*> entitiesOf(BODY* body, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  lister(body, list);
  std::vector<ENTITY*> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list[i]);
  return out;
}

TEST_F(Unstitch, BlocksMeetingAtAnEdgeOrCornerFallApart) {
  struct Case {
    const char* name;
    BODY* (*make)();
  };
  const Case cases[] = {{"SharedEdge", makeBlocksSharingEdge}, {"SharedCorner", makeBlocksSharingVertex}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    ASSERT_TRUE(nonManifold(body));
    // Measured before the call, because unstitching changes this same body and the old volume
    // could not be had afterwards.
    const double volume = OcctBody(body).volume();
    Result r;
    ASSERT_TRUE(api_unstitch_nonmani(body, r.out[0], r.out[1], r.out[2], r.out[3]).ok());
    EXPECT_EQ(r.out[0], body) << "the body holds the solids";
    EXPECT_EQ(r.out[1], nullptr);
    EXPECT_EQ(r.out[2], nullptr);
    EXPECT_EQ(r.out[3], nullptr);
    EXPECT_EQ(lumpCount(body), 2);
    EXPECT_FALSE(nonManifold(body));
    const std::vector<Fault> faults = checkBody(body);
    EXPECT_TRUE(faults.empty()) << describe(faults);
    OcctBody shape(body);
    std::string report;
    EXPECT_TRUE(shape.valid(&report)) << report;
    EXPECT_EQ(shape.solidCount(), 2);
    EXPECT_NEAR(shape.volume(), volume, 1e-9);
    // The volume is also held against the known sum of two unit cubes, 1 + 1 = 2. Comparing before
    // with after alone would not notice an error that both measurements share.
    EXPECT_NEAR(shape.volume(), 2.0, 1e-9);
    // The lumps share no vertex: separating them gives two bodies.
    int n = 0;
    BODY** pieces = nullptr;
    ASSERT_TRUE(api_separate_body(body, n, pieces).ok());
    EXPECT_EQ(n, 2);
    // Starts at 1 because body is still needed by release below; with n = 2 this deletes one
    // further body. The array is freed separately.
    for (int i = 1; i < n; ++i) api_del_entity(pieces[i]);
    delete[] pieces;
    r.release(body);
  }
}

TEST_F(Unstitch, PiecesGoToTheirKindAndNewBodiesTakeTheAttributes) {
  // A block, a sheet and a wire as three lumps of one body.
  BODY* block = makeUnitBlock();
  BODY* sheet = makeSquareSheet();
  BODY* wire = makeLineWire();
  LUMP* sheetLump = sheet->lump();
  LUMP* wireLump = wire->lump();
  // The lumps are detached first, so that deleting the two emptied bodies does not take the sheet
  // and the wire with them.
  sheet->set_lump(nullptr);
  wire->set_lump(nullptr);
  api_del_entity(sheet);
  api_del_entity(wire);
  // Builds the chain block, sheet, wire. Each moved lump needs its body link set as well as its
  // place in the chain, or its owner would still be the deleted body.
  block->lump()->set_next(sheetLump);
  sheetLump->set_body(block);
  sheetLump->set_next(wireLump);
  wireLump->set_body(block);
  api_add_generic_named_attribute(block, "ATTRIB_XTORV_NAME", "whole", SplitCopy, MergeKeepKept, TransIgnore, CopyCopy);
  Result r;
  ASSERT_TRUE(api_unstitch_nonmani(block, r.out[0], r.out[1], r.out[2], r.out[3]).ok());
  EXPECT_EQ(r.out[0], block);
  EXPECT_EQ(r.out[1], nullptr) << "the sheet is double-sided";
  ASSERT_NE(r.out[2], nullptr);
  ASSERT_NE(r.out[3], nullptr);
  EXPECT_EQ(entitiesOf(r.out[0], api_get_faces).size(), 6u);
  EXPECT_EQ(entitiesOf(r.out[2], api_get_faces).size(), 1u);
  EXPECT_EQ(entitiesOf(r.out[3], api_get_edges).size(), 1u);
  EXPECT_TRUE(entitiesOf(r.out[3], api_get_faces).empty());
  // Slot 1 is left out because it was just found null. The original and both new bodies must carry
  // the attribute.
  for (BODY* b : {r.out[0], r.out[2], r.out[3]}) {
    const std::vector<Fault> faults = checkBody(b);
    EXPECT_TRUE(faults.empty()) << describe(faults);
    ATTRIB_GEN_NAME* name = nullptr;
    EXPECT_TRUE(api_find_named_attribute(b, "ATTRIB_XTORV_NAME", name).ok() && name != nullptr);
  }
  r.release(block);
}

TEST_F(Unstitch, NothingToUnstitchGivesNullsAndFailuresChangeNothing) {
  // A body without lumps is a success with four null outputs, not an error; the body itself stays
  // alive until release.
  BODY* empty = new BODY();
  Result r;
  ASSERT_TRUE(api_unstitch_nonmani(empty, r.out[0], r.out[1], r.out[2], r.out[3]).ok());
  for (BODY* b : r.out) EXPECT_EQ(b, nullptr);
  r.release(empty);

  BODY* body = makeBlocksSharingEdge();
  const std::string original = modelText(body);
  Result failed;
  // Slot 0 is filled beforehand, so that a failing call which still cleared its outputs would be
  // noticed.
  failed.out[0] = body;
  test_hook_fail_api_function("api_unstitch_nonmani", veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_FALSE(api_unstitch_nonmani(body, failed.out[0], failed.out[1], failed.out[2], failed.out[3]).ok());
  // Cleared before the other calls, so that the forced failure cannot reach them.
  test_hook_clear_failures();
  EXPECT_EQ(failed.out[0], body) << "outputs untouched";
  EXPECT_EQ(modelText(body), original);
  EXPECT_TRUE(api_flatten_body(body).ok());
  EXPECT_EQ(modelText(body), original);
  BODY* none = nullptr;
  EXPECT_FALSE(api_unstitch_nonmani(nullptr, none, none, none, none).ok());
  EXPECT_FALSE(api_flatten_body(nullptr).ok());
  api_del_entity(body);
}

}  // namespace
