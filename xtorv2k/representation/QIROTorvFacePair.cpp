/*
 * Makes the catalogue entry of a source face around an empty kernel FACE and hangs the face's
 * loops under it. Connect asks the creator for each loop in turn, takes those that have no face
 * yet and chains them, the face pointing at the first and each loop at the next.
 */
#include "representation/QIROTorvFacePair.h"

#include <utility>

#include "representation/QIROTorvBRepCreator.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "xkern2k/QIROBRepExporter.h"

void QIROTorvFaceCatalogue::CreatePair(Pair*& out, KeyHandle key) {
  out = new QIROTorvFacePair(std::move(key), this);
}

QIROTorvFacePair::QIROTorvFacePair(KeyHandle key, QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), NewEntityItem<FACE>(), catalogue) {}

QIROTorvFacePair::QIROTorvFacePair(KeyHandle key, QIROItemHandle item,
                                   QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), std::move(item), catalogue) {}

QIROTorvFacePair::~QIROTorvFacePair() = default;

void QIROTorvFacePair::Connect() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* face = static_cast<FACE*>(Entity());
  if (creator == nullptr || exporter == nullptr || face == nullptr) return;
  int n = 0;
  exporter->GetNumberOfLoopsFromFace(Source(), n);
  // It moves on only when a loop is taken, so skipping leaves no gap: if the second of three is
  // skipped, the first links to the third.
  LOOP* previous = nullptr;
  for (int i = 0; i < n; ++i) {
    QIROIdentifier id;
    exporter->GetLoopFromFace(Source(), i, id);
    LOOP* loop = creator->GetLoop(id);
    // A loop placed already (listed twice, or by another face) would close the chain into a
    // ring; it stays where it is.
    if (loop == nullptr || loop->face() != nullptr) continue;
    loop->set_face(face);
    if (previous == nullptr) {
      face->set_loop(loop);
    } else {
      previous->set_next(loop);
    }
    previous = loop;
  }
}
