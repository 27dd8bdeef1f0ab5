/*
 * Answers the framework's boundary-representation queries from a RawSourceModel, whose tables of
 * records refer to one another by index. The model is filled by read from a file or by present
 * from an OcctShape, and is then shared with the attribute and geometry exporters. A query passes
 * its identifier through OCCT_SOURCE_RECORD, which finds the record or returns kBadIdentifier from
 * the enclosing method. It then copies a field out, or turns a linked index into a new identifier.
 * Topology identifiers carry this exporter as their representation, and geometry identifiers carry
 * geometry_.
 */
#include "occtexchange/OcctSourceExporter.h"

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>

#include "OcctSourceAttributeExporter.h"
#include "OcctSourceGeometryExporter.h"
#include "RawFileReader.h"
#include "RawModelBuilder.h"
#include "RawSourceModel.h"
#include "RecordIdentifiers.h"
#include "occtexchange/OcctShape.h"
#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_Domain.h"
#include "qiroovrel/QIRODocument.h"
#include "qirogeometry/QIROCurvePreference.h"

using occtexchange::detail::RawSourceModel;
using occtexchange::detail::RecordKind;

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
// The answer for a valid identifier that has nothing to give: an index out of range, an absent
// link or an empty box. kBadIdentifier is kept for identifiers that do not name a record of the
// expected kind.
constexpr VELIResult kNone = QIROResult::Failure;
constexpr VELIResult kBadIdentifier = QIROResult::InvalidArgument;

template <class Table>
int sizeOf(const Table& table) {
  return static_cast<int>(table.size());
}

// Access is unchecked, and a negative index would turn into a huge unsigned one. Callers therefore
// test an optional link before coming here.
template <class Record>
const Record& at(const std::deque<Record>& table, int index) {
  return table[static_cast<std::size_t>(index)];
}

}  // namespace

// The record of that kind an identifier names, or a 0x100000b answer.
#define OCCT_SOURCE_RECORD(KIND, TABLE, ID, NAME)                          \
  const int NAME##Index = occtexchange::detail::recordOf(*model_, KIND, ID); \
  if (NAME##Index < 0) return kBadIdentifier;                              \
  const auto& NAME = at(model_->TABLE, NAME##Index)

OcctSourceExporter::OcctSourceExporter(QIRODocument* document,
                                       std::shared_ptr<RawSourceModel> model)
    : QIRODefaultBRepExporter(document), model_(std::move(model)) {
  // The attribute exporter has to exist first, because the geometry exporter is given a plain
  // pointer to it.
  attributes_ = std::make_unique<occtexchange::detail::OcctSourceAttributeExporter>(model_);
  geometry_ = QIROHandle<QIROGeometryExporter>(
      new occtexchange::detail::OcctSourceGeometryExporter(document, model_, attributes_.get()));
}

OcctSourceExporter::~OcctSourceExporter() = default;

// Gives an empty handle when the file cannot be read, with the error argument handed on to
// readRawFile. The document is touched only after a successful read, so a failure leaves its
// source system and length unit as they were.
QIROHandle<OcctSourceExporter> OcctSourceExporter::read(const std::string& path,
                                                        QIRODocument* document,
                                                        std::string& error) {
  auto model = std::make_shared<RawSourceModel>();
  if (!occtexchange::detail::readRawFile(path, *model, error)) {
    return QIROHandle<OcctSourceExporter>();
  }
  // A document is optional. With one, the source system found in the file is recorded and lengths
  // are declared to be millimetres.
  if (document != nullptr) {
    document->SetSourceSystem(model->sourceSystem);
    document->SetLengthUnit(QIROUnitMillimetre);
  }
  return QIROHandle<OcctSourceExporter>(new OcctSourceExporter(document, std::move(model)));
}

// Builds an exporter over a shape already in memory, without a file. A null shape is no error:
// nothing is added to the model and an exporter is still returned. The source system is the
// caller's text, and the document's length unit is not set here.
QIROHandle<OcctSourceExporter> OcctSourceExporter::present(const OcctShape& shape,
                                                           QIRODocument* document,
                                                           const std::string& sourceSystem) {
  auto model = std::make_shared<RawSourceModel>();
  model->sourceSystem = sourceSystem;
  occtexchange::detail::RawModelBuilder builder(*model);
  if (!shape.isNull()) {
    try {
      OCC_CATCH_SIGNALS
      builder.addShape(*static_cast<const TopoDS_Shape*>(shape.nativeShape()));
    } catch (const Standard_Failure&) {
      model = std::make_shared<RawSourceModel>();
      model->sourceSystem = sourceSystem;
    }
  }
  builder.finish();
  if (document != nullptr) document->SetSourceSystem(sourceSystem);
  return QIROHandle<OcctSourceExporter>(new OcctSourceExporter(document, std::move(model)));
}

const std::string& OcctSourceExporter::sourceSystem() const {
  return model_->sourceSystem;
}

// Collects the bodies' shapes into a new compound, which is empty rather than null when there are
// none. Bodies without a shape are skipped, so the position of a part in the result can differ
// from its body index.
OcctShape OcctSourceExporter::rawShape() const {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const auto& body : model_->bodies) {
    if (!body.shape.IsNull()) builder.Add(compound, body.shape);
  }
  return OcctShape::fromNative(&compound);
}

// The pointer is lent: the exporter stays owned by this object and must not outlive it in the
// caller's hands.
VELIResult OcctSourceExporter::GetAttributeExporter(QIROAttributeExporter*& exporter) {
  exporter = attributes_.get();
  return kOk;
}

VELIResult OcctSourceExporter::GetGeometryExporter(QIROGeometryExporter*& exporter) {
  // The same geometry exporter is handed out on each call, and it is also the representation
  // placed in surface, curve, pcurve and point identifiers.
  exporter = geometry_.Get();
  return kOk;
}

VELIResult OcctSourceExporter::GetNumberOfBodies(int& n) {
  n = sizeOf(model_->bodies);
  return kOk;
}

VELIResult OcctSourceExporter::GetBodyAt(int i, QIROIdentifier& body) {
  if (i < 0 || i >= sizeOf(model_->bodies)) return kNone;
  // The identifier is made from the record's kind and index, and later queries turn it back into
  // that index through recordOf.
  body = occtexchange::detail::identifierOf(*model_, RecordKind::Body, i, this);
  return kOk;
}

// Free geometry is not reported separately: the counts of free surfaces, curves and points are
// zero with kOk, and the matching getters answer kNone for whatever index they are given.
VELIResult OcctSourceExporter::GetNumberOfFreeSurfaces(int& n) {
  n = 0;
  return kOk;
}

VELIResult OcctSourceExporter::GetFreeSurfaceAt(int, QIROIdentifier&) {
  return kNone;
}

VELIResult OcctSourceExporter::GetNumberOfFreeCurves(int& n) {
  n = 0;
  return kOk;
}

VELIResult OcctSourceExporter::GetFreeCurveAt(int, QIROIdentifier&) {
  return kNone;
}

VELIResult OcctSourceExporter::GetNumberOfFreePoints(int& n) {
  n = 0;
  return kOk;
}

VELIResult OcctSourceExporter::GetFreePointAt(int, QIROIdentifier&) {
  return kNone;
}

VELIResult OcctSourceExporter::PreProcessBody(const QIROIdentifier& body) {
  // Nothing needs preparing, as the model is complete once the exporter exists. The macro is used
  // for its check alone, so an identifier that is not a body is still refused.
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  (void)record;
  return kOk;
}

VELIResult OcctSourceExporter::PostProcessBody(const QIROIdentifier& body) {
  // There is nothing to undo after a body, so the same identifier check serves both ends.
  return PreProcessBody(body);
}

namespace {

VELIResult countOf(const std::vector<int>& list, int& n) {
  n = static_cast<int>(list.size());
  return kOk;
}

// The common path for reading entry i of a record's list. The kind must be that of the table the
// list's indices point into, as nothing here can check it.
VELIResult itemOf(const RawSourceModel& model, const std::vector<int>& list, RecordKind kind,
                  int i, QIRORepresentation* representation, QIROIdentifier& out) {
  if (i < 0 || i >= static_cast<int>(list.size())) return kNone;
  const int index = list[static_cast<std::size_t>(i)];
  // A list may hold a negative entry as a placeholder. countOf includes it, so a getter can answer
  // kNone for an index below the reported count, and callers have to look at each result.
  if (index < 0) return kNone;
  out = occtexchange::detail::identifierOf(model, kind, index, representation);
  return kOk;
}

// Follows a single optional link, where a negative index means the record has none. The output
// identifier is left alone in that case.
VELIResult linkOf(const RawSourceModel& model, int index, RecordKind kind,
                  QIRORepresentation* representation, QIROIdentifier& out) {
  if (index < 0) return kNone;
  out = occtexchange::detail::identifierOf(model, kind, index, representation);
  return kOk;
}

}  // namespace

VELIResult OcctSourceExporter::GetNumberOfLumpsFromBody(const QIROIdentifier& body, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  return countOf(record.lumps, n);
}

VELIResult OcctSourceExporter::GetLumpFromBody(const QIROIdentifier& body, int i,
                                               QIROIdentifier& lump) {
  // From here down the hierarchy runs body, lump, volume, shell, face, loop, coedge and edge, each
  // level read from the index list or link in the record above it.
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  return itemOf(*model_, record.lumps, RecordKind::Lump, i, this, lump);
}

VELIResult OcctSourceExporter::GetNumberOf2DShellsFromBody(const QIROIdentifier& body, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  return countOf(record.shells2D, n);
}

VELIResult OcctSourceExporter::Get2DShellFromBody(const QIROIdentifier& body, int i,
                                                  QIROIdentifier& shell) {
  // These shells hang directly on the body, in a list apart from the ones reached through its
  // lumps and volumes.
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  return itemOf(*model_, record.shells2D, RecordKind::Shell, i, this, shell);
}

VELIResult OcctSourceExporter::GetNumberOfWiresFromBody(const QIROIdentifier& body, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  return countOf(record.wires, n);
}

VELIResult OcctSourceExporter::GetWireFromBody(const QIROIdentifier& body, int i,
                                               QIROIdentifier& wire) {
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  return itemOf(*model_, record.wires, RecordKind::Wire, i, this, wire);
}

VELIResult OcctSourceExporter::GetNumberOfAcornsFromBody(const QIROIdentifier& body, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  return countOf(record.acorns, n);
}

VELIResult OcctSourceExporter::GetAcornFromBody(const QIROIdentifier& body, int i,
                                                QIROIdentifier& wire) {
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  // An acorn is stored as a wire record, so its identifier is of kind Wire and goes back into the
  // wire queries, such as GetVertexFromWire.
  return itemOf(*model_, record.acorns, RecordKind::Wire, i, this, wire);
}

VELIResult OcctSourceExporter::GetNumberOfFacesFromBody(const QIROIdentifier& body, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  return countOf(record.faces, n);
}

VELIResult OcctSourceExporter::GetFaceFromBody(const QIROIdentifier& body, int i,
                                               QIROIdentifier& face) {
  // A shortcut that reads the body's own face list, without going through lumps and shells.
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  return itemOf(*model_, record.faces, RecordKind::Face, i, this, face);
}

VELIResult OcctSourceExporter::GetNumberOfVolumesFromLump(const QIROIdentifier& lump, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Lump, lumps, lump, record);
  // A lump holds one optional volume rather than a list, so the count is 1 or 0 and index 0 is the
  // only one GetVolumeFromLump accepts.
  n = record.volume >= 0 ? 1 : 0;
  return kOk;
}

VELIResult OcctSourceExporter::GetVolumeFromLump(const QIROIdentifier& lump, int i,
                                                 QIROIdentifier& volume) {
  OCCT_SOURCE_RECORD(RecordKind::Lump, lumps, lump, record);
  if (i != 0) return kNone;
  return linkOf(*model_, record.volume, RecordKind::Volume, this, volume);
}

VELIResult OcctSourceExporter::GetNumberOfShellsFromVolume(const QIROIdentifier& volume, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Volume, volumes, volume, record);
  return countOf(record.shells, n);
}

VELIResult OcctSourceExporter::GetShellFromVolume(const QIROIdentifier& volume, int i,
                                                  QIROIdentifier& shell) {
  OCCT_SOURCE_RECORD(RecordKind::Volume, volumes, volume, record);
  return itemOf(*model_, record.shells, RecordKind::Shell, i, this, shell);
}

VELIResult OcctSourceExporter::GetNumberOfFacesFromShell(const QIROIdentifier& shell, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Shell, shells, shell, record);
  return countOf(record.faces, n);
}

VELIResult OcctSourceExporter::GetFaceFromShell(const QIROIdentifier& shell, int i,
                                                QIROIdentifier& face) {
  OCCT_SOURCE_RECORD(RecordKind::Shell, shells, shell, record);
  return itemOf(*model_, record.faces, RecordKind::Face, i, this, face);
}

VELIResult OcctSourceExporter::IsShellOpen(const QIROIdentifier& shell, bool& open) {
  OCCT_SOURCE_RECORD(RecordKind::Shell, shells, shell, record);
  // Openness is a flag stored in the record, not worked out again from the shell's edges on each
  // call.
  open = record.open;
  return kOk;
}

VELIResult OcctSourceExporter::GetNumberOfEdgesFromWire(const QIROIdentifier& wire, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Wire, wires, wire, record);
  return countOf(record.edges, n);
}

VELIResult OcctSourceExporter::GetEdgeFromWire(const QIROIdentifier& wire, const int& i,
                                               QIROIdentifier& edge) {
  // Edges and vertices are separate lists of the wire, so vertices can be listed without going
  // through its edges.
  OCCT_SOURCE_RECORD(RecordKind::Wire, wires, wire, record);
  return itemOf(*model_, record.edges, RecordKind::Edge, i, this, edge);
}

VELIResult OcctSourceExporter::GetNumberOfVerticesFromWire(const QIROIdentifier& wire, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Wire, wires, wire, record);
  return countOf(record.vertices, n);
}

VELIResult OcctSourceExporter::GetVertexFromWire(const QIROIdentifier& wire, const int& i,
                                                 QIROIdentifier& vertex) {
  OCCT_SOURCE_RECORD(RecordKind::Wire, wires, wire, record);
  return itemOf(*model_, record.vertices, RecordKind::Vertex, i, this, vertex);
}

VELIResult OcctSourceExporter::IsFaceOrientationCorrect(const QIROIdentifier& face,
                                                        bool& correct) {
  OCCT_SOURCE_RECORD(RecordKind::Face, faces, face, record);
  (void)record;
  // The answer is the same for every valid face and agrees with IsSupplyingCorrectOrientations,
  // which makes the same promise for the exporter as a whole.
  correct = true;
  return kOk;
}

VELIResult OcctSourceExporter::IsFaceForward(const QIROIdentifier& face, bool& forward) {
  OCCT_SOURCE_RECORD(RecordKind::Face, faces, face, record);
  // Only TopAbs_REVERSED counts as backward. OCCT's two other orientations, internal and external,
  // are reported as forward.
  forward = record.face.Orientation() != TopAbs_REVERSED;
  return kOk;
}

VELIResult OcctSourceExporter::GetSurfaceFromFace(const QIROIdentifier& face,
                                                  QIROIdentifier& surface) {
  OCCT_SOURCE_RECORD(RecordKind::Face, faces, face, record);
  // The surface belongs to the geometry exporter, so geometry_ and not this exporter goes into the
  // identifier.
  return linkOf(*model_, record.surface, RecordKind::Surface, geometry_.Get(), surface);
}

VELIResult OcctSourceExporter::GetFaceSpan(const QIROIdentifier& face, double u[2], double v[2]) {
  OCCT_SOURCE_RECORD(RecordKind::Face, faces, face, record);
  // The span is kept with the surface record, so a face without a surface has none. A surface may
  // also lack one, which hasSpan tells; u and v are then left unwritten.
  if (record.surface < 0) return kNone;
  const auto& surface = at(model_->surfaces, record.surface);
  if (!surface.hasSpan) return kNone;
  // The stored order is both u values, then both v values: a span of 0, 6, -1, 5 gives u = 0, 6
  // and v = -1, 5.
  u[0] = surface.span[0];
  u[1] = surface.span[1];
  v[0] = surface.span[2];
  v[1] = surface.span[3];
  return kOk;
}

VELIResult OcctSourceExporter::GetNumberOfLoopsFromFace(const QIROIdentifier& face, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Face, faces, face, record);
  return countOf(record.loops, n);
}

VELIResult OcctSourceExporter::GetLoopFromFace(const QIROIdentifier& face, const int& i,
                                               QIROIdentifier& loop) {
  OCCT_SOURCE_RECORD(RecordKind::Face, faces, face, record);
  return itemOf(*model_, record.loops, RecordKind::Loop, i, this, loop);
}

VELIResult OcctSourceExporter::GetFaceCurvePreference(const QIROIdentifier& face,
                                                      int& preference) {
  OCCT_SOURCE_RECORD(RecordKind::Face, faces, face, record);
  // Curves in space are preferred unless some coedge can be described only by its parameter curve.
  // The preference is for the face as a whole, and nothing sets it back: of four coedges, one
  // without a curve in space is enough to switch the face.
  preference = QIROCurvePreference3DCurve;
  for (int loop : record.loops) {
    for (int c : at(model_->loops, loop).coedges) {
      const auto& coedge = at(model_->coedges, c);
      // All three conditions are needed: the coedge has a parameter curve, its edge has no curve
      // in space, and the edge is not degenerated. A degenerated edge, as at the pole of a sphere,
      // collapses to a point and naturally has no such curve, so it must not change the
      // preference.
      if (coedge.pcurve >= 0 && at(model_->edges, coedge.edgeRecord).curve < 0 &&
          !BRep_Tool::Degenerated(at(model_->edges, coedge.edgeRecord).edge)) {
        preference = QIROCurvePreferencePCurve;
      }
    }
  }
  return kOk;
}

VELIResult OcctSourceExporter::GetNumberOfCoedgesFromLoop(const QIROIdentifier& loop, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Loop, loops, loop, record);
  return countOf(record.coedges, n);
}

VELIResult OcctSourceExporter::GetCoedgeFromLoop(const QIROIdentifier& loop, const int& i,
                                                 QIROIdentifier& coedge) {
  OCCT_SOURCE_RECORD(RecordKind::Loop, loops, loop, record);
  return itemOf(*model_, record.coedges, RecordKind::Coedge, i, this, coedge);
}

VELIResult OcctSourceExporter::IsLoopDegenerate(const QIROIdentifier& loop, bool& degenerate) {
  OCCT_SOURCE_RECORD(RecordKind::Loop, loops, loop, record);
  // A loop is degenerate when it is a single vertex instead of a run of edges. GetVertexFromLoop
  // gives a vertex for just these loops and kNone for others.
  degenerate = record.vertex >= 0;
  return kOk;
}

VELIResult OcctSourceExporter::IsOuterLoop(const QIROIdentifier& loop, bool& outer) {
  OCCT_SOURCE_RECORD(RecordKind::Loop, loops, loop, record);
  const int outerLoop = at(model_->faces, record.face).outerLoop;
  // When the face does not know its outer loop the answer is kNone and not false, so callers can
  // tell an inner loop from an undecided one.
  if (outerLoop < 0) return kNone;
  // recordIndex is declared by OCCT_SOURCE_RECORD alongside record. If the face's outer loop is
  // 12, loop 12 answers true and the face's other loops answer false.
  outer = outerLoop == recordIndex;
  return kOk;
}

VELIResult OcctSourceExporter::GetFaceFromLoop(const QIROIdentifier& loop, QIROIdentifier& face) {
  // The upward links, from loop to face and from coedge to loop, are stored in the records, so no
  // search through the parents is needed.
  OCCT_SOURCE_RECORD(RecordKind::Loop, loops, loop, record);
  return linkOf(*model_, record.face, RecordKind::Face, this, face);
}

VELIResult OcctSourceExporter::GetVertexFromLoop(const QIROIdentifier& loop,
                                                 QIROIdentifier& vertex) {
  OCCT_SOURCE_RECORD(RecordKind::Loop, loops, loop, record);
  return linkOf(*model_, record.vertex, RecordKind::Vertex, this, vertex);
}

VELIResult OcctSourceExporter::IsCoedgeForward(const QIROIdentifier& coedge, bool& forward) {
  OCCT_SOURCE_RECORD(RecordKind::Coedge, coedges, coedge, record);
  // The flag belongs to this use of the edge. IsEdgeForward is constant, so a direction that
  // differs between two coedges of one edge shows up here.
  forward = record.forward;
  return kOk;
}

VELIResult OcctSourceExporter::GetEdgeFromCoedge(const QIROIdentifier& coedge,
                                                 QIROIdentifier& edge) {
  OCCT_SOURCE_RECORD(RecordKind::Coedge, coedges, coedge, record);
  return linkOf(*model_, record.edgeRecord, RecordKind::Edge, this, edge);
}

VELIResult OcctSourceExporter::GetLoopFromCoedge(const QIROIdentifier& coedge,
                                                 QIROIdentifier& loop) {
  OCCT_SOURCE_RECORD(RecordKind::Coedge, coedges, coedge, record);
  return linkOf(*model_, record.loop, RecordKind::Loop, this, loop);
}

VELIResult OcctSourceExporter::GetPCurveFromCoedge(const QIROIdentifier& coedge,
                                                   QIROIdentifier& pcurve) {
  OCCT_SOURCE_RECORD(RecordKind::Coedge, coedges, coedge, record);
  // A coedge without a parameter curve gives kNone, which is a normal answer and not a bad
  // identifier.
  return linkOf(*model_, record.pcurve, RecordKind::PCurve, geometry_.Get(), pcurve);
}

VELIResult OcctSourceExporter::IsPCurvePrecise(const QIROIdentifier& coedge, bool& precise) {
  OCCT_SOURCE_RECORD(RecordKind::Coedge, coedges, coedge, record);
  // Precision is answered only where there is a parameter curve to speak of. The curve is then
  // reported as precise without being measured against the edge.
  if (record.pcurve < 0) return kNone;
  precise = true;
  return kOk;
}

VELIResult OcctSourceExporter::GetCoedgeDomain(const QIROIdentifier& coedge, Gk_Domain& domain) {
  OCCT_SOURCE_RECORD(RecordKind::Coedge, coedges, coedge, record);
  // The range comes from the coedge's own record, while GetEdgeDomain takes the edge's, so the two
  // need not be equal. FuzzKnot is the tolerance given to the domain in both.
  domain = Gk_Domain(record.low, record.high, Gk_Def::FuzzKnot);
  return kOk;
}

VELIResult OcctSourceExporter::GetPartnerFromCoedge(const QIROIdentifier& coedge,
                                                    QIROIdentifier& partner) {
  OCCT_SOURCE_RECORD(RecordKind::Coedge, coedges, coedge, record);
  // A single link that may be absent. The full set of uses of an edge is in the edge's coedge
  // list, which GetCoedgeFromEdge reads.
  return linkOf(*model_, record.partner, RecordKind::Coedge, this, partner);
}

VELIResult OcctSourceExporter::GetNumberOfCoedgesFromEdge(const QIROIdentifier& edge, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Edge, edges, edge, record);
  return countOf(record.coedges, n);
}

VELIResult OcctSourceExporter::GetCoedgeFromEdge(const QIROIdentifier& edge, const int& i,
                                                 QIROIdentifier& coedge) {
  OCCT_SOURCE_RECORD(RecordKind::Edge, edges, edge, record);
  return itemOf(*model_, record.coedges, RecordKind::Coedge, i, this, coedge);
}

VELIResult OcctSourceExporter::GetStartVertexFromEdge(const QIROIdentifier& edge,
                                                      QIROIdentifier& vertex) {
  OCCT_SOURCE_RECORD(RecordKind::Edge, edges, edge, record);
  // Start and end are links of their own, so an edge can lack one, and that query alone then
  // answers kNone.
  return linkOf(*model_, record.start, RecordKind::Vertex, this, vertex);
}

VELIResult OcctSourceExporter::GetEndVertexFromEdge(const QIROIdentifier& edge,
                                                    QIROIdentifier& vertex) {
  OCCT_SOURCE_RECORD(RecordKind::Edge, edges, edge, record);
  return linkOf(*model_, record.end, RecordKind::Vertex, this, vertex);
}

VELIResult OcctSourceExporter::GetEdgeDomain(const QIROIdentifier& edge, Gk_Domain& domain) {
  OCCT_SOURCE_RECORD(RecordKind::Edge, edges, edge, record);
  domain = Gk_Domain(record.low, record.high, Gk_Def::FuzzKnot);
  return kOk;
}

VELIResult OcctSourceExporter::GetCurveFromEdge(const QIROIdentifier& edge,
                                                QIROIdentifier& curve) {
  OCCT_SOURCE_RECORD(RecordKind::Edge, edges, edge, record);
  // An edge may have no curve in space. GetFaceCurvePreference looks at this same link when it
  // decides whether a face has to be read by its parameter curves.
  return linkOf(*model_, record.curve, RecordKind::Curve, geometry_.Get(), curve);
}

VELIResult OcctSourceExporter::IsEdgeForward(const QIROIdentifier& edge, bool& forward) {
  OCCT_SOURCE_RECORD(RecordKind::Edge, edges, edge, record);
  (void)record;
  // Edges are presented in their own direction, so the answer is constant once the identifier is
  // known to be an edge.
  forward = true;
  return kOk;
}

VELIResult OcctSourceExporter::GetPointFromVertex(const QIROIdentifier& vertex,
                                                  QIROIdentifier& point) {
  OCCT_SOURCE_RECORD(RecordKind::Vertex, vertices, vertex, record);
  // The vertex is topology and its point is geometry, hence the geometry exporter as the
  // representation.
  return linkOf(*model_, record.point, RecordKind::Point, geometry_.Get(), point);
}

VELIResult OcctSourceExporter::IsVertexPrecise(const QIROIdentifier& vertex, bool& precise,
                                               double& tolerance) {
  OCCT_SOURCE_RECORD(RecordKind::Vertex, vertices, vertex, record);
  // A tolerance equal to FuzzPos still counts as precise. The tolerance itself is given in both
  // cases, so a caller may apply a stricter or looser limit. IsEdgePrecise follows the same rule.
  precise = record.tolerance <= Gk_Def::FuzzPos;
  tolerance = record.tolerance;
  return kOk;
}

VELIResult OcctSourceExporter::IsEdgePrecise(const QIROIdentifier& edge, bool& precise,
                                             double& tolerance) {
  OCCT_SOURCE_RECORD(RecordKind::Edge, edges, edge, record);
  precise = record.tolerance <= Gk_Def::FuzzPos;
  tolerance = record.tolerance;
  return kOk;
}

VELIResult OcctSourceExporter::GetNumberOfEdgesFromVertex(const QIROIdentifier& vertex, int& n) {
  OCCT_SOURCE_RECORD(RecordKind::Vertex, vertices, vertex, record);
  // The vertex record lists its edges, which makes the step from a vertex back to its edges a
  // plain lookup.
  return countOf(record.edges, n);
}

VELIResult OcctSourceExporter::GetEdgeFromVertex(const QIROIdentifier& vertex, const int& i,
                                                 QIROIdentifier& edge) {
  OCCT_SOURCE_RECORD(RecordKind::Vertex, vertices, vertex, record);
  return itemOf(*model_, record.edges, RecordKind::Edge, i, this, edge);
}

VELIResult OcctSourceExporter::ReleaseGeometry(const QIROIdentifier&, int) {
  // Nothing is freed, because the shared model keeps its geometry for as long as it lives. For
  // that reason the identifier is not checked either.
  return kOk;
}

namespace {

// The OCCT shape behind a topology record, or a null shape.
TopoDS_Shape shapeOf(const RawSourceModel& model, const QIROIdentifier& id) {
  const void* native = id.GetNativePointer();
  // The kind is not known in advance, so the native pointer is tried against one table after
  // another until a record is found. Kinds without a line below, such as Wire, Volume and the
  // geometry kinds, end in a null shape, which boxOf reports as kBadIdentifier.
  const auto lookup = [&](RecordKind kind) { return model.find(kind, native); };
  if (const int i = lookup(RecordKind::Body); i >= 0) return at(model.bodies, i).shape;
  if (const int i = lookup(RecordKind::Lump); i >= 0) return at(model.lumps, i).solid;
  if (const int i = lookup(RecordKind::Shell); i >= 0) return at(model.shells, i).shell;
  if (const int i = lookup(RecordKind::Face); i >= 0) return at(model.faces, i).face;
  if (const int i = lookup(RecordKind::Loop); i >= 0) return at(model.loops, i).wire;
  // A coedge answers with the shape of its edge, since OCCT has no separate shape for one use of
  // an edge.
  if (const int i = lookup(RecordKind::Coedge); i >= 0) return at(model.coedges, i).edge;
  if (const int i = lookup(RecordKind::Edge); i >= 0) return at(model.edges, i).edge;
  if (const int i = lookup(RecordKind::Vertex); i >= 0) return at(model.vertices, i).vertex;
  return TopoDS_Shape();
}

VELIResult boxOf(const TopoDS_Shape& shape, double low[3], double high[3]) {
  if (shape.IsNull()) return kBadIdentifier;
  try {
    OCC_CATCH_SIGNALS
    Bnd_Box box;
    // The last argument turns off the use of triangulations, so the box comes from the geometry
    // and does not depend on whether the shape has been meshed.
    BRepBndLib::Add(shape, box, Standard_False);
    // Get raises an exception on a void box, so a shape without extent is answered here with
    // kNone, leaving low and high unwritten.
    if (box.IsVoid()) return kNone;
    // The values include the gap that the box took from the tolerances of the shape, so the box
    // can be slightly larger than the geometry.
    box.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
    return kOk;
  } catch (const Standard_Failure&) {
    return kNone;
  }
}

}  // namespace

VELIResult OcctSourceExporter::GetBoundingBox(const QIROIdentifier& entity, double low[3],
                                              double high[3]) {
  // Accepts whichever topology kinds shapeOf knows, while the body and shell versions below refuse
  // an identifier of another kind.
  return boxOf(shapeOf(*model_, entity), low, high);
}

VELIResult OcctSourceExporter::GetBoundingBoxFromBody(const QIROIdentifier& body, double low[3],
                                                      double high[3]) {
  OCCT_SOURCE_RECORD(RecordKind::Body, bodies, body, record);
  return boxOf(record.shape, low, high);
}

VELIResult OcctSourceExporter::GetBoundingBoxFromShell(const QIROIdentifier& shell, double low[3],
                                                       double high[3]) {
  OCCT_SOURCE_RECORD(RecordKind::Shell, shells, shell, record);
  return boxOf(record.shell, low, high);
}

bool OcctSourceExporter::IsSupplyingCorrectOrientations() const {
  return true;
}
