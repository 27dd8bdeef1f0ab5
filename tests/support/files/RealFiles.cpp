/*
 * Turns a package and file name into a readable path on disk. The package's file list comes from
 * dpkg; a plain file is used where it lies, while a compressed one is unpacked into the test
 * output folder and used from there. Paths that were found are remembered for the life of the
 * process, and failures come back as an empty path with a reason.
 */
#include "support/files/RealFiles.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include <unistd.h>
#include <zlib.h>

namespace xtorv::test {

const RealFile kNozzleStep{"libpetsc3.18-dev-examples", "nozzle.stp"};
const RealFile kNozzleIges{"libpetsc3.18-dev-examples", "nozzle.igs"};
const RealFile kHammerIges{"occt-misc", "hammer.iges"};
const RealFile kScrewStep{"occt-misc", "screw.step"};
const RealFile kLinkrodsStep{"occt-misc", "linkrods.step"};
const RealFile kAssemblyStep{"gmsh-doc", "as1-tu-203.stp"};
const RealFile kHalterStep{"calculix-cgx-examples", "halter.stp"};
const RealFile kHalterIges{"calculix-cgx-examples", "halter.igs"};

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> packageFiles(const std::string& package) {
  // Package names are the constants above, never outside input.
  std::vector<std::string> files;
  const std::string command = "dpkg -L " + package + " 2>/dev/null";
  // An unknown package or an absent dpkg yields no lines, so callers see an empty list and not an
  // error.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return files;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string path(line);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    files.push_back(path);
  }
  pclose(pipe);
  return files;
}

bool gunzip(const std::string& from, const std::string& to) {
  gzFile in = gzopen(from.c_str(), "rb");
  if (in == nullptr) return false;
  // Unpacked under a name carrying the process id and renamed at the end, so test programs running
  // side by side never see a half-written file under the final name.
  const std::string partial = to + ".part." + std::to_string(getpid());
  std::ofstream out(partial, std::ios::binary);
  char buffer[1 << 15];
  int n = 0;
  bool good = true;
  while ((n = gzread(in, buffer, sizeof buffer)) > 0) out.write(buffer, n);
  if (n < 0) good = false;
  gzclose(in);
  // Closed before the stream is tested, because the last buffered bytes are written here and may
  // fail.
  out.close();
  if (!good || !out) return false;
  std::error_code error;
  std::filesystem::rename(partial, to, error);
  return !error;
}

}  // namespace

std::string testOutputFolder() {
  const std::string folder = XTORV_TEST_OUTPUT_FOLDER;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return folder;
}

std::string testNameOf(const RealFile& file) {
  std::string name = file.name;
  for (char& c : name) {
    // The cast matters: isalnum is undefined for negative char values. For example, as1-tu-203.stp
    // becomes as1_tu_203_stp.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

std::string findRealFile(const RealFile& file, std::string& why) {
  // Held for the whole lookup, so within a process two threads cannot unpack the same file at
  // once.
  static std::mutex lock;
  static std::map<std::string, std::string> found;
  std::lock_guard<std::mutex> guard(lock);
  const std::string key = std::string(file.package) + "/" + file.name;
  if (const auto known = found.find(key); known != found.end()) return known->second;
  // The leading slash makes the whole file name match: /nozzle.stp does not accept a path ending
  // in old_nozzle.stp.
  const std::string name = std::string("/") + file.name;
  for (const std::string& path : packageFiles(file.package)) {
    if (endsWith(path, name) && std::filesystem::is_regular_file(path)) return found[key] = path;
  }
  for (const std::string& path : packageFiles(file.package)) {
    if (!endsWith(path, name + ".gz") || !std::filesystem::is_regular_file(path)) continue;
    const std::string unpacked = testOutputFolder() + "/" + file.name;
    // A copy left by an earlier run is reused without unpacking again.
    if (std::filesystem::is_regular_file(unpacked) || gunzip(path, unpacked)) {
      return found[key] = unpacked;
    }
    why = "cannot unpack " + path;
    return std::string();
  }
  // Failures are not stored in the map, so the next call asks dpkg again.
  why = std::string(file.name) + " not found: install the Debian package " + file.package +
        " (scripts/setup.sh does)";
  return std::string();
}

}  // namespace xtorv::test
