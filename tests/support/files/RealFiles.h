#pragma once
// Real CAD files that Debian packages install (scripts/setup.sh installs them): each is found by
// listing its package's files with dpkg; a gzip-compressed one is unpacked once into the build
// folder. A test skips, saying which package is missing, when a file cannot be found.
#include <string>

namespace xtorv::test {

struct RealFile {
  const char* package;
  const char* name;  // the file's name as the package installs it (".gz" looked for as well)
};

// The real files the exchange tests read.
extern const RealFile kNozzleStep;
extern const RealFile kNozzleIges;
extern const RealFile kHammerIges;
extern const RealFile kScrewStep;
extern const RealFile kLinkrodsStep;
extern const RealFile kAssemblyStep;
extern const RealFile kHalterStep;
extern const RealFile kHalterIges;

// The file's path, or empty with `why` saying what is missing.
std::string findRealFile(const RealFile& file, std::string& why);

// The file's name as a test name ("nozzle_stp").
std::string testNameOf(const RealFile& file);

// A folder for files a test writes, inside the build folder; made when missing.
std::string testOutputFolder();

}  // namespace xtorv::test
