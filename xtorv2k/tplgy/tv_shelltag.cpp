/*
 * Answers queries for the faces, edges, next shell and lump of a shell. The face count and the
 * indexed access first look for the shell's record in the shared shellCacheMap and walk the face
 * chain when there is none, so both must test the same source for count and index to match. The
 * first face and the edges come from the kernel even when a record exists.
 */
#include "tplgy/tv_shelltag.h"

#include "tplgy/tv_doctag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SHELL.h"
#include "veltorv/api_topology.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {
QIRODynamicArray<Tv_FaceTag*> faceChain(SHELL* shell) {
  QIRODynamicArray<Tv_FaceTag*> faces;
  xtorv2k::detail::walkChain(shell->face(), [](FACE* f) { return f->next(); }, [&](FACE* f) {
    faces.append(asTag<Tv_FaceTag>(f));
    return true;
  });
  return faces;
}
}  // namespace

SHELL* Tv_ShellTag::getDef() const { return asEntity<SHELL>(this); }

int Tv_ShellTag::getNumberOfFaces() const {
  if (xtorv2k::detail::isNullTag(this)) return 0;
  if (const QIROTVShellCache* record = Tv_DocumentTag::shellCacheMap.lookup(const_cast<Tv_ShellTag*>(this))) {
    return record->getNumberOfFaces();
  }
  return faceChain(getDef()).size();
}

Tv_FaceTag* Tv_ShellTag::getFaceAt(int index) const {
  if (xtorv2k::detail::isNullTag(this)) return nullptr;
  if (const QIROTVShellCache* record = Tv_DocumentTag::shellCacheMap.lookup(const_cast<Tv_ShellTag*>(this))) {
    // With a record, the index goes to it as given; the range tests below serve the chain only.
    return record->getFaceAt(index);
  }
  if (index < 0) return nullptr;
  const QIRODynamicArray<Tv_FaceTag*> faces = faceChain(getDef());
  return index < faces.size() ? faces[index] : nullptr;
}

Tv_FaceTag* Tv_ShellTag::getFace() const { return asTag<Tv_FaceTag>(getDef()->face()); }

Tv_ShellTag* Tv_ShellTag::getNext() const { return asTag<Tv_ShellTag>(getDef()->next()); }

Tv_LumpTag* Tv_ShellTag::getLump() const { return asTag<Tv_LumpTag>(getDef()->lump()); }

QIRODynamicArray<Tv_EdgeTag*> Tv_ShellTag::getEdges() const {
  ENTITY_LIST list;
  api_get_edges(getDef(), list);
  QIRODynamicArray<Tv_EdgeTag*> edges;
  for (int i = 0; i < list.count(); ++i) {
    Tv_EdgeTag* edge = asTag<Tv_EdgeTag>(list[i]);
    // The null test has to stand first, since isWire() is called on the tag.
    if (edge != nullptr && !edge->isWire()) edges.append(edge);
  }
  return edges;
}
