#pragma once
// A world for flat assembly imports: a table-driven source assembly whose part definitions hold
// prepared kernel bodies, an outer converter whose nested part conversions copy those bodies into
// their kernel target (each copy marked with its prototype as "entity source", as the B-rep
// import marks what it makes) and log how they were run, a kernel target document and the
// importer under test. Everything the world made or the import placed is deleted with it.
#include <string>
#include <vector>

#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODocumentHandle.h"
#include "support/framework/TableAssemblyExporter.h"
#include "support/kernel/EntityOwner.h"

class BODY;
class ENTITY;
class QIROFlatTorvAssemblyImporter;
class QIROTorvDocument;

namespace xtorv::test {

// How one nested conversion ran.
struct NestedConversion {
  std::string definition;  // definition name, or "tools" for a feature's tools
  bool multiThreaded = false;
  bool lastInstance = false;
  bool assemblyContext = false;
  bool reverseCheck = false;  // "CheckAndFixReverseBody" among the user options
};

class AssemblyWorld {
public:
  AssemblyWorld();
  ~AssemblyWorld();
  AssemblyWorld(const AssemblyWorld&) = delete;
  AssemblyWorld& operator=(const AssemblyWorld&) = delete;

  // A part definition holding the bodies (owned by the world).
  int addPart(const std::string& name, const std::vector<BODY*>& bodies);
  // A component whose placement is translation (x, y, z) with the 3 x 3 matrix `rows` (row by
  // row; the identity when empty) and scale.
  int place(int owner, const std::string& name, int definition, double x, double y, double z,
            const std::vector<double>& rows = {}, double scale = 1.0);

  // The options, Import and PostProcess, as the framework runs them; the importer stays for
  // inspection until the next run or the world's end. threaded turns on the translation
  // context's multi-threading.
  VELIResult run(bool threaded = false);

  TableAssemblyModel model;
  QIROConverter outer;
  std::vector<NestedConversion> conversions;
  QIROFlatTorvAssemblyImporter* importer() const { return importer_; }
  TableAssemblyExporter* exporter() const { return exporter_; }
  QIROTorvDocument* target() const;
  // The target document's bodies, in list order.
  std::vector<BODY*> bodies() const;
  EntityOwner& owner() { return owner_; }

private:
  void releaseImporter();

  QIRODocumentHandle target_;
  QIRODocumentHandle source_;
  TableAssemblyExporter* exporter_ = nullptr;
  QIROFlatTorvAssemblyImporter* importer_ = nullptr;
  EntityOwner owner_;
};

// What a test reads of a placed body.
std::string nameOf(ENTITY* entity);
std::vector<std::string> aliasesOf(ENTITY* entity);
// The mean of the body's vertex points (the centre of a block).
void vertexCentre(BODY* body, double centre[3]);
// OCCT's volume of the body; -1 when it cannot be converted.
double occtVolume(BODY* body);
bool occtValid(BODY* body);

}  // namespace xtorv::test
