#pragma once
// Shared pieces of the B-rep exporter tests: a kernel document over bodies, the exporter made by
// the factory, a run through the framework's converter whose importer records the exporter with
// the table-driven source's recorder, kernel counts of a body, names that let a recorded record
// be traced back to its kernel entity, and a fixture that leaves options, caches and the kernel
// registry as it found them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROOptions.h"
#include "qirobase/VELIResult.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "representation/QIROTorvBRepExporter.h"
#include "support/framework/SourceModel.h"
#include "support/kernel/EntityOwner.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

class BODY;
class ENTITY;
class QIROIdentifier;

namespace xtorv2k::test {

using ExporterHandle = QIROHandle<QIROTorvBRepExporter>;

// A kernel document (type "XTorv") listing the entities; the document does not own them.
QIROHandle<QIROTorvDocument> documentOf(const std::vector<ENTITY*>& entities,
                                        const char* documentType = "XTorv");

// The exporter the factory makes over the document (asserting that it does).
ExporterHandle makeExporter(QIROTorvDocument* document);

// What a run through the converter gave: its result, the result of the exporter's DoPreProcess
// as the importer saw the walk, and the recorded model.
struct ExportRun {
  VELIResult result = 0;
  xtorv::test::SourceModel model;
  bool recorded = false;
};
// Converts the document's "BRep" representation with the connector's factory on the source side
// and, on the target side, an importer that records the exporter it is given.
ExportRun exportThroughConverter(QIROTorvDocument* document, const QIROOptions& userOptions = QIROOptions());

// Counts of a kernel body as the kernel lists them.
struct KernelCounts {
  int lumps = 0, shells = 0, faces = 0, loops = 0, coedges = 0, edges = 0, vertices = 0, wires = 0;
};
KernelCounts kernelCountsOf(BODY* body);

// Gives every face, loop, coedge, edge and vertex of the body the name "F<i>", "L<i>", "C<i>",
// "E<i>" and "V<i>" (numbered in the kernel's listing order), so that a recorded record names
// its kernel entity; kernelEntityNamed finds it again among the names given.
struct NamedTopology {
  std::vector<ENTITY*> faces, loops, coedges, edges, vertices;
  ENTITY* find(const std::string& name) const;
};
NamedTopology nameTopology(BODY* body);

// Resets the kernel-base options and the internal option manager, empties the topology caches,
// and checks at the end that the kernel registry holds as many live entities as at the start:
// tests delete what they made, so an entity left alive is held by something the exporter
// leaked (a geometry wrapper keeps a use of its curve or surface).
class ExportTest : public CachesEmpty, protected xtorv::test::EntityOwner {
protected:
  void SetUp() override;
  void TearDown() override;

private:
  int liveBefore_ = 0;
};

}  // namespace xtorv2k::test
