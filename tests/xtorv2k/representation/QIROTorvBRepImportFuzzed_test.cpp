// Bad source models that the import fuzzing (tests/fuzz) found crashing, hanging or leaking, each
// cut down to the one change of a recorded kernel fixture that shows it: the import answers, the
// model check names the faulty bodies, nothing is left alive, nothing crashes.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirocommon/QIROConversionSummaryEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_topology.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceModel;

struct FuzzedCase {
  const char* name;
  std::function<BODY*()> fixture;
  // Null for the recorded model as it is, which must import with 0.
  std::function<void(SourceModel&)> change;
  bool heal;
};

// The block's edges on their B-spline form (the exporter answers it for lines too), and the
// second coedge of the first edge made a coedge of the second edge.
void tangleTwoRings(SourceModel& m) {
  for (xtorv::test::SourceCurve& c : m.curves) {
    if (c.nurbs) c.type = 4;
  }
  ASSERT_GE(m.edges.size(), 2u);
  ASSERT_EQ(m.edges[0].coedges.size(), 2u);
  m.edges[0].coedges[1] = m.edges[1].coedges[0];
}

const FuzzedCase kCases[] = {
    // The apex loop of a cone lists its coedge; a second coedge made in its place left the first
    // one, its edge and its vertex outside the body.
    {"ApexLoopUnchanged", [] { return xtorv::test::makeCone(true); }, nullptr, false},
    // A face whose surface is of no known kind leaves the body; the vertices its seam shares with
    // the caps' circles went with it.
    {"CylinderOfUnknownKind", [] { return xtorv::test::makeFullCylinder(); },
     [](SourceModel& m) { m.surfaces[0].type = -1; }, true},
    // An edge listing, as its second coedge, a coedge of another edge: the two partner rings
    // tangle, and the walk that gives every coedge of a spline edge its parameter curve went
    // round the other edge's ring for ever.
    {"CoedgeOfAnotherEdge", [] { return xtorv::test::makeUnitBlock(); }, tangleTwoRings, false},
    // A wire edge that ends where it starts while the source's vertices still link it on: the
    // coedges only a branch reached were marked for a wire that does not list them.
    {"WireEdgeEndingAtItsStart", [] { return xtorv::test::makeTriangleWire(); },
     [](SourceModel& m) { m.edges[0].end = m.edges[0].start; }, true},
    // An edge listing, in place of its second coedge, a coedge the source puts on another edge:
    // both edges took it, and once healing rebuilt the rings the one that lost it was left
    // outside the body with its vertices (the two-lump blocks, healing on).
    {"EdgeClaimingAnotherEdgesCoedge", [] { return xtorv::test::makeTwoLumpBlocks(); },
     [](SourceModel& m) { m.edges[19].coedges[1] = 13; }, true},
};

class FuzzedImport : public ImportTest, public ::testing::WithParamInterface<FuzzedCase> {};

TEST_P(FuzzedImport, AnswersAndLeavesNothingBehind) {
  const FuzzedCase& c = GetParam();
  Tv_OptionDoc::Set(QIROString("CheckBody"), QIROValue(true));
  if (c.heal) Tv_OptionDoc::Set(QIROString("HealBody"), QIROValue(true));
  SourceModel model = recordedModelOf({own(c.fixture())});
  if (c.change) c.change(model);
  const ImportRun run = owned(importThroughConverter(model));
  if (!c.change) {
    EXPECT_EQ(run.result, QIROResult::Ok);
    return;
  }
  // A changed model is answered: a failure, a warning or a faulty body in the check's summary.
  int faulty = 0;
  for (const auto* summary : events->ofType<QIROConversionSummaryEvent>()) {
    faulty += summary->GetTotal() - summary->GetGood();
  }
  EXPECT_TRUE(run.result != QIROResult::Ok || !warningsOf(*events).empty() || faulty > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FuzzedImport, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FuzzedCase>& row) { return std::string(row.param.name); });

class ForeignVertexEdge : public ImportTest {};

// A source vertex that lists an edge which does not end at it: the vertex kept the reference
// once the healing replaced that edge (its own vertices were told, this one not), so it pointed
// at a deleted edge and outlived its body (the assembly's body 13, healing on, with a vertex's
// second edge changed). No vertex of the import lists an edge that does not use it.
TEST_F(ForeignVertexEdge, IsLeftOutOfTheVertexsList) {
  for (const bool heal : {false, true}) {
    SCOPED_TRACE(heal ? "healing on" : "healing off");
    Tv_OptionDoc::Reset();
    if (heal) Tv_OptionDoc::Set(QIROString("HealBody"), QIROValue(true));
    SourceModel model = recordedModelOf({own(xtorv::test::makeUnitBlock())});
    ASSERT_FALSE(model.vertices[0].edges.empty());
    int foreign = -1;
    for (std::size_t e = 0; e < model.edges.size() && foreign < 0; ++e) {
      if (model.edges[e].start != 0 && model.edges[e].end != 0) foreign = static_cast<int>(e);
    }
    ASSERT_GE(foreign, 0);
    model.vertices[0].edges.back() = foreign;
    const ImportRun run = owned(importThroughConverter(model));
    ASSERT_EQ(run.bodies().size(), 1u);
    ENTITY_LIST vertices;
    api_get_vertices(run.bodies().front(), vertices);
    for (ENTITY* e = (vertices.init(), vertices.next()); e != nullptr; e = vertices.next()) {
      const VERTEX* v = static_cast<const VERTEX*>(e);
      for (int i = 0; v->edge(i) != nullptr; ++i) {
        EXPECT_TRUE(v->edge(i)->start() == v || v->edge(i)->end() == v) << "a vertex lists an edge not at it";
      }
    }
  }
}

}  // namespace
}  // namespace xtorv2k::test
