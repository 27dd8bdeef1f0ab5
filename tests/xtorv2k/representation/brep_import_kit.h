#pragma once
// Shared pieces of the B-rep import tests: a source model imported through the framework's
// converter (support/import), a direct importer over a target document with a table-driven
// source, the bodies a target document ends with, and a fixture that leaves options, the import
// machine, caches and the kernel registry as it found them.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROHandle.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRODocument.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "representation/QIROTorvBRepCreator.h"
#include "representation/QIROTorvBRepImporter.h"
#include "xkern2k/Gk_ImportContext.h"
#include "support/events/EventRecorder.h"
#include "support/framework/SourceModel.h"
#include "support/framework/TableBRepExporter.h"
#include "support/import/ImportSetUp.h"
#include "support/kernel/EntityOwner.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

class BODY;
class ENTITY;

namespace xtorv2k::test {

using ImporterHandle = QIROHandle<QIROTorvBRepImporter>;
using SourceHandle = QIROHandle<xtorv::test::TableBRepExporter>;

// The import through the converter, shared with the import fuzzer and benchmarks.
constexpr const char* kSourceType = xtorv::test::kTableSourceType;
using xtorv::test::ImportRun;
using xtorv::test::importThroughConverter;
using xtorv::test::SourceMaker;

// An importer over a new kernel document and a table-driven source over a new source document,
// for tests that drive members directly.
struct DirectImport {
  QIROHandle<QIROTorvDocument> target;
  QIROHandle<QIRODocument> sourceDocument;
  SourceHandle source;
  ImporterHandle importer;
};
DirectImport makeDirectImport(const xtorv::test::SourceModel& model,
                              QIROUnit sourceUnit = QIROUnitMillimetre,
                              QIROUnit targetUnit = QIROUnitMillimetre);

// Resets the kernel-base options, the internal option manager and the import machine, empties
// the topology caches, records every event, and checks at the end that the kernel registry
// holds as many live entities as at the start: the entities of every target document the test
// hands to ownTarget are deleted first.
class ImportTest : public CachesEmpty, protected xtorv::test::EntityOwner {
protected:
  void SetUp() override;
  void TearDown() override;
  // The entities of the document's list are deleted at the end of the test.
  void ownTarget(QIROTorvDocument* document);
  // Shorthand: ownTarget for the run's target.
  ImportRun owned(ImportRun run);

  std::unique_ptr<xtorv::test::EventRecorder> events;

private:
  int liveBefore_ = 0;
  std::vector<QIROHandle<QIROTorvDocument>> targets_;
};

// The model the connector's exporter gives of the bodies, as the table-driven source's recorder
// sees it.
xtorv::test::SourceModel recordedModelOf(const std::vector<BODY*>& bodies);

// A body creator over a table-driven source of the model, with an import context between a new
// source document and a new kernel document (of the given length units) and no importer.
struct CreatorRig {
  QIROHandle<QIROTorvDocument> target;
  QIROHandle<QIRODocument> sourceDocument;
  SourceHandle source;
  std::unique_ptr<Gk_ImportContext> context;
  std::unique_ptr<QIROTorvBRepCreator> creator;
  // The identifier the source hands out for a record.
  QIROIdentifier id(xtorv::test::SourceKind kind, int index) const;
};
CreatorRig makeCreatorRig(const xtorv::test::SourceModel& model, QIROUnit sourceUnit = QIROUnitMillimetre,
                          QIROUnit targetUnit = QIROUnitMillimetre);

// What the independent checks say of an imported body: the body checker's faults and OCCT's
// conversion, validity, volume and area. Coedges on analytic faces may go without parameter
// curves in the kernel; with withKernelPcurves the kernel's own projections are added to them
// first (the checks need one on every coedge), otherwise such a coedge is a fault.
struct Soundness {
  std::string faults;
  bool converted = false;
  bool valid = false;
  std::string report;
  double volume = 0.0;
  double area = 0.0;
};
Soundness soundnessOf(BODY* body, bool withKernelPcurves);

// The texts of the recorded warnings, in order.
std::vector<std::string> warningsOf(const xtorv::test::EventRecorder& events);

// The save text of a body with its faces' running numbers left out (they go on across imports),
// so that the bodies of two imports compare equal when they are the same.
std::string bodyTextWithoutRunningNumbers(ENTITY* body);

}  // namespace xtorv2k::test
