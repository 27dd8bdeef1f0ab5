#include "veltorv/api_clean.h"

#include <utility>
#include <vector>

#include "veltorv/ATTRIB.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"
#include "veltorv/surface.h"

namespace {

// The edge's two coedges when it has exactly two and both lie in one loop; else false.
bool scarCoedges(EDGE* edge, COEDGE*& first, COEDGE*& second) {
  first = edge->coedge();
  if (first == nullptr) return false;
  second = first->partner();
  if (second == nullptr || second == first || second->partner() != first) return false;
  return first->loop() != nullptr && first->loop() == second->loop();
}

bool onPeriodicSurface(const LOOP* loop) {
  const FACE* face = loop->face();
  if (face == nullptr || face->geometry() == nullptr) return true;
  const surface& sf = face->geometry()->equation();
  return sf.periodic_u() || sf.periodic_v() || sf.closed_u() || sf.closed_v();
}

// Whether walking next from `from` meets `to` before coming back.
bool reaches(COEDGE* from, const COEDGE* to) {
  int steps = 0;
  for (COEDGE* c = from; c != nullptr && steps < 1000000; c = c->next(), ++steps) {
    if (c == to) return true;
    if (c->next() == from) return false;
  }
  return false;
}

// Takes the spike or slit out; false, changing nothing, when it cannot go.
bool removeScar(EDGE* edge) {
  COEDGE* a = nullptr;
  COEDGE* b = nullptr;
  if (!scarCoedges(edge, a, b)) return false;
  LOOP* loop = a->loop();
  if (a->next() == b && b->next() == a) return false;  // the whole loop: nothing would be left
  if (a->next() != b && b->next() == a) std::swap(a, b);
  if (a->next() == b) {
    // Spike: a runs out to the tip, b straight back.
    COEDGE* before = a->previous();
    COEDGE* after = b->next();
    if (before == nullptr || after == nullptr || before == b || after == a) return false;
    before->set_next(after);
    after->set_previous(before);
    if (loop->start() == a || loop->start() == b) loop->set_start(after);
  } else {
    // Slit: the loop is a ... b ... ; cutting both coedges out leaves two rings.
    if (onPeriodicSurface(loop) || !reaches(a, b)) return false;
    COEDGE* ringOneStart = a->next();   // a.next .. b.previous
    COEDGE* ringOneEnd = b->previous();
    COEDGE* ringTwoStart = b->next();   // b.next .. a.previous
    COEDGE* ringTwoEnd = a->previous();
    if (ringOneStart == nullptr || ringOneEnd == nullptr || ringTwoStart == nullptr || ringTwoEnd == nullptr) {
      return false;
    }
    ringOneEnd->set_next(ringOneStart);
    ringOneStart->set_previous(ringOneEnd);
    ringTwoEnd->set_next(ringTwoStart);
    ringTwoStart->set_previous(ringTwoEnd);
    loop->set_start(ringTwoStart);
    LOOP* split = new LOOP(ringOneStart, loop->next());
    split->set_face(loop->face());
    loop->set_next(split);
  }
  for (COEDGE* c : {a, b}) {
    c->set_next(nullptr);
    c->set_previous(nullptr);
  }
  // The coedges go, and with them the edge and any vertex only it used.
  a->lose();
  b->lose();
  return true;
}

}  // namespace

outcome api_clean_list_of_entities(const ENTITY_LIST& entities) {
  API_BEGIN
    std::vector<EDGE*> edges;
    for (int i = 0; i < entities.count(); ++i) {
      ENTITY* e = live_entity(entities[i]);
      if (e != nullptr && is_EDGE(e) && find_attrib(e, NO_MERGE_ATTRIB_TYPE) == nullptr) {
        edges.push_back(static_cast<EDGE*>(e));
      }
    }
    for (EDGE* edge : edges) {
      // An earlier removal may have taken this edge with it.
      if (live_entity(edge) != nullptr) removeScar(edge);
    }
  API_END
  return result;
}
