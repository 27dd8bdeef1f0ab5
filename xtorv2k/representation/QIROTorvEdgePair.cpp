#include "representation/QIROTorvEdgePair.h"

#include <utility>

#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_Domain.h"
#include "representation/QIROTorvBRepCreator.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VELinterval.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

// Whether the source puts the coedge on another edge that lists it too: two edges claiming one
// coedge would both tie it into their partner rings, and the one that loses it is left holding
// a ring of another edge's coedges (and, once healing rebuilds the rings, outside the body). An
// answer naming no edge that lists the coedge is no claim.
bool belongsToAnotherEdge(QIROBRepExporter* exporter, const QIROIdentifier& edge, const QIROIdentifier& coedge) {
  QIROIdentifier owner;
  if (exporter->GetEdgeFromCoedge(coedge, owner) != QIROResult::Ok || !owner.IsValid() || owner == edge) return false;
  int n = 0;
  exporter->GetNumberOfCoedgesFromEdge(owner, n);
  for (int i = 0; i < n; ++i) {
    QIROIdentifier listed;
    if (exporter->GetCoedgeFromEdge(owner, i, listed) == QIROResult::Ok && listed == coedge) return true;
  }
  return false;
}

}  // namespace

void QIROTorvEdgeCatalogue::CreatePair(Pair*& out, KeyHandle key) {
  if (key.IsValid()) out = new QIROTorvEdgePair(std::move(key), this);
}

QIROTorvEdgePair::QIROTorvEdgePair(KeyHandle key, QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), NewEntityItem<EDGE>(), catalogue) {}

QIROTorvEdgePair::QIROTorvEdgePair(KeyHandle key, QIROItemHandle item,
                                   QIROTorvEntityCatalogue* catalogue)
    : QIROTorvEntityPair(std::move(key), std::move(item), catalogue) {}

QIROTorvEdgePair::~QIROTorvEdgePair() = default;

void QIROTorvEdgePair::Connect() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* edge = static_cast<EDGE*>(Entity());
  if (creator == nullptr || exporter == nullptr || edge == nullptr) return;
  const QIROIdentifier& source = Source();

  QIROIdentifier start;
  QIROIdentifier end;
  exporter->GetStartVertexFromEdge(source, start);
  exporter->GetEndVertexFromEdge(source, end);
  edge->set_start(creator->GetVertex(start));
  edge->set_end(creator->GetVertex(end));

  // A new edge has no curve yet: its range is set when the curve is attached. A source edge
  // without curve on one vertex (at a pole or an apex) never gets one; its range is what its
  // parameter curves cover, and it is kept now or lost.
  double low = 0.0;
  double high = 0.0;
  exporter->GetEdgeDomain(source, low, high);
  QIROIdentifier curve;
  const bool curveless = exporter->GetCurveFromEdge(source, curve) != QIROResult::Ok || !curve.IsValid();
  const bool degenerate = curveless && edge->start() != nullptr && edge->start() == edge->end() && high > low;
  if (Gk_Domain(low, high, Gk_Def::FuzzKnot).isFinite() && (edge->geometry() != nullptr || degenerate)) {
    SetEdgeCurveRange(edge, low, high);
  }

  // The coedges made so far, in the source's order round the edge, become its partner ring,
  // closed back to the edge's first coedge. The source is asked for each partner, but the ring
  // is the edge's own list: a partner the source fails to name must not leave the ring open.
  int n = 0;
  exporter->GetNumberOfCoedgesFromEdge(source, n);
  COEDGE* previous = nullptr;
  QIROIdentifier previousId;
  for (int i = 0; i < n; ++i) {
    QIROIdentifier id;
    exporter->GetCoedgeFromEdge(source, i, id);
    COEDGE* coedge = creator->GetCoedge(id, false);
    if (coedge == nullptr || belongsToAnotherEdge(exporter, source, id)) continue;
    if (edge->coedge() == nullptr) edge->set_coedge(coedge);
    coedge->set_edge(edge);
    QIROIdentifier partner;
    exporter->GetPartnerFromCoedge(previousId, partner);
    if (previous != nullptr && previous != coedge) previous->set_partner(coedge);
    previous = coedge;
    previousId = id;
  }
  QIROIdentifier partner;
  exporter->GetPartnerFromCoedge(previousId, partner);
  if (previous != nullptr && previous != edge->coedge()) previous->set_partner(edge->coedge());
}

