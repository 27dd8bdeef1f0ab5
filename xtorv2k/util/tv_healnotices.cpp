/*
 * Reports topology changes made by healing as events, so that listeners can follow an old entity
 * to its successors. Replaced edges and vertices are paired by position in two lists, while faces
 * are reported as removed or split. FaceSplitNotice must be constructed before the operation and
 * announced after it, because it finds the new faces by comparing the shell's faces at both
 * moments.
 */
#include "util/tv_healnotices.h"

#include <algorithm>

#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifierCastHandle.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"
#include "veltorv/entity_registry.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

QIROIdentifier faceIdentifier(FACE* face) {
  return QIROIdentifier(face, QIROBRepExporter::QIROBRepTypeFace, nullptr, "FACE", QIROIdentifierCastHandle());
}

std::vector<FACE*> facesOf(SHELL* shell) {
  std::vector<FACE*> faces;
  // A shell that has gone gives an empty list, so announce then reports nothing.
  if (shell == nullptr || !is_live_entity(shell)) return faces;
  for (FACE* f = shell->face(); f != nullptr; f = f->next()) faces.push_back(f);
  return faces;
}

}  // namespace

void fireReplacedEvents(const ENTITY_LIST& replaced, const ENTITY_LIST& replacements) {
  // A listed entity that still stands was mended in place (a tolerant one given a larger
  // tolerance) and has no replacement; the others were replaced, in the order of the new ones.
  std::vector<ENTITY*> gone;
  for (int i = 0; i < replaced.count(); ++i) {
    if (replaced[i] != nullptr && !is_live_entity(replaced[i])) gone.push_back(replaced[i]);
  }
  // The pairing goes by index, so the counts must agree. Of three listed entities with one still
  // live, two are gone, and exactly two replacements are needed; otherwise no event is fired at
  // all.
  if (static_cast<int>(gone.size()) != replacements.count()) return;
  for (int i = 0; i < replacements.count(); ++i) {
    ENTITY* old = gone[static_cast<std::size_t>(i)];
    ENTITY* now = replacements[i];
    if (now == nullptr || !is_live_entity(now)) continue;
    // The old entity is freed: it is passed on as a name, never cast through its (gone) type.
    if (is_EDGE(now)) {
      fireEdgeReplacedEvent(reinterpret_cast<EDGE*>(old), static_cast<EDGE*>(now));
    } else if (is_VERTEX(now)) {
      fireVertexReplacedEvent(reinterpret_cast<VERTEX*>(old), static_cast<VERTEX*>(now));
    }
  }
}

void fireFaceRemovedEvent(FACE* face) {
  if (face == nullptr) return;
  // The empty identifier list tells listeners that the face has no successor.
  QIROEndTranslateEntityEvent::Fire(VELIResult(0), faceIdentifier(face), QIROIdentifiers());
}

void fireFaceSplitEvent(FACE* face, const std::vector<FACE*>& pieces) {
  if (face == nullptr) return;
  QIROIdentifiers made;
  // A surviving face is its own first successor; the loop skips it among the pieces so that it is
  // not listed twice.
  if (is_live_entity(face)) made.append(faceIdentifier(face));
  bool cut = false;
  for (FACE* piece : pieces) {
    if (piece == nullptr || piece == face) continue;
    made.append(faceIdentifier(piece));
    cut = true;
  }
  // The flag is needed because made may hold the surviving face alone, which is no split.
  if (!cut) return;
  QIROEndTranslateEntityEvent::Fire(VELIResult(0), faceIdentifier(face), made);
}

// The shell is remembered here because the face may be gone by the time of announce. before_ is
// computed from shell_, so shell_ must be declared ahead of it in the class.
FaceSplitNotice::FaceSplitNotice(FACE* face)
    : face_(face), shell_(face != nullptr ? face->shell() : nullptr), before_(facesOf(shell_)) {}

void FaceSplitNotice::announce() {
  std::vector<FACE*> gained;
  for (FACE* f : facesOf(shell_)) {
    // Faces A and B before and A, B, C after give C as gained. Each new face of the shell is
    // credited to face_, so no other face of that shell should be split between construction and
    // announce.
    if (std::find(before_.begin(), before_.end(), f) == before_.end()) gained.push_back(f);
  }
  if (!gained.empty()) fireFaceSplitEvent(face_, gained);
}
