#pragma once
// What the three exporters of one table-driven source share: the model they answer from, the log
// of the calls they received and the queries they are told to leave unanswered. Used on one
// thread.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROIdentifier.h"
#include "support/framework/SourceCallLog.h"
#include "support/framework/SourceModel.h"

class QIRORepresentation;

namespace xtorv::test {

// The table and kind of each record type.
template <class Record>
struct SourceTable;
#define XTORV_SOURCE_TABLE(RECORD, KIND, MEMBER)                                \
  template <>                                                                   \
  struct SourceTable<RECORD> {                                                  \
    static constexpr SourceKind kind = SourceKind::KIND;                        \
    static std::vector<RECORD>& of(SourceModel& model) { return model.MEMBER; } \
  };
XTORV_SOURCE_TABLE(SourceBody, Body, bodies)
XTORV_SOURCE_TABLE(SourceLump, Lump, lumps)
XTORV_SOURCE_TABLE(SourceVolume, Volume, volumes)
XTORV_SOURCE_TABLE(SourceShell, Shell, shells)
XTORV_SOURCE_TABLE(SourceFace, Face, faces)
XTORV_SOURCE_TABLE(SourceLoop, Loop, loops)
XTORV_SOURCE_TABLE(SourceCoedge, Coedge, coedges)
XTORV_SOURCE_TABLE(SourceEdge, Edge, edges)
XTORV_SOURCE_TABLE(SourceVertex, Vertex, vertices)
XTORV_SOURCE_TABLE(SourceWire, Wire, wires)
XTORV_SOURCE_TABLE(SourceSurface, Surface, surfaces)
XTORV_SOURCE_TABLE(SourceCurve, Curve, curves)
XTORV_SOURCE_TABLE(SourcePCurve, PCurve, pcurves)
XTORV_SOURCE_TABLE(SourcePoint, Point, points)
#undef XTORV_SOURCE_TABLE

class SourceState {
public:
  explicit SourceState(SourceModel model);

  SourceModel model;
  SourceCallLog log;

  // From now on the query answers `result` (a failure by default) and writes nothing; for an
  // overloaded query every form. The name must be one of the source's queries (throws
  // std::invalid_argument otherwise, so that a misspelt name cannot pass unnoticed).
  void setUnanswered(const std::string& query, VELIResult result = QIROResult::Failure);
  void setAnswered(const std::string& query);
  void answerEverything();
  bool isAnswered(const std::string& query) const;
  // Whether the source has a query of that name.
  static bool isQuery(const std::string& query);

  // Logs the call; false, with `refusal` set, when the query is to stay unanswered.
  bool begin(SourceInterface from, const char* query, const QIROIdentifier* entity,
             std::optional<int> index, VELIResult& refusal);

  // The record of that type the identifier names (by its native pointer alone), or null.
  template <class Record>
  Record* find(const QIROIdentifier& identifier) {
    return at<Record>(model.find(SourceTable<Record>::kind, identifier.GetNativePointer()));
  }
  // The record at that index, or null for one out of range.
  template <class Record>
  Record* at(int index) {
    std::vector<Record>& table = SourceTable<Record>::of(model);
    if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
    return &table[static_cast<std::size_t>(index)];
  }
  // The identifier the source hands out for a record: its native pointer, the framework type of
  // its kind (a B-rep or geometry type), the representation and the kind's name as type text.
  QIROIdentifier identifier(const SourceRef& ref, QIRORepresentation* representation) const;

private:
  std::map<std::string, VELIResult> unanswered_;
};

}  // namespace xtorv::test
