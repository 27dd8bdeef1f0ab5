#pragma once
// Fills a source model by walking another B-rep exporter the way an importer does: the bodies in
// order (each between PreProcessBody and PostProcessBody) with everything they reach, their
// geometry through the exporter's geometry exporter and what the attribute exporter says about
// each entity and geometry object; then the free geometry. Every entity is recorded once, by its
// native pointer and kind, the first time the walk meets it; the new model has native pointers of
// its own. A query that fails leaves its field empty (the recorded source then fails it too),
// every data query of a geometry object is asked whatever its type says, and identifiers that
// come back invalid are skipped. The walk keeps to the exporter's interfaces, so any exporter
// can be recorded, the connector's own included; what cannot be recorded is evaluation (the
// recorded source computes it from the data) and the attribute exporter's native pointers (the
// recorded source answers its own).
#include "support/framework/SourceModel.h"

class QIROBRepExporter;

namespace xtorv::test {

class SourceRecorder {
public:
  static SourceModel record(QIROBRepExporter& exporter);
};

}  // namespace xtorv::test
