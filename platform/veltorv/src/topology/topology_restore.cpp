#include "topology_restore.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "topology_walk.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/error_system.h"

namespace veltorv::detail {

namespace {

[[noreturn]] void badLink() { sys_error(error_number(SaveError::BadLink)); }

// Which owner's chain holds each entity; an entity met twice, in one chain or in two, is refused.
class Chains {
public:
  void claim(const ENTITY* member, const ENTITY* owner) {
    if (!owners_.emplace(member, owner).second) badLink();
  }
  // An entity that names an owner must be in that owner's chain.
  void expectClaimed(const ENTITY* member, const ENTITY* owner) const {
    if (owner == nullptr) return;
    const auto found = owners_.find(member);
    if (found == owners_.end() || found->second != owner) badLink();
  }

private:
  std::unordered_map<const ENTITY*, const ENTITY*> owners_;
};

// Walks a chain through next from first; each member must name owner (read by ownerOf).
template <class T, class OwnerOf>
void claimChain(Chains& chains, const ENTITY* owner, T* first, OwnerOf ownerOf) {
  for (T* e = first; e != nullptr; e = e->next()) {
    if (ownerOf(e) != owner) badLink();
    chains.claim(e, owner);
  }
}

// A loop's ring: through next until it closes at the start or ends at null, each coedge once and
// owned by the loop; the previous links run it backwards.
void claimRing(Chains& chains, const LOOP* loop) {
  COEDGE* start = loop->start();
  if (start == nullptr) return;
  COEDGE* c = start;
  do {
    if (c->owner() != loop) badLink();
    chains.claim(c, loop);
    if (c->next() != nullptr && c->next()->previous() != c) badLink();
    c = c->next();
  } while (c != nullptr && c != start);
  // An open ring is entered at its start: nothing may come before it.
  if (c == nullptr && start->previous() != nullptr) badLink();
}

// A wire's chain may be entered in the middle: forwards from its first coedge, then backwards.
void claimWire(Chains& chains, const WIRE* wire) {
  COEDGE* first = wire->coedge();
  if (first == nullptr) return;
  for (COEDGE* c = first; c != nullptr; c = c->next()) {
    if (c->owner() != wire) badLink();
    chains.claim(c, wire);
    if (c->next() != nullptr && c->next()->previous() != c) badLink();
    // A closed wire comes back to its first coedge.
    if (c->next() == first) return;
  }
  for (COEDGE* c = first->previous(); c != nullptr; c = c->previous()) {
    if (c->owner() != wire) badLink();
    chains.claim(c, wire);
    if (c->previous() != nullptr && c->previous()->next() != c) badLink();
  }
}

// The partner ring of an edge: coedges of that edge only, closing at the first one or ending at
// null, each once.
std::unordered_set<const COEDGE*> partnerRing(const EDGE* edge) {
  std::unordered_set<const COEDGE*> ring;
  COEDGE* first = edge->coedge();
  for (COEDGE* c = first; c != nullptr; c = c->partner()) {
    if (c->edge() != edge || !ring.insert(c).second) badLink();
    if (c->partner() == first) break;
  }
  return ring;
}

}  // namespace

void check_restored_links(ENTITY* const* entities, int count) {
  Chains chains;
  std::unordered_map<const EDGE*, std::unordered_set<const COEDGE*>> rings;
  for (int i = 0; i < count; ++i) {
    const ENTITY* e = entities[i];
    if (e == nullptr) continue;
    if (const ATTRIB* head = e->attrib(); head != nullptr && head->owner() != e) badLink();
    if (is_BODY(e)) {
      const BODY* body = static_cast<const BODY*>(e);
      claimChain(chains, body, body->lump(), [](const LUMP* l) { return l->body(); });
      claimChain(chains, body, body->wire(), [](const WIRE* w) { return w->body(); });
    } else if (is_LUMP(e)) {
      const LUMP* lump = static_cast<const LUMP*>(e);
      claimChain(chains, lump, lump->shell(), [](const SHELL* s) { return s->lump(); });
    } else if (is_SHELL(e)) {
      const SHELL* shell = static_cast<const SHELL*>(e);
      claimChain(chains, shell, shell->face(), [](const FACE* f) { return f->shell(); });
      claimChain(chains, shell, shell->wire(), [](const WIRE* w) { return w->shell(); });
    } else if (is_FACE(e)) {
      const FACE* face = static_cast<const FACE*>(e);
      claimChain(chains, face, face->loop(), [](const LOOP* l) { return l->face(); });
    } else if (is_LOOP(e)) {
      claimRing(chains, static_cast<const LOOP*>(e));
    } else if (is_WIRE(e)) {
      claimWire(chains, static_cast<const WIRE*>(e));
    } else if (is_EDGE(e)) {
      const EDGE* edge = static_cast<const EDGE*>(e);
      rings.emplace(edge, partnerRing(edge));
    }
  }
  for (int i = 0; i < count; ++i) {
    const ENTITY* e = entities[i];
    if (e == nullptr) continue;
    if (is_ATTRIB(e)) {
      // The attribute's chain, walked back to its head, must be its owner's.
      const ATTRIB* a = static_cast<const ATTRIB*>(e);
      const ATTRIB* head = a;
      while (head->previous() != nullptr) head = head->previous();
      if (a->owner() != nullptr && a->owner()->attrib() != head) badLink();
    } else if (is_LUMP(e)) {
      chains.expectClaimed(e, static_cast<const LUMP*>(e)->body());
    } else if (is_SHELL(e)) {
      chains.expectClaimed(e, static_cast<const SHELL*>(e)->lump());
    } else if (is_FACE(e)) {
      chains.expectClaimed(e, static_cast<const FACE*>(e)->shell());
    } else if (is_LOOP(e)) {
      chains.expectClaimed(e, static_cast<const LOOP*>(e)->face());
    } else if (is_WIRE(e)) {
      chains.expectClaimed(e, static_cast<const WIRE*>(e)->owner());
    } else if (is_COEDGE(e)) {
      const COEDGE* c = static_cast<const COEDGE*>(e);
      chains.expectClaimed(e, c->owner());
      if (c->edge() != nullptr) {
        const auto ring = rings.find(c->edge());
        if (ring == rings.end() || ring->second.count(c) == 0) badLink();
      }
    } else if (is_VERTEX(e)) {
      const VERTEX* v = static_cast<const VERTEX*>(e);
      for (int k = 0; k < v->count_edges(); ++k) {
        const EDGE* listed = v->edge(k);
        if (listed != nullptr && listed->start() != v && listed->end() != v) badLink();
      }
    }
  }
  // Every edge is among the edges the walks of each of its vertices reach.
  std::unordered_map<const VERTEX*, std::unordered_set<const EDGE*>> around;
  for (int i = 0; i < count; ++i) {
    if (entities[i] == nullptr || !is_EDGE(entities[i])) continue;
    const EDGE* edge = static_cast<const EDGE*>(entities[i]);
    for (const VERTEX* v : {edge->start(), edge->end()}) {
      if (v == nullptr) continue;
      auto found = around.find(v);
      if (found == around.end()) {
        std::vector<EDGE*> edges;
        vertex_edges(v, edges);
        found = around.emplace(v, std::unordered_set<const EDGE*>(edges.begin(), edges.end())).first;
      }
      if (found->second.count(edge) == 0) badLink();
    }
  }
}

}  // namespace veltorv::detail
