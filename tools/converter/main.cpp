// The command-line converter. It grows with the connector: each road that lands is driven from here.
#include <cstdio>
#include <cstring>

namespace {
void printUsage() { std::printf("usage: xtorv2k_convert [--version] [model]\n"); }
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    printUsage();
    return 0;
  }
  std::printf("xtorv2k converter %s\n", XTORV_VERSION_TEXT);
  if (argc > 1 && std::strcmp(argv[1], "--version") != 0) {
    std::printf("reading models is not available yet: %s was not read\n", argv[1]);
    return 2;
  }
  return 0;
}
