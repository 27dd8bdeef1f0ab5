#pragma once
// The table-driven source: a B-rep exporter that answers every query from a SourceModel, with a
// geometry exporter and an attribute exporter over the same model (GetGeometryExporter and
// GetAttributeExporter hand them out). Every call of the three is logged in order, and any query
// can be told to stay unanswered, so that a test sees what an importer asks and how it copes
// with a source that does not answer.
//
// Answers: an identifier that names no record of the kind the query takes (null, bogus, or of
// another kind) gives 0x100000b; an index out of range, a link of -1 and an empty optional field
// give 0x1000001; outputs are written only with 0. Identifiers handed out carry the record's
// native pointer, the framework type of its kind, the exporter that made it and the kind's name
// ("Face", "Surface"...), without a cast. Options set on the source are logged and kept by the
// base (SetOption).
//
// Reference counted like every representation: make it with new and hold it through a handle
// (QIROHandle<TableBRepExporter>). The document is borrowed and must outlive the exporter. Used
// on one thread.
#include <memory>
#include <string>

#include "qirobase/QIROHandle.h"
#include "support/framework/SourceState.h"
#include "xkern2k/QIRODefaultBRepExporter.h"

namespace xtorv::test {

class TableAttributeExporter;
class TableGeometryExporter;

class TableBRepExporter : public QIRODefaultBRepExporter {
public:
  TableBRepExporter(QIRODocument* document, SourceModel model);
  ~TableBRepExporter() override;

  // The model answers are read from at each call: change it to change the answers.
  SourceModel& model() { return state_->model; }
  const SourceModel& model() const { return state_->model; }
  SourceCallLog& log() { return state_->log; }
  SourceState& state() { return *state_; }
  void setUnanswered(const std::string& query, VELIResult result = QIROResult::Failure) {
    state_->setUnanswered(query, result);
  }
  void setAnswered(const std::string& query) { state_->setAnswered(query); }
  TableGeometryExporter* geometryExporter() const;
  TableAttributeExporter* attributeExporter() const;
  // The identifier this source hands out for a record (geometry records name the geometry
  // exporter as their representation).
  QIROIdentifier identifierOf(const SourceRef& ref) const;

  using QIROBRepExporter::GetEdgeDomain;

  // Representation operations, logged.
  VELIResult SetOption(const QIROString& name, const QIROValue& value) override;
  VELIResult GetRequiredOptions(QIROOptions& options) override;
  VELIResult GetAttributeExporter(QIROAttributeExporter*& exporter) override;
  VELIResult DoPreProcess() override;
  VELIResult DoPostProcess() override;

  VELIResult GetGeometryExporter(QIROGeometryExporter*& exporter) override;
  VELIResult GetNumberOfBodies(int& n) override;
  VELIResult GetBodyAt(int i, QIROIdentifier& body) override;
  VELIResult GetNumberOfFreeSurfaces(int& n) override;
  VELIResult GetFreeSurfaceAt(int i, QIROIdentifier& surface) override;
  VELIResult GetNumberOfFreeCurves(int& n) override;
  VELIResult GetFreeCurveAt(int i, QIROIdentifier& curve) override;
  VELIResult GetNumberOfFreePoints(int& n) override;
  VELIResult GetFreePointAt(int i, QIROIdentifier& point) override;
  VELIResult PreProcessBody(const QIROIdentifier& body) override;
  VELIResult PostProcessBody(const QIROIdentifier& body) override;
  VELIResult GetNumberOfLumpsFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetLumpFromBody(const QIROIdentifier& body, int i, QIROIdentifier& lump) override;
  VELIResult GetNumberOf2DShellsFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult Get2DShellFromBody(const QIROIdentifier& body, int i, QIROIdentifier& shell) override;
  VELIResult GetNumberOfWiresFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetWireFromBody(const QIROIdentifier& body, int i, QIROIdentifier& wire) override;
  VELIResult GetNumberOfAcornsFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetAcornFromBody(const QIROIdentifier& body, int i, QIROIdentifier& wire) override;
  VELIResult GetNumberOfFacesFromBody(const QIROIdentifier& body, int& n) override;
  VELIResult GetFaceFromBody(const QIROIdentifier& body, int i, QIROIdentifier& face) override;
  VELIResult GetNumberOfVolumesFromLump(const QIROIdentifier& lump, int& n) override;
  VELIResult GetVolumeFromLump(const QIROIdentifier& lump, int i, QIROIdentifier& volume) override;
  VELIResult GetNumberOfShellsFromVolume(const QIROIdentifier& volume, int& n) override;
  VELIResult GetShellFromVolume(const QIROIdentifier& volume, int i,
                                QIROIdentifier& shell) override;
  VELIResult GetNumberOfFacesFromShell(const QIROIdentifier& shell, int& n) override;
  VELIResult GetFaceFromShell(const QIROIdentifier& shell, int i, QIROIdentifier& face) override;
  VELIResult IsShellOpen(const QIROIdentifier& shell, bool& open) override;
  VELIResult GetNumberOfEdgesFromWire(const QIROIdentifier& wire, int& n) override;
  VELIResult GetEdgeFromWire(const QIROIdentifier& wire, const int& i,
                             QIROIdentifier& edge) override;
  VELIResult GetNumberOfVerticesFromWire(const QIROIdentifier& wire, int& n) override;
  VELIResult GetVertexFromWire(const QIROIdentifier& wire, const int& i,
                               QIROIdentifier& vertex) override;
  VELIResult IsFaceOrientationCorrect(const QIROIdentifier& face, bool& correct) override;
  VELIResult IsFaceForward(const QIROIdentifier& face, bool& forward) override;
  VELIResult GetSurfaceFromFace(const QIROIdentifier& face, QIROIdentifier& surface) override;
  VELIResult GetFaceSpan(const QIROIdentifier& face, double u[2], double v[2]) override;
  VELIResult GetNumberOfLoopsFromFace(const QIROIdentifier& face, int& n) override;
  VELIResult GetLoopFromFace(const QIROIdentifier& face, const int& i,
                             QIROIdentifier& loop) override;
  VELIResult GetFaceCurvePreference(const QIROIdentifier& face, int& preference) override;
  VELIResult GetNumberOfCoedgesFromLoop(const QIROIdentifier& loop, int& n) override;
  VELIResult GetCoedgeFromLoop(const QIROIdentifier& loop, const int& i,
                               QIROIdentifier& coedge) override;
  VELIResult IsLoopDegenerate(const QIROIdentifier& loop, bool& degenerate) override;
  VELIResult IsOuterLoop(const QIROIdentifier& loop, bool& outer) override;
  VELIResult GetFaceFromLoop(const QIROIdentifier& loop, QIROIdentifier& face) override;
  VELIResult GetVertexFromLoop(const QIROIdentifier& loop, QIROIdentifier& vertex) override;
  VELIResult IsCoedgeForward(const QIROIdentifier& coedge, bool& forward) override;
  VELIResult GetEdgeFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& edge) override;
  VELIResult GetLoopFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& loop) override;
  VELIResult GetPCurveFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& pcurve) override;
  VELIResult IsPCurvePrecise(const QIROIdentifier& coedge, bool& precise) override;
  VELIResult GetCoedgeDomain(const QIROIdentifier& coedge, Gk_Domain& domain) override;
  VELIResult GetPartnerFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& partner) override;
  VELIResult GetNumberOfCoedgesFromEdge(const QIROIdentifier& edge, int& n) override;
  VELIResult GetCoedgeFromEdge(const QIROIdentifier& edge, const int& i,
                               QIROIdentifier& coedge) override;
  VELIResult GetStartVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& vertex) override;
  VELIResult GetEndVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& vertex) override;
  VELIResult GetEdgeDomain(const QIROIdentifier& edge, Gk_Domain& domain) override;
  VELIResult GetCurveFromEdge(const QIROIdentifier& edge, QIROIdentifier& curve) override;
  VELIResult IsEdgeForward(const QIROIdentifier& edge, bool& forward) override;
  VELIResult GetPointFromVertex(const QIROIdentifier& vertex, QIROIdentifier& point) override;
  VELIResult IsVertexPrecise(const QIROIdentifier& vertex, bool& precise,
                             double& tolerance) override;
  VELIResult IsEdgePrecise(const QIROIdentifier& edge, bool& precise, double& tolerance) override;
  VELIResult GetNumberOfEdgesFromVertex(const QIROIdentifier& vertex, int& n) override;
  VELIResult GetEdgeFromVertex(const QIROIdentifier& vertex, const int& i,
                               QIROIdentifier& edge) override;
  VELIResult ReleaseGeometry(const QIROIdentifier& entity, int kind) override;
  VELIResult GetBoundingBox(const QIROIdentifier& entity, double low[3], double high[3]) override;
  VELIResult GetBoundingBoxFromBody(const QIROIdentifier& body, double low[3],
                                    double high[3]) override;
  VELIResult GetBoundingBoxFromShell(const QIROIdentifier& shell, double low[3],
                                     double high[3]) override;
  // Not modelled: logged, then answered as the base answers.
  VELIResult GetIsoParametricSegments(const QIROIdentifier& face, bool inU, int count, int& n,
                                      double*& segments) override;
  VELIResult DeleteIsoParametricSegments(double*& segments) override;
  VELIResult GetAnalyticSurfaceFromFace(const QIROIdentifier& face,
                                        QIROIdentifier& surface) override;
  VELIResult Copy(const QIROIdentifier& entity, QIROIdentifier& copy) override;
  VELIResult Copy(void* entity, void*& copy) override;
  bool IsSupplyingCorrectOrientations() const override;

private:
  bool begin(const char* query, const QIROIdentifier* entity, std::optional<int> index,
             VELIResult& refusal) const;
  template <class Record>
  VELIResult count(const char* query, const QIROIdentifier& owner, std::vector<int> Record::*list,
                   int& n);
  template <class Record>
  VELIResult item(const char* query, const QIROIdentifier& owner, std::vector<int> Record::*list,
                  SourceKind kind, int i, QIROIdentifier& out);
  template <class Record>
  VELIResult link(const char* query, const QIROIdentifier& owner, int Record::*member,
                  SourceKind kind, QIROIdentifier& out);
  template <class Record>
  VELIResult flag(const char* query, const QIROIdentifier& owner,
                  std::optional<bool> Record::*member, bool& out);
  VELIResult box(const char* query, const QIROIdentifier& entity, SourceKind kind, double low[3],
                 double high[3]);
  VELIResult precision(const char* query, const QIROIdentifier& entity, SourceKind kind,
                       bool& precise, double& tolerance);
  VELIResult freeItem(const char* query, const std::vector<int>& list, SourceKind kind, int i,
                      QIROIdentifier& out);
  VELIResult freeCount(const char* query, const std::vector<int>& list, int& n);

  std::shared_ptr<SourceState> state_;
  QIROHandle<TableGeometryExporter> geometry_;
  std::unique_ptr<TableAttributeExporter> attributes_;
};

}  // namespace xtorv::test
