/*
 * Turns the events fired during healing into counts of changes per body. record() files each
 * notice as a Change under the outermost task open on its thread, and notices of replaced edges
 * and vertices pass through continues(), which hands earlier changes on to the new entity so that
 * it is not counted twice. report() leaves out what was dropped or no longer stands, finds the
 * body of each remaining change and adds up. Events must be recorded in the order they were fired,
 * since an edge join is read together with the change filed just before it.
 */
#include "HealingReport.h"

#include <algorithm>
#include <map>

#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qiroovrel/QIROEndProcessEntityEvent.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/entity_registry.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

// The body an entity belongs to, up its owners (coedge, loop or wire, face, shell, lump); null for
// an entity outside every body.
BODY* bodyOf(ENTITY* entity) {
  // Each owner is looked up before it is followed: a notice may come in the middle of an edit.
  ENTITY* e = live_entity(entity);
  // From a coedge the body is five steps up (loop, face, shell, lump, body), well within the bound
  // of 16, which ends the climb should the owners ever form a circle.
  for (int up = 0; e != nullptr && up < 16; ++up) {
    if (is_BODY(e)) return static_cast<BODY*>(e);
    e = live_entity(e->owner());
  }
  return nullptr;
}

// Whether the identifier names a kernel entity of the given kind (no representation behind it,
// unlike the source's entities whose translation ends).
bool kernelNotice(const QIROIdentifier& id, int type, const char* typeName) {
  return id.GetType() == type && id.GetRepresentation() == nullptr && id.GetTypeName() == QIROString(typeName);
}

std::string counted(int n, const char* one, const char* many, const char* what) {
  return std::to_string(n) + " " + (n == 1 ? one : many) + " " + what;
}

}  // namespace

// facesMade is left out of the sum because it grows only together with facesSplit.
bool BodyHealing::changed() const {
  return edgesTolerized + verticesTolerized + verticesMerged + edgesJoined + facesSplit + facesRemoved > 0;
}

std::string BodyHealing::text() const {
  std::vector<std::string> parts;
  if (edgesTolerized > 0) parts.push_back(counted(edgesTolerized, "edge", "edges", "tolerized"));
  if (verticesTolerized > 0) parts.push_back(counted(verticesTolerized, "vertex", "vertices", "tolerized"));
  if (verticesMerged > 0) parts.push_back(counted(verticesMerged, "vertex", "vertices", "merged"));
  if (edgesJoined > 0) {
    parts.push_back(edgesJoined == 1 ? "1 edge joined to its neighbour"
                                     : std::to_string(edgesJoined) + " edges joined to their neighbours");
  }
  if (facesSplit > 0) {
    parts.push_back(counted(facesSplit, "face", "faces", "split") + " (" + std::to_string(facesMade) +
                    (facesMade == 1 ? " new face)" : " new faces)"));
  }
  if (facesRemoved > 0) parts.push_back(counted(facesRemoved, "face", "faces", "removed"));
  if (parts.empty()) return "nothing changed";
  // The steps come first, then a colon, then the counts. Changes made outside every task leave the
  // steps empty, and the line starts with the counts.
  std::string line;
  for (const std::string& step : steps) line += (line.empty() ? "" : ", ") + step;
  if (!line.empty()) line += ": ";
  for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? "" : ", ") + parts[i];
  return line;
}

// Notes the body and both identifier numbers at once, since the entity may be gone when the report
// is made. Of nested tasks the outermost names the step: a change in a task run inside
// "StandardRepair" is filed under "StandardRepair".
void HealingRecorder::add(Kind kind, ENTITY* entity, int pieces) {
  int step = -1;
  const std::vector<std::string>& open = open_[std::this_thread::get_id()];
  if (!open.empty()) {
    const auto found = std::find(steps_.begin(), steps_.end(), open.front());
    // The index is worked out before push_back, which may move the storage and invalidate found.
    // For a new name it equals the old size: with 2 steps known, the third gets index 2.
    step = static_cast<int>(found - steps_.begin());
    if (found == steps_.end()) steps_.push_back(open.front());
  }
  BODY* body = bodyOf(entity);
  // The size before the push is the index of the change about to be added. Changes are marked as
  // dropped but not erased, which keeps these indices good.
  naming_[entity].push_back(changes_.size());
  changes_.push_back(Change{kind, entity, entity_id_number(entity), body, entity_id_number(body), step, pieces, false});
}

// If edge A was tolerized and is then replaced by B, the index of that change moves from A's entry
// to B's and the answer for EdgeTolerized is true; the caller adds nothing and the count stays 1.
// The body and step of the first notice are kept.
bool HealingRecorder::continues(Kind kind, const void* old, ENTITY* replacement) {
  if (old != replacement) {
    const auto named = naming_.find(old);
    if (named != naming_.end()) {
      // Taken out before the erase, which destroys the vector in the map, and before
      // naming_[replacement], which may insert and rehash.
      std::vector<std::size_t> moved = std::move(named->second);
      naming_.erase(named);
      const int number = entity_id_number(replacement);
      for (std::size_t i : moved) {
        changes_[i].entity = replacement;
        changes_[i].entityNumber = number;
      }
      std::vector<std::size_t>& now = naming_[replacement];
      now.insert(now.end(), moved.begin(), moved.end());
    }
  }
  const auto named = naming_.find(replacement);
  if (named == naming_.end()) return false;
  // A tolerant entity merged into another tolerant one leaves one tolerant entity.
  bool edge = false, vertex = false, same = false;
  // The first tolerant change of each sort stays and later ones are dropped, so two tolerized
  // edges that became one count as 1. Joins, merges and face changes are passed over and add up
  // freely.
  for (std::size_t i : named->second) {
    Change& c = changes_[i];
    if (c.dropped || (c.kind != Kind::EdgeTolerized && c.kind != Kind::VertexTolerized)) continue;
    same = same || c.kind == kind;
    bool& seen = c.kind == Kind::EdgeTolerized ? edge : vertex;
    c.dropped = seen;
    seen = true;
  }
  return same;
}

// A replacement is read by whether the old entity still lives. If it does, it was joined or merged
// into the new one; if it is gone, the new one took its place, which counts only when that one is
// tolerant and not counted yet.
void HealingRecorder::record(const VELCEvent& event) {
  if (const auto* start = dynamic_cast<const VELCStartTaskEvent*>(&event)) {
    open_[std::this_thread::get_id()].emplace_back(start->GetTaskName().c_str());
    return;
  }
  if (const auto* end = dynamic_cast<const QIROEndTaskEvent*>(&event)) {
    std::vector<std::string>& open = open_[std::this_thread::get_id()];
    const std::string task = end->GetTaskName().c_str();
    // Searched from the innermost task outwards, so of two open tasks with one name the inner one
    // ends. An end whose start was not recorded, as when recording began inside that task, matches
    // nothing and leaves the others open.
    for (auto t = open.rbegin(); t != open.rend(); ++t) {
      if (*t != task) continue;
      // A reverse iterator's base() lies one past its element, so the next one's base() is the
      // element itself: in [A, B, C] with t at B this erases index 1.
      open.erase(std::next(t).base());
      break;
    }
    return;
  }
  if (const auto* replaced = dynamic_cast<const QIROEndProcessEntityEvent*>(&event)) {
    void* oldPointer = replaced->GetOldEntity().GetNativePointer();
    ENTITY* old = live_entity(oldPointer);
    ENTITY* now = live_entity(replaced->GetNewEntity().GetNativePointer());
    if (now == nullptr) return;
    if (kernelNotice(replaced->GetOldEntity(), QIROBRepExporter::QIROBRepTypeEdge, "EDGE")) {
      // An address taken again by an entity of another kind names nothing that was replaced.
      if (old != nullptr && !is_EDGE(old)) return;
      if (old != nullptr) {
        // The old edge lives on until it is dropped: it was joined to the new one, and the vertex
        // between them, announced just before as merged into the old edge's far end, went with it.
        if (!changes_.empty() && changes_.back().kind == Kind::VertexMerged && !changes_.back().dropped) {
          // The merge is taken back so that one join is reported as one edge joined, without a
          // merged vertex beside it.
          const ENTITY* kept = changes_.back().entity;
          const EDGE* dropped = static_cast<const EDGE*>(old);
          if (kept == dropped->start() || kept == dropped->end()) changes_.back().dropped = true;
        }
        // The answer is not needed, as a join counts in any case; the call hands the old edge's
        // earlier changes to the new one.
        continues(Kind::EdgeJoined, old, now);
        add(Kind::EdgeJoined, now);
      } else if (!continues(Kind::EdgeTolerized, oldPointer, now) && is_TEDGE(now)) {
        add(Kind::EdgeTolerized, now);
      }
      return;
    }
    if (kernelNotice(replaced->GetOldEntity(), QIROBRepExporter::QIROBRepTypeVertex, "VERTEX")) {
      if (old != nullptr && !is_VERTEX(old)) return;
      if (old != nullptr) {
        // The old vertex still stands: it goes into the new one.
        continues(Kind::VertexMerged, old, now);
        add(Kind::VertexMerged, now);
      } else if (!continues(Kind::VertexTolerized, oldPointer, now) && is_TVERTEX(now)) {
        add(Kind::VertexTolerized, now);
      }
    }
    return;
  }
  if (const auto* translated = dynamic_cast<const QIROEndTranslateEntityEvent*>(&event)) {
    const QIROIdentifier& source = translated->GetSource();
    if (kernelNotice(source, QIROBRepExporter::QIROBRepTypeFace, "FACE")) {
      const QIROIdentifiers& made = translated->GetTargets();
      if (made.size() == 0) {
        if (ENTITY* face = live_entity(source.GetNativePointer())) add(Kind::FaceRemoved, face);
        return;
      }
      ENTITY* piece = nullptr;
      int pieces = 0;
      for (const QIROIdentifier& id : made) {
        // The face may be among its own targets when it keeps one of the pieces, and it is not
        // new: a face told as itself and two others gives 2 pieces.
        if (id.GetNativePointer() == source.GetNativePointer()) continue;
        ++pieces;
        if (piece == nullptr) piece = live_entity(id.GetNativePointer());
      }
      // The original face is the preferred name for the change; when it is gone, the first living
      // piece stands in, for an entity is needed to find the body.
      if (ENTITY* face = live_entity(source.GetNativePointer())) piece = face;
      if (piece != nullptr && pieces > 0) add(Kind::FaceSplit, piece, pieces);
      return;
    }
    // A vertex made tolerant in place, told as the translation of the plain vertex.
    if (kernelNotice(source, QIROBRepExporter::QIROBRepTypeVertex, "VERTEX")) {
      ENTITY* now = live_entity(translated->GetTarget().GetNativePointer());
      if (now == nullptr || translated->GetTarget().GetTypeName() != QIROString("TVERTEX")) return;
      if (!continues(Kind::VertexTolerized, source.GetNativePointer(), now) &&
          is_TVERTEX(now)) {
        add(Kind::VertexTolerized, now);
      }
    }
  }
}

std::vector<BodyHealing> HealingRecorder::report(const std::vector<BODY*>& bodies, BodyHealing* elsewhere) const {
  std::vector<BodyHealing> out(bodies.size());
  std::map<const BODY*, std::size_t> index;
  for (std::size_t i = 0; i < bodies.size(); ++i) index.emplace(bodies[i], i);
  // One slot more than there are bodies: with 3 bodies, slots 0 to 2 are theirs and slot 3 is for
  // elsewhere.
  std::vector<std::vector<int>> stepsSeen(bodies.size() + 1);
  for (const Change& c : changes_) {
    if (c.dropped) continue;
    BODY* body = nullptr;
    const bool lives = live_entity(c.entity) != nullptr && entity_id_number(c.entity) == c.entityNumber;
    // A tolerant edge or vertex that a later step took away is no longer part of what changed.
    if (c.kind == Kind::EdgeTolerized && !(lives && is_TEDGE(c.entity))) continue;
    if (c.kind == Kind::VertexTolerized && !(lives && is_TVERTEX(c.entity))) continue;
    if (lives) {
      body = bodyOf(c.entity);
    } else if (live_entity(c.body) != nullptr && entity_id_number(c.body) == c.bodyNumber) {
      body = c.body;
    }
    const auto found = body != nullptr ? index.find(body) : index.end();
    const std::size_t slot = found != index.end() ? found->second : bodies.size();
    if (slot == bodies.size() && elsewhere == nullptr) continue;
    BodyHealing& h = slot < bodies.size() ? out[slot] : *elsewhere;
    switch (c.kind) {
      case Kind::EdgeTolerized: ++h.edgesTolerized; break;
      case Kind::VertexTolerized: ++h.verticesTolerized; break;
      case Kind::VertexMerged: ++h.verticesMerged; break;
      case Kind::EdgeJoined: ++h.edgesJoined; break;
      case Kind::FaceSplit:
        ++h.facesSplit;
        h.facesMade += c.pieces;
        break;
      case Kind::FaceRemoved: ++h.facesRemoved; break;
    }
    std::vector<int>& seen = stepsSeen[slot];
    // A step is named once per body, at the first change that counts there; a change with step -1
    // is counted without naming one.
    if (c.step >= 0 && std::find(seen.begin(), seen.end(), c.step) == seen.end()) {
      seen.push_back(c.step);
      h.steps.push_back(steps_[static_cast<std::size_t>(c.step)]);
    }
  }
  return out;
}
