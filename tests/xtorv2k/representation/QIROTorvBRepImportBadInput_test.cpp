// Bad source data, each from a recorded model of two blocks with one thing of the first broken:
// the import answers, reports what it could not build sound (the validation summary, warnings),
// imports the other block soundly, leaks nothing and never crashes.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROOptionName.h"
#include "qirocommon/QIROConversionSummaryEvent.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceKind;
using xtorv::test::SourceModel;
using xtorv::test::SourceRef;

// A source that names nothing for the edge of one coedge.
class BogusEdgeSource : public xtorv::test::TableBRepExporter {
public:
  using TableBRepExporter::TableBRepExporter;
  VELIResult GetEdgeFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& edge) override {
    const VELIResult result = TableBRepExporter::GetEdgeFromCoedge(coedge, edge);
    if (coedge == identifierOf(SourceRef{SourceKind::Coedge, 0})) edge.SetNativePointer(&nowhere_);
    return result;
  }

private:
  int nowhere_ = 0;
};

struct BadCase {
  const char* name;
  std::function<void(SourceModel&)> breakModel;
  bool bogusEdge = false;
  std::vector<std::string> unanswered;
  // What comes through: the bodies made, how many of them the validation calls sound, the
  // warnings, and whether the first block is sound all the same (the independent checks).
  std::size_t bodies;
  int sound;
  std::vector<std::string> warnings;
  bool firstSound;
};

// The first block's records come first in the recorded model.
int firstSharedCoedge(const SourceModel& model) {
  for (const auto& edge : model.edges) {
    if (edge.coedges.size() == 2) return edge.coedges[1];
  }
  return -1;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<BadCase> badCases() {
  return {
      // The partner ring is the edge's own list of coedges: the block comes through whole.
      {"PartnerMissing", [](SourceModel& m) { m.coedges[static_cast<std::size_t>(firstSharedCoedge(m))].partner = -1; },
       false, {}, 2, 2, {}, true},
      {"LoopNotClosing", [](SourceModel& m) { m.loops[0].coedges.pop_back(); }, false, {}, 2, 1, {}, false},
      // The block left with five faces is a solid that does not close: the validation counts it.
      {"FaceWithoutSurface", [](SourceModel& m) { m.faces[0].surface = -1; }, false, {}, 2, 1,
       {"FACE with NULL geometry found, removing it from body."}, false},
      {"EdgeWithoutCurve", [](SourceModel& m) { m.edges[0].curve = -1; }, false, {}, 2, 2,
       {"EDGE with NULL geometry found."}, false},
      // The coedge's edge is made from its partner all the same; the entity made for the bogus
      // identifier is thrown away.
      {"IdentifierNamingNothing", [](SourceModel&) {}, true, {}, 2, 2, {}, true},
      // The kernel works the edge ranges out from the vertices.
      {"EdgeDomainsUnanswered", [](SourceModel&) {}, false, {"GetEdgeDomain"}, 2, 2, {}, true},
      {"NaNCoordinates", [](SourceModel& m) { m.points[static_cast<std::size_t>(m.vertices[0].point)].position = xtorv::test::Vec3{kNaN, 0.0, 0.0}; },
       false, {}, 1, 1, {"VERTEX with invalid coordinates found.", "1 body failed to create"}, false},
  };
}

class BadInput : public ImportTest {};

TEST_F(BadInput, BrokenBodyIsReportedAndTheOtherImportedSound) {
  for (const BadCase& c : badCases()) {
    SCOPED_TRACE(c.name);
    BODY* first = own(xtorv::test::makeUnitBlock());
    BODY* second = own(xtorv::test::makeTwoLumpBlocks());
    SourceModel model = recordedModelOf({first, second});
    c.breakModel(model);
    QIROOptions user;
    user.AddOption(QIROString("DoCheckTorvModel"), true);
    events->clear();
    const ImportRun run = owned(importThroughConverter(
        model, user, QIROUnitMillimetre, QIROUnitMillimetre, [&](QIRODocument* d, const SourceModel& m) {
          xtorv::test::TableBRepExporter* source =
              c.bogusEdge ? new BogusEdgeSource(d, m) : new xtorv::test::TableBRepExporter(d, m);
          for (const std::string& query : c.unanswered) source->setUnanswered(query);
          return source;
        }));
    EXPECT_EQ(run.result, QIROResult::Ok);
    ASSERT_EQ(run.bodies().size(), c.bodies);
    const std::vector<const QIROConversionSummaryEvent*> summaries = events->ofType<QIROConversionSummaryEvent>();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0]->GetTotal(), static_cast<int>(c.bodies));
    EXPECT_EQ(summaries[0]->GetGood(), c.sound);
    EXPECT_EQ(warningsOf(*events), c.warnings);
    if (c.bodies == 2) {
      const Soundness broken = soundnessOf(run.bodies().front(), true);
      EXPECT_EQ(broken.faults.empty() && broken.valid, c.firstSound) << broken.faults << broken.report;
    }
    // The two-lump body, the last one made, comes through whole.
    const Soundness sound = soundnessOf(run.bodies().back(), true);
    EXPECT_EQ(sound.faults, "");
    EXPECT_TRUE(sound.valid) << sound.report;
    EXPECT_NEAR(sound.volume, 2.0, 1e-9);
  }
}

}  // namespace
}  // namespace xtorv2k::test
