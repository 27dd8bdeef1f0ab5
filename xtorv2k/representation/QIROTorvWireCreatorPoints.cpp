// The wire creator's single-vertex (acorn) bodies and the polylines of point sets.
#include <vector>

#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifierCastHandle.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepImporter.h"
#include "representation/QIROTorvSourcePoint.h"
#include "representation/QIROTorvWireCreator.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/topology_types.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"

using xtorv2k::detail::asTag;
using xtorv2k::detail::readSourcePoint;

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
// Tested against the PID and PName option values: 5 or 1 includes vertices, 4 does not.
constexpr int kVertexBit = 1;

QIROIdentifier madeIdentifier(ENTITY* entity, int type) {
  return QIROIdentifier(entity, type, nullptr, QIROString("ENTITY"), QIROIdentifierCastHandle());
}

// An edge without curve from the vertex to itself: the kernel's degenerate edge on one vertex.
EDGE* pointEdge(VERTEX* vertex) {
  return new EDGE(vertex, vertex, nullptr, REVERSED, kEdgeConvexityUnknown, nullptr);
}

// Gives the body the source body's point-set identifiers, when the attribute exporter knows them.
void attachPointSetIdentifiers(BODY* body, const QIROIdentifier& source, QIROAttributeExporter* attributes) {
  // The two identifiers are independent: a read that does not return Ok leaves that one off the
  // body.
  if (attributes == nullptr || !attributes->IsOrvaneExporter()) return;
  QIROString text;
  if (attributes->GetVdaPSETIdentifier(source, text) == kOk) QIROTorvBRepAttribTransfer::SetPSETIndentifier(body, text);
  QIROString mdi;
  if (attributes->GetVdaMDIIdentifier(source, mdi) == kOk) QIROTorvBRepAttribTransfer::SetMDIIndentifier(body, mdi);
}

// Reports the loss and leaves the skipping to the caller, so one unreadable point does not end the
// build.
void warnOfPoint() { QIROWarningEvent::Fire(QIROString("POINT without valid coordinates skipped.")); }

}  // namespace

// Each readable vertex becomes a body of its own, made from a degenerate edge. Two acorns with one
// and three vertices therefore give four bodies, each announced with the same source body
// identifier.
Tv_CocoonTagHandle QIROTorvWireCreator::CreateAcornBodies(const QIROIdentifier& body) {
  QIROBRepExporter* exporter = GetExporter();
  if (exporter == nullptr) return Tv_CocoonTagHandle();
  Tv_CocoonTagHandle cocoon(new Tv_CocoonTag());
  QIROAttributeExporter* attributes = GetAttributeExporter();
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::PsetToPolyline)) {
    QIROString text;
    // The text itself is not used; a successful read is the test that this body is a point set.
    // With the option on, other bodies return an empty cocoon and their acorns are not converted.
    if (attributes != nullptr && attributes->GetVdaPSETIdentifier(body, text) == kOk) {
      return CreatePolylineBodies(body);
    }
    return cocoon;
  }
  int acorns = 0;
  exporter->GetNumberOfAcornsFromBody(body, acorns);
  const Gk_ObsWraper vertexCallback = callbackFor("WireVertex");
  const Gk_ObsWraper bodyCallback = callbackFor("WireBody");
  const bool transferAttribute = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute);
  const int pid = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePID);
  const int pname = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePName);
  const bool transferLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer);
  const bool vertexLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::OutputAcornBodyAsVERTEX);
  QIROGeometryExporter* geometry = nullptr;
  // Positions are read through the geometry exporter, so without one there is nothing to build;
  // leaving here keeps the kernel block unopened.
  if (exporter->GetGeometryExporter(geometry) != kOk || geometry == nullptr) return Tv_CocoonTagHandle();

  // One block spans all acorns: if the third vertex makes it fail, the bodies of the first two are
  // dropped as well, because the cocoon is emptied after the block.
  API_BEGIN
    for (int i = 0; i < acorns; ++i) {
      QIROIdentifier acorn;
      exporter->GetAcornFromBody(body, i, acorn);
      int vertices = 0;
      exporter->GetNumberOfVerticesFromWire(acorn, vertices);
      for (int j = 0; j < vertices; ++j) {
        QIROIdentifier source;
        exporter->GetVertexFromWire(acorn, j, source);
        QIROIdentifier point;
        exporter->GetPointFromVertex(source, point);
        VELposition position;
        // Read before a kernel entity is made, so a skipped point leaves nothing behind in the
        // model.
        if (!readSourcePoint(geometry, point, GetImportContext(), position)) {
          warnOfPoint();
          continue;
        }
        auto* vertex = new VERTEX(new APOINT(position));
        EDGE* edges[1] = {pointEdge(vertex)};
        BODY* made = nullptr;
        // The lines below use made without a null test and so depend on check_outcome not
        // returning after a failure.
        check_outcome(api_make_ewire(1, edges, made));
        cocoon->addBody(asTag<Tv_BodyTag>(made));
        vertexCallback.setEntityCallback(source.GetNativePointer(), vertex);
        bodyCallback.setEntityCallback(body.GetNativePointer(), made);
        if (transferAttribute) {
          Tv_AttribTransfer::transferAttributes(vertex, source, attributes, transferLayer);
          Tv_AttribTransfer::transferAttributes(made, body, attributes, transferLayer);
          ImportAliases(source, vertex);
          ImportAliases(body, made);
        }
        QIROEndTranslateEntityEvent::Fire(kOk, source, madeIdentifier(vertex, QIROBRepExporter::QIROBRepTypeVertex));
        QIROEndTranslateEntityEvent::Fire(kOk, body, madeIdentifier(made, QIROBRepExporter::QIROBRepTypeBody));
        if ((pid & kVertexBit) != 0) Tv_AttribTransfer::transferPIDAttribute(vertex, source, attributes);
        if ((pname & kVertexBit) != 0) Tv_AttribTransfer::transferPNameAttribute(vertex, source, attributes);
        if (QIROTorvBRepImporter* importer = GetImporter(); importer != nullptr) {
          importer->AddEntityToLayer(vertex, source, attributes, nullptr, -1);
          // The vertex has been through the layer step for its own source by now. This decides
          // which entity gets the source body's layer, the vertex or the made body, but not both.
          if (vertexLayer) {
            importer->AddEntityToLayer(vertex, body, attributes, nullptr, -1);
          } else {
            importer->AddEntityToLayer(made, body, attributes, nullptr, -1);
          }
        }
        attachPointSetIdentifiers(made, body, attributes);
        exporter->ReleaseGeometry(source, QIROBRepExporter::QIROReleasePoint);
      }
    }
  API_END
  if (!result.ok()) cocoon->setBodies(QIRODynamicArray<Tv_BodyTag*>());
  return cocoon;
}

// Reads the points of an acorn first, then joins consecutive ones by straight edges that share
// their vertices, and last links the coedges into one open wire with its own body. Four well
// separated points give four vertices and three edges.
Tv_CocoonTagHandle QIROTorvWireCreator::CreatePolylineBodies(const QIROIdentifier& body) {
  QIROBRepExporter* exporter = GetExporter();
  if (exporter == nullptr) return Tv_CocoonTagHandle();
  Tv_CocoonTagHandle cocoon(new Tv_CocoonTag());
  int acorns = 0;
  exporter->GetNumberOfAcornsFromBody(body, acorns);
  const Gk_ObsWraper bodyCallback = callbackFor("WireBody");
  const bool transferAttribute = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute);
  const bool transferLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer);
  const int pid = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePID);
  const int pname = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePName);
  const bool vertexLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::OutputAcornBodyAsVERTEX);
  QIROAttributeExporter* attributes = GetAttributeExporter();
  QIROGeometryExporter* geometry = nullptr;
  if (exporter->GetGeometryExporter(geometry) != kOk || geometry == nullptr) return Tv_CocoonTagHandle();
  QIROTorvBRepImporter* importer = GetImporter();

  // The polyline vertex step.
  const auto finishVertex = [&](VERTEX* vertex, const QIROIdentifier& source) {
    if (transferAttribute) {
      Tv_AttribTransfer::transferAttributes(vertex, source, attributes, transferLayer);
      ImportAliases(source, vertex);
    }
    QIROEndTranslateEntityEvent::Fire(kOk, source, madeIdentifier(vertex, QIROBRepExporter::QIROBRepTypeVertex));
    if ((pid & kVertexBit) != 0) Tv_AttribTransfer::transferPIDAttribute(vertex, source, attributes);
    if ((pname & kVertexBit) != 0) Tv_AttribTransfer::transferPNameAttribute(vertex, source, attributes);
    if (importer != nullptr) {
      importer->AddEntityToLayer(vertex, source, attributes, nullptr, -1);
      // Unlike the acorn path, this comes on top of the layer step for the made body further down
      // and does not replace it.
      if (vertexLayer) importer->AddEntityToLayer(vertex, body, attributes, nullptr, -1);
    }
    exporter->ReleaseGeometry(source, QIROBRepExporter::QIROReleasePoint);
  };

  API_BEGIN
    for (int i = 0; i < acorns; ++i) {
      QIROIdentifier wire;
      exporter->GetAcornFromBody(body, i, wire);
      int m = 0;
      exporter->GetNumberOfVerticesFromWire(wire, m);
      // The two lists stay in step: a skipped point is left out of both, so sources[k] is the
      // vertex of points[k]. The points on either side of it are then joined directly.
      std::vector<QIROIdentifier> sources;
      std::vector<VELposition> points;
      for (int k = 0; k < m; ++k) {
        QIROIdentifier source;
        exporter->GetVertexFromWire(wire, k, source);
        QIROIdentifier point;
        exporter->GetPointFromVertex(source, point);
        VELposition position;
        if (!readSourcePoint(geometry, point, GetImportContext(), position)) {
          warnOfPoint();
          continue;
        }
        sources.push_back(source);
        points.push_back(position);
      }
      std::vector<EDGE*> edges;
      // The source count is tested as well: one source point gives a degenerate edge, but three
      // points of which one is readable give no edge, and the acorn is passed over.
      if (m == 1 && points.size() == 1) {
        auto* vertex = new VERTEX(new APOINT(points[0]));
        finishVertex(vertex, sources[0]);
        EDGE* edge = pointEdge(vertex);
        // The new COEDGE is fetched again through edge->coedge() when the wire is built.
        new COEDGE(edge, FORWARD, nullptr, nullptr);
        edges.push_back(edge);
      } else {
        VERTEX* previousEnd = nullptr;
        // Written as k + 1 < size because size is unsigned: for an empty list size() - 1 would
        // wrap to a huge value.
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
          const VELvector step = points[k + 1] - points[k];
          // Points closer than VELresabs give no usable direction for a line. With x at 0, 5, 5
          // and 9, the middle step is passed over, the third point gets no vertex, and the last
          // edge starts at the vertex made for the second: two edges, three vertices.
          if (step.len() < VELresabs) continue;
          auto* line = new STRAIGHT(points[k], VELunit_vector(step));
          // Null until the first edge is made, so leading duplicate points are passed over before
          // a start vertex is chosen.
          VERTEX* start = previousEnd;
          if (start == nullptr) {
            start = new VERTEX(new APOINT(points[k]));
            finishVertex(start, sources[k]);
          }
          auto* end = new VERTEX(new APOINT(points[k + 1]));
          finishVertex(end, sources[k + 1]);
          // The range is measured from the vertex positions, since after a passed-over step the
          // start vertex can lie slightly off points[k].
          const double t0 = line->equation().param(start->position());
          const double t1 = line->equation().param(end->position());
          const VELinterval range(t0, t1);
          EDGE* edge = new EDGE(start, end, line, t1 > t0 ? FORWARD : REVERSED, kEdgeConvexityUnknown, nullptr);
          edge->set_param_range(&range);
          new COEDGE(edge, FORWARD, nullptr, nullptr);
          edges.push_back(edge);
          // Sharing this vertex is what joins consecutive edges. The end vertex is new in each
          // step, so a set that returns to its first point still ends in a separate vertex.
          previousEnd = end;
        }
      }
      // A set without two distinct points gives no line: a wire without coedges would be no
      // wire at all.
      if (edges.empty()) continue;
      BODY* made = new BODY();
      auto* polyline = new WIRE();
      polyline->set_coedge(edges.front()->coedge());
      for (std::size_t k = 0; k < edges.size(); ++k) {
        COEDGE* coedge = edges[k]->coedge();
        coedge->set_wire(polyline);
        // The last coedge gets no next here and the first no previous: the polyline stays open,
        // and a single edge gets no links.
        if (k + 1 < edges.size()) {
          COEDGE* next = edges[k + 1]->coedge();
          coedge->set_next(next, 0, true);
          // Both links, so that the chain reads the same in both directions.
          next->set_previous(coedge, 0, true);
        }
      }
      // Links wire, shell, lump and body in both directions, so that the body can be walked down
      // to the coedges and each part can find its owner.
      auto* shell = new SHELL();
      shell->set_wire(polyline);
      polyline->set_shell(shell);
      auto* lump = new LUMP();
      lump->set_shell(shell);
      shell->set_lump(lump);
      made->set_lump(lump);
      lump->set_body(made);
      cocoon->addBody(asTag<Tv_BodyTag>(made));
      bodyCallback.setEntityCallback(body.GetNativePointer(), made);
      if (transferAttribute) {
        Tv_AttribTransfer::transferAttributes(made, body, attributes, transferLayer);
        ImportAliases(body, made);
      }
      QIROEndTranslateEntityEvent::Fire(kOk, body, madeIdentifier(made, QIROBRepExporter::QIROBRepTypeBody));
      if (importer != nullptr) importer->AddEntityToLayer(made, body, attributes, nullptr, -1);
      attachPointSetIdentifiers(made, body, attributes);
    }
  API_END
  if (!result.ok()) cocoon->setBodies(QIRODynamicArray<Tv_BodyTag*>());
  // Comes back even when the block failed, empty in that case.
  return cocoon;
}
