#include "support/kernel/TopologyLists.h"

#include "veltorv/BODY.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"

namespace xtorv::test {

FACE* firstFace(BODY* body) { return body->lump()->shell()->face(); }

std::vector<LOOP*> loopsOf(FACE* face) {
  std::vector<LOOP*> loops;
  for (LOOP* l = face->loop(); l != nullptr; l = l->next()) loops.push_back(l);
  return loops;
}

}  // namespace xtorv::test
