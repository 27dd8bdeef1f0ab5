/*
 * Serves a boundary representation out of a table model: bodies, shells, faces, loops, edges and
 * vertices are records that refer to each other by index. An incoming identifier is resolved to
 * its record, an index is read from that record, and the index is wrapped in a new identifier for
 * the next query. A handful of private helpers do this for nearly all the topology queries, and
 * they log the call before anything else. The attribute and geometry exporters are created here on
 * the same shared state, so all three use one model and one log. Queries without model data go to
 * the framework's default exporter.
 */
#include "support/framework/TableBRepExporter.h"

#include <utility>

#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_Domain.h"
#include "support/framework/TableAttributeExporter.h"
#include "support/framework/TableGeometryExporter.h"

namespace xtorv::test {

namespace {

// Copies a model vector into the plain array of three that the framework interface uses.
void put(const Vec3& from, double to[3]) {
  for (int k = 0; k < 3; ++k) to[k] = from[static_cast<std::size_t>(k)];
}

// Valid indices run from 0 to size minus 1: for a list of three, 0 to 2 pass while -1 and 3 fail.
// The size is cast to int so the comparison is signed, and the lower bound matters because callers
// cast i to size_t afterwards, where -1 would become a huge index.
bool inRange(const std::vector<int>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size());
}

}  // namespace

// The model is moved into the shared state, and both sub-exporters are built on that state.
// Members are initialised in the order the class declares them, so state_ has to be declared
// before attributes_, which takes it as an argument.
TableBRepExporter::TableBRepExporter(QIRODocument* document, SourceModel sourceModel)
    : QIRODefaultBRepExporter(document),
      state_(std::make_shared<SourceState>(std::move(sourceModel))),
      attributes_(std::make_unique<TableAttributeExporter>(state_)) {
  // Assigned in the body, when attributes_ already exists, because the geometry exporter is given
  // its raw pointer. That pointer carries no ownership; the attribute exporter still belongs to
  // attributes_.
  geometry_ = QIROHandle<TableGeometryExporter>(
      new TableGeometryExporter(document, state_, attributes_.get()));
}

// Defined here, where TableAttributeExporter is a complete type, as unique_ptr needs in order to
// delete it.
TableBRepExporter::~TableBRepExporter() = default;

// Direct access for tests, without a log entry, unlike GetGeometryExporter. The handle keeps
// ownership.
TableGeometryExporter* TableBRepExporter::geometryExporter() const {
  return geometry_.Get();
}

// The unlogged counterpart of GetAttributeExporter; the pointer is valid only while this exporter
// lives.
TableAttributeExporter* TableBRepExporter::attributeExporter() const {
  return attributes_.get();
}

// Builds the identifier for a model reference and picks which exporter it belongs to. Surfaces,
// curves, parameter curves and points belong to the geometry exporter, and every other kind
// belongs to this one. A new geometric kind has to be added to this test, or its identifiers would
// name the wrong representation.
QIROIdentifier TableBRepExporter::identifierOf(const SourceRef& ref) const {
  const bool isGeometry = ref.kind == SourceKind::Surface || ref.kind == SourceKind::Curve ||
                          ref.kind == SourceKind::PCurve || ref.kind == SourceKind::Point;
  // The cast on the first branch gives both branches a common type. The const_cast is needed
  // because this method is const while the identifier takes a pointer to a non-const
  // representation.
  QIRORepresentation* representation = isGeometry
                                           ? static_cast<QIRORepresentation*>(geometry_.Get())
                                           : const_cast<TableBRepExporter*>(this);
  return state_->identifier(ref, representation);
}

// Logs a call under the B-rep interface, so it stays distinct from an attribute query of the same
// name. False means the caller must return the refusal without touching its outputs.
bool TableBRepExporter::begin(const char* query, const QIROIdentifier* entity,
                              std::optional<int> index, VELIResult& refusal) const {
  return state_->begin(SourceInterface::BRep, query, entity, index, refusal);
}

// Answers the "number of" queries. The caller picks the record type and the list through a member
// pointer, as in &SourceBody::lumps. An identifier that does not name a record of that type gives
// InvalidArgument and leaves n alone; an empty list is a normal answer of 0.
template <class Record>
VELIResult TableBRepExporter::count(const char* query, const QIROIdentifier& owner,
                                    std::vector<int> Record::*list, int& n) {
  VELIResult refusal;
  if (!begin(query, &owner, std::nullopt, refusal)) return refusal;
  const Record* record = state_->find<Record>(owner);
  if (record == nullptr) return QIROResult::InvalidArgument;
  n = static_cast<int>((record->*list).size());
  return QIROResult::Ok;
}

// Answers the "get the i-th" queries that pair with count. The list holds model indices, not
// records: if a body's lumps are {4, 7}, i = 1 gives lump 7 of the model, and i = 2 gives Failure.
// The kind must match the table the list refers to, because the compiler cannot check that the two
// belong together.
template <class Record>
VELIResult TableBRepExporter::item(const char* query, const QIROIdentifier& owner,
                                   std::vector<int> Record::*list, SourceKind kind, int i,
                                   QIROIdentifier& out) {
  VELIResult refusal;
  // The requested index is logged before it is checked, so out-of-range requests show up in the
  // log as well.
  if (!begin(query, &owner, i, refusal)) return refusal;
  const Record* record = state_->find<Record>(owner);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!inRange(record->*list, i)) return QIROResult::Failure;
  const SourceRef ref{kind, (record->*list)[static_cast<std::size_t>(i)]};
  // A list entry may name a record the model does not have. It is refused here so that no
  // identifier is made for it.
  if (state_->model.record(ref) == nullptr) return QIROResult::Failure;
  out = identifierOf(ref);
  return QIROResult::Ok;
}

// Follows a single reference from one record to another, such as from an edge to its curve. The
// member holds a plain model index; when no record of that kind exists at the index, the link
// counts as absent and gives Failure. A wrong owner gives InvalidArgument instead.
template <class Record>
VELIResult TableBRepExporter::link(const char* query, const QIROIdentifier& owner,
                                   int Record::*member, SourceKind kind, QIROIdentifier& out) {
  VELIResult refusal;
  if (!begin(query, &owner, std::nullopt, refusal)) return refusal;
  const Record* record = state_->find<Record>(owner);
  if (record == nullptr) return QIROResult::InvalidArgument;
  const SourceRef ref{kind, record->*member};
  if (state_->model.record(ref) == nullptr) return QIROResult::Failure;
  out = identifierOf(ref);
  return QIROResult::Ok;
}

// Answers yes-or-no queries from an optional flag. An unset flag gives Failure and leaves the
// output alone, so a model can tell "not known" from "false".
template <class Record>
VELIResult TableBRepExporter::flag(const char* query, const QIROIdentifier& owner,
                                   std::optional<bool> Record::*member, bool& out) {
  VELIResult refusal;
  if (!begin(query, &owner, std::nullopt, refusal)) return refusal;
  const Record* record = state_->find<Record>(owner);
  if (record == nullptr) return QIROResult::InvalidArgument;
  // Tests whether the flag is set, not its value; a flag set to false passes and is answered as
  // false.
  if (!(record->*member)) return QIROResult::Failure;
  out = *(record->*member);
  return QIROResult::Ok;
}

// Shared by the three bounding box queries. With SourceKind::None any record is accepted;
// otherwise the identifier must name a record of exactly that kind.
VELIResult TableBRepExporter::box(const char* query, const QIROIdentifier& entity, SourceKind kind,
                                  double low[3], double high[3]) {
  VELIResult refusal;
  if (!begin(query, &entity, std::nullopt, refusal)) return refusal;
  SourceRef ref = state_->model.find(entity.GetNativePointer());
  // A record of the wrong kind is replaced by an empty reference, so it ends in the same
  // InvalidArgument as an identifier that names nothing. Passing a shell to GetBoundingBoxFromBody
  // takes this path.
  if (kind != SourceKind::None && ref.kind != kind) ref = SourceRef{};
  const SourceRecord* record = state_->model.record(ref);
  if (record == nullptr) return QIROResult::InvalidArgument;
  // The record exists but carries no box, which is a Failure and not an argument error.
  if (!record->box) return QIROResult::Failure;
  put(record->box->low, low);
  put(record->box->high, high);
  return QIROResult::Ok;
}

// Shared by the edge and vertex precision queries. Any kind other than Edge is treated as Vertex,
// so a further kind would need its own branch.
VELIResult TableBRepExporter::precision(const char* query, const QIROIdentifier& entity,
                                        SourceKind kind, bool& precise, double& tolerance) {
  VELIResult refusal;
  if (!begin(query, &entity, std::nullopt, refusal)) return refusal;
  // A pointer to an optional keeps two cases apart: a null pointer means that no record was found,
  // and an empty optional means that the record has no precision set.
  const std::optional<SourcePrecision>* answer = nullptr;
  if (kind == SourceKind::Edge) {
    if (const SourceEdge* edge = state_->find<SourceEdge>(entity)) answer = &edge->precision;
  } else if (const SourceVertex* vertex = state_->find<SourceVertex>(entity)) {
    answer = &vertex->precision;
  }
  if (answer == nullptr) return QIROResult::InvalidArgument;
  if (!*answer) return QIROResult::Failure;
  precise = (*answer)->precise;
  // The tolerance is written only if the model gives one. Otherwise the call still succeeds and
  // the caller's value stays, so callers should set it beforehand.
  if ((*answer)->tolerance) tolerance = *(*answer)->tolerance;
  return QIROResult::Ok;
}

// Counts one of the model's lists of free geometry. These hang on the model itself and not on a
// record, so no owner is logged or checked, and after the gate the count cannot fail.
VELIResult TableBRepExporter::freeCount(const char* query, const std::vector<int>& list, int& n) {
  VELIResult refusal;
  if (!begin(query, nullptr, std::nullopt, refusal)) return refusal;
  n = static_cast<int>(list.size());
  return QIROResult::Ok;
}

// The ownerless form of item: the same range check and the same test for a missing record, but
// over a list of the model.
VELIResult TableBRepExporter::freeItem(const char* query, const std::vector<int>& list,
                                       SourceKind kind, int i, QIROIdentifier& out) {
  VELIResult refusal;
  if (!begin(query, nullptr, i, refusal)) return refusal;
  if (!inRange(list, i)) return QIROResult::Failure;
  const SourceRef ref{kind, list[static_cast<std::size_t>(i)]};
  if (state_->model.record(ref) == nullptr) return QIROResult::Failure;
  out = identifierOf(ref);
  return QIROResult::Ok;
}

// The base class sees the option only if the call is not refused, so a refusal leaves its options
// unchanged.
VELIResult TableBRepExporter::SetOption(const QIROString& name, const QIROValue& value) {
  VELIResult refusal;
  if (!begin("SetOption", nullptr, std::nullopt, refusal)) return refusal;
  return QIRODefaultBRepExporter::SetOption(name, value);
}

VELIResult TableBRepExporter::GetRequiredOptions(QIROOptions& options) {
  VELIResult refusal;
  if (!begin("GetRequiredOptions", nullptr, std::nullopt, refusal)) return refusal;
  return QIRODefaultBRepExporter::GetRequiredOptions(options);
}

// Lends out the attribute exporter. The caller must not delete it, since attributes_ owns it.
VELIResult TableBRepExporter::GetAttributeExporter(QIROAttributeExporter*& exporter) {
  VELIResult refusal;
  if (!begin("GetAttributeExporter", nullptr, std::nullopt, refusal)) return refusal;
  exporter = attributes_.get();
  return QIROResult::Ok;
}

// Has no work to do; it exists so that the call is logged and can be refused.
VELIResult TableBRepExporter::DoPreProcess() {
  VELIResult refusal;
  if (!begin("DoPreProcess", nullptr, std::nullopt, refusal)) return refusal;
  return QIROResult::Ok;
}

VELIResult TableBRepExporter::DoPostProcess() {
  VELIResult refusal;
  if (!begin("DoPostProcess", nullptr, std::nullopt, refusal)) return refusal;
  return QIROResult::Ok;
}

// Hands out a raw pointer to the geometry exporter. The caller receives no reference of its own
// through this pointer; geometry_ holds one.
VELIResult TableBRepExporter::GetGeometryExporter(QIROGeometryExporter*& exporter) {
  VELIResult refusal;
  if (!begin("GetGeometryExporter", nullptr, std::nullopt, refusal)) return refusal;
  exporter = geometry_.Get();
  return QIROResult::Ok;
}

VELIResult TableBRepExporter::GetNumberOfBodies(int& n) {
  VELIResult refusal;
  if (!begin("GetNumberOfBodies", nullptr, std::nullopt, refusal)) return refusal;
  n = static_cast<int>(state_->model.bodies.size());
  return QIROResult::Ok;
}

// Here i is the model index itself, with no list in between as there is in item. Every body of the
// model is therefore reachable, in table order.
VELIResult TableBRepExporter::GetBodyAt(int i, QIROIdentifier& body) {
  VELIResult refusal;
  if (!begin("GetBodyAt", nullptr, i, refusal)) return refusal;
  if (state_->at<SourceBody>(i) == nullptr) return QIROResult::Failure;
  body = identifierOf(SourceRef{SourceKind::Body, i});
  return QIROResult::Ok;
}

VELIResult TableBRepExporter::GetNumberOfFreeSurfaces(int& n) {
  return freeCount("GetNumberOfFreeSurfaces", state_->model.freeSurfaces, n);
}

// The index counts within freeSurfaces and not within the model's surfaces: with freeSurfaces {3},
// i = 0 gives surface 3.
VELIResult TableBRepExporter::GetFreeSurfaceAt(int i, QIROIdentifier& surface) {
  return freeItem("GetFreeSurfaceAt", state_->model.freeSurfaces, SourceKind::Surface, i, surface);
}

VELIResult TableBRepExporter::GetNumberOfFreeCurves(int& n) {
  return freeCount("GetNumberOfFreeCurves", state_->model.freeCurves, n);
}

VELIResult TableBRepExporter::GetFreeCurveAt(int i, QIROIdentifier& curve) {
  return freeItem("GetFreeCurveAt", state_->model.freeCurves, SourceKind::Curve, i, curve);
}

VELIResult TableBRepExporter::GetNumberOfFreePoints(int& n) {
  return freeCount("GetNumberOfFreePoints", state_->model.freePoints, n);
}

VELIResult TableBRepExporter::GetFreePointAt(int i, QIROIdentifier& point) {
  return freeItem("GetFreePointAt", state_->model.freePoints, SourceKind::Point, i, point);
}

// Checks only that the identifier names a body. Nothing is prepared and no state is kept, so
// pairing with PostProcessBody is not enforced here.
VELIResult TableBRepExporter::PreProcessBody(const QIROIdentifier& body) {
  VELIResult refusal;
  if (!begin("PreProcessBody", &body, std::nullopt, refusal)) return refusal;
  return state_->find<SourceBody>(body) != nullptr ? QIROResult::Ok : QIROResult::InvalidArgument;
}

VELIResult TableBRepExporter::PostProcessBody(const QIROIdentifier& body) {
  VELIResult refusal;
  if (!begin("PostProcessBody", &body, std::nullopt, refusal)) return refusal;
  return state_->find<SourceBody>(body) != nullptr ? QIROResult::Ok : QIROResult::InvalidArgument;
}

VELIResult TableBRepExporter::GetNumberOfLumpsFromBody(const QIROIdentifier& body, int& n) {
  return count("GetNumberOfLumpsFromBody", body, &SourceBody::lumps, n);
}

VELIResult TableBRepExporter::GetLumpFromBody(const QIROIdentifier& body, int i,
                                              QIROIdentifier& lump) {
  return item("GetLumpFromBody", body, &SourceBody::lumps, SourceKind::Lump, i, lump);
}

VELIResult TableBRepExporter::GetNumberOf2DShellsFromBody(const QIROIdentifier& body, int& n) {
  return count("GetNumberOf2DShellsFromBody", body, &SourceBody::shells2D, n);
}

// These indices refer to the same shell table as the shells of a volume, so a shell found either
// way is answered by the same shell queries.
VELIResult TableBRepExporter::Get2DShellFromBody(const QIROIdentifier& body, int i,
                                                 QIROIdentifier& shell) {
  return item("Get2DShellFromBody", body, &SourceBody::shells2D, SourceKind::Shell, i, shell);
}

VELIResult TableBRepExporter::GetNumberOfWiresFromBody(const QIROIdentifier& body, int& n) {
  return count("GetNumberOfWiresFromBody", body, &SourceBody::wires, n);
}

VELIResult TableBRepExporter::GetWireFromBody(const QIROIdentifier& body, int i,
                                              QIROIdentifier& wire) {
  return item("GetWireFromBody", body, &SourceBody::wires, SourceKind::Wire, i, wire);
}

VELIResult TableBRepExporter::GetNumberOfAcornsFromBody(const QIROIdentifier& body, int& n) {
  return count("GetNumberOfAcornsFromBody", body, &SourceBody::acorns, n);
}

// An acorn is stored as a wire record, hence SourceKind::Wire. Its identifier works with the wire
// queries, including the one for vertices.
VELIResult TableBRepExporter::GetAcornFromBody(const QIROIdentifier& body, int i,
                                               QIROIdentifier& wire) {
  return item("GetAcornFromBody", body, &SourceBody::acorns, SourceKind::Wire, i, wire);
}

VELIResult TableBRepExporter::GetNumberOfFacesFromBody(const QIROIdentifier& body, int& n) {
  return count("GetNumberOfFacesFromBody", body, &SourceBody::faces, n);
}

// Reads the list of faces kept on the body itself. It is independent of the faces reached through
// lumps, volumes and shells, and nothing here compares the two.
VELIResult TableBRepExporter::GetFaceFromBody(const QIROIdentifier& body, int i,
                                              QIROIdentifier& face) {
  return item("GetFaceFromBody", body, &SourceBody::faces, SourceKind::Face, i, face);
}

VELIResult TableBRepExporter::GetNumberOfVolumesFromLump(const QIROIdentifier& lump, int& n) {
  return count("GetNumberOfVolumesFromLump", lump, &SourceLump::volumes, n);
}

VELIResult TableBRepExporter::GetVolumeFromLump(const QIROIdentifier& lump, int i,
                                                QIROIdentifier& volume) {
  return item("GetVolumeFromLump", lump, &SourceLump::volumes, SourceKind::Volume, i, volume);
}

VELIResult TableBRepExporter::GetNumberOfShellsFromVolume(const QIROIdentifier& volume, int& n) {
  return count("GetNumberOfShellsFromVolume", volume, &SourceVolume::shells, n);
}

VELIResult TableBRepExporter::GetShellFromVolume(const QIROIdentifier& volume, int i,
                                                 QIROIdentifier& shell) {
  return item("GetShellFromVolume", volume, &SourceVolume::shells, SourceKind::Shell, i, shell);
}

VELIResult TableBRepExporter::GetNumberOfFacesFromShell(const QIROIdentifier& shell, int& n) {
  return count("GetNumberOfFacesFromShell", shell, &SourceShell::faces, n);
}

VELIResult TableBRepExporter::GetFaceFromShell(const QIROIdentifier& shell, int i,
                                               QIROIdentifier& face) {
  return item("GetFaceFromShell", shell, &SourceShell::faces, SourceKind::Face, i, face);
}

// Openness is taken from the model's flag and is not worked out from the edges of the shell.
VELIResult TableBRepExporter::IsShellOpen(const QIROIdentifier& shell, bool& open) {
  return flag("IsShellOpen", shell, &SourceShell::open, open);
}

VELIResult TableBRepExporter::GetNumberOfEdgesFromWire(const QIROIdentifier& wire, int& n) {
  return count("GetNumberOfEdgesFromWire", wire, &SourceWire::edges, n);
}

VELIResult TableBRepExporter::GetEdgeFromWire(const QIROIdentifier& wire, const int& i,
                                              QIROIdentifier& edge) {
  return item("GetEdgeFromWire", wire, &SourceWire::edges, SourceKind::Edge, i, edge);
}

VELIResult TableBRepExporter::GetNumberOfVerticesFromWire(const QIROIdentifier& wire, int& n) {
  return count("GetNumberOfVerticesFromWire", wire, &SourceWire::vertices, n);
}

// Reads the vertices listed on the wire itself, not the end vertices of its edges; a wire can have
// vertices and no edges at all.
VELIResult TableBRepExporter::GetVertexFromWire(const QIROIdentifier& wire, const int& i,
                                                QIROIdentifier& vertex) {
  return item("GetVertexFromWire", wire, &SourceWire::vertices, SourceKind::Vertex, i, vertex);
}

// A separate flag from the one behind IsFaceForward; setting one in a model does not affect the
// other.
VELIResult TableBRepExporter::IsFaceOrientationCorrect(const QIROIdentifier& face, bool& correct) {
  return flag("IsFaceOrientationCorrect", face, &SourceFace::orientationCorrect, correct);
}

VELIResult TableBRepExporter::IsFaceForward(const QIROIdentifier& face, bool& forward) {
  return flag("IsFaceForward", face, &SourceFace::forward, forward);
}

VELIResult TableBRepExporter::GetSurfaceFromFace(const QIROIdentifier& face,
                                                 QIROIdentifier& surface) {
  return link("GetSurfaceFromFace", face, &SourceFace::surface, SourceKind::Surface, surface);
}

// Written out in full because it fills two arrays from one optional span. A span of 0 to 2 in u
// and 1 to 5 in v gives u = {0, 2} and v = {1, 5}. An unset span is a Failure.
VELIResult TableBRepExporter::GetFaceSpan(const QIROIdentifier& face, double u[2], double v[2]) {
  VELIResult refusal;
  if (!begin("GetFaceSpan", &face, std::nullopt, refusal)) return refusal;
  const SourceFace* record = state_->find<SourceFace>(face);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->span) return QIROResult::Failure;
  u[0] = record->span->u.low;
  u[1] = record->span->u.high;
  v[0] = record->span->v.low;
  v[1] = record->span->v.high;
  return QIROResult::Ok;
}

VELIResult TableBRepExporter::GetNumberOfLoopsFromFace(const QIROIdentifier& face, int& n) {
  return count("GetNumberOfLoopsFromFace", face, &SourceFace::loops, n);
}

VELIResult TableBRepExporter::GetLoopFromFace(const QIROIdentifier& face, const int& i,
                                              QIROIdentifier& loop) {
  return item("GetLoopFromFace", face, &SourceFace::loops, SourceKind::Loop, i, loop);
}

// The preference is an optional integer handed on as it stands; its value is not checked against
// any range.
VELIResult TableBRepExporter::GetFaceCurvePreference(const QIROIdentifier& face, int& preference) {
  VELIResult refusal;
  if (!begin("GetFaceCurvePreference", &face, std::nullopt, refusal)) return refusal;
  const SourceFace* record = state_->find<SourceFace>(face);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->curvePreference) return QIROResult::Failure;
  preference = *record->curvePreference;
  return QIROResult::Ok;
}

VELIResult TableBRepExporter::GetNumberOfCoedgesFromLoop(const QIROIdentifier& loop, int& n) {
  return count("GetNumberOfCoedgesFromLoop", loop, &SourceLoop::coedges, n);
}

VELIResult TableBRepExporter::GetCoedgeFromLoop(const QIROIdentifier& loop, const int& i,
                                                QIROIdentifier& coedge) {
  return item("GetCoedgeFromLoop", loop, &SourceLoop::coedges, SourceKind::Coedge, i, coedge);
}

VELIResult TableBRepExporter::IsLoopDegenerate(const QIROIdentifier& loop, bool& degenerate) {
  return flag("IsLoopDegenerate", loop, &SourceLoop::degenerate, degenerate);
}

VELIResult TableBRepExporter::IsOuterLoop(const QIROIdentifier& loop, bool& outer) {
  return flag("IsOuterLoop", loop, &SourceLoop::outer, outer);
}

// Upward link from a loop to its face. It is stored separately from the face's list of loops, so a
// model has to fill in both sides for them to agree.
VELIResult TableBRepExporter::GetFaceFromLoop(const QIROIdentifier& loop, QIROIdentifier& face) {
  return link("GetFaceFromLoop", loop, &SourceLoop::face, SourceKind::Face, face);
}

// Gives the vertex stored on the loop itself and does not look at the loop's coedges. Failure is
// the answer for a loop without one.
VELIResult TableBRepExporter::GetVertexFromLoop(const QIROIdentifier& loop,
                                                QIROIdentifier& vertex) {
  return link("GetVertexFromLoop", loop, &SourceLoop::vertex, SourceKind::Vertex, vertex);
}

VELIResult TableBRepExporter::IsCoedgeForward(const QIROIdentifier& coedge, bool& forward) {
  return flag("IsCoedgeForward", coedge, &SourceCoedge::forward, forward);
}

VELIResult TableBRepExporter::GetEdgeFromCoedge(const QIROIdentifier& coedge,
                                                QIROIdentifier& edge) {
  return link("GetEdgeFromCoedge", coedge, &SourceCoedge::edge, SourceKind::Edge, edge);
}

VELIResult TableBRepExporter::GetLoopFromCoedge(const QIROIdentifier& coedge,
                                                QIROIdentifier& loop) {
  return link("GetLoopFromCoedge", coedge, &SourceCoedge::loop, SourceKind::Loop, loop);
}

// The parameter curve is geometry, so the identifier returned belongs to the geometry exporter,
// while the coedge passed in belongs to this one.
VELIResult TableBRepExporter::GetPCurveFromCoedge(const QIROIdentifier& coedge,
                                                  QIROIdentifier& pcurve) {
  return link("GetPCurveFromCoedge", coedge, &SourceCoedge::pcurve, SourceKind::PCurve, pcurve);
}

VELIResult TableBRepExporter::IsPCurvePrecise(const QIROIdentifier& coedge, bool& precise) {
  return flag("IsPCurvePrecise", coedge, &SourceCoedge::pcurvePrecise, precise);
}

// The model stores only the two bounds. The domain object also takes a tolerance, for which the
// library's FuzzKnot is used, as in GetEdgeDomain.
VELIResult TableBRepExporter::GetCoedgeDomain(const QIROIdentifier& coedge, Gk_Domain& domain) {
  VELIResult refusal;
  if (!begin("GetCoedgeDomain", &coedge, std::nullopt, refusal)) return refusal;
  const SourceCoedge* record = state_->find<SourceCoedge>(coedge);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->domain) return QIROResult::Failure;
  domain = Gk_Domain(record->domain->low, record->domain->high, Gk_Def::FuzzKnot);
  return QIROResult::Ok;
}

// Gives the one partner index stored on the coedge. It is not derived from the edge's list of
// coedges.
VELIResult TableBRepExporter::GetPartnerFromCoedge(const QIROIdentifier& coedge,
                                                   QIROIdentifier& partner) {
  return link("GetPartnerFromCoedge", coedge, &SourceCoedge::partner, SourceKind::Coedge, partner);
}

VELIResult TableBRepExporter::GetNumberOfCoedgesFromEdge(const QIROIdentifier& edge, int& n) {
  return count("GetNumberOfCoedgesFromEdge", edge, &SourceEdge::coedges, n);
}

VELIResult TableBRepExporter::GetCoedgeFromEdge(const QIROIdentifier& edge, const int& i,
                                                QIROIdentifier& coedge) {
  return item("GetCoedgeFromEdge", edge, &SourceEdge::coedges, SourceKind::Coedge, i, coedge);
}

// Start and end come from separate members, with no regard to the edge's forward flag. A closed
// edge may store the same vertex index in both.
VELIResult TableBRepExporter::GetStartVertexFromEdge(const QIROIdentifier& edge,
                                                     QIROIdentifier& vertex) {
  return link("GetStartVertexFromEdge", edge, &SourceEdge::start, SourceKind::Vertex, vertex);
}

VELIResult TableBRepExporter::GetEndVertexFromEdge(const QIROIdentifier& edge,
                                                   QIROIdentifier& vertex) {
  return link("GetEndVertexFromEdge", edge, &SourceEdge::end, SourceKind::Vertex, vertex);
}

VELIResult TableBRepExporter::GetEdgeDomain(const QIROIdentifier& edge, Gk_Domain& domain) {
  VELIResult refusal;
  if (!begin("GetEdgeDomain", &edge, std::nullopt, refusal)) return refusal;
  const SourceEdge* record = state_->find<SourceEdge>(edge);
  if (record == nullptr) return QIROResult::InvalidArgument;
  // An edge without a domain gives Failure; no default range is made up for it, nor is one taken
  // from its curve.
  if (!record->domain) return QIROResult::Failure;
  domain = Gk_Domain(record->domain->low, record->domain->high, Gk_Def::FuzzKnot);
  return QIROResult::Ok;
}

VELIResult TableBRepExporter::GetCurveFromEdge(const QIROIdentifier& edge, QIROIdentifier& curve) {
  return link("GetCurveFromEdge", edge, &SourceEdge::curve, SourceKind::Curve, curve);
}

VELIResult TableBRepExporter::IsEdgeForward(const QIROIdentifier& edge, bool& forward) {
  return flag("IsEdgeForward", edge, &SourceEdge::forward, forward);
}

VELIResult TableBRepExporter::GetPointFromVertex(const QIROIdentifier& vertex,
                                                 QIROIdentifier& point) {
  return link("GetPointFromVertex", vertex, &SourceVertex::point, SourceKind::Point, point);
}

// Success with an untouched tolerance is possible, when the model sets the precision but gives no
// value.
VELIResult TableBRepExporter::IsVertexPrecise(const QIROIdentifier& vertex, bool& precise,
                                              double& tolerance) {
  return precision("IsVertexPrecise", vertex, SourceKind::Vertex, precise, tolerance);
}

VELIResult TableBRepExporter::IsEdgePrecise(const QIROIdentifier& edge, bool& precise,
                                            double& tolerance) {
  return precision("IsEdgePrecise", edge, SourceKind::Edge, precise, tolerance);
}

// Counts the edges listed on the vertex. The list is stored on its own and is not gathered from
// the edges that name this vertex as start or end.
VELIResult TableBRepExporter::GetNumberOfEdgesFromVertex(const QIROIdentifier& vertex, int& n) {
  return count("GetNumberOfEdgesFromVertex", vertex, &SourceVertex::edges, n);
}

VELIResult TableBRepExporter::GetEdgeFromVertex(const QIROIdentifier& vertex, const int& i,
                                                QIROIdentifier& edge) {
  return item("GetEdgeFromVertex", vertex, &SourceVertex::edges, SourceKind::Edge, i, edge);
}

// Nothing is freed, since the records live as long as the model. The kind argument is logged in
// the index slot, and the entity is not checked, so any identifier gives Ok once past the gate.
VELIResult TableBRepExporter::ReleaseGeometry(const QIROIdentifier& entity, int kind) {
  VELIResult refusal;
  if (!begin("ReleaseGeometry", &entity, kind, refusal)) return refusal;
  return QIROResult::Ok;
}

// The one box query that takes an entity of any kind; it fails only for an unknown entity, an
// unset box or a refusal.
VELIResult TableBRepExporter::GetBoundingBox(const QIROIdentifier& entity, double low[3],
                                             double high[3]) {
  return box("GetBoundingBox", entity, SourceKind::None, low, high);
}

VELIResult TableBRepExporter::GetBoundingBoxFromBody(const QIROIdentifier& body, double low[3],
                                                     double high[3]) {
  return box("GetBoundingBoxFromBody", body, SourceKind::Body, low, high);
}

VELIResult TableBRepExporter::GetBoundingBoxFromShell(const QIROIdentifier& shell, double low[3],
                                                      double high[3]) {
  return box("GetBoundingBoxFromShell", shell, SourceKind::Shell, low, high);
}

// The requested count is logged in the index slot; the inU direction is not logged. The outputs,
// including the segment array, are left to the base class.
VELIResult TableBRepExporter::GetIsoParametricSegments(const QIROIdentifier& face, bool inU,
                                                       int count, int& n, double*& segments) {
  VELIResult refusal;
  if (!begin("GetIsoParametricSegments", &face, count, refusal)) return refusal;
  return QIRODefaultBRepExporter::GetIsoParametricSegments(face, inU, count, n, segments);
}

// Goes to the same base class as GetIsoParametricSegments, so the array is released by the class
// that answers for it.
VELIResult TableBRepExporter::DeleteIsoParametricSegments(double*& segments) {
  VELIResult refusal;
  if (!begin("DeleteIsoParametricSegments", nullptr, std::nullopt, refusal)) return refusal;
  return QIRODefaultBRepExporter::DeleteIsoParametricSegments(segments);
}

// The model's surface link is not used here; the answer is whatever the default exporter gives.
VELIResult TableBRepExporter::GetAnalyticSurfaceFromFace(const QIROIdentifier& face,
                                                         QIROIdentifier& surface) {
  VELIResult refusal;
  if (!begin("GetAnalyticSurfaceFromFace", &face, std::nullopt, refusal)) return refusal;
  return QIRODefaultBRepExporter::GetAnalyticSurfaceFromFace(face, surface);
}

VELIResult TableBRepExporter::Copy(const QIROIdentifier& entity, QIROIdentifier& copy) {
  VELIResult refusal;
  if (!begin("Copy", &entity, std::nullopt, refusal)) return refusal;
  return QIRODefaultBRepExporter::Copy(entity, copy);
}

// Shares its log name with the identifier overload. This one logs no entity, because a raw pointer
// is not an identifier.
VELIResult TableBRepExporter::Copy(void* entity, void*& copy) {
  VELIResult refusal;
  if (!begin("Copy", nullptr, std::nullopt, refusal)) return refusal;
  return QIRODefaultBRepExporter::Copy(entity, copy);
}

// Returns a bool, so a refusal cannot be passed on: the call is logged, and the base class answers
// in any case.
bool TableBRepExporter::IsSupplyingCorrectOrientations() const {
  VELIResult refusal;
  begin("IsSupplyingCorrectOrientations", nullptr, std::nullopt, refusal);
  return QIRODefaultBRepExporter::IsSupplyingCorrectOrientations();
}

}  // namespace xtorv::test
