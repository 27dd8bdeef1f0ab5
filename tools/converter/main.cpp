// The command-line converter. It grows with the connector: each road that lands is driven from here.
#include <cstdio>
#include <cstring>

#include "ModelReport.h"
#include "qirobase/QIROBaseVersion.h"
#include "veltorv/option_header.h"
#include "veltorv/veltorv_version.h"

namespace {
void printUsage() {
  std::printf("usage: xtorv2k_convert [--version] [model]\n"
              "  model: a saved kernel model; each body is reported as the connector sees it.\n"
              "  Without a model the kernel options are listed.\n");
}

const char* typeName(option_type type) {
  switch (type) {
    case logical_option: return "logical";
    case int_option: return "integer";
    case double_option: return "real";
    case string_option: return "text";
  }
  return "?";
}

void printKernelOptions() {
  std::printf("kernel options:\n");
  for (int i = 0; i < option_count(); ++i) {
    const option_header* option = find_option(option_name(i));
    if (!option) continue;
    if (option->type() == string_option) {
      std::printf("  %-28s %-8s \"%s\"\n", option->name(), typeName(option->type()),
                  option->string().c_str());
    } else {
      std::printf("  %-28s %-8s %g\n", option->name(), typeName(option->type()), option->value());
    }
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    printUsage();
    return 0;
  }
  std::printf("xtorv2k converter %s\n", XTORV_VERSION_TEXT);
  std::printf("framework %s, kernel %s\n", QIROBaseVersion(), veltorv_version());
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return 0;
  if (argc > 1) return reportModel(argv[1], stdout, stderr);
  printKernelOptions();
  return 0;
}
