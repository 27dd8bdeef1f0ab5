// The wire creator's wire bodies and the wire body control; acorn and point-set bodies are in
// QIROTorvWireCreatorPoints.cpp.
#include "representation/QIROTorvWireCreator.h"

#include <unordered_set>
#include <vector>

#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qiroovrel/QIRODocumentUtils.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifierCastHandle.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepImporter.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_entitytag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_make_ewires.h"
#include "veltorv/api_topology.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/Gk_ImportMachine.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
// Bits tested in the PID and PName option values: 5 covers edges and vertices, 4 edges alone, 1
// vertices alone.
constexpr int kEdgeBit = 4;
constexpr int kVertexBit = 1;

// Wraps a kernel entity as an identifier, so that the end events can carry source and result in
// the same type.
QIROIdentifier madeIdentifier(ENTITY* entity, int type) {
  return QIROIdentifier(entity, type, nullptr, QIROString("ENTITY"), QIROIdentifierCastHandle());
}

}  // namespace

QIROTorvWireCreator::QIROTorvWireCreator(QIROBRepExporter* exporter, Gk_ImportContext* context,
                                         QIROTorvBRepImporter* importer)
    : QIROTorvBRepCreator(exporter, context, importer) {
  // The pairs do nothing without a creator, so both catalogues get this one before the first
  // lookup.
  wireEdges_.SetCreator(this);
  wireVertices_.SetCreator(this);
}

QIROTorvWireCreator::~QIROTorvWireCreator() = default;

VERTEX* QIROTorvWireCreator::GetVertex(const QIROIdentifier& vertex) {
  if (!vertex.IsValid()) return nullptr;
  return static_cast<VERTEX*>(wireVertices_.GetEntity(vertex));
}

EDGE* QIROTorvWireCreator::GetEdge(const QIROIdentifier& edge, bool create) {
  // The find-only lookup returns what the catalogue has and adds no entry, which the wire vertices
  // need when the source names edges outside this build.
  return static_cast<EDGE*>(create ? wireEdges_.GetEntity(edge) : wireEdges_.FindEntity(edge));
}

// Picks the callback by entity kind and by the types of the target and source documents. Without a
// context the wrapper comes back empty, and the callers invoke it either way.
Gk_ObsWraper QIROTorvWireCreator::callbackFor(const char* kind) const {
  const Gk_ImportContext* context = GetImportContext();
  if (context == nullptr) return Gk_ObsWraper();
  return Gk_ImportMachine::fetchCallbackForEntity(kind, QIRODocumentUtils::GetXType(context->GetTargetDocument()),
                                                  QIRODocumentUtils::GetXType(context->GetSourceDocument()),
                                                  false);
}

// Runs the two AttachGeometry steps over the whole catalogues, so the entries must exist
// beforehand: an edge that is added later has no coedge from this pass, and makeWires skips edges
// without one.
void QIROTorvWireCreator::wireGeometryPass() {
  QIROConversionStageEvent stage(QIROString("WireEdge"), wireEdges_.GetMap().count(), 1.0, true);
  stage.Fire();
  if (GetExporter() == nullptr) return;
  int n = 0;
  wireEdges_.VisitEntries([&](const QIROIdentifier&, const KeyHandle& key, const QIROItemHandle& item) {
    // A temporary pair adopts the stored item, so the work lands on the entity already in the
    // catalogue and no second EDGE is made.
    QIROTorvWEdgePair(key, item, &wireEdges_).AttachGeometry();
    // Counts from 1: three edges report 1, 2 and 3.
    QIROStartTranslateEntityEvent::Fire(QIROString("WireEdge"), QIROString("BRep"), ++n);
  });
  stage.SetFinished();
  stage.Fire();
  // The vertices link the coedges that the edges have made.
  wireVertices_.VisitEntries([&](const QIROIdentifier&, const KeyHandle& key, const QIROItemHandle& item) {
    QIROTorvWVertexPair(key, item, &wireVertices_).AttachGeometry();
  });
}

// Goes through the edges in the given order and opens a wire at each coedge that has none yet. For
// linked edges A, B, C in chain mode, A's wire takes in B and C, and both are then skipped;
// without chaining the same edges give three wires.
WIRE* QIROTorvWireCreator::makeWires(const std::vector<QIROIdentifier>& edges, bool chain) {
  WIRE* first = nullptr;
  WIRE* last = nullptr;
  for (const QIROIdentifier& id : edges) {
    EDGE* edge = GetEdge(id, true);
    COEDGE* coedge = edge != nullptr ? edge->coedge() : nullptr;
    // This also absorbs an edge listed twice, because its coedge has a wire by the second time.
    if (coedge == nullptr || coedge->wire() != nullptr) continue;
    WIRE* wire = new WIRE();
    if (wire == nullptr) continue;
    wire->set_coedge(coedge);
    if (chain) {
      // The coedges the kernel lists for the wire: along next links from its coedge, then along
      // previous links. A coedge that only a branch leads to (a source whose vertices list
      // edges that do not meet there) starts a wire of its own, and a link into another wire is
      // cut, so that every coedge is listed by exactly one wire.
      coedge->set_wire(wire);
      // The wire is already set on the start coedge, so a ring stops on coming round to it, and a
      // coedge that is its own next stops at once.
      for (COEDGE* c = coedge; c->next() != nullptr && c->next()->wire() != wire; c = c->next()) {
        if (c->next()->wire() != nullptr) {
          c->set_next(nullptr, 0, true);
          break;
        }
        c->next()->set_wire(wire);
      }
      // Needed when the start lies inside an open chain: from B in A, B, C the first walk finds C
      // and this one finds A. After a full ring it has nothing left to do.
      for (COEDGE* c = coedge; c->previous() != nullptr && c->previous()->wire() != wire; c = c->previous()) {
        if (c->previous()->wire() != nullptr) {
          c->set_previous(nullptr, 0, true);
          break;
        }
        c->previous()->set_wire(wire);
      }
    } else {
      coedge->set_wire(wire);
    }
    if (last == nullptr) {
      first = wire;
    } else {
      last->set_next(wire);
    }
    last = wire;
  }
  return first;
}

// Serves the edges and then the vertices with one shared step. It runs after the wires have been
// hung under a body, because the layer step asks the entity's tag for its body. Without an
// importer the pass does nothing.
void QIROTorvWireCreator::finishingPass(int bodyLayer) {
  QIROTorvBRepImporter* importer = GetImporter();
  if (importer == nullptr) return;
  const bool transferAttribute = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute);
  const int pid = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePID);
  const int pname = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePName);
  const bool transferLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer);
  QIROAttributeExporter* attributes = GetAttributeExporter();
  const Gk_ObsWraper edgeCallback = callbackFor("WireEdge");
  const Gk_ObsWraper vertexCallback = callbackFor("WireVertex");
  const auto finish = [&](ENTITY* entity, const QIROIdentifier& source, int bit, int type, int release,
                          const Gk_ObsWraper& callback) {
    if (transferAttribute) Tv_AttribTransfer::transferAttributes(entity, source, attributes, transferLayer);
    if ((pid & bit) != 0) Tv_AttribTransfer::transferPIDAttribute(entity, source, attributes);
    if ((pname & bit) != 0) Tv_AttribTransfer::transferPNameAttribute(entity, source, attributes);
    if (entity != nullptr) {
      importer->AddEntityToLayer(entity, source, attributes, asTag<Tv_EntityTag>(entity)->getBody(), bodyLayer);
    }
    QIROEndTranslateEntityEvent::Fire(kOk, source, madeIdentifier(entity, type));
    callback.setEntityCallback(source.GetNativePointer(), entity);
    // Released last, after the steps that are handed the source.
    GetExporter()->ReleaseGeometry(source, release);
  };
  wireEdges_.VisitEntries([&](const QIROIdentifier& source, const KeyHandle&, const QIROItemHandle& item) {
    finish(QIROTorvEntityCatalogue::EntityOf(item), source, kEdgeBit, QIROBRepExporter::QIROBRepTypeEdge,
           QIROBRepExporter::QIROReleaseCurve, edgeCallback);
  });
  wireVertices_.VisitEntries([&](const QIROIdentifier& source, const KeyHandle&, const QIROItemHandle& item) {
    finish(QIROTorvEntityCatalogue::EntityOf(item), source, kVertexBit, QIROBRepExporter::QIROBRepTypeVertex,
           QIROBRepExporter::QIROReleasePoint, vertexCallback);
  });
}

Tv_CocoonTagHandle QIROTorvWireCreator::CreateWireBodies(const QIROIdentifier& body) {
  QIROBRepExporter* exporter = GetExporter();
  if (exporter == nullptr) return Tv_CocoonTagHandle();
  Tv_CocoonTagHandle cocoon(new Tv_CocoonTag());
  int wires = 0;
  exporter->GetNumberOfWiresFromBody(body, wires);
  // The source's own division into wires is dropped here: the edges of all its wires go into one
  // list, and in chain mode the links at the vertices decide the kernel wires.
  std::vector<QIROIdentifier> edges;
  for (int i = 0; i < wires; ++i) {
    QIROIdentifier wire;
    exporter->GetWireFromBody(body, i, wire);
    int n = 0;
    exporter->GetNumberOfEdgesFromWire(wire, n);
    for (int j = 0; j < n; ++j) {
      QIROIdentifier edge;
      exporter->GetEdgeFromWire(wire, j, edge);
      edges.push_back(edge);
    }
  }
  // A body without wire edges gives an empty cocoon, unlike a missing exporter, which gives a
  // handle without one.
  if (edges.empty()) return cocoon;

  API_BEGIN
    for (const QIROIdentifier& id : edges) {
      // The returned entities are not needed; the calls fill the two catalogues that the geometry
      // pass visits next.
      GetEdge(id, true);
      QIROIdentifier start;
      QIROIdentifier end;
      exporter->GetStartVertexFromEdge(id, start);
      exporter->GetEndVertexFromEdge(id, end);
      GetVertex(start);
      GetVertex(end);
    }
    BODY* made = new BODY();
    wireGeometryPass();
    // Has to follow the geometry pass, which makes the coedges and their links.
    WIRE* chain = makeWires(edges, !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CreateSingleEdgeWires));
    SHELL* firstShell = nullptr;
    SHELL* lastShell = nullptr;
    for (WIRE* wire = chain; wire != nullptr;) {
      // The next wire is read before the link is cleared. Each wire gets a shell of its own, so
      // the list of wires turns into a list of shells: three wires give three linked shells in one
      // lump.
      WIRE* next = wire->next();
      wire->set_next(nullptr);
      SHELL* shell = new SHELL();
      shell->set_wire(wire);
      wire->set_shell(shell);
      if (lastShell == nullptr) {
        firstShell = shell;
      } else {
        lastShell->set_next(shell);
      }
      lastShell = shell;
      wire = next;
    }
    LUMP* lump = new LUMP();
    lump->set_shell(firstShell);
    for (SHELL* shell = firstShell; shell != nullptr; shell = shell->next()) shell->set_lump(lump);
    LUMP* tail = made->lump();
    while (tail != nullptr && tail->next() != nullptr) tail = tail->next();
    if (tail == nullptr) {
      made->set_lump(lump);
    } else {
      tail->set_next(lump);
    }
    lump->set_body(made);
    ImportAliases(body, made);

    const bool transferAttribute = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute);
    const bool transferLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer);
    int bodyLayer = -1;
    if (transferLayer && GetAttributeExporter() != nullptr) GetAttributeExporter()->GetLayer(body, bodyLayer);
    const Gk_ObsWraper bodyCallback = callbackFor("WireBody");
    // Shared by both outcomes. withPass is true for the undivided body; after a split the edges
    // and vertices have had their pass already, and another one would repeat their attributes and
    // events for each body.
    const auto finishBody = [&](BODY* finished, bool withPass) {
      cocoon->addBody(asTag<Tv_BodyTag>(finished));
      if (withPass) finishingPass(bodyLayer);
      bodyCallback.setEntityCallback(body.GetNativePointer(), finished);
      if (transferAttribute) {
        Tv_AttribTransfer::transferAttributes(finished, body, GetAttributeExporter(), transferLayer);
      }
      QIROEndTranslateEntityEvent::Fire(kOk, body, madeIdentifier(finished, QIROBRepExporter::QIROBRepTypeBody));
      if (GetImporter() != nullptr) GetImporter()->AddEntityToLayer(finished, body, GetAttributeExporter(), nullptr, -1);
    };

    bool separated = false;
    if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CreateSeparateWireBodies)) {
      ENTITY_LIST bodyEdges;
      api_get_edges(made, bodyEdges);
      // One edge cannot be divided further, so the split is tried from two edges up.
      if (bodyEdges.iteration_count() > 1) {
        std::vector<EDGE*> listed;
        for (int i = 0; i < bodyEdges.count(); ++i) {
          if (bodyEdges[i] != nullptr) listed.push_back(static_cast<EDGE*>(bodyEdges[i]));
        }
        int n = 0;
        BODY** separate = nullptr;
        // A failed or empty split is not treated as an error: separated stays false and the body
        // made first is delivered whole.
        if (api_make_ewires(static_cast<int>(listed.size()), listed.data(), n, separate).ok() && n > 0) {
          // The wires left the body made first, which went with them.
          separated = true;
          // Runs once for the whole catalogues, before the loop over the new bodies.
          finishingPass(bodyLayer);
          for (int i = 0; i < n; ++i) finishBody(separate[i], false);
        }
        delete[] separate;
      }
    }
    if (!separated) finishBody(made, true);
  API_END
  // The failed block deleted the bodies it made.
  if (!result.ok()) cocoon->setBodies(QIRODynamicArray<Tv_BodyTag*>());
  return cocoon;
}

// The wire body control --------------------------------------------------------------------

Tv_WireBodyCntl::Tv_WireBodyCntl(Tv_CocoonTag* cocoon, Gk_ImportContext* context)
    : cocoon_(cocoon), context_(context) {}

Tv_WireBodyCntl::Tv_WireBodyCntl(const Tv_WireBodyCntl& other) = default;

Tv_WireBodyCntl& Tv_WireBodyCntl::operator=(const Tv_WireBodyCntl& other) = default;

// The context is borrowed, so it is just forgotten; the cocoon handle drops its own reference.
Tv_WireBodyCntl::~Tv_WireBodyCntl() { context_ = nullptr; }

Tv_BodyTag* Tv_WireBodyCntl::getBody() const {
  if (!cocoon_.IsValid()) return nullptr;
  const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon_->getBodies();
  return bodies.isEmpty() ? nullptr : bodies[0];
}

// Marks a coedge before its neighbours are listed, so rings end. In a ring A, B, C entered at A,
// the next link goes on the list last and is taken first: B, then C. The remaining entries are
// dropped because their coedges have a wire by then.
void Tv_WireBodyCntl::connectWire(WIRE* wire, COEDGE* coedge) {
  // Each coedge visited passes the walk on through both its neighbours; a list of the coedges
  // still to visit stands in for the recursion, so a long wire cannot exhaust the stack.
  std::vector<COEDGE*> open{coedge};
  while (!open.empty()) {
    COEDGE* c = open.back();
    open.pop_back();
    if (c == nullptr || c->wire() != nullptr) continue;
    c->set_wire(wire);
    open.push_back(c->previous());
    open.push_back(c->next());
  }
}
