// The document tag's post-processing of an import: validation and its summary, the repair of
// every body once (solids and the bodies that assemblies refer to), single-vertex bodies made
// free vertices with their names, and nothing left behind in the kernel, also when a kernel
// block fails; and the building of assembly entities.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROValue.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROConversionSummaryEvent.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_assemblytag.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_doctag.h"
#include "util/tv_assemdeletemgr.h"
#include "util/tv_assembly.h"
#include "util/tv_part.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/BODY.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "xtorv2k/geom/geom_test_kit.h"
#include "xtorv2k/tplgy/repair_test_kit.h"

namespace {

using namespace xtorv2k::test;

// Runs the document tag's post-processing and assembly building on small kernel bodies and checks
// counts, recorded events and what becomes of the bodies. Options are set through a static call
// before PostProcess, because that is when they take effect. importInto fills a document with raw
// kernel pointers, PostProcess changes its list of solids, and the assertions read that list, the
// replaced bodies and the event recorder. releaseAll comes after the last read of live bodies,
// since it clears the document and deletes what is left.
class PostProcess : public KernelLeakCheck {};

// The assertion sits in a void helper, so a failed Set ends this helper but not the calling test;
// the failure is still recorded.
void on(const char* option) { ASSERT_TRUE(Tv_OptionDoc::Set(option, QIROValue(true))); }

// Compares whole trail entries, so a step that merely contains the repair's name adds nothing.
int repairsIn(const xtorv::test::EventRecorder& events) {
  int n = 0;
  for (const std::string& step : taskTrail(events)) n += step == "+StandardRepair" ? 1 : 0;
  return n;
}

// An empty result covers three cases: the lookup failed, no such attribute is present, or the
// attribute is not of the string kind.
std::string nameOf(ENTITY* e) {
  ATTRIB_GEN_NAME* found = nullptr;
  if (!api_find_named_attribute(e, "ATTRIB_XTORV_NAME", found).ok() || found == nullptr) return "";
  auto* text = dynamic_cast<ATTRIB_GEN_STRING*>(found);
  return text != nullptr ? std::string(text->value()) : "";
}

// Takes the first vertex without checking the list, so the body must have at least one. On a block
// it picks just one of several corners.
VERTEX* dotOf(BODY* acorn) {
  ENTITY_LIST vertices;
  api_get_vertices(acorn, vertices);
  return static_cast<VERTEX*>(vertices[0]);
}

TEST_F(PostProcess, ValidationCountsTheSoundSolids) {
  BodyPtr good(xtorv::test::makeUnitBlock());
  BodyPtr broken(xtorv::test::makeUnitBlock());
  BodyPtr other(xtorv::test::makeFullCylinder());
  // One vertex moved off its edges' curves.
  dotOf(broken.get())->set_geometry(new APOINT(VELposition(5, 5, 5)));
  Tv_DocumentTag document(nullptr);
  for (BODY* b : {good.get(), broken.get(), other.get()}) document.appendSolid(bodyTag(b), false);
  {
    // The recorder lives in its own scope, so the run with the option off cannot add to the counts
    // of the second run on the same document.
    xtorv::test::EventRecorder events;
    document.PostProcess();
    EXPECT_EQ(events.count<QIROConversionSummaryEvent>(), 0u) << "CheckBody is off";
  }
  on("CheckBody");
  xtorv::test::EventRecorder events;
  // An unsound body does not make the call fail: the result is still 0, and the fault shows in the
  // summary alone.
  EXPECT_EQ(document.PostProcess(), 0);
  const std::vector<const QIROConversionSummaryEvent*> summaries = events.ofType<QIROConversionSummaryEvent>();
  // Exactly one summary is required before index 0 is read.
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0]->GetTotal(), 3);
  // Of the three solids, the block with the moved vertex fails, while the other block and the
  // cylinder pass, which gives 2 of 3.
  EXPECT_EQ(summaries[0]->GetGood(), 2);
  EXPECT_EQ(std::string(summaries[0]->GetSystem().c_str()), "XTorv");
  EXPECT_EQ(events.count<QIROConversionStageEvent>(), 2u) << "the stage opens and closes";
}

// A document of two blocks, two single-vertex bodies side by side (the first named "A" with its
// vertex named "B") and an assembly of three parts, two of them over one body and one over none.
struct Imported {
  BODY* blocks[2];
  BODY* acorns[2];
  // Not appended as a solid; the document reaches it through the assembly's parts alone.
  BODY* shared;
  TV_ASSEMBLY* assembly;
};

Imported importInto(Tv_DocumentTag& document) {
  Imported made{};
  made.blocks[0] = xtorv::test::makeUnitBlock();
  made.acorns[0] = xtorv::test::makeAcorn();
  made.acorns[1] = xtorv::test::makeAcorn();
  // The second block is inside out, so a measured volume of 1.0 after post-processing proves that
  // a repair took place.
  made.blocks[1] = xtorv::test::makeReversedBlock();
  // Body and vertex carry different names under the same attribute, so a test can tell which one
  // the free vertex received. The second acorn stays unnamed.
  api_add_generic_named_attribute(made.acorns[0], "ATTRIB_XTORV_NAME", "A");
  api_add_generic_named_attribute(dotOf(made.acorns[0]), "ATTRIB_XTORV_NAME", "B");
  // The acorns are appended between the two blocks, so moving free vertices to the end of the list
  // visibly changes the order.
  for (BODY* b : {made.blocks[0], made.acorns[0], made.acorns[1], made.blocks[1]}) document.appendSolid(bodyTag(b), false);
  made.shared = xtorv::test::makeFullCylinder();
  made.assembly = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf());
  made.assembly->appendPart(new TV_PART(made.shared, VELtransf()));
  made.assembly->appendPart(new TV_PART(made.shared, translate_transf(VELvector(3, 0, 0))));
  // A part without a body must be tolerated and must not add to the number of repairs.
  made.assembly->appendPart(new TV_PART(nullptr, VELtransf()));
  // A tag is the address of the kernel object seen through another type, so the cast makes no new
  // object.
  document.appendAssembly(reinterpret_cast<Tv_AssemblyTag*>(made.assembly));
  return made;
}

void releaseAll(Tv_DocumentTag& document, const Imported& made) {
  // The replaced single-vertex bodies go with Clear; free vertices and blocks are ours to delete.
  const QIRODynamicArray<Tv_BodyTag*> solids = document.GetSolids();
  // The solids were taken from the document before this call, because the loop below still needs
  // the entries once the document is cleared.
  document.Clear();
  for (Tv_BodyTag* s : solids) {
    // An entry that is no longer live is passed over, which prevents a second deletion. The cast
    // goes to ENTITY because an entry may be a vertex rather than a body.
    if (is_live_entity(s)) api_del_entity(reinterpret_cast<ENTITY*>(s));
  }
  // The shared body is not among the solids, so the loop above misses it; it goes with the
  // assembly.
  Tv_AssemDeleteMgr tree(made.assembly);
  tree.loseAssem();
}

TEST_F(PostProcess, EveryBodyIsRepairedOnceAndSingleVertexBodiesBecomeFreeVertices) {
  on("HealBody");
  on("OutputAcornBodyAsVERTEX");
  on("_checkAndFixReverseBody");
  Tv_DocumentTag document(nullptr);
  const Imported made = importInto(document);
  xtorv::test::EventRecorder events;
  EXPECT_EQ(document.PostProcess(), 0);
  // Three parts add a single repair: two refer to the same body and the third has none, so the sum
  // is 4 + 1.
  EXPECT_EQ(repairsIn(events), 5) << "four solids and the body the parts share";
  EXPECT_NEAR(measure(made.blocks[1]).volume, 1.0, 1e-9) << "the inside-out block was repaired";
  const QIRODynamicArray<Tv_BodyTag*> solids = document.GetSolids();
  // The acorns are replaced, not dropped, so two blocks and two vertices still make four.
  ASSERT_EQ(solids.size(), 4);
  // The append order block, acorn, acorn, block becomes block, block, vertex, vertex.
  EXPECT_EQ(kernelBody(solids[0]), made.blocks[0]);
  EXPECT_EQ(kernelBody(solids[1]), made.blocks[1]);
  for (int i : {2, 3}) {
    ENTITY* vertex = reinterpret_cast<ENTITY*>(solids[i]);
    ASSERT_TRUE(is_VERTEX(vertex)) << "free vertices come last";
    EXPECT_TRUE(same_point(static_cast<VERTEX*>(vertex)->position(), VELposition(1, 2, 3)));
  }
  EXPECT_EQ(nameOf(reinterpret_cast<ENTITY*>(solids[2])), "B") << "the vertex's name wins over the body's";
  EXPECT_EQ(document.GetReplacedBodies().iteration_count(), 2);
  const std::vector<const QIROEndTranslateEntityEvent*> pairs = events.ofType<QIROEndTranslateEntityEvent>();
  // One pair is reported for each of the four solids. Pairs keep the append order, so the first
  // acorn is at index 1 although its vertex ends up at index 2 of the solids.
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[1]->GetSource().GetNativePointer(), static_cast<void*>(made.acorns[0]));
  EXPECT_EQ(pairs[1]->GetTarget().GetNativePointer(), static_cast<void*>(solids[2]));
  releaseAll(document, made);
  EXPECT_FALSE(is_live_entity(made.acorns[0])) << "Clear deletes the replaced bodies";
}

TEST_F(PostProcess, OptionsDecideWhatIsRepairedAndKept) {
  struct Case {
    const char* name;
    bool healBody, assemblyContext, afterTranslation, acornsAsVertices, keepPointSets;
    int repairs, solids, freeVertices;
  };
  // One repair remains even with healing off: the shared body of the parts. The four solids are
  // added, making 5, when HealBody is on, unless an assembly context is combined with healing
  // after the complete translation. Either of those two alone does not hold the solids back, as
  // the second and fourth rows show.
  const Case cases[] = {
      {"NothingOn", false, false, false, false, false, 1, 4, 0},
      {"HealOutsideAssemblies", true, false, true, false, false, 5, 4, 0},
      {"HealLaterInAnAssembly", true, true, true, false, false, 1, 4, 0},
      {"HealNowInAnAssembly", true, true, false, false, false, 5, 4, 0},
      {"PointSetsStayBodies", false, false, false, true, true, 1, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Options outlive a loop pass, so without the reset one row's settings would leak into the
    // next.
    Tv_OptionDoc::Reset();
    if (c.healBody) on("HealBody");
    if (c.afterTranslation) on("HealAssemBodiesAfterCompleteTranslation");
    if (c.acornsAsVertices) on("OutputAcornBodyAsVERTEX");
    if (c.keepPointSets) {
      ASSERT_TRUE(Tv_OptionDoc::Set("PsetToPolyline", QIROValue(false)));
    }
    // Converter, base document and tag are declared in this order because each is pointed to by
    // the next; destruction runs in reverse, so no pointer outlives its target.
    QIROConverter converter;
    converter.SetAssemblyContext(c.assemblyContext);
    QIROTorvDocument base;
    base.SetTranslationContext(&converter);
    Tv_DocumentTag document(&base);
    const Imported made = importInto(document);
    // The mark is set in all rows but matters in the last one, where acorns become vertices and
    // point sets are kept: the marked acorn stays a body and the other is converted, giving one
    // free vertex.
    api_add_generic_named_attribute(made.acorns[1], "PSET", 1);
    xtorv::test::EventRecorder events;
    document.PostProcess();
    EXPECT_EQ(repairsIn(events), c.repairs);
    const QIRODynamicArray<Tv_BodyTag*> solids = document.GetSolids();
    EXPECT_EQ(solids.size(), c.solids);
    int vertices = 0;
    for (Tv_BodyTag* s : solids) vertices += is_VERTEX(reinterpret_cast<ENTITY*>(s)) ? 1 : 0;
    EXPECT_EQ(vertices, c.freeVertices);
    releaseAll(document, made);
  }
}

TEST_F(PostProcess, FailedKernelBlocksLoseNothing) {
  on("HealBody");
  on("OutputAcornBodyAsVERTEX");
  for (const char* failing : {"freeVertexAt", "doStandardRepair", "PostProcess"}) {
    SCOPED_TRACE(failing);
    Tv_DocumentTag document(nullptr);
    const Imported made = importInto(document);
    // The named kernel block is made to fail after the import, so the fixtures themselves are
    // built undisturbed.
    test_hook_fail_api_function(failing, veltorv::error_number(veltorv::ApiError::Failed));
    EXPECT_EQ(document.PostProcess(), 0);
    // The forced failure is lifted before the bodies are measured and released, as those steps
    // call the kernel too.
    test_hook_clear_failures();
    const bool vertexFailed = std::string(failing) == "freeVertexAt";
    EXPECT_EQ(document.GetSolids().size(), 4);
    // A failure while making the vertex leaves both acorns as they were, so nothing is replaced.
    // The other two failures do not stop the conversion, and both acorns are replaced.
    EXPECT_EQ(document.GetReplacedBodies().iteration_count(), vertexFailed ? 0 : 2);
    for (BODY* b : {made.blocks[0], made.blocks[1], made.shared}) EXPECT_TRUE(measure(b).sound);
    releaseAll(document, made);
  }
}

TEST_F(PostProcess, AssembliesAreBuiltFromPartsAndPlacements) {
  Tv_DocumentTag document(nullptr);
  AssertionRecorder assertions;
  {
    Tv_AssemblyTag* empty = document.createAssembly(QIROMorph3D(2.0), {}, {}, {}, {});
    ASSERT_NE(empty, nullptr);
    TV_ASSEMBLY* kernel = reinterpret_cast<TV_ASSEMBLY*>(empty);
    // An assembly without parts still has both lists, merely empty, so callers can ask for their
    // counts.
    EXPECT_EQ(kernel->getPartList()->count(), 0);
    EXPECT_EQ(kernel->getFormationList()->count(), 0);
    EXPECT_NEAR(kernel->getTransformation().scaling(), 2.0, 1e-12);
    Tv_AssemDeleteMgr(kernel).loseAssem();
  }
  BODY* a = xtorv::test::makeUnitBlock();
  BODY* b = xtorv::test::makeSphere();
  QIRODynamicArray<QIROMorph3D> transforms;
  // One transform per group is needed: two here for the two groups below.
  transforms.append(QIROMorph3D());
  transforms.append(QIROMorph3D());
  QIRODynamicArray<QIRODynamicArray<Tv_BodyTag*>> groups;
  QIRODynamicArray<Tv_BodyTag*> first;
  first.append(bodyTag(a));
  // The groups hold three entries, one of them null, so two parts are expected.
  first.append(nullptr);
  QIRODynamicArray<Tv_BodyTag*> second;
  second.append(bodyTag(b));
  groups.append(first);
  groups.append(second);
  Tv_AssemblyTag* sub = document.createAssembly(QIROMorph3D(), transforms, groups, {}, {});
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(reinterpret_cast<TV_ASSEMBLY*>(sub)->getPartList()->count(), 2) << "a null body makes no part";
  QIRODynamicArray<Tv_AssemblyTag*> subs;
  subs.append(sub);
  QIRODynamicArray<QIROMorph3D> one;
  one.append(QIROMorph3D());
  // The first assembly becomes a formation of the root, again with one transform for one entry.
  Tv_AssemblyTag* root = document.createAssembly(QIROMorph3D(), {}, {}, one, subs);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(reinterpret_cast<TV_ASSEMBLY*>(root)->getFormationList()->count(), 1);
  // A group without transform is refused, not read past the end.
  EXPECT_EQ(document.createAssembly(QIROMorph3D(), {}, groups, {}, {}), nullptr);
  EXPECT_EQ(document.createAssembly(QIROMorph3D(), {}, {}, {}, subs), nullptr);
  // The two refused calls raise one assertion each; the earlier calls, including the one with a
  // null body, raise none.
  EXPECT_EQ(assertions.files().size(), 2u);
  // Deleting from the root also covers the sub-assembly and the two bodies below it, so they get
  // no separate deletion.
  Tv_AssemDeleteMgr(reinterpret_cast<TV_ASSEMBLY*>(root)).loseAssem();
}

}  // namespace
