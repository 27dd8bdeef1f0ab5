// Iso-parametric segments of faces through the B-rep exporter, against ends worked out by hand:
// a plane with a hole, a plane of two separate regions, a cylinder band and a B-spline band.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "qiroovrel/QIROIdentifier.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/api_topology.h"
#include "xtorv2k/representation/export_test_kit.h"

namespace {

using Segments = std::vector<std::vector<double>>;

const double kPi = std::acos(-1.0);

class IsoSegments : public xtorv2k::test::ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    document_ = xtorv2k::test::documentOf({});
    exporter_ = xtorv2k::test::makeExporter(document_.Get());
  }
  void TearDown() override {
    exporter_ = xtorv2k::test::ExporterHandle();
    ExportTest::TearDown();
  }

  FACE* firstFaceOf(BODY* body) {
    own(body);
    ENTITY_LIST faces;
    api_get_faces(body, faces);
    return static_cast<FACE*>(faces[0]);
  }

  QIROIdentifier idOf(FACE* face) {
    return QIROIdentifier(face, QIROBRepExporter::QIROBRepTypeFace, exporter_.Get(), QIROString("Tv_FaceTag"),
                          QIROIdentifierCastHandle());
  }

  // The segments of count lines, three values each, with the result.
  Segments segments(FACE* face, bool inU, int count, VELIResult expected = QIROResult::Ok) {
    int n = -1;
    double* values = nullptr;
    EXPECT_EQ(exporter_->GetIsoParametricSegments(idOf(face), inU, count, n, values), expected);
    Segments out;
    for (int i = 0; i < n; ++i) out.push_back({values[3 * i], values[3 * i + 1], values[3 * i + 2]});
    EXPECT_EQ(exporter_->DeleteIsoParametricSegments(values), QIROResult::Ok);
    EXPECT_EQ(values, nullptr);
    return out;
  }

  QIROHandle<QIROTorvDocument> document_;
  xtorv2k::test::ExporterHandle exporter_;
};

void expectSegments(const Segments& actual, const Segments& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(actual[i][k], expected[i][k], 1e-9) << i << " " << k;
  }
}

TEST_F(IsoSegments, LineThroughAHoleGivesTwoSegmentsOfOneParameter) {
  // [0, 3]^2 with the hole [1, 2]^2; the plane's u and v are x and y.
  FACE* face = firstFaceOf(xtorv::test::makeSheetWithHole());
  expectSegments(segments(face, true, 1), {{1.5, 0, 1}, {1.5, 2, 3}});
  expectSegments(segments(face, false, 5), {{0.5, 0, 3}, {1, 0, 3}, {1.5, 0, 1}, {1.5, 2, 3}, {2, 0, 3}, {2.5, 0, 3}});
}

TEST_F(IsoSegments, LineThatMissesTheFaceGivesNoSegment) {
  // Two squares [0, 1]^2 and [2, 3] x [0, 1] in one face: lines at x = 0.75, 1.5 and 2.25.
  FACE* face = firstFaceOf(xtorv::test::makePlanarSheet({{0, 0, 1, 1, false}, {2, 0, 3, 1, false}}));
  expectSegments(segments(face, true, 3), {{0.75, 0, 1}, {2.25, 0, 1}});
  // No line meets it: an empty array, which is freed like any other.
  int n = -1;
  double* values = nullptr;
  ASSERT_EQ(exporter_->GetIsoParametricSegments(idOf(face), true, 1, n, values), QIROResult::Ok);
  EXPECT_EQ(n, 0);
  EXPECT_NE(values, nullptr);
  EXPECT_EQ(exporter_->DeleteIsoParametricSegments(values), QIROResult::Ok);
}

TEST_F(IsoSegments, CylinderBandIsCrossedOnceInEitherDirection) {
  // u along the axis over [0, 2], v round it over [-pi, pi] from the seam.
  FACE* face = firstFaceOf(xtorv::test::makeCylinderBand());
  expectSegments(segments(face, true, 1), {{1, -kPi, kPi}});
  expectSegments(segments(face, false, 3), {{-kPi / 2, 0, 2}, {0, 0, 2}, {kPi / 2, 0, 2}});
}

TEST_F(IsoSegments, SplineBandIsCrossedFromSeamToSeam) {
  // u round the band over [0, 2 pi], v up it over [0, 1].
  FACE* face = firstFaceOf(xtorv::test::makeSplineBand());
  expectSegments(segments(face, true, 3), {{kPi / 2, 0, 1}, {kPi, 0, 1}, {3 * kPi / 2, 0, 1}});
  expectSegments(segments(face, false, 1), {{0.5, 0, 2 * kPi}});
}

TEST_F(IsoSegments, NoFaceNoSurfaceOrNoLineLeavesTheOutputsAlone) {
  FACE* face = firstFaceOf(xtorv::test::makeSquareSheet());
  for (int count : {0, -2}) {
    int n = 7;
    double sentinel = 0.0;
    double* values = &sentinel;
    EXPECT_EQ(exporter_->GetIsoParametricSegments(idOf(face), true, count, n, values), QIROResult::Failure);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(values, &sentinel);
  }
  int n = 7;
  double sentinel = 0.0;
  double* values = &sentinel;
  EXPECT_EQ(exporter_->GetIsoParametricSegments(QIROIdentifier(), true, 1, n, values), QIROResult::Failure);
  EXPECT_EQ(exporter_->NativeGetIsoParametricSegments(nullptr, true, 1, n, values), QIROResult::Failure);
  EXPECT_EQ(values, &sentinel);
  // A face without surface has no lines.
  FACE* bare = firstFaceOf(xtorv::test::makeSquareSheet());
  bare->set_geometry(nullptr);
  EXPECT_EQ(exporter_->GetIsoParametricSegments(idOf(bare), true, 1, n, values), QIROResult::Failure);
  EXPECT_EQ(values, &sentinel);
  // The raw form answers like the identifier form.
  ASSERT_EQ(exporter_->NativeGetIsoParametricSegments(face, false, 1, n, values), QIROResult::Ok);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(values[0], 0.5, 1e-12);
  EXPECT_EQ(exporter_->NativeDeleteIsoParametricSegments(values), QIROResult::Ok);
  EXPECT_EQ(values, nullptr);
  EXPECT_EQ(exporter_->DeleteIsoParametricSegments(values), QIROResult::Ok);
}

}  // namespace
