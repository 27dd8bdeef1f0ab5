// The converter on STEP and IGES files: bad files end with status 2, one line and nothing
// written; a good file is reported body by body with OCCT's judgement of the raw data, and since
// no body comes through yet the status is 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ExchangeReport.h"
#include "support/files/RealFiles.h"

namespace xtorv::test {
namespace {

struct Conversion {
  int status = 0;
  std::string out;
  std::string err;
};

std::string contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

Conversion convert(const std::string& input, const char* output) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Conversion run;
  run.status = reportExchangeFile(input.c_str(), output, out, err);
  run.out = contents(out);
  run.err = contents(err);
  std::fclose(out);
  std::fclose(err);
  return run;
}

std::string lastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

TEST(ExchangeReport, TellsExchangeFilesByTheirNames) {
  struct Case {
    const char* name;
    bool exchange;
  };
  const Case kCases[] = {{"a.stp", true},   {"b.STEP", true}, {"c.igs", true}, {"d.Iges", true},
                         {"model.txt", false}, {"stp", false},  {"x.stp.gz", false}};
  for (const Case& c : kCases) EXPECT_EQ(isExchangeFile(c.name), c.exchange) << c.name;
}

TEST(ExchangeReport, BadFilesEndWithStatusTwoAndOneLine) {
  const std::string folder = testOutputFolder();
  std::ifstream sample(XTORV_SAMPLES_FOLDER "/nozzle.stp", std::ios::binary);
  const std::string nozzle((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(nozzle.empty());
  std::string dangling = nozzle;
  dangling.replace(dangling.find("=VERTEX_POINT('',#") + 18, 0, "8888");
  struct Case {
    const char* name;
    std::string content;
  };
  const Case kCases[] = {{"convert-empty.stp", ""},
                         {"convert-truncated.stp", nozzle.substr(0, nozzle.size() / 3)},
                         {"convert-noise.igs", std::string(2000, '\x9c')},
                         {"convert-dangling.stp", dangling}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string input = folder + "/" + c.name;
    std::ofstream(input, std::ios::binary) << c.content;
    const std::string output = folder + "/" + c.name + ".out.step";
    std::filesystem::remove(output);
    const Conversion run = convert(input, output.c_str());
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(lastLine(run.err).rfind("xtorv2k_convert: ", 0), 0u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

TEST(ExchangeReport, BundledNozzleIsReportedAsOneSolidOfFourteenFaces) {
  const std::string output = testOutputFolder() + "/nozzle-converted.step";
  std::filesystem::remove(output);
  const Conversion run = convert(XTORV_SAMPLES_FOLDER "/nozzle.stp", output.c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("STEP file, 1 bodies"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 solid; 14 faces, 26 edges, 14 vertices"), std::string::npos) << run.out;
  // Without parameter curves on its curved faces the raw data is not valid for OCCT.
  EXPECT_NE(run.out.find("raw data: not valid"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("not converted"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace xtorv::test
