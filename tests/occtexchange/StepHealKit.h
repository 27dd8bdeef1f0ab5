#pragma once
// A STEP file through the import road and the STEP healer, for the tests and the benchmark: the
// exchange stand-in's source (OCCT with its fixing off) converted by the framework into a new
// kernel document with the connector's B-rep importer and no healing, then each body healed by
// QIROStepTorvHealer::xisostd_heal_body; and each body exported through the connector's B-rep
// exporter into the OCCT target, where OCCT judges it.
#include <string>
#include <vector>

#include "occtexchange/OcctShape.h"
#include "qirobase/QIROHandle.h"
#include "qirobase/VELIResult.h"
#include "qirotorvbase/QIROTorvDocument.h"

class BODY;
class ENTITY;

namespace xtorv::test {

// What the import gave: the kernel document and the bodies of its list, in order. The bodies are
// the caller's (deleteBodies).
struct ImportedFile {
  VELIResult result = 0;
  std::string error;  // the source's reason when the file could not be read
  QIROHandle<QIROTorvDocument> target;
  std::vector<BODY*> bodies;
};

// Reads the file through OcctSourceExporter and converts it with the connector's importer; the
// importer options and the kernel-base options are reset first, so nothing heals on the way.
ImportedFile importWithoutHealing(const std::string& path);

// Each body through xisostd_heal_body; the bodies that come of it, in order (a body the healer
// hands back as well as another is listed once).
std::vector<BODY*> healEach(const std::vector<BODY*>& bodies);

// What the OCCT target made of a body: the target's result, the shape (null when it built
// nothing) and the entities it could not build.
struct Exported {
  VELIResult result = QIROResult::Failure;
  OcctShape shape;
  std::vector<std::string> problems;
};

// The body through the connector's exporter (with its pre-processing) into the OCCT target.
// `made` receives every body the export document holds afterwards (pre-processing may put new
// bodies in place of the one given: a non-manifold body is taken apart).
Exported exportToTarget(BODY* body, std::vector<ENTITY*>& made);

// Deletes what is still live of the entities and empties the connector's topology caches.
void deleteBodies(const std::vector<ENTITY*>& entities);

}  // namespace xtorv::test
