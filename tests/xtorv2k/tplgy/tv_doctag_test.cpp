// The document tag's process-wide topology caches: what a record holds, that tags answer from it
// first, and how the maps own their records.
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "tplgy/QIROTVBodyCache.h"
#include "tplgy/QIROTVShellCache.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_lumptag.h"
#include "tplgy/tv_shelltag.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;
using namespace xtorv::test;

// Fills the static body and shell maps of Tv_DocumentTag from small kernel bodies and checks the
// records, the answers of the tags and the lifetime of the entries. FillCache stores a record
// under a tag's address; while it is there the tag answers from it, and otherwise the tag walks
// the kernel topology. Records do not follow later kernel changes, so several tests alter the
// topology after a fill to see which source answered. The maps are shared by the whole process, so
// leftover records would affect later counts, and cut topology must be relinked before a body is
// deleted.
class DocumentTagCache : public CachesEmpty {};

TEST_F(DocumentTagCache, WireBodiesAndAcornsAreSortedIntoWireEdgesAndDots) {
  struct Case {
    const char* name;
    BODY* body;
    // Expected counts for the cached record, which can differ from an uncached walk: the acorn has
    // no wire edge here, though a walk finds one.
    int lumps, edges, wireEdges, dots;
  };
  const Case cases[] = {
      // The only lump holds just a wire shell: no region, so no cached lump.
      {"LineWire", makeLineWire(), 0, 0, 1, 0},
      {"TriangleWire", makeTriangleWire(), 0, 0, 3, 0},
      {"Acorn", makeAcorn(), 0, 0, 0, 1},
      {"UnitBlock", makeUnitBlock(), 1, 12, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_BodyTag* body = tag<Tv_BodyTag>(c.body);
    Tv_DocumentTag::FillCache(body);
    const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(body);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getNumberOfLumps(), c.lumps);
    EXPECT_EQ(record->getNumberOfEdges(), c.edges);
    EXPECT_EQ(record->getNumberOfWireEdges(), c.wireEdges);
    EXPECT_EQ(record->getNumberOfDotVertices(), c.dots);
    // The tag must give the same counts as the record it now answers from.
    EXPECT_EQ(body->getNumberOfLumps(), c.lumps);
    EXPECT_EQ(body->getNumberOfWireEdges(), c.wireEdges);
    // The count itself is the first index past the end and must give null; for the wires and the
    // acorn that is index 0.
    EXPECT_EQ(record->getFaceAt(record->getNumberOfFaces()), nullptr);
    EXPECT_EQ(record->getFaceAt(-1), nullptr);
    EXPECT_EQ(record->getDotVertexAt(c.dots), nullptr);
    // Both maps are emptied before the body goes, or a record would remain under the address of a
    // deleted body.
    Tv_DocumentTag::bodyCacheMap.clear();
    Tv_DocumentTag::shellCacheMap.clear();
    api_del_entity(c.body);
  }
}

TEST_F(DocumentTagCache, AcornDotIsItsVertex) {
  BODY* acorn = makeAcorn();
  Tv_BodyTag* body = tag<Tv_BodyTag>(acorn);
  // Uncached, the acorn's edge is a wire edge and its vertex a dot vertex found by the walk.
  EXPECT_EQ(body->getNumberOfWireEdges(), 1);
  // One dot vertex and one wire edge must be there before the next line follows the edge to its
  // start.
  ASSERT_EQ(body->getNumberOfDotVertices(), 1);
  VERTEX* vertex = entity<EDGE>(body->getWireEdgeAt(0))->start();
  EXPECT_EQ(entity<VERTEX>(body->getDotVertexAt(0)), vertex);
  EXPECT_TRUE(same_point(vertex->position(), VELposition(1, 2, 3)));
  Tv_DocumentTag::FillCache(body);
  // Filling changes the answer from 1 to 0, because the record files the acorn under dot vertices
  // and leaves its edge out of the wire edges. The dot vertex stays the same.
  EXPECT_EQ(body->getNumberOfWireEdges(), 0);
  EXPECT_EQ(entity<VERTEX>(body->getDotVertexAt(0)), vertex);
  EXPECT_EQ(body->getDotVertexAt(1), nullptr);
  api_del_entity(acorn);
}

TEST_F(DocumentTagCache, TagsAnswerFromTheRecordUntilItIsRemoved) {
  BODY* kernelBody = makeTwoLumpBlocks();
  Tv_BodyTag* body = tag<Tv_BodyTag>(kernelBody);
  // These pointers are kept because the cuts below make the second lump and the first face
  // unreachable from the body.
  LUMP* first = kernelBody->lump();
  LUMP* second = first->next();
  SHELL* firstShell = first->shell();
  Tv_DocumentTag::FillCache(body);

  // The kernel drops the second lump and a face of the first shell; the records do not follow.
  first->set_next(nullptr);
  FACE* firstFace = firstShell->face();
  firstShell->set_face(firstFace->next());
  // The old numbers come from the records: two lumps and 12 faces, 6 per block. A walk would now
  // find one lump and 5 faces.
  EXPECT_EQ(body->getNumberOfLumps(), 2);
  EXPECT_EQ(body->getLumpAt(1), tag<Tv_LumpTag>(second));
  EXPECT_EQ(body->getNumberOfFaces(), 12);
  EXPECT_EQ(tag<Tv_ShellTag>(firstShell)->getNumberOfFaces(), 6);
  // Index access is served from the record too: the unlinked face is still at index 0.
  EXPECT_EQ(tag<Tv_ShellTag>(firstShell)->getFaceAt(0), tag<Tv_FaceTag>(firstFace));

  // Removed the way the exporter removes a finished body: shells first, then the body.
  for (Tv_LumpTag* lump : {tag<Tv_LumpTag>(first), tag<Tv_LumpTag>(second)}) {
    // The second lump is no longer linked to the body, so both lumps are named here instead of
    // being taken from the body's list.
    for (Tv_ShellTag* shell : lump->getShells()) {
      // The record is deleted by hand because remove drops just the entry. It has to happen first,
      // since lookup no longer finds the record once the entry is gone.
      delete Tv_DocumentTag::shellCacheMap.lookup(shell);
      EXPECT_TRUE(Tv_DocumentTag::shellCacheMap.remove(shell));
    }
  }
  delete Tv_DocumentTag::bodyCacheMap.lookup(body);
  EXPECT_TRUE(Tv_DocumentTag::bodyCacheMap.remove(body));
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 0);
  EXPECT_EQ(Tv_DocumentTag::shellCacheMap.count(), 0);
  // Without records the tags walk the kernel again and see the cuts: one lump, and 6 - 1 = 5
  // faces.
  EXPECT_EQ(body->getNumberOfLumps(), 1);
  EXPECT_EQ(body->getNumberOfFaces(), 5);
  EXPECT_EQ(tag<Tv_ShellTag>(firstShell)->getNumberOfFaces(), 5);

  // The face and the lump are linked back so that deleting the body reaches them. The unlinked
  // face kept its own next pointer, so resetting the head restores the whole list.
  firstShell->set_face(firstFace);
  first->set_next(second);
  api_del_entity(kernelBody);
}

TEST_F(DocumentTagCache, SecondFillKeepsTheFirstRecordAndCachesNoNewShell) {
  BODY* kernelBody = makeUnitBlock();
  Tv_BodyTag* body = tag<Tv_BodyTag>(kernelBody);
  Tv_DocumentTag::FillCache(body);
  const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(body);
  EXPECT_EQ(Tv_DocumentTag::shellCacheMap.count(), 1);

  SHELL* added = new SHELL();
  // The new shell is linked both ways, from the block's shell and to the lump, so it is part of
  // the body and goes with it at the end.
  kernelBody->lump()->shell()->set_next(added);
  added->set_lump(kernelBody->lump());
  Tv_DocumentTag::FillCache(body);
  // The same pointer shows that the second fill left the existing record in place instead of
  // building another.
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.lookup(body), record);
  EXPECT_EQ(Tv_DocumentTag::shellCacheMap.lookup(tag<Tv_ShellTag>(added)), nullptr);
  EXPECT_EQ(Tv_DocumentTag::shellCacheMap.count(), 1);
  api_del_entity(kernelBody);
}

TEST_F(DocumentTagCache, LumpWithoutFacesIsSkippedByCountAndIndex) {
  // Lumps: block, a lump whose shell has no face, block.
  BODY* kernelBody = makeTwoLumpBlocks();
  LUMP* first = kernelBody->lump();
  LUMP* third = first->next();
  // The new lump is given the third one as its successor before the first is pointed at it, so the
  // chain stays complete: block, empty, block.
  LUMP* empty = new LUMP(new SHELL(), third);
  first->set_next(empty);
  empty->set_body(kernelBody);
  Tv_BodyTag* body = tag<Tv_BodyTag>(kernelBody);
  // The walk has to come first, because after the fill the tag answers from its record. Both ways
  // must give the same results.
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached" : "walked");
    if (cached) Tv_DocumentTag::FillCache(body);
    EXPECT_EQ(body->getNumberOfLumps(), 2);
    // Index 1 is the kernel's third lump, since the one without faces is not counted; index 2 is
    // therefore already past the end.
    EXPECT_EQ(body->getLumpAt(1), tag<Tv_LumpTag>(third));
    EXPECT_EQ(body->getLumpAt(2), nullptr);
    EXPECT_EQ(body->getLumps().size(), 2);
  }
  // The lump's shell without faces is not a shell of a counted lump, so it has no record.
  EXPECT_EQ(Tv_DocumentTag::shellCacheMap.lookup(tag<Tv_ShellTag>(empty->shell())), nullptr);
  // One shell record for each of the two blocks.
  EXPECT_EQ(Tv_DocumentTag::shellCacheMap.count(), 2);
  api_del_entity(kernelBody);
}

TEST_F(DocumentTagCache, MapsReplaceAndEmptyTheirRecords) {
  BODY* kernelBody = makeUnitBlock();
  Tv_BodyTag* body = tag<Tv_BodyTag>(kernelBody);
  // An empty record is enough, as this test is about ownership and not content.
  QIROTVBodyCache* first = new QIROTVBodyCache();
  Tv_DocumentTag::bodyCacheMap.insert(body, first);
  QIROTVBodyCache* second = new QIROTVBodyCache();
  // The first record is deleted when replaced (a leak or a double deletion shows under the
  // sanitizers).
  Tv_DocumentTag::bodyCacheMap.insert(body, second);
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.lookup(body), second);
  // Inserting the record that is already stored must not delete it as if it were being replaced;
  // the count stays at 1.
  Tv_DocumentTag::bodyCacheMap.insert(body, second);
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 1);
  // The lump's address was never used as a key, so remove reports false and leaves the map as it
  // is.
  EXPECT_FALSE(Tv_DocumentTag::bodyCacheMap.remove(tag<Tv_BodyTag>(kernelBody->lump())));

  // Many records: the map grows past its first 17 slots and empties completely.
  std::vector<BODY*> bodies;
  // The 40 wires join the block's entry, which makes 41 records and forces the map to grow; each
  // must still be found afterwards.
  for (int i = 0; i < 40; ++i) {
    bodies.push_back(makeLineWire());
    Tv_DocumentTag::FillCache(tag<Tv_BodyTag>(bodies.back()));
  }
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 41);
  for (BODY* b : bodies) EXPECT_NE(Tv_DocumentTag::bodyCacheMap.lookup(tag<Tv_BodyTag>(b)), nullptr);
  // Clearing comes before the bodies are deleted, so no entry is left under a dead address.
  Tv_DocumentTag::bodyCacheMap.clear();
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 0);
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.lookup(body), nullptr);
  for (BODY* b : bodies) api_del_entity(b);
  api_del_entity(kernelBody);
}

TEST_F(DocumentTagCache, DocumentFillCachesEverySolidOnceAndSkipsWhatIsNoBody) {
  BODY* block = makeUnitBlock();
  BODY* twoLumps = makeTwoLumpBlocks();
  BODY* wire = makeTriangleWire();
  BODY* acorn = makeAcorn();
  BODY* removed = makeLineWire();
  // The vertex is borrowed from the acorn, so it is deleted with the acorn and is missing from the
  // deletions at the end.
  VERTEX* freeVertex = entity<EDGE>(tag<Tv_BodyTag>(acorn)->getWireEdgeAt(0))->start();
  {
    Tv_DocumentTag doc(nullptr);
    ENTITY_LIST solids;
    // A removed entry stays as null; a free vertex may be left among the solids by the import
    // post-processing.
    for (ENTITY* e : std::vector<ENTITY*>{block, removed, twoLumps, freeVertex, wire, acorn}) solids.add(e);
    doc.appendSolids(solids);
    // With false the kernel body survives its removal from the document; the test still deletes it
    // itself at the end.
    doc.RemoveBody(tag<Tv_BodyTag>(removed), false);
    doc.FillCache();

    struct Case {
      const char* name;
      BODY* body;
      int faces, lumps, edges, wireEdges, dots;
    };
    const Case cases[] = {
        {"UnitBlock", block, 6, 1, 12, 0, 0},
        {"TwoLumpBlocks", twoLumps, 12, 2, 24, 0, 0},
        {"TriangleWire", wire, 0, 0, 0, 3, 0},
        {"Acorn", acorn, 0, 0, 0, 0, 1},
    };
    // Filled in the order of the cases, so the same index later pairs a record with its body.
    std::vector<const QIROTVBodyCache*> firstRecords;
    int shells = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(tag<Tv_BodyTag>(c.body));
      ASSERT_NE(record, nullptr);
      firstRecords.push_back(record);
      EXPECT_EQ(record->getNumberOfFaces(), c.faces);
      EXPECT_EQ(record->getNumberOfLumps(), c.lumps);
      EXPECT_EQ(record->getNumberOfEdges(), c.edges);
      EXPECT_EQ(record->getNumberOfWireEdges(), c.wireEdges);
      EXPECT_EQ(record->getNumberOfDotVertices(), c.dots);
      // Walks the kernel directly, so the shells expected in the map do not depend on the records
      // being tested.
      for (LUMP* l = c.body->lump(); l != nullptr; l = l->next()) {
        for (SHELL* sh = l->shell(); sh != nullptr; sh = sh->next()) {
          // Shells of the wire and the acorn have no face and are passed over, as they get no
          // record.
          if (sh->face() == nullptr) continue;
          const QIROTVShellCache* shellRecord = Tv_DocumentTag::shellCacheMap.lookup(tag<Tv_ShellTag>(sh));
          ASSERT_NE(shellRecord, nullptr);
          EXPECT_EQ(shellRecord->getNumberOfFaces(), 6);
          ++shells;
        }
      }
    }
    // One shell from the block and two from the body with two lumps, each with 6 faces.
    EXPECT_EQ(shells, 3);
    EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 4);
    EXPECT_EQ(Tv_DocumentTag::shellCacheMap.count(), 3);
    EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.lookup(tag<Tv_BodyTag>(removed)), nullptr);
    EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.lookup(tag<Tv_BodyTag>(freeVertex)), nullptr);

    // The block loses its lump's link to its shell; a second fill keeps every first record.
    LUMP* lump = block->lump();
    SHELL* shell = lump->shell();
    // With the link cut, a rebuilt record would count no lump for the block. The count of 1
    // checked below therefore shows that the first record was kept.
    lump->set_shell(nullptr);
    doc.FillCache();
    // Linked again right after the fill, so that the block is whole when it is deleted.
    lump->set_shell(shell);
    for (size_t i = 0; i < firstRecords.size(); ++i) {
      EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.lookup(tag<Tv_BodyTag>(cases[i].body)), firstRecords[i]) << cases[i].name;
    }
    EXPECT_EQ(firstRecords[0]->getNumberOfLumps(), 1);
    EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 4);
    EXPECT_EQ(Tv_DocumentTag::shellCacheMap.count(), 3);
  }
  // The document has gone out of scope here, but the kernel bodies have not: they are still the
  // test's to delete.
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 0) << "the document's end emptied the caches";
  for (BODY* b : {block, twoLumps, wire, acorn, removed}) api_del_entity(b);
}

TEST_F(DocumentTagCache, NullBodyIsNotCached) {
  // A null tag is accepted and leaves no entry under a null key.
  Tv_DocumentTag::FillCache(nullptr);
  EXPECT_EQ(Tv_DocumentTag::bodyCacheMap.count(), 0);
}

}  // namespace
