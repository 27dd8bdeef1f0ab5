/*
 * Carries an exchange file, or an OCCT shape already in memory, into kernel bodies and from there
 * back into OCCT shapes. read() or present() sets the source, import() converts it into a new
 * target document, and the bodies live there until release() deletes them, at the next import or
 * in the destructor; pointers from bodies() are good no longer than that. During the conversion
 * ImportListener fills the road's warnings and healing steps from the event bus. Exports go
 * through documents of their own, and bodies added by their pre-processing are kept in exportMade_
 * for release() to delete.
 */
#include "ImportRoad.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "occtexchange/OcctSourceExporter.h"
#include "occtexchange/OcctTargetBuilder.h"
#include "qirobase/QIROOptions.h"
#include "qirobase/QIROString.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirocommon/VELCEventBus.h"
#include "qirocommon/VELCEventSubscriber.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "representation/QIROTorvBRepExporter.h"
#include "representation/QIROTorvBRepImporter.h"
#include "tplgy/tv_doctag.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/api_check.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/message_module.h"
#include "veltorv/savres.h"

namespace {

// The source documents' type: never the kernel's, so that the import never takes the copy of
// native bodies.
constexpr const char* kSourceType = "OcctSource";

// The per-source recipe switch of each source system the exchange source reads.
const char* recipeSwitchOf(const std::string& sourceSystem) {
  // The names are compared exactly. For any other system the answer is null, which importOptions
  // takes as having no recipe to switch on.
  if (sourceSystem == "STEP") return "HealBodyPostProcessStep";
  if (sourceSystem == "IGES") return "HealBodyPostProcessIges";
  return nullptr;
}

// Keeps the warnings and tells of the stages while an import runs.
class ImportListener : public VELCEventSubscriber {
 public:
  // Holds references, so everything passed in has to outlive the listener; import() declares its
  // recorder first, which makes it the later of the two to be destroyed.
  ImportListener(std::vector<std::string>& warnings, std::vector<HealingStep>& healing,
                 HealingRecorder& changes, const std::function<void(const std::string&)>& progress)
      : warnings_(warnings), healing_(healing), changes_(changes), progress_(progress) {
    VELCEventBus::Subscribe(this);
  }
  ~ImportListener() override { VELCEventBus::Unsubscribe(this); }
  // The bus knows a subscriber by its address: a copy would not be subscribed, yet its destructor
  // would unsubscribe.
  ImportListener(const ImportListener&) = delete;
  ImportListener& operator=(const ImportListener&) = delete;

  void OnEvent(const VELCEvent& event) override {
    // The lock covers the shared vectors, repairing_ and the recorder, which does no locking of
    // its own. The progress callback runs under it too, so it must not lead back into OnEvent on
    // the same thread: std::mutex cannot be locked twice.
    std::lock_guard<std::mutex> lock(mutex_);
    // Only events inside the repair stage reach the recorder, so entities replaced in other stages
    // of the import are not counted as healing.
    if (repairing_ > 0) changes_.record(event);
    if (const auto* warning = dynamic_cast<const QIROWarningEvent*>(&event)) {
      warnings_.emplace_back(warning->GetText().c_str());
    } else if (const auto* start = dynamic_cast<const VELCStartTaskEvent*>(&event)) {
      if (repairing_ > 0) healing_.push_back(HealingStep{start->GetTaskName().c_str(), false, 0});
    } else if (const auto* end = dynamic_cast<const QIROEndTaskEvent*>(&event)) {
      if (repairing_ == 0) return;
      // The step that ends is the last one of that name still open.
      for (auto step = healing_.rbegin(); step != healing_.rend(); ++step) {
        if (step->ended || step->task != end->GetTaskName().c_str()) continue;
        step->ended = true;
        step->result = static_cast<unsigned>(end->GetResult());
        break;
      }
    } else if (const auto* stage = dynamic_cast<const VELCConversionStageEvent*>(&event)) {
      // Documents may be repaired side by side: the stage is open while any of them is in it.
      if (stage->GetName() == QIROString("ToTorvRepair")) {
        // Two documents side by side take the count to 1 and 2 and back to 1 and 0, so recording
        // goes on until the second is done. The floor matters for an end without a start: from -1
        // the next start would only reach 0, and its repair would go unrecorded.
        repairing_ = stage->IsFinished() ? std::max(0, repairing_ - 1) : repairing_ + 1;
      }
      if (!progress_) return;
      std::string line = std::string("import: ") + stage->GetName().c_str();
      if (stage->GetCount() > 0) line += " (" + std::to_string(stage->GetCount()) + ")";
      if (stage->IsFinished()) line += " done";
      progress_(line);
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::string>& warnings_;
  std::vector<HealingStep>& healing_;
  HealingRecorder& changes_;
  int repairing_ = 0;
  const std::function<void(const std::string&)>& progress_;
};

// The topology queries share one signature, so the query itself is the parameter. The comma
// expression rewinds the list before the first next(), and the walk ends at null.
std::vector<ENTITY*> listed(ENTITY* owner, outcome (*query)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST found;
  query(owner, found);
  std::vector<ENTITY*> entities;
  for (ENTITY* e = (found.init(), found.next()); e != nullptr; e = found.next())
    entities.push_back(e);
  return entities;
}

}  // namespace

const char* bodyKindName(BodyKind kind) {
  // With no default case, compilers can warn about an enumerator left out; the return after the
  // switch answers for a value outside these cases.
  switch (kind) {
    case BodyKind::Solid:
      return "solid";
    case BodyKind::Sheet:
      return "sheet";
    case BodyKind::Wire:
      return "wire";
    case BodyKind::Point:
      return "point";
    case BodyKind::Empty:
      return "empty";
  }
  return "?";
}

BodyCounts& BodyCounts::operator+=(const BodyCounts& other) {
  lumps += other.lumps;
  shells += other.shells;
  faces += other.faces;
  loops += other.loops;
  coedges += other.coedges;
  edges += other.edges;
  vertices += other.vertices;
  return *this;
}

std::string BodyCounts::text() const {
  return std::to_string(lumps) + " lumps, " + std::to_string(shells) + " shells, " +
         std::to_string(faces) + " faces, " + std::to_string(loops) + " loops, " +
         std::to_string(coedges) + " coedges, " + std::to_string(edges) + " edges, " +
         std::to_string(vertices) + " vertices";
}

// A plain box gives 1 lump, 1 shell, 6 faces, 6 loops, 24 coedges, 12 edges and 8 vertices: an
// edge has one coedge in each of the two faces that meet there. For a null body the default counts
// come back.
BodyCounts countsOf(BODY* body) {
  BodyCounts counts;
  if (body == nullptr) return counts;
  counts.lumps = static_cast<int>(listed(body, api_get_lumps).size());
  counts.shells = static_cast<int>(listed(body, api_get_shells).size());
  counts.faces = static_cast<int>(listed(body, api_get_faces).size());
  counts.loops = static_cast<int>(listed(body, api_get_loops).size());
  counts.coedges = static_cast<int>(listed(body, api_get_coedges).size());
  counts.edges = static_cast<int>(listed(body, api_get_edges).size());
  counts.vertices = static_cast<int>(listed(body, api_get_vertices).size());
  return counts;
}

// Decided from the topology alone. A body with faces is a solid when each face is single-sided and
// each edge is used exactly twice: the 12 edges of a box have 24 coedges, 2 each. Take one face
// away and four edges are left with 1 use, which makes it a sheet; so does an edge where four
// faces meet. Without faces, edges make a wire and lone vertices a point.
BodyKind kindOf(BODY* body) {
  if (body == nullptr) return BodyKind::Empty;
  const std::vector<ENTITY*> faces = listed(body, api_get_faces);
  if (faces.empty()) {
    if (!listed(body, api_get_edges).empty()) return BodyKind::Wire;
    return listed(body, api_get_vertices).empty() ? BodyKind::Empty : BodyKind::Point;
  }
  std::map<const EDGE*, int> uses;
  for (ENTITY* f : faces) {
    const FACE* face = static_cast<const FACE*>(f);
    if (face->sides() != SINGLE_SIDED) return BodyKind::Sheet;
    for (ENTITY* c : listed(f, api_get_coedges)) {
      const EDGE* edge = static_cast<const COEDGE*>(c)->edge();
      // A degenerate edge at a point (a pole, an apex) needs no partner to close the shell.
      if (edge != nullptr && edge->geometry() == nullptr && edge->start() == edge->end()) continue;
      // A coedge without an edge is counted under the null key, which the loop below takes as a
      // sign of a sheet.
      ++uses[edge];
    }
  }
  for (const auto& [edge, n] : uses) {
    if (edge == nullptr || n != 2) return BodyKind::Sheet;
  }
  return BodyKind::Solid;
}

QIROOptions importOptions(const std::string& sourceSystem) {
  QIROOptions options;
  options.AddOption(QIROString("Healing"), true);
  // Spline edge curves stay B-splines.
  options.AddOption(QIROString("CreateIntCurve"), false);
  // A file's solid may come inside out (its faces turned the wrong way round throughout): the
  // standard repair turns such a body round, where the source recipes leave it as it is.
  options.AddOption(QIROString("CheckAndFixReverseBody"), true);
  // Added on top of the general options; a source system without a recipe is healed with those
  // above alone.
  if (const char* recipe = recipeSwitchOf(sourceSystem)) options.AddOption(QIROString(recipe), true);
  return options;
}

ImportRoad::ImportRoad() = default;

ImportRoad::~ImportRoad() {
  release();
}

// Gathers the bodies left by exports and the entities of the target into one list and deletes them
// in one call. Each is looked up first, because it may have been deleted since its address was
// noted. A second call finds nothing more to delete, so import() and the destructor can both call
// it freely.
void ImportRoad::release() {
  ENTITY_LIST doomed;
  for (BODY* body : exportMade_) {
    if (is_live_entity(body)) doomed.add(body);
  }
  exportMade_.clear();
  if (target_.IsValid()) {
    const ENTITY_LIST* list = target_->GetNativeEntityList();
    for (int i = 0; i < list->count(); ++i) {
      if ((*list)[i] != nullptr && is_live_entity((*list)[i])) doomed.add((*list)[i]);
    }
    // list belongs to the document and must not be used past this line; doomed has its own entries
    // by now.
    target_ = QIROHandle<QIROTorvDocument>();
  }
  if (doomed.count() > 0) api_del_entity_list(doomed);
  Tv_DocumentTag::bodyCacheMap.clear();
  Tv_DocumentTag::shellCacheMap.clear();
}

// Replaces the source only: bodies of an earlier import stay until import() runs again. After a
// failure source_ is not valid, and import() answers InvalidArgument without touching them.
bool ImportRoad::read(const std::string& path, std::string& error) {
  sourceDocument_ = QIROHandle<QIRODocument>(new QIRODocument(QIROString(kSourceType)));
  source_ = OcctSourceExporter::read(path, sourceDocument_.Get(), error);
  return source_.IsValid();
}

// For a shape that comes without a file. Its unit is stated here as millimetre, the same unit
// import() gives the target, and sourceSystem picks the healing recipe as a file's own system
// would.
void ImportRoad::present(const OcctShape& shape, const std::string& sourceSystem) {
  sourceDocument_ = QIROHandle<QIRODocument>(new QIRODocument(QIROString(kSourceType)));
  sourceDocument_->SetLengthUnit(QIROUnitMillimetre);
  source_ = OcctSourceExporter::present(shape, sourceDocument_.Get(), sourceSystem);
}

const std::string& ImportRoad::sourceSystem() const {
  // Static, so that a reference can be returned even when there is no source.
  static const std::string kNone;
  return source_.IsValid() ? source_->sourceSystem() : kNone;
}

VELIResult ImportRoad::import() {
  if (!source_.IsValid()) return QIROResult::InvalidArgument;
  // Has to come before target_ is replaced below: the earlier bodies are found through the old
  // document, and without it they could no longer be deleted.
  release();
  warnings_.clear();
  healing_.clear();
  QIROConverter converter;
  converter.AppendOptions(importOptions(source_->sourceSystem()));
  OcctSourceExporter* source = source_.Get();
  // The factory hands out the exporter that read() or present() made, already loaded, and makes
  // none itself. source_ holds it throughout the call, so the captured pointer stays good.
  converter.RegisterExporterFactory(QIROString(kSourceType), QIRORepTypeBRep,
                                    [source](QIRODocument*, QIROExportRepresentation*& out) {
                                      out = source;
                                      return VELIResult(QIROResult::Ok);
                                    });
  // The creating function fills a pointer of the importer's own type, which cannot be bound to the
  // base pointer reference out; made takes it and is then converted.
  converter.RegisterImporterFactory(
      QIROString("XTorv"), QIRORepTypeBRep, [](QIRODocument* d, QIROImportRepresentation*& out) {
        QIROBRepImporter* made = nullptr;
        const VELIResult r = QIROCreateTorvBRepImporter(dynamic_cast<QIROTorvDocument*>(d), made);
        out = made;
        return r;
      });
  target_ = QIROHandle<QIROTorvDocument>(new QIROTorvDocument());
  target_->SetLengthUnit(QIROUnitMillimetre);
  bodyHealing_.clear();
  healingElsewhere_ = BodyHealing();
  HealingRecorder changes;
  ImportListener listener(warnings_, healing_, changes, progress_);
  const VELIResult result = converter.Convert(sourceDocument_.Get(), target_.Get());
  // Read while the bodies are as the import left them.
  bodyHealing_ = changes.report(bodies(), &healingElsewhere_);
  Tv_DocumentTag::bodyCacheMap.clear();
  Tv_DocumentTag::shellCacheMap.clear();
  return result;
}

// The order of the document's list is the numbering of the bodies: the report's lines and the
// entries of bodyHealing() both follow it.
std::vector<BODY*> ImportRoad::bodies() const {
  std::vector<BODY*> found;
  if (!target_.IsValid()) return found;
  const ENTITY_LIST* list = target_->GetNativeEntityList();
  for (int i = 0; i < list->count(); ++i) {
    if (is_BODY((*list)[i])) found.push_back(static_cast<BODY*>((*list)[i]));
  }
  return found;
}

// A check that itself fails counts as one fault, so that 0 is left to mean that the check ran and
// listed nothing.
int ImportRoad::checkerFaults(BODY* body) {
  ENTITY_LIST faulty;
  const outcome checked = api_check_entity(body, &faulty);
  if (!checked.ok()) return 1;
  return faulty.iteration_count();
}

ExportedBody ImportRoad::exportBody(BODY* body) {
  return exportList({body});
}

ExportedBody ImportRoad::exportAll() {
  return exportList(bodies());
}

// The common path of exportBody and exportAll. It ends early, without a shape, only when no
// exporter can be made; otherwise lost faces, the builder's problems and OCCT's check are all
// gathered, and one bad sign among them is enough to make the result not valid.
ExportedBody ImportRoad::exportList(const std::vector<BODY*>& bodies) {
  ExportedBody exported;
  // Counted before the export's pre-processing, which may take bodies apart.
  int faces = 0;
  for (BODY* body : bodies) faces += countsOf(body).faces;
  ENTITY_LIST list;
  for (BODY* body : bodies) list.add(body);
  QIROHandle<QIROTorvDocument> document(new QIROTorvDocument(QIROString("XTorv"), &list));
  QIROBRepExporter* made = nullptr;
  if (QIROCreateTorvBRepExporter(document.Get(), made) != QIROResult::Ok || made == nullptr) {
    exported.report = "the B-rep exporter cannot be made";
    return exported;
  }
  {
    QIROHandle<QIROTorvBRepExporter> exporter(static_cast<QIROTorvBRepExporter*>(made));
    exporter->DoPreProcess();
    OcctTargetBuilder::build(*exporter, exported.shape, &exported.problems);
  }
  // Pre-processing may have put bodies of its own in the document (a non-manifold body taken
  // apart): they are ours to delete.
  const ENTITY_LIST* held = document->GetNativeEntityList();
  for (int i = 0; i < held->count(); ++i) {
    ENTITY* e = (*held)[i];
    if (!is_BODY(e) || std::find(bodies.begin(), bodies.end(), e) != bodies.end()) continue;
    exportMade_.push_back(static_cast<BODY*>(e));
  }
  Tv_DocumentTag::bodyCacheMap.clear();
  Tv_DocumentTag::shellCacheMap.clear();
  // What the exporter leaves out of a body is lost on this road: a shape OCCT accepts with faces
  // missing is not the body.
  const int given = exported.shape.count(OcctShape::Kind::Face);
  // With 6 faces counted at the start and 5 in the shape, the note reads "the export gave 5 of the
  // 6 faces". More faces than at the start are accepted, since taking a body apart may add some.
  if (given < faces) {
    exported.problems.push_back("the export gave " + std::to_string(given) + " of the " +
                                std::to_string(faces) + " faces");
  }
  std::string refused;
  const bool accepted = exported.shape.isValid(&refused);
  exported.valid = accepted && exported.problems.empty();
  // OCCT's refusal goes ahead of the problems in the one-line report; the full list stays in
  // problems.
  if (!accepted) {
    exported.report = "OCCT's check: " + refused;
  } else if (!exported.problems.empty()) {
    exported.report = exported.problems.front();
  }
  return exported;
}

bool ImportRoad::saveModel(const std::string& path, std::string& error) const {
  ENTITY_LIST list;
  for (BODY* body : bodies()) list.add(body);
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = "cannot write " + path;
    return false;
  }
  const outcome saved = api_save_entity_list(file, list);
  // fclose writes out what is still buffered, so a full disk may show only here; its answer counts
  // as much as that of the save.
  const bool closed = std::fclose(file) == 0;
  if (!saved.ok() || !closed) {
    std::remove(path.c_str());
    // When only the closing failed there is no kernel error to look up, and the message ends with
    // the path.
    const char* why = saved.ok() ? nullptr : message_module::text(saved.error_number());
    error = "cannot save the model to " + path + (why != nullptr ? std::string(": ") + why : "");
    return false;
  }
  return true;
}
