// The converter's export road: a saved kernel model through the connector's B-rep exporter into
// OCCT, judged there and written as STEP; unreadable models end with status 2 and nothing written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ExportRoad.h"
#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "occtexchange/OcctTargetBuilder.h"
#include "qiroovrel/QIRODocument.h"
#include "support/files/RealFiles.h"
#include "tplgy/tv_doctag.h"

namespace xtorv::test {
namespace {

std::string run(const std::string& input, const std::string& output, int& status) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  status = exportModel(input.c_str(), output.empty() ? nullptr : output.c_str(), out, err);
  std::rewind(out);
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
  std::fclose(out);
  std::fclose(err);
  return text;
}

TEST(ExportRoad, SampleModelIsJudgedByOcctAndWrittenAsStep) {
  const std::string output = testOutputFolder() + "/sample-export.step";
  std::filesystem::remove(output);
  int status = 0;
  const std::string report = run(XTORV_SAMPLES_FOLDER "/torv_sample.txt", output, status);
  // The sample holds bodies OCCT refuses as they are (blocks meeting along an edge or at a
  // corner in one volume): the road says so and ends with 1.
  EXPECT_EQ(status, 1) << report;
  EXPECT_NE(report.find("9 bodies through the B-rep exporter"), std::string::npos) << report;
  EXPECT_NE(report.find("body 1: 1 solids, 6 faces, 12 edges; valid by OCCT's check; volume 1, area 6"),
            std::string::npos)
      << report;
  ASSERT_TRUE(std::filesystem::exists(output));
  QIRODocument document;
  std::string error;
  const auto again = OcctSourceExporter::read(output, &document, error);
  ASSERT_TRUE(again) << error;
  OcctShape readBack;
  OcctTargetBuilder::build(*again, readBack);
  // The faces the report lists, body by body, come back from the written file.
  EXPECT_EQ(readBack.count(OcctShape::Kind::Face), 6 + 3 + 1 + 2 + 12 + 12 + 12) << report;
  Tv_DocumentTag::bodyCacheMap.clear();
  Tv_DocumentTag::shellCacheMap.clear();
}

TEST(ExportRoad, UnreadableModelsEndWithStatusTwoAndWriteNothing) {
  const std::string folder = testOutputFolder();
  const std::string corrupt = folder + "/corrupt-model.txt";
  std::ofstream(corrupt) << "not a saved model\n";
  for (const std::string& input : {corrupt, folder + "/absent-model.txt"}) {
    SCOPED_TRACE(input);
    const std::string output = folder + "/never-written.step";
    std::filesystem::remove(output);
    int status = 0;
    EXPECT_TRUE(run(input, output, status).empty());
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

}  // namespace
}  // namespace xtorv::test
