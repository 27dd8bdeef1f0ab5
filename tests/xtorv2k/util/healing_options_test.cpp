// Kernel options that healing passes switch for one step are back as they were after the pass,
// also when a kernel block of the step fails (absorbed) or an interruption ends the pass.
#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "util/QIROTorvEntityTolerizer.h"
#include "util/QIROtvrepairutils.h"
#include "util/tv_edgeutl.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/error_system.h"
#include "veltorv/option_header.h"
#include "veltorv/torv_exception.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv2k::test::tag;

class HealingOptions : public xtorv2k::test::HealingTest {};

// This and the next four functions bring passes with different parameters to one signature, so
// that the case table can hold them as plain function pointers.
void mergeSmoothEdges(BODY* body) {
  Tv_CocoonTag cocoon;
  cocoon.addBody(tag<Tv_BodyTag>(body));
  QIROTvRepairUtils::mergeC1Edges(&cocoon);
}

void mendCoedgeTolerances(BODY* body) { Tv_PostProcessUtil(tag<Tv_BodyTag>(body)).removeCoedgeTolErrors(); }

void tolerizeEdgesAndVertices(BODY* body) { QIROTorvEntityTolerizer::tolerizeEdgesAndVertices(body); }

// The body needs at least one edge, since edges[0] is used unchecked; the unit block in the table
// provides it. The result of the check is dropped, as only the option's value afterwards matters.
void checkFirstEdgeCurve(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  QIROTorvEntityTolerizer::isCurveSelfIntersecting(static_cast<EDGE*>(edges[0])->geometry()->equation());
}

void fixTolerantEdges(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  QIROTorvEntityTolerizer::fixTolerantEdges(edges);
}

// Block makes one named kernel function fail, which the pass has to absorb; Interruption has to
// leave the pass as a torv_exception.
enum class Failure { None, Block, Interruption };

TEST_F(HealingOptions, SwitchedOptionsAreBackOnEveryPath) {
  struct Case {
    const char* name;
    const char* option;
    // The value set before the pass and expected after it.
    int before;
    BODY* (*fixture)();
    void (*pass)(BODY*);
    Failure failure;
    const char* failing;  // the kernel function whose blocks fail, for Failure::Block
  };
  // Starting values vary on purpose: merge_spline_vertex is interrupted from both 0 and 1, so a
  // pass that always put back one fixed value would fail one of the two rows. A pass that switches
  // two options, such as fixTolerantEdges, has a row for each, because a case checks a single
  // option.
  const Case cases[] = {
      {"MergeOff", "merge_spline_vertex", 0, xtorv::test::makeBlockWithSplitTop, mergeSmoothEdges, Failure::None, nullptr},
      {"MergeOffCleanFails", "merge_spline_vertex", 0, xtorv::test::makeBlockWithSplitTop, mergeSmoothEdges, Failure::Block,
       "api_clean_entity"},
      {"MergeOffInterrupted", "merge_spline_vertex", 0, xtorv::test::makeBlockWithSplitTop, mergeSmoothEdges,
       Failure::Interruption, nullptr},
      {"MergeOnInterrupted", "merge_spline_vertex", 1, xtorv::test::makeBlockWithSplitTop, mergeSmoothEdges,
       Failure::Interruption, nullptr},
      {"CheckLevel", "check_level", 20, xtorv::test::makeEdgeOffItsVertices, mendCoedgeTolerances, Failure::None, nullptr},
      {"CheckLevelCoedgesUnlisted", "check_level", 20, xtorv::test::makeEdgeOffItsVertices, mendCoedgeTolerances,
       Failure::Block, "api_get_coedges"},
      {"CheckLevelVertexRepairFails", "check_level", 7, xtorv::test::makeEdgeOffItsVertices, mendCoedgeTolerances,
       Failure::Block, "api_replace_vertex_with_tvertex"},
      {"CheckLevelInterrupted", "check_level", 7, xtorv::test::makeEdgeOffItsVertices, mendCoedgeTolerances,
       Failure::Interruption, nullptr},
      // The entity tolerizer's steps push their options and pop them when the step ends.
      {"C2PcurveInterrupted", "ihp_c2_pcurve", 1, xtorv::test::makeEdgeOffItsVertices, tolerizeEdgesAndVertices,
       Failure::Interruption, nullptr},
      {"CarefulSelfIntersectionInterrupted", "careful_curve_self_int_check", 1, xtorv::test::makeUnitBlock,
       checkFirstEdgeCurve, Failure::Interruption, nullptr},
      {"TolerantCoedgeCurvesInterrupted", "ihp_use_tcoed_3dcur", 0, xtorv::test::makeUnitBlock, fixTolerantEdges,
       Failure::Interruption, nullptr},
      {"TolerantEdgesCheckLevelInterrupted", "check_level", 7, xtorv::test::makeUnitBlock, fixTolerantEdges,
       Failure::Interruption, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    option_header* option = find_option(c.option);
    // Fatal, since the pointer is used on the next line; no body exists yet that an early return
    // would leave undeleted.
    ASSERT_NE(option, nullptr);
    option->set(c.before);
    // The body is built before any failure is armed, so that the failure meets the pass and not
    // the fixture.
    BODY* body = c.fixture();
    if (c.failure == Failure::Block) test_hook_fail_api_function(c.failing, veltorv::error_number(veltorv::ApiError::Failed));
    // The request is already pending when the pass starts.
    if (c.failure == Failure::Interruption) torv_request_interrupt();
    bool raised = false;
    try {
      c.pass(body);
    } catch (const torv_exception&) {
      raised = true;
    }
    // Both are cleared on every path before the body is deleted, or a pending request or failing
    // function could disturb the deletion and the next case.
    torv_clear_interrupt();
    test_hook_clear_failures();
    // A failed block must not surface: MergeOffCleanFails expects raised to be false and the
    // option to be 0 again, while MergeOnInterrupted expects true and 1.
    EXPECT_EQ(raised, c.failure == Failure::Interruption);
    // Not fatal, so a wrong value still lets the body be deleted and the remaining cases run.
    EXPECT_EQ(option->count(), c.before);
    api_del_entity(body);
  }
}

}  // namespace
