/*
 * Puts kernel entities into a document, runs the connector's B-rep exporter over it and keeps what
 * the exporter answered in an ExportRun. A test either drives the exporter from makeExporter
 * itself or lets exportThroughConverter pair it with an importer that writes the walk into the
 * run. Counts and names are read straight from the kernel, giving the tests something independent
 * to compare the recorded model with. The ExportTest fixture brackets this with option resets and
 * a count of live entities.
 */
#include "xtorv2k/representation/export_test_kit.h"

#include "qirobase/QIROInternalOptionManager.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/framework/SourceRecorder.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LOOP.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "xkern2k/QIROBRepExporter.h"

namespace xtorv2k::test {

namespace {

// The target side of the test conversions: records the source exporter as an importer walks it.
class RecordingImporter : public QIROImportRepresentation {
public:
  RecordingImporter(QIRODocument* document, ExportRun& run) : QIROImportRepresentation(document), run_(run) {}
  QIRORepType GetType() const override { return QIRORepTypeBRep; }
  // A source that is not a B-rep exporter ends in Failure with the run's recorded flag still
  // false, so a test can tell an empty model from a walk that did not happen.
  VELIResult Import(QIROExportRepresentation* source) override {
    QIROBRepExporter* brep = dynamic_cast<QIROBRepExporter*>(source);
    if (brep == nullptr) return QIROResult::Failure;
    run_.model = xtorv::test::SourceRecorder::record(*brep);
    run_.recorded = true;
    return QIROResult::Ok;
  }

private:
  // Belongs to the caller, which must keep the run alive until the conversion has finished.
  ExportRun& run_;
};

// The kernel's topology queries share one signature, so a function pointer is enough to choose
// between faces, edges and the rest.
std::vector<ENTITY*> listed(ENTITY* owner, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  lister(owner, list);
  return entries(list);
}

}  // namespace

QIROHandle<QIROTorvDocument> documentOf(const std::vector<ENTITY*>& entities, const char* documentType) {
  ENTITY_LIST list;
  for (ENTITY* e : entities) list.add(e);
  return QIROHandle<QIROTorvDocument>(new QIROTorvDocument(QIROString(documentType), &list));
}

// Uses EXPECT and not ASSERT because an ASSERT macro returns without a value, which a function
// answering a handle cannot do. The downcast is unchecked and relies on the factory making a
// QIROTorvBRepExporter.
ExporterHandle makeExporter(QIROTorvDocument* document) {
  QIROBRepExporter* made = nullptr;
  EXPECT_EQ(QIROCreateTorvBRepExporter(document, made), QIROResult::Ok);
  EXPECT_NE(made, nullptr);
  return ExporterHandle(static_cast<QIROTorvBRepExporter*>(made));
}

// The exporter factory is registered under the document's own type, so a document made with
// another type name still finds it. The importer factory and the target document must both say
// "Recorded" for the converter to pair them.
ExportRun exportThroughConverter(QIROTorvDocument* document, const QIROOptions& userOptions) {
  ExportRun run;
  QIROConverter converter;
  converter.AppendOptions(userOptions);
  converter.RegisterExporterFactory(document->GetDocumentType(), QIRORepTypeBRep,
                                    [](QIRODocument* d, QIROExportRepresentation*& out) {
                                      // A separate variable is needed because a reference to a
                                      // base-class pointer cannot bind to a QIROBRepExporter
                                      // pointer; the result is handed over through out afterwards.
                                      QIROBRepExporter* made = nullptr;
                                      const VELIResult r =
                                          QIROCreateTorvBRepExporter(dynamic_cast<QIROTorvDocument*>(d), made);
                                      out = made;
                                      return r;
                                    });
  converter.RegisterImporterFactory("Recorded", QIRORepTypeBRep,
                                    [&run](QIRODocument* d, QIROImportRepresentation*& out) {
                                      out = new RecordingImporter(d, run);
                                      return VELIResult(QIROResult::Ok);
                                    });
  QIROHandle<QIRODocument> target(new QIRODocument(QIROString("Recorded")));
  run.result = converter.Convert(document, target.Get());
  return run;
}

// A plain solid block, for example, gives 1 lump, 1 shell, 6 faces, 6 loops, 24 coedges, 12 edges,
// 8 vertices and no wires.
KernelCounts kernelCountsOf(BODY* body) {
  KernelCounts c;
  c.lumps = static_cast<int>(listed(body, api_get_lumps).size());
  c.shells = static_cast<int>(listed(body, api_get_shells).size());
  c.faces = static_cast<int>(listed(body, api_get_faces).size());
  c.loops = static_cast<int>(listed(body, api_get_loops).size());
  c.coedges = static_cast<int>(listed(body, api_get_coedges).size());
  c.edges = static_cast<int>(listed(body, api_get_edges).size());
  c.vertices = static_cast<int>(listed(body, api_get_vertices).size());
  c.wires = static_cast<int>(listed(body, api_get_wires).size());
  return c;
}

NamedTopology nameTopology(BODY* body) {
  NamedTopology t;
  t.faces = listed(body, api_get_faces);
  t.loops = listed(body, api_get_loops);
  t.edges = listed(body, api_get_edges);
  t.vertices = listed(body, api_get_vertices);
  t.coedges = listed(body, api_get_coedges);
  // The number in a name is the entity's position in its own list, so the third edge is "E2" and
  // find can go from the name back to the index.
  const auto name = [](const std::vector<ENTITY*>& entities, const char* prefix) {
    for (std::size_t i = 0; i < entities.size(); ++i) {
      api_add_generic_named_attribute(entities[i], "ATTRIB_XTORV_NAME", (prefix + std::to_string(i)).c_str());
    }
  };
  name(t.faces, "F");
  name(t.loops, "L");
  name(t.coedges, "C");
  name(t.edges, "E");
  name(t.vertices, "V");
  return t;
}

// "F12" picks the face table and answers entry 12. A name shorter than two characters, an unknown
// first letter or an index past the end gives null. What follows the letter must begin with a
// number, since std::stoul throws otherwise.
ENTITY* NamedTopology::find(const std::string& name) const {
  if (name.size() < 2) return nullptr;
  const std::vector<ENTITY*>* table = nullptr;
  switch (name[0]) {
    case 'F': table = &faces; break;
    case 'L': table = &loops; break;
    case 'C': table = &coedges; break;
    case 'E': table = &edges; break;
    case 'V': table = &vertices; break;
    default: return nullptr;
  }
  const std::size_t index = std::stoul(name.substr(1));
  return index < table->size() ? (*table)[index] : nullptr;
}

void ExportTest::SetUp() {
  CachesEmpty::SetUp();
  Tv_OptionDoc::Reset();
  QIROInternalOptionManager::Reset();
  // Taken last, so that entities released by the steps above are not part of the baseline.
  liveBefore_ = live_entity_count();
}

// Owned entities go first and the count is compared last, after the base fixture has torn down;
// comparing earlier would count entities that are still waiting to be released.
void ExportTest::TearDown() {
  deleteOwned();
  Tv_OptionDoc::Reset();
  QIROInternalOptionManager::Reset();
  CachesEmpty::TearDown();
  EXPECT_EQ(live_entity_count(), liveBefore_) << "a kernel entity outlived the test";
}

}  // namespace xtorv2k::test
