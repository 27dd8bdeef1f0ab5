#include "util/tv_healnotices.h"

#include <algorithm>

#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifierCastHandle.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "veltorv/FACE.h"
#include "veltorv/SHELL.h"
#include "veltorv/entity_registry.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

QIROIdentifier faceIdentifier(FACE* face) {
  return QIROIdentifier(face, QIROBRepExporter::QIROBRepTypeFace, nullptr, "FACE", QIROIdentifierCastHandle());
}

std::vector<FACE*> facesOf(SHELL* shell) {
  std::vector<FACE*> faces;
  if (shell == nullptr || !is_live_entity(shell)) return faces;
  for (FACE* f = shell->face(); f != nullptr; f = f->next()) faces.push_back(f);
  return faces;
}

}  // namespace

void fireFaceRemovedEvent(FACE* face) {
  if (face == nullptr) return;
  QIROEndTranslateEntityEvent::Fire(VELIResult(0), faceIdentifier(face), QIROIdentifiers());
}

void fireFaceSplitEvent(FACE* face, const std::vector<FACE*>& pieces) {
  if (face == nullptr) return;
  QIROIdentifiers made;
  if (is_live_entity(face)) made.append(faceIdentifier(face));
  bool cut = false;
  for (FACE* piece : pieces) {
    if (piece == nullptr || piece == face) continue;
    made.append(faceIdentifier(piece));
    cut = true;
  }
  if (!cut) return;
  QIROEndTranslateEntityEvent::Fire(VELIResult(0), faceIdentifier(face), made);
}

FaceSplitNotice::FaceSplitNotice(FACE* face)
    : face_(face), shell_(face != nullptr ? face->shell() : nullptr), before_(facesOf(shell_)) {}

void FaceSplitNotice::announce() {
  std::vector<FACE*> gained;
  for (FACE* f : facesOf(shell_)) {
    if (std::find(before_.begin(), before_.end(), f) == before_.end()) gained.push_back(f);
  }
  if (!gained.empty()) fireFaceSplitEvent(face_, gained);
}
