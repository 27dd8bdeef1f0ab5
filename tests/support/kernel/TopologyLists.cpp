/*
 * Follows the kernel's raw next pointers to turn chains into vectors and to count coedges, looking
 * only at the first shell of the first lump.
 */
#include "support/kernel/TopologyLists.h"

#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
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

std::vector<FACE*> facesOf(BODY* body) {
  std::vector<FACE*> faces;
  for (FACE* f = firstFace(body); f != nullptr; f = f->next()) faces.push_back(f);
  return faces;
}

int coedgeCount(LOOP* loop) {
  int n = 0;
  COEDGE* c = loop->start();
  // The start is counted before the comparison, which would otherwise end a closed ring at zero.
  do {
    ++n;
    c = c->next();
  } while (c != nullptr && c != loop->start() && n < 1000);
  return n;
}

}  // namespace xtorv::test
