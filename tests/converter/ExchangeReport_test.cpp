// The converter on STEP and IGES files: bad files and outputs of another kind end with status 2,
// one line and nothing written; a good file goes the import road into kernel bodies, reported
// body by body beside OCCT's own read, and is written as a kernel model or STEP.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ExchangeReport.h"
#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "occtexchange/OcctTargetBuilder.h"
#include "qiroovrel/QIRODocument.h"
#include "support/files/RealFiles.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TEDGE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/savres.h"

namespace xtorv::test {
namespace {

// One run's outcome: the status convertExchangeFile returned, and the whole text it wrote to each
// of its two streams.
struct Conversion {
  int status = 0;
  std::string out;
  std::string err;
};

// The stream has just been written, so its position is at the end; without the rewind nothing
// would be read back. Appending exactly n bytes keeps a short last block from dragging in
// leftovers of the one before.
std::string contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

// Both streams are read before they are closed, because a tmpfile is deleted on closing.
Conversion convert(const std::string& input, const char* output) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Conversion run;
  run.status = convertExchangeFile(input.c_str(), output, out, err);
  run.out = contents(out);
  run.err = contents(err);
  std::fclose(out);
  std::fclose(err);
  return run;
}

// Trailing newlines go first, or the last line would come out empty. Where no newline is left,
// find_last_of gives npos and adding 1 wraps to 0, so the whole text is returned: "a\nb\n" gives
// "b", and "b" gives "b".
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
  // Case does not matter and only the last extension counts, so "x.stp.gz" is refused; "stp" has
  // no dot and therefore no extension.
  const Case kCases[] = {{"a.stp", true},   {"b.STEP", true}, {"c.igs", true}, {"d.Iges", true},
                         {"model.txt", false}, {"stp", false},  {"x.stp.gz", false}};
  for (const Case& c : kCases) EXPECT_EQ(isExchangeFile(c.name), c.exchange) << c.name;
}

TEST(ExchangeReport, BadFilesEndWithStatusTwoAndOneLine) {
  const std::string folder = testOutputFolder();
  std::ifstream sample(XTORV_SAMPLES_FOLDER "/nozzle.stp", std::ios::binary);
  const std::string nozzle((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  // A sample that cannot be opened reads as empty, and the edit below would then throw instead of
  // failing with a clear message.
  ASSERT_FALSE(nozzle.empty());
  std::string dangling = nozzle;
  // The searched text is 18 characters long, so the digits go in right after its '#', replacing
  // nothing: a reference #12 becomes #888812. The syntax stays intact and only the reference
  // breaks. The sample must spell the text exactly so, without blanks.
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
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the converter opens it.
    std::ofstream(input, std::ios::binary) << c.content;
    const std::string output = folder + "/" + c.name + ".out.step";
    // An output left by an earlier run would make the check that nothing was written fail.
    std::filesystem::remove(output);
    const Conversion run = convert(input, output.c_str());
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    // Progress lines may come before the last one.
    EXPECT_EQ(lastLine(run.err).rfind("xtorv2k_convert: ", 0), 0u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

// Reads what the road wrote: the kernel model restored, or the STEP file through the source.
int facesInModel(const std::string& path, int& bodies, int& tolerantEdges) {
  // Both counts are reset before anything can fail, so a caller never sees stale values; the -1
  // returned on failure cannot be mistaken for a number of faces.
  bodies = 0;
  tolerantEdges = 0;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return -1;
  ENTITY_LIST restored;
  const outcome result = api_restore_entity_list(file, restored);
  std::fclose(file);
  if (!result.ok()) return -1;
  int faces = 0;
  for (int i = 0; i < restored.count(); ++i) {
    if (!is_BODY(restored[i])) continue;
    ++bodies;
    ENTITY_LIST found;
    api_get_faces(restored[i], found);
    faces += found.iteration_count();
    ENTITY_LIST edges;
    api_get_edges(restored[i], edges);
    // init() restarts the list's iteration and must come before the first next(); the comma puts
    // both into the loop's start.
    for (ENTITY* e = (edges.init(), edges.next()); e != nullptr; e = edges.next()) tolerantEdges += is_TEDGE(e) ? 1 : 0;
  }
  // The calling test compares live entity counts at its end, so the restored entities must be gone
  // by then.
  api_del_entity_list(restored);
  return faces;
}

// The document is declared before the source that was given its address, so it is destroyed after
// it. A file that cannot be read gives -1.
int facesInStep(const std::string& path) {
  QIRODocument document;
  std::string error;
  const auto source = OcctSourceExporter::read(path, &document, error);
  if (!source) return -1;
  OcctShape shape;
  OcctTargetBuilder::build(*source, shape);
  return shape.count(OcctShape::Kind::Face);
}

TEST(ExchangeReport, BundledNozzleBecomesOneKernelSolidWrittenAsModelOrStep) {
  const std::string folder = testOutputFolder();
  const int before = live_entity_count();
  struct Case {
    const char* name;
    int status;
  };
  const Case kCases[] = {{"nozzle-converted.txt", 0}, {"nozzle-converted.step", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string output = folder + "/" + c.name;
    std::filesystem::remove(output);
    const Conversion run = convert(XTORV_SAMPLES_FOLDER "/nozzle.stp", output.c_str());
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.out.find("STEP file, 1 bodies as read"), std::string::npos) << run.out;
    // The figures agree with each other: 52 coedges are two for each of 26 edges, as in a closed
    // shell, and 14 vertices - 26 edges + 14 faces = 2. The literals join into one string, so
    // these report lines must follow one another directly.
    EXPECT_NE(run.out.find("body 1: solid; 1 lumps, 1 shells, 14 faces, 14 loops, 52 coedges, 26 edges, "
                           "14 vertices\n  kernel check: sound\n  exported: 1 solids, 14 faces; valid by OCCT's check"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("OCCT's own read (default fixing): 1 parts, 1 valid"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("import: Body (1) done"), std::string::npos) << run.err;
    // What the healing ran is listed; no option the import asks for goes missing.
    const std::size_t healing = run.out.find("\nhealing ran: ");
    EXPECT_NE(healing, std::string::npos) << run.out;
    // The search starts at the healing line, so an earlier mention of the step does not count.
    EXPECT_NE(run.out.find("StandardRepair", healing), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("assertion failed"), std::string::npos) << run.err;
    if (c.status == 2) {
      EXPECT_EQ(lastLine(run.err).rfind("xtorv2k_convert: ", 0), 0u) << run.err;
      EXPECT_FALSE(std::filesystem::exists(output));
      continue;
    }
    EXPECT_NE(run.out.find("written: " + output), std::string::npos) << run.out;
    // The output's extension decides how it is read back: .txt as a kernel model, the other as
    // STEP.
    if (std::string(c.name).find(".txt") != std::string::npos) {
      int bodies = 0;
      int tolerantEdges = 0;
      EXPECT_EQ(facesInModel(output, bodies, tolerantEdges), 14);
      EXPECT_EQ(bodies, 1);
      // The file has no tolerant edges: the body's own healing line counts those it has now.
      ASSERT_GT(tolerantEdges, 0);
      // The newlines at both ends pin the whole line: a further step or count in it would fail the
      // test.
      EXPECT_NE(run.out.find("\n  healing: StandardRepair: " + std::to_string(tolerantEdges) + " edges tolerized\n"),
                std::string::npos)
          << run.out;
    } else {
      EXPECT_EQ(facesInStep(output), 14);
    }
  }
  // This covers both the conversions and the model restored for checking.
  EXPECT_EQ(live_entity_count(), before) << "the road left kernel entities behind";
}

TEST(ExchangeReport, OutputsItCannotMakeEndWithStatusTwoAndNothingWritten) {
  const std::string folder = testOutputFolder();
  const int before = live_entity_count();
  struct Case {
    std::string output;
    bool readsFirst;  // an output of the right kind whose folder is missing fails only when written
  };
  // The first two names are refused for their extension, before the input is read; .igs is
  // accepted as an input but not as an output.
  const Case kCases[] = {{folder + "/nozzle.igs", false},
                         {folder + "/nozzle.out", false},
                         {folder + "/no-such-folder/nozzle.txt", true},
                         {folder + "/no-such-folder/nozzle.step", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.output);
    std::filesystem::remove(c.output);
    const Conversion run = convert(XTORV_SAMPLES_FOLDER "/nozzle.stp", c.output.c_str());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lastLine(run.err).rfind("xtorv2k_convert: ", 0), 0u) << run.err;
    // Comparing the two truths checks both directions: a wrong kind must be refused before reading
    // starts, and a missing folder must not stop the reading.
    EXPECT_EQ(run.err.find("reading") != std::string::npos, c.readsFirst) << run.err;
    EXPECT_FALSE(std::filesystem::exists(c.output));
  }
  // Two of the rows fail only after reading, so a late failure must also release the entities made
  // by then.
  EXPECT_EQ(live_entity_count(), before);
}

}  // namespace
}  // namespace xtorv::test
