// The command-line converter. It grows with the connector: each road that lands is driven from here.
#include <cstdio>
#include <cstring>

#include "ExchangeReport.h"
#include "ExportRoad.h"
#include "ModelReport.h"
#include "qirobase/QIROBaseVersion.h"
#include "veltorv/option_header.h"
#include "veltorv/veltorv_version.h"

namespace {
void printUsage() {
  std::printf("usage: xtorv2k_convert [--version] [INPUT [-o OUTPUT]]\n"
              "  INPUT: a saved kernel model (each body is reported as the connector sees it, then\n"
              "  exported into OCCT and judged there; -o writes it as STEP) or\n"
              "  a STEP or IGES file (.stp, .step, .igs, .iges: imported into kernel bodies, each\n"
              "  checked by the kernel, exported into OCCT and judged there, beside OCCT's own\n"
              "  read of the file; -o writes the kernel model (.txt) or STEP (.stp, .step)).\n"
              "  Without INPUT the kernel options are listed.\n");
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
    // Options are listed by index but fetched by name, and a name that finds no option is skipped
    // rather than dereferenced.
    const option_header* option = find_option(option_name(i));
    if (!option) continue;
    // Text options have to be read through string(); the other kinds all share the numeric value()
    // and are printed with %g.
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
  // Help is answered before the version lines are printed, so its output is the usage text alone;
  // --version is tested after them because those lines are its answer.
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    printUsage();
    return 0;
  }
  std::printf("xtorv2k converter %s\n", XTORV_VERSION_TEXT);
  std::printf("framework %s, kernel %s\n", QIROBaseVersion(), veltorv_version());
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return 0;
  if (argc > 1) {
    const char* input = argv[1];
    const char* output = nullptr;
    // Only two shapes are accepted: INPUT alone (argc 2) or INPUT -o OUTPUT (argc 4). "model.txt
    // -o" has argc 3, so it prints the usage and exits with 2. Without -o the output stays null.
    if (argc == 4 && std::strcmp(argv[2], "-o") == 0) {
      output = argv[3];
    } else if (argc != 2) {
      printUsage();
      return 2;
    }
    if (isExchangeFile(input)) return convertExchangeFile(input, output, stdout, stderr);
    // The report comes first and acts as a gate: a model that cannot be opened or restored ends
    // the run with that code, and no export is tried.
    const int status = reportModel(input, stdout, stderr);
    if (status != 0) return status;
    return exportModel(input, output, stdout, stderr);
  }
  printKernelOptions();
  return 0;
}
