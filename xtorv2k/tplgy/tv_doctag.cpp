#include "tplgy/tv_doctag.h"

#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_lumptag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/api_topology.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::walkChain;

thread_local QIROTVCacheMap Tv_DocumentTag::bodyCacheMap;
thread_local QIROTVShellCacheMap Tv_DocumentTag::shellCacheMap;

namespace {

// A dot: a wire edge without curve from a vertex back to it, one of whose coedges stands alone
// in its chain. It stands for a point, not a curve.
bool isDot(const EDGE* edge) {
  if (edge->start() != edge->end() || edge->geometry() != nullptr) return false;
  bool alone = false;
  walkChain(edge->coedge(), [](COEDGE* c) { return c->partner(); }, [&](COEDGE* c) {
    alone = (c->next() == nullptr || c->next() == c) && (c->previous() == nullptr || c->previous() == c);
    return !alone;
  });
  return alone;
}

QIROTVBodyCache* recordOf(BODY* body) {
  QIROTVBodyCache* record = new QIROTVBodyCache();
  walkChain(body->lump(), [](LUMP* l) { return l->next(); }, [&](LUMP* l) {
    if (l->shell() != nullptr && l->shell()->face() != nullptr) record->addLump(asTag<Tv_LumpTag>(l));
    return true;
  });
  // Failed listings leave their arrays empty.
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  for (int i = 0; i < faces.count(); ++i) {
    if (faces[i] != nullptr) record->addFace(asTag<Tv_FaceTag>(faces[i]));
  }
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  for (int i = 0; i < edges.count(); ++i) {
    EDGE* edge = static_cast<EDGE*>(edges[i]);
    if (edge == nullptr) continue;
    Tv_EdgeTag* tag = asTag<Tv_EdgeTag>(edge);
    if (!tag->isWire()) {
      record->addEdge(tag);
    } else if (isDot(edge)) {
      record->addDotVertex(tag->getStartVertex());
    } else {
      record->addWireEdge(tag);
    }
  }
  return record;
}

QIROTVShellCache* recordOf(SHELL* shell) {
  QIROTVShellCache* record = new QIROTVShellCache();
  walkChain(shell->face(), [](FACE* f) { return f->next(); }, [&](FACE* f) {
    record->addFace(asTag<Tv_FaceTag>(f));
    return true;
  });
  return record;
}

}  // namespace

void Tv_DocumentTag::FillCache(Tv_BodyTag* body) {
  // Only bodies have records: a solid list can also hold free vertices after post-processing.
  if (!is_BODY(reinterpret_cast<ENTITY*>(body)) || bodyCacheMap.lookup(body) != nullptr) return;
  bodyCacheMap.insert(body, recordOf(asEntity<BODY>(body)));
  for (int i = 0; i < body->getNumberOfLumps(); ++i) {
    for (Tv_ShellTag* shell : body->getLumpAt(i)->getShells()) {
      if (shellCacheMap.lookup(shell) == nullptr) shellCacheMap.insert(shell, recordOf(asEntity<SHELL>(shell)));
    }
  }
}
