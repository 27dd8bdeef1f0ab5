/*
 * Sorts the faces and wires of a body into up to four bodies: closed pieces, open or mixed pieces,
 * pieces with no single-sided face, and wires. Faces are first grouped into pieces across manifold
 * edges, then the pieces and the wires are cut apart where they still share topology. Only after
 * that are the old lumps emptied and dropped, and each piece is rehoused in a lump of its own. The
 * lumps are gathered by category, and the first category that has any goes back into the input
 * body while the others get new bodies.
 */
#include "veltorv/api_unstitch.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ops/ops_util.h"
#include "topology/face_separation.h"
#include "topology/groups.h"
#include "topology/topology_walk.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/entity_registry.h"

namespace {

using veltorv::detail::fail;
using veltorv::detail::allocated;
using veltorv::detail::require_body;

// Coedges of wires fail this test, as do those whose loop has no face.
bool isFaceCoedge(const COEDGE* c) { return c->loop() != nullptr && c->loop()->face() != nullptr; }

std::vector<COEDGE*> faceCoedgesOf(const EDGE* edge) {
  std::vector<COEDGE*> ring;
  veltorv::detail::edge_coedges(edge, ring);
  std::vector<COEDGE*> faces;
  for (COEDGE* c : ring) {
    if (isFaceCoedge(c)) faces.push_back(c);
  }
  return faces;
}

// The values index both the lump lists and the result array, and their order decides which
// category keeps the input body.
enum Category { Solids = 0, Sheets = 1, Laminas = 2, Wires = 3 };

// The faces in pieces that hold together across manifold edges, ordered by their first face.
std::vector<std::vector<FACE*>> pieces(const std::vector<FACE*>& faces) {
  std::unordered_map<const FACE*, std::size_t> index;
  for (std::size_t i = 0; i < faces.size(); ++i) index.emplace(faces[i], i);
  veltorv::detail::Groups groups(faces.size());
  std::unordered_set<const EDGE*> seen;
  for (FACE* face : faces) {
    std::unordered_set<const LOOP*> loops;
    for (LOOP* l = face->loop(); l != nullptr && loops.insert(l).second; l = l->next()) {
      std::vector<COEDGE*> ring;
      veltorv::detail::ring_coedges(l->start(), ring);
      for (COEDGE* c : ring) {
        const EDGE* edge = c->edge();
        // An edge is judged once, at the first coedge that reaches it; later coedges on the same
        // edge add nothing.
        if (edge == nullptr || !seen.insert(edge).second) continue;
        std::vector<COEDGE*> users;
        veltorv::detail::edge_coedges(edge, users);
        const std::vector<COEDGE*> onFaces = faceCoedgesOf(edge);
        // Two faces join only where the edge has exactly two coedges, both on faces and running
        // opposite ways. Two cubes touching along one edge give it four coedges, so they stay two
        // pieces, while each cube still holds together across its other edges. A wire coedge on
        // the edge also prevents the join.
        if (users.size() != 2 || onFaces.size() != 2 || onFaces[0]->sense() == onFaces[1]->sense()) continue;
        auto a = index.find(onFaces[0]->loop()->face());
        auto b = index.find(onFaces[1]->loop()->face());
        if (a != index.end() && b != index.end()) groups.join(a->second, b->second);
      }
    }
  }
  std::vector<std::vector<FACE*>> result;
  // Maps a group's root to its place in the result, given out when the group is first met. If
  // faces 0 and 2 share a group and face 1 is alone, the result is {0, 2}, {1}.
  std::unordered_map<std::size_t, std::size_t> slotOfRoot;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    auto slot = slotOfRoot.emplace(groups.find(i), result.size());
    if (slot.second) result.emplace_back();
    result[slot.first->second].push_back(faces[i]);
  }
  return result;
}

// Closed: every edge of the piece is used twice by the piece's faces.
Category categoryOf(const std::vector<FACE*>& piece) {
  bool single = false, doubled = false;
  std::unordered_map<const EDGE*, int> uses;
  for (const FACE* face : piece) {
    (face->sides() == SINGLE_SIDED ? single : doubled) = true;
    std::unordered_set<const LOOP*> loops;
    for (LOOP* l = face->loop(); l != nullptr && loops.insert(l).second; l = l->next()) {
      std::vector<COEDGE*> ring;
      veltorv::detail::ring_coedges(l->start(), ring);
      // Counts coedges, not faces, so a seam that one face uses twice counts as 2.
      for (const COEDGE* c : ring) ++uses[c->edge()];
    }
  }
  if (!single) return Laminas;
  // A piece mixing single-sided and other faces is a sheet, even if its edges close.
  if (doubled) return Sheets;
  // A cube's 12 edges each count 2, which gives a solid; with one face missing, four edges count 1
  // and it is a sheet.
  for (const auto& use : uses) {
    // An edge without curve at an apex or pole is used once by design.
    if (use.second != 2 && !(use.first != nullptr && use.first->geometry() == nullptr && use.second == 1)) {
      return Sheets;
    }
  }
  return Solids;
}

// The coedges of every wire of the body, its own and its shells'.
std::vector<WIRE*> wiresOf(BODY* body) {
  ENTITY_LIST list;
  check_outcome(api_get_wires(body, list));
  std::vector<WIRE*> wires;
  for (int i = 0; i < list.count(); ++i) {
    if (list[i] != nullptr) wires.push_back(static_cast<WIRE*>(list[i]));
  }
  return wires;
}

// Gives the wire edges vertices of their own where they meet edges of faces.
void separateWires(const std::vector<WIRE*>& wires) {
  std::unordered_set<const EDGE*> wireEdges;
  // Keeps the edges in walking order, so that vertices are split in an order that does not depend
  // on hashing.
  std::vector<EDGE*> order;
  for (WIRE* w : wires) {
    std::vector<COEDGE*> coedges;
    veltorv::detail::wire_coedges(w, coedges);
    for (COEDGE* c : coedges) {
      if (c->edge() != nullptr && wireEdges.insert(c->edge()).second) order.push_back(c->edge());
    }
  }
  std::unordered_map<VERTEX*, VERTEX*> replaced;
  for (EDGE* e : order) {
    for (VERTEX* v : {e->start(), e->end()}) {
      // A closed edge names the same vertex at both ends; the entry made for its start stops a
      // second split at its end.
      if (v == nullptr || replaced.count(v) != 0) continue;
      std::vector<EDGE*> around;
      veltorv::detail::vertex_edges(v, around);
      bool shared = false;
      // Only a vertex that also carries an edge outside the wires needs splitting; one used by
      // wire edges alone stays as it is.
      for (EDGE* other : around) shared = shared || wireEdges.count(other) == 0;
      if (!shared) {
        replaced[v] = v;
        continue;
      }
      VERTEX* copy = veltorv::detail::split_vertex(v);
      replaced[v] = copy;
      for (EDGE* other : around) {
        if (wireEdges.count(other) == 0) continue;
        // Both ends are tested separately because a closed edge must move both to the copy.
        if (other->start() == v) other->set_start(copy);
        if (other->end() == v) other->set_end(copy);
        v->delete_edge(other);
        if (!copy->edge_linked(other)) copy->add_edge(other);
      }
      // The wire edges may have been the only ones the old vertex listed. One of its remaining
      // edges is then listed again; the shared test guarantees that there is one.
      if (v->edge(0) == nullptr) {
        for (EDGE* other : around) {
          if (wireEdges.count(other) == 0) {
            v->add_edge(other);
            break;
          }
        }
      }
    }
  }
}

// Takes the wire out of its body's or shell's chain.
void unlinkWire(WIRE* wire) {
  for (ENTITY* holder : {static_cast<ENTITY*>(wire->body()), static_cast<ENTITY*>(wire->shell())}) {
    if (holder == nullptr) continue;
    WIRE* first = is_BODY(holder) ? static_cast<BODY*>(holder)->wire() : static_cast<SHELL*>(holder)->wire();
    if (first == wire) {
      if (is_BODY(holder)) static_cast<BODY*>(holder)->set_wire(wire->next());
      else static_cast<SHELL*>(holder)->set_wire(wire->next());
    } else {
      std::unordered_set<const WIRE*> seen;
      for (WIRE* w = first; w != nullptr && seen.insert(w).second; w = w->next()) {
        if (w->next() == wire) {
          w->set_next(wire->next());
          break;
        }
      }
    }
  }
  // Cleared last, because closing the gap in the holder's chain above reads this link.
  wire->set_next(nullptr);
  if (wire->body() != nullptr) wire->set_body(nullptr);
  if (wire->shell() != nullptr) wire->set_shell(nullptr);
}

// A new lump of one shell holding the faces (in order) and the wires.
LUMP* lumpOf(const std::vector<FACE*>& faces, const std::vector<WIRE*>& wires) {
  SHELL* shell = allocated(new SHELL(nullptr, nullptr));
  for (std::size_t i = 0; i < faces.size(); ++i) {
    // Rewrites the whole chain, so no link to a face of another piece survives; the last face gets
    // null.
    faces[i]->set_next(i + 1 < faces.size() ? faces[i + 1] : nullptr);
    faces[i]->set_shell(shell);
  }
  if (!faces.empty()) shell->set_face(faces.front());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    wires[i]->set_next(i + 1 < wires.size() ? wires[i + 1] : nullptr);
    wires[i]->set_shell(shell);
  }
  if (!wires.empty()) shell->set_wire(wires.front());
  return allocated(new LUMP(shell));
}

void chainLumps(BODY* body, const std::vector<LUMP*>& lumps) {
  for (std::size_t i = 0; i < lumps.size(); ++i) {
    lumps[i]->set_next(i + 1 < lumps.size() ? lumps[i + 1] : nullptr);
    lumps[i]->set_body(body);
  }
  body->set_lump(lumps.empty() ? nullptr : lumps.front());
}

// The work of api_unstitch_nonmani, into out in the order of its results.
void unstitchInto(BODY* body, BODY* out[4]) {
  ENTITY_LIST faceList;
  check_outcome(api_get_faces(body, faceList));
  std::vector<FACE*> faces;
  for (int i = 0; i < faceList.count(); ++i) {
    if (faceList[i] != nullptr) faces.push_back(static_cast<FACE*>(faceList[i]));
  }
  const std::vector<WIRE*> bodyWires = wiresOf(body);
  // A body with neither faces nor wires is left untouched, and all four results stay null.
  if (faces.empty() && bodyWires.empty()) return;
  const std::vector<std::vector<FACE*>> found = pieces(faces);
  // Starts at 1 because once the other pieces are cut away, the first has nothing left to be
  // separated from.
  for (std::size_t i = 1; i < found.size(); ++i) veltorv::detail::separate_faces(found[i]);
  if (!faces.empty()) separateWires(bodyWires);

  // Everything leaves the old lumps and shells, which then go.
  std::vector<LUMP*> oldLumps;
  // The lumps are collected before the body lets go of them, since the chain is reachable only
  // through the body.
  std::unordered_set<const LUMP*> seen;
  for (LUMP* l = body->lump(); l != nullptr && seen.insert(l).second; l = l->next()) oldLumps.push_back(l);
  for (WIRE* w : bodyWires) unlinkWire(w);
  for (FACE* f : faces) veltorv::detail::unlink_face(f);
  body->set_lump(nullptr);
  for (LUMP* l : oldLumps) {
    l->set_body(nullptr);
    l->set_next(nullptr);
    l->lose();
  }

  std::vector<LUMP*> lumps[4];
  // The category depends on sides, loops and edges, none of which rehousing the faces changes.
  for (const std::vector<FACE*>& piece : found) lumps[categoryOf(piece)].push_back(lumpOf(piece, {}));
  // All wires share a single lump, whether or not they touch.
  if (!bodyWires.empty()) lumps[Wires].push_back(lumpOf({}, bodyWires));
  bool bodyUsed = false;
  for (int k = 0; k < 4; ++k) {
    if (lumps[k].empty()) continue;
    // With two sheets and a wire, the input body becomes the sheet body with two lumps, a new body
    // takes the wire, and the other two results are null.
    BODY* target = body;
    if (bodyUsed) {
      target = allocated(new BODY());
      // The geometry stays in the old body's coordinates, so a new body needs the same transform
      // to lie in the same place. It gets its own TRANSFORM, so that changing one body's placement
      // leaves the other's alone.
      if (body->transform() != nullptr) target->set_transform(allocated(new TRANSFORM(body->transform()->transform())));
      notify_split(body, target);
    }
    bodyUsed = true;
    chainLumps(target, lumps[k]);
    out[k] = target;
  }
}

}  // namespace

outcome api_flatten_body(BODY* body) {
  API_BEGIN
    require_body(body);
  API_END
  return result;
}

// The results are written only on success; on failure the caller's four pointers keep their
// values. A category without members gives null, and one of the non-null results is the input body
// itself.
outcome api_unstitch_nonmani(BODY* body, BODY*& solids, BODY*& sheets, BODY*& laminas, BODY*& wires,
                             unstitch_nm_options*) {
  BODY* out[4] = {nullptr, nullptr, nullptr, nullptr};
  API_BEGIN
    require_body(body);
    unstitchInto(body, out);
  API_END
  if (result.ok()) {
    solids = out[Solids];
    sheets = out[Sheets];
    laminas = out[Laminas];
    wires = out[Wires];
  }
  return result;
}
