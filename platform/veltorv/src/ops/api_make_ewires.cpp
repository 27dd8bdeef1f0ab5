/*
 * Regroups the wires that own the given edges into new bodies, one for each set of wires connected
 * through shared vertices. Wires are not copied: their shells move out of the old lumps into the
 * new ones, so edges of the same wire that were not listed come along. Every edge is validated
 * before any link changes. Lumps left without shells are removed last, and their bodies too when
 * nothing else remains in them.
 */
#include "veltorv/api_make_ewires.h"

#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ops/ops_errors.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"

namespace {

using veltorv::detail::allocated;
using veltorv::detail::fail;

// The coedges of a wire from its first coedge, each once, through next and previous.
std::vector<COEDGE*> coedgesOf(WIRE* wire) {
  std::vector<COEDGE*> all;
  std::unordered_set<const COEDGE*> seen;
  std::vector<COEDGE*> open{wire->coedge()};
  while (!open.empty()) {
    COEDGE* c = open.back();
    open.pop_back();
    if (c == nullptr || !seen.insert(c).second) continue;
    all.push_back(c);
    // Following both links reaches the whole of an open wire even when its first coedge lies in
    // the middle.
    open.push_back(c->next());
    open.push_back(c->previous());
  }
  return all;
}

int root(std::vector<int>& parent, int i) {
  while (parent[static_cast<std::size_t>(i)] != i) {
    // Each step hangs i on its grandparent, which shortens later searches: with parents {0, 0, 1},
    // asking for 2 sets its parent to 0 and answers 0.
    parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    i = parent[static_cast<std::size_t>(i)];
  }
  return i;
}

// Takes the shell out of its lump's shell chain.
void unlinkShell(SHELL* shell) {
  LUMP* lump = shell->lump();
  if (lump == nullptr) return;
  if (lump->shell() == shell) {
    lump->set_shell(shell->next());
  } else {
    std::unordered_set<const SHELL*> seen;
    for (SHELL* s = lump->shell(); s != nullptr && seen.insert(s).second; s = s->next()) {
      if (s->next() == shell) {
        s->set_next(shell->next());
        break;
      }
    }
  }
  // Cleared last, because the neighbour before it needed this link to bridge the gap. The shell
  // still names its old lump until the caller sets another.
  shell->set_next(nullptr);
}

// Takes the lump out of its body's lump chain.
void unlinkLump(LUMP* lump) {
  BODY* body = lump->body();
  if (body == nullptr) return;
  if (body->lump() == lump) {
    body->set_lump(lump->next());
  } else {
    std::unordered_set<const LUMP*> seen;
    for (LUMP* l = body->lump(); l != nullptr && seen.insert(l).second; l = l->next()) {
      if (l->next() == lump) {
        l->set_next(lump->next());
        break;
      }
    }
  }
  lump->set_next(nullptr);
}

}  // namespace

outcome api_make_ewires(int count, EDGE* edges[], int& n, BODY**& bodies) {
  std::vector<BODY*> made;
  API_BEGIN
    if (count <= 0 || edges == nullptr) fail(veltorv::ApiError::BadArgument);
    std::vector<WIRE*> wires;
    std::unordered_map<const WIRE*, int> indexOf;
    for (int i = 0; i < count; ++i) {
      EDGE* edge = edges[i];
      if (edge == nullptr) fail(veltorv::ApiError::NullInput);
      if (live_entity(edge) == nullptr) fail(veltorv::ApiError::NotLive);
      if (!is_EDGE(edge)) fail(veltorv::ApiError::WrongType);
      WIRE* wire = edge->coedge() != nullptr ? edge->coedge()->wire() : nullptr;
      if (wire == nullptr || wire->shell() == nullptr) fail(veltorv::ApiError::BadArgument);
      // Several edges of one wire enter it once, so wires keeps the order in which the edges first
      // name them.
      if (indexOf.emplace(wire, static_cast<int>(wires.size())).second) wires.push_back(wire);
    }
    // Wires meeting at a vertex belong to one group.
    std::vector<int> parent(wires.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::unordered_map<const VERTEX*, int> firstAt;
    for (std::size_t w = 0; w < wires.size(); ++w) {
      for (COEDGE* c : coedgesOf(wires[w])) {
        const EDGE* edge = c->edge();
        if (edge == nullptr) continue;
        for (const VERTEX* v : {edge->start(), edge->end()}) {
          if (v == nullptr) continue;
          auto [at, fresh] = firstAt.emplace(v, static_cast<int>(w));
          // A vertex seen before joins the two groups by their roots. With wires A-B, C-D and B-C,
          // the third joins wire 0 at B, then that group joins wire 1 at C, and all three end with
          // root 1 and share one body.
          if (!fresh) parent[static_cast<std::size_t>(root(parent, static_cast<int>(w)))] = root(parent, at->second);
        }
      }
    }
    std::unordered_map<int, LUMP*> lumpOf;
    std::unordered_map<const LUMP*, SHELL*> lastShellOf;
    std::vector<LUMP*> emptied;
    for (std::size_t w = 0; w < wires.size(); ++w) {
      const int group = root(parent, static_cast<int>(w));
      // A reference into the map, so the lump made for a group's first wire is found again by its
      // later ones.
      LUMP*& lump = lumpOf[group];
      if (lump == nullptr) {
        BODY* body = allocated(new BODY());
        lump = allocated(new LUMP());
        lump->set_body(body);
        body->set_lump(lump);
        made.push_back(body);
      }
      SHELL* shell = wires[w]->shell();
      LUMP* old = shell->lump();
      unlinkShell(shell);
      // Only noted here; the lumps are removed once all shells have moved.
      if (old != nullptr && old->shell() == nullptr) emptied.push_back(old);
      shell->set_lump(lump);
      // Remembering the last shell appends in wire order without walking the chain again.
      SHELL*& last = lastShellOf[lump];
      if (last == nullptr) {
        lump->set_shell(shell);
      } else {
        last->set_next(shell);
      }
      last = shell;
    }
    for (LUMP* lump : emptied) {
      BODY* body = lump->body();
      // The lump leaves its body's chain before it is lost, so that the chain never leads to a
      // lost entity.
      unlinkLump(lump);
      lump->lose();
      if (body != nullptr && body->lump() == nullptr && body->wire() == nullptr) body->lose();
    }
  API_END
  if (result.ok()) {
    n = static_cast<int>(made.size());
    // The caller owns this array and frees it with delete[]. On failure neither n nor bodies is
    // touched.
    bodies = new BODY*[made.size()];
    for (std::size_t i = 0; i < made.size(); ++i) bodies[i] = made[i];
  }
  return result;
}
