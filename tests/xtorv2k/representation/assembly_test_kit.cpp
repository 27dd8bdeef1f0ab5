/*
 * Runs flat assembly imports over a table-driven source and reads back what landed in the kernel
 * document. The world's constructor registers two factories on the outer converter; the
 * representations they make meet in PrototypeImporter::Import, which copies the bodies carried by
 * a PrototypeExporter into the target. A test fills the model with addPart and place, then calls
 * run, which builds a new exporter and importer over the same two documents. run itself empties
 * neither the conversion log nor the target's entity list. The free functions at the end read
 * names, aliases and measures from single entities.
 */
#include "xtorv2k/representation/assembly_test_kit.h"

#include <cstring>

#include "qirobase/QIROOptionUtils.h"
#include "qiroovrel/QIROExportRepresentation.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/QIRO_SOURCE_OBJECT_ATTRIB.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_WSTRING.h"
#include "veltorv/BODY.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"

namespace xtorv::test {

namespace {

constexpr const char* kSourceType = "TableAssembly";

// The B-rep side of a part definition (or of a feature's tools): the prepared bodies.
class PrototypeExporter : public QIROExportRepresentation {
public:
  // The body pointers are borrowed: nothing here deletes them, and addPart puts a part's
  // prototypes under the world's owner.
  PrototypeExporter(QIRODocument* document, std::string name, std::vector<void*> bodies)
      : QIROExportRepresentation(document), name_(std::move(name)), bodies_(std::move(bodies)) {}
  QIRORepType GetType() const override { return QIRORepTypeBRep; }
  const std::string& name() const { return name_; }
  const std::vector<void*>& bodies() const { return bodies_; }

private:
  std::string name_;
  std::vector<void*> bodies_;
};

// Copies the prototypes into the kernel target, each copy marked with its prototype.
class PrototypeImporter : public QIROImportRepresentation {
public:
  PrototypeImporter(QIRODocument* document, std::vector<NestedConversion>& log)
      : QIROImportRepresentation(document), log_(log) {}
  QIRORepType GetType() const override { return QIRORepTypeBRep; }

  // Both casts must succeed before anything is logged or copied, so a log entry means that a
  // PrototypeExporter met a kernel target.
  VELIResult Import(QIROExportRepresentation* source) override {
    const PrototypeExporter* prototypes = dynamic_cast<const PrototypeExporter*>(source);
    QIROTorvDocument* target = dynamic_cast<QIROTorvDocument*>(GetDocument());
    if (prototypes == nullptr || target == nullptr) return QIROResult::Failure;
    NestedConversion run;
    run.definition = prototypes->name();
    // Without a translation context the flags keep their false defaults, and the entry is logged
    // all the same.
    if (const QIROConverter* context = GetTranslationContext()) {
      run.multiThreaded = context->IsConverterUsingMultiThread();
      run.lastInstance = context->IsLastInstance();
      run.assemblyContext = context->GetAssemblyContext();
      run.reverseCheck = QIROOptionUtils::GetBoolValue(
          context->GetUserOptions().FindOption("CheckAndFixReverseBody"));
    }
    // Logging comes before copying, so a conversion that ends up with no bodies still shows in the
    // log.
    log_.push_back(run);
    ENTITY_LIST made;
    for (void* prototype : prototypes->bodies()) {
      BODY* copy = nullptr;
      // A prototype that cannot be copied is skipped and the others still go in; the result turns
      // away from Ok only when none was copied.
      if (!api_copy_body(static_cast<BODY*>(prototype), copy).ok() || copy == nullptr) continue;
      ENTITY_LIST marked;
      api_get_vertices(copy, marked);
      api_get_edges(copy, marked);
      api_get_faces(copy, marked);
      // The body joins its own vertices, edges and faces, so one loop marks them all.
      marked.add(copy);
      for (ENTITY* e = (marked.init(), marked.next()); e != nullptr; e = marked.next()) {
        // Each part of the copy is marked with the prototype body's pointer, not with that of the
        // matching vertex, edge or face in the prototype.
        new QIRO_SOURCE_OBJECT_ATTRIB(e, "entity source", prototype);
      }
      made.add(copy);
    }
    target->AppendNativeEntityList(made);
    return made.iteration_count() > 0 ? VELIResult(QIROResult::Ok) : VELIResult(2);
  }

private:
  // Refers to the log of the world that made the importer, so the world has to outlive it.
  std::vector<NestedConversion>& log_;
};

}  // namespace

AssemblyWorld::AssemblyWorld()
    : target_(new QIROTorvDocument()), source_(new QIRODocument(kSourceType)) {
  target_->SetLengthUnit(QIROUnitMillimetre);
  source_->SetLengthUnit(QIROUnitMillimetre);
  // The destructor takes this pointer back before the members are destroyed.
  target_->SetTranslationContext(&outer);
  // The lambda looks at exporter_ when it is called, not when it is registered, so one
  // registration serves every run. It dereferences the pointer unchecked: run has to set exporter_
  // before it calls Import.
  outer.RegisterExporterFactory(kSourceType, QIRORepTypeBRep,
                                [this](QIRODocument* document, QIROExportRepresentation*& out) {
                                  // Definitions are tried before features. A document that belongs
                                  // to neither gives a null exporter and Failure.
                                  if (const auto* d = exporter_->DefinitionOf(document)) {
                                    out = new PrototypeExporter(document, d->name, d->content);
                                  } else if (const auto* f = exporter_->FeatureOf(document)) {
                                    out = new PrototypeExporter(document, "tools", f->tools);
                                  } else {
                                    out = nullptr;
                                    return VELIResult(QIROResult::Failure);
                                  }
                                  return VELIResult(QIROResult::Ok);
                                });
  outer.RegisterImporterFactory("XTorv", QIRORepTypeBRep,
                                [this](QIRODocument* document, QIROImportRepresentation*& out) {
                                  out = new PrototypeImporter(document, conversions);
                                  return VELIResult(QIROResult::Ok);
                                });
}

// The importer and exporter go first, while the documents and the entities are still there. The
// entities are then gathered from the target's list and deleted before the target_ handle lets go
// of the document.
AssemblyWorld::~AssemblyWorld() {
  releaseImporter();
  // What the import placed, then the prototypes (owned from the start, so deleted last).
  // Cut tools live only as members of their collections.
  const ENTITY_LIST placed = *target()->GetNativeEntityList();
  for (ENTITY* e = (placed.init(), placed.next()); e != nullptr; e = placed.next()) {
    if (e->identity(0) == VELCOLLECTION_TYPE) {
      const ENTITY_LIST& members = static_cast<VELCOLLECTION*>(e)->member_list();
      for (ENTITY* m = (members.init(), members.next()); m != nullptr; m = members.next()) {
        // Collection members that are not bodies are passed over here; they are owned only if the
        // document lists them too.
        if (is_BODY(m)) owner_.own(m);
      }
    }
    owner_.own(e);
  }
  owner_.deleteOwned();
  target_->SetTranslationContext(nullptr);
}

// Drops the references taken in run, the importer's before that of the exporter it was given.
// Nulling both pointers lets run and the destructor call this at any time, also before the first
// run.
void AssemblyWorld::releaseImporter() {
  if (importer_ != nullptr) importer_->LowerReference();
  importer_ = nullptr;
  if (exporter_ != nullptr) exporter_->LowerReference();
  exporter_ = nullptr;
}

// The cast holds because the constructor puts a QIROTorvDocument into this handle.
QIROTorvDocument* AssemblyWorld::target() const {
  return static_cast<QIROTorvDocument*>(target_.Get());
}

// The returned index is what place expects as its definition.
int AssemblyWorld::addPart(const std::string& name, const std::vector<BODY*>& bodies) {
  const int index = model.addDefinition(name, false);
  for (BODY* body : bodies) model.definitions[index].content.push_back(owner_.ownOldest(body));
  return index;
}

// Entries 0 to 8 of the transform hold the matrix and 9 to 11 the translation. With no rows and a
// translation of (10, 0, 5), the first nine stay as addComponent left them and the last three
// become 10, 0 and 5. A shorter list replaces only the leading entries, and values past the ninth
// are ignored.
int AssemblyWorld::place(int owner, const std::string& name, int definition, double x, double y,
                         double z, const std::vector<double>& rows, double scale) {
  const int index = model.addComponent(owner, name, definition);
  TableAssemblyModel::Component& c = model.components[index];
  for (std::size_t i = 0; i < rows.size() && i < 9; ++i) c.transform[i] = rows[i];
  c.transform[9] = x;
  c.transform[10] = y;
  c.transform[11] = z;
  c.scale = scale;
  return index;
}

VELIResult AssemblyWorld::run(bool threaded) {
  releaseImporter();
  // Set on every run, so a plain run after a threaded one switches multi-threading off again.
  outer.EnableOVRMultiThread(threaded);
  exporter_ = new TableAssemblyExporter(source_.Get(), model);
  exporter_->RaiseReference();
  QIROImportRepresentation* made = nullptr;
  // On this failure importer_ is null, since releaseImporter cleared it, while exporter_ already
  // holds the new exporter.
  if (QIROCreateTorvAssemblyImporter(target(), &made) != QIROResult::Ok) return QIROResult::Failure;
  importer_ = static_cast<QIROFlatTorvAssemblyImporter*>(made);
  importer_->RaiseReference();
  importer_->ProcessUserOptions();
  importer_->SetExporterOptions(exporter_);
  VELIResult result = importer_->Import(exporter_);
  // PostProcess runs even when Import has failed. Its code is merged in only when it is not Ok, so
  // a clean finish leaves Import's result as it was.
  const VELIResult post = importer_->PostProcess();
  if (post != QIROResult::Ok) result &= post;
  return result;
}

// Looks only at the document's own list: bodies that are merely members of a collection, such as
// cut tools, are not returned.
std::vector<BODY*> AssemblyWorld::bodies() const {
  std::vector<BODY*> found;
  const ENTITY_LIST* list = target()->GetNativeEntityList();
  for (ENTITY* e = (list->init(), list->next()); e != nullptr; e = list->next()) {
    if (is_BODY(e)) found.push_back(static_cast<BODY*>(e));
  }
  return found;
}

namespace {

// Texts come in the order of the entity's attribute chain. Narrow and wide attributes both count,
// the wide ones converted so that callers can compare plain strings.
std::vector<std::string> namedTexts(ENTITY* entity, const char* name) {
  std::vector<std::string> texts;
  for (ATTRIB* a = find_attrib(entity); a != nullptr; a = find_next_attrib(a)) {
    if (const auto* narrow = dynamic_cast<const ATTRIB_GEN_STRING*>(a)) {
      if (std::strcmp(narrow->name(), name) == 0) texts.emplace_back(narrow->value());
    } else if (const auto* wide = dynamic_cast<const ATTRIB_GEN_WSTRING*>(a)) {
      if (std::strcmp(wide->name(), name) == 0) {
        texts.push_back(QIROStringFromUnicodeWChars(wide->value()).str());
      }
    }
  }
  return texts;
}

}  // namespace

// The first match on the chain wins. An entity without a name and one with an empty name both give
// an empty string.
std::string nameOf(ENTITY* entity) {
  const std::vector<std::string> names = namedTexts(entity, "ATTRIB_XTORV_NAME");
  return names.empty() ? std::string() : names.front();
}

std::vector<std::string> aliasesOf(ENTITY* entity) {
  return namedTexts(entity, "ATTRIB_XTORV_ALIAS");
}

// Every vertex weighs the same: for a block from (0, 0, 0) to (1, 1, 1) the eight points sum to 4
// on each axis, and 4 / 8 gives 0.5. A body without vertices gives the origin, because the
// division is skipped when n is 0.
void vertexCentre(BODY* body, double centre[3]) {
  centre[0] = centre[1] = centre[2] = 0.0;
  ENTITY_LIST vertices;
  api_get_vertices(body, vertices);
  int n = 0;
  for (ENTITY* e = (vertices.init(), vertices.next()); e != nullptr; e = vertices.next()) {
    const VELposition& p = static_cast<VERTEX*>(e)->geometry()->coords();
    centre[0] += p.x();
    centre[1] += p.y();
    centre[2] += p.z();
    ++n;
  }
  for (int i = 0; i < 3 && n > 0; ++i) centre[i] /= n;
}

double occtVolume(BODY* body) {
  const OcctBody shape(body);
  return shape.converted() ? shape.volume() : -1.0;
}

bool occtValid(BODY* body) {
  const OcctBody shape(body);
  return shape.converted() && shape.valid();
}

}  // namespace xtorv::test
