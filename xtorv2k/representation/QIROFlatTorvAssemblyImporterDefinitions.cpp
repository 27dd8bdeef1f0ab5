// The flat assembly importer's definitions: how many components use each one, one document per
// definition (parts by a nested conversion, sub-assemblies by placing their components), and
// the threaded pass that converts every part before the first placement.
#include <memory>
#include <vector>

#include "qiroassemblyrep/QIROAssemblyExporter.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROEndTranslationTaskEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qirocommon/QIROStartTranslationTaskEvent.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODocumentFactory.h"
#include "qiroovrel/VELIConverter.h"
#include "qiroovrel/VELIDocument.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "qirotorvbase/VELITorvDocument.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "util/QIROTorvProductDataCallback.h"
#include "veltorv/ENTITY.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/entity_registry.h"

namespace {

// An option that is not set up counts as false.
bool optionSetAndTrue(const QIROOption* option) {
  return option != nullptr && QIROOptionUtils::GetBoolValue(option);
}

}  // namespace

// One part definition on its way through a nested conversion.
struct QIROFlatTorvAssemblyImporter::PreparedPart {
  QIROIdentifier definition;
  // Obtained from CreateDefinitionContext and not owned by this struct: whoever prepared the part
  // has to pass it to ReleaseDefinitionContext.
  QIROConverter* converter = nullptr;
  // Goes back through the exporter's ReleaseDefinitionDocument, ahead of the converter it was
  // created with.
  QIRODocumentHandle definitionDocument;
  // Receives the converted part. The kernel document has to be detached from it before the struct
  // goes away, or the result is not passed on.
  std::unique_ptr<VELITorvDocument> target;
  // Fired once when preparation starts and again as finished, either after the conversion or right
  // away when loading fails.
  std::unique_ptr<QIROConversionStageEvent> stage;
  // Starts as the loading result; the conversion's result is then folded into it.
  VELIResult result = QIROResult::Failure;
};

// Counts one more use of the definition and reports through seen whether it was met before. Three
// components over one bolt leave a count of 3, with seen false for the first and true for the
// other two. An invalid definition leaves seen untouched.
VELIResult QIROFlatTorvAssemblyImporter::AddReference(const QIROIdentifier& definition,
                                                      bool& seen) {
  if (!definition.IsValid()) return QIROResult::InvalidArgument;
  seen = false;
  int count = 0;
  if (!referenceCounts.find(definition, count)) {
    referenceCounts.insert(definition, 1);
  } else {
    referenceCounts.insert(definition, count + 1);
    seen = true;
  }
  return QIROResult::Ok;
}

// Decides whether a placement may use up the definition's own bodies. With a reference count of 3,
// the first and second placements get copy = true and the third gets false, since nothing after it
// needs the originals. A definition that was never counted is always copied. Call it once per
// placement, before PlaceInstance.
VELIResult QIROFlatTorvAssemblyImporter::AddPlacement(const QIROIdentifier& definition,
                                                      bool& copy) {
  if (!definition.IsValid()) return QIROResult::InvalidArgument;
  int n = 1;
  // A miss has to leave n at its initial 1, which is then stored as the first placement.
  if (placementCounts.find(definition, n)) ++n;
  placementCounts.insert(definition, n);
  copy = true;
  int references = 0;
  if (referenceCounts.find(definition, references) && n == references) copy = false;
  return QIROResult::Ok;
}

// Mirrors the later placing: a component that is skipped here for want of a valid definition is
// skipped by BuildAssemblyDocument too, so the two tallies can meet.
VELIResult QIROFlatTorvAssemblyImporter::CountComponent(const QIROIdentifier& component) {
  QIROIdentifier definition;
  VELIResult result = sourceExporter->GetComponentDefinition(component, definition);
  if (result != QIROResult::Ok || !definition.IsValid()) return result;
  bool isAssembly = false;
  result = sourceExporter->IsAssemblyDefinition(definition, isAssembly);
  if (!isAssembly) partDefinitions.insert(definition);
  bool seen = false;
  // Suppose sub-assembly S is used twice and contains part P once. S is counted 2 times and P
  // once, which matches the placing: P goes once into S's document, and that document is then
  // placed twice.
  AddReference(definition, seen);
  // A sub-assembly's components are counted once, as its one document is built once.
  if (isAssembly && !seen) CountComponentDefinitions(definition);
  return result;
}

// Walks down from the roots through CountComponent. An error at one root does not stop the others,
// so the returned value is that of the last query made, or 2 when there are no roots.
VELIResult QIROFlatTorvAssemblyImporter::CountDefinitions() {
  if (sourceExporter == nullptr || !(sourceExporter->GetType() == QIRORepTypeAssembly)) {
    return QIROResult::InvalidArgument;
  }
  int n = 0;
  VELIResult result = sourceExporter->GetNumberOfRootComponents(n);
  if (result == QIROResult::Ok) {
    for (int i = 0; i < n; ++i) {
      QIROIdentifier root;
      result = sourceExporter->GetRootComponentAt(i, root);
      if (result == QIROResult::Ok && root.IsValid()) result = CountComponent(root);
    }
  }
  return n == 0 ? VELIResult(2) : result;
}

// Recurses with CountComponent, one level of the assembly per call. A failing component is passed
// over and the rest are still counted; the last result is returned.
VELIResult QIROFlatTorvAssemblyImporter::CountComponentDefinitions(const QIROIdentifier& assembly) {
  if (sourceExporter == nullptr || !(sourceExporter->GetType() == QIRORepTypeAssembly)) {
    return QIROResult::InvalidArgument;
  }
  int n = 0;
  VELIResult result = sourceExporter->GetNumberOfComponents(assembly, n);
  if (result != QIROResult::Ok || n < 1) return result;
  for (int i = 0; i < n; ++i) {
    QIROIdentifier component;
    result = sourceExporter->GetComponentAt(assembly, i, component);
    if (result == QIROResult::Ok && component.IsValid()) result = CountComponent(component);
  }
  return result;
}

// Picks the source of the document: a sub-assembly is built from its components, a part comes from
// the threaded pass if that produced it, and otherwise it is translated now. The callers look in
// definitionCache first; this method does not.
VELIResult QIROFlatTorvAssemblyImporter::GetDefinitionDocument(const QIROIdentifier& definition,
                                                               QIRODocumentHandle& handle) {
  VELIResult result = QIROResult::Failure;
  if (sourceExporter == nullptr) return result;
  bool isAssembly = false;
  result = sourceExporter->IsAssemblyDefinition(definition, isAssembly);
  if (result != QIROResult::Ok) return result;
  if (isAssembly) {
    result = BuildAssemblyDocument(definition, handle);
  } else if (multiThreaded && threadedResults.find(definition, handle)) {
    result = QIROResult::Ok;
  } else {
    result = TranslatePartDefinition(definition, handle);
    // Fired for parts translated on demand, after the translation, and numbered from 0 within a
    // root.
    QIROStartTranslateEntityEvent::Fire(QIROString("AssemblyRootPart"), QIROString("Assembly"),
                                        partTranslationCount++);
  }
  // An empty handle is not cached, so the next component that uses the definition tries the
  // translation again.
  if (handle.IsValid()) {
    if (result == QIROResult::Ok) {
      result = CacheDefinitionDocument(definition, handle);
    } else {
      // A failed conversion still made a document: it is kept, with its failure.
      result &= CacheDefinitionDocument(definition, handle);
    }
  }
  return result;
}

VELIResult QIROFlatTorvAssemblyImporter::CacheDefinitionDocument(const QIROIdentifier& definition,
                                                                 QIRODocumentHandle handle) {
  // An entry that is already there keeps its document, so later placements go on using the one
  // that earlier placements were made from.
  definitionCache.insertIfAbsent(definition, handle);
  return QIROResult::Ok;
}

// The groups were collected earlier and are held as bare pointers, so each is checked again for
// being alive and still marked before it is handed to a nested conversion. The list is built anew
// per call and follows what selectionSets and layers hold at that moment.
ENTITY_LIST QIROFlatTorvAssemblyImporter::SharedGroups() const {
  ENTITY_LIST groups;
  for (ENTITY* e = (selectionSets.init(), selectionSets.next()); e != nullptr;
       e = selectionSets.next()) {
    bool flag = false;
    if (is_live_entity(e) && e->identity(0) == VELGROUP_TYPE &&
        Tv_AttribTransfer::isSelectionSet(e, flag) && flag) {
      groups.add(e);
    }
  }
  for (ENTITY* e = (layers.init(), layers.next()); e != nullptr; e = layers.next()) {
    bool flag = false;
    if (is_live_entity(e) && e->identity(0) == VELGROUP_TYPE && Tv_AttribTransfer::isLayer(e, flag) &&
        flag) {
      groups.add(e);
    }
  }
  return groups;
}

// On true the caller owes the rest: ConvertPreparedPart for the end events, then the release of
// the document and of the context. On false that has already been done here, and the caller must
// not release anything again.
bool QIROFlatTorvAssemblyImporter::PreparePartTranslation(const QIROIdentifier& definition,
                                                          PreparedPart& part,
                                                          VELIResult& result) {
  result = QIROResult::Failure;
  part.definition = definition;
  part.stage.reset(new QIROConversionStageEvent(QIROString("QIROStackedTranslationStage"), 1, 1.0,
                                                false));
  part.stage->Fire();
  QIROString type;
  QIROString sourceName("UNKNOWN");
  // The type is only a label for the task event; if it cannot be read, the translation goes on as
  // UNKNOWN.
  if (sourceExporter != nullptr && sourceExporter->GetDefinitionType(definition, type) == QIROResult::Ok) {
    sourceName = type;
  }
  QIROStartTranslationTaskEvent::Fire(sourceName, QIROString("TORV"), true, nullptr, QIROString(),
                                      QIROString());
  bool loaded = false;
  if (sourceExporter != nullptr) {
    CreateDefinitionContext(&part.converter);
    result = sourceExporter->CreateDefinitionEmptyDocument(definition, part.converter,
                                                           part.definitionDocument);
    // A query that reports success but leaves the handle empty must not pass for a loaded part, so
    // NotFound is folded into the result and loaded stays false.
    if (result != QIROResult::Ok || !part.definitionDocument.IsValid()) {
      result &= QIROResult::NotFound;
    } else {
      result = sourceExporter->LoadDefinition(definition, part.definitionDocument);
      loaded = result == QIROResult::Ok;
    }
    if (!loaded) {
      // The document goes before the context, since it was created with that context.
      sourceExporter->ReleaseDefinitionDocument(part.definitionDocument);
      ReleaseDefinitionContext(part.converter);
    }
  }
  if (!loaded) {
    // Closes the task event started above so that listeners see a matching end. The failure itself
    // goes back through result.
    QIROEndTranslationTaskEvent::Fire(QIROResult::Ok, true);
    part.stage->SetFinished();
    part.stage->Fire();
  }
  part.result = result;
  return loaded;
}

// Expects a part for which PreparePartTranslation returned true, since converter and stage are
// used without a check. It fires the end events but releases nothing: the converted document stays
// in part.target for the caller to detach.
VELIResult QIROFlatTorvAssemblyImporter::ConvertPreparedPart(PreparedPart& part, bool threaded,
                                                             bool lastInstance) {
  // The converter's threading flags are set for the threaded pass alone; a part translated on
  // demand keeps the converter as it was created.
  if (threaded) {
    part.converter->EnableOVRMultiThread(multiThreaded);
    part.converter->SetMultiThreadFlag(multiThreaded);
    if (lastInstance) part.converter->SetLastInstanceFlag(true);
  }
  const ENTITY_LIST groups = SharedGroups();
  part.target.reset(new VELITorvDocument(&groups));
  UpdateUnitOf(part.target.get());
  VELIDocument source(part.definitionDocument);
  VELIConverter converter(part.converter);
  part.result &= converter.Convert(source, *part.target);
  QIRODocumentHandle detached;
  // The local wrapper gives the definition document back before it goes out of scope, because the
  // callers still have to release that document through the exporter.
  source.DetachDocument(detached);
  QIROEndTranslationTaskEvent::Fire(QIROResult::Ok, true);
  part.stage->SetFinished();
  part.stage->Fire();
  return part.result;
}

// Runs one part through loading, conversion and release in a single call. The result document is
// detached even when the conversion failed, so the handle may be valid beside a failure;
// GetDefinitionDocument keeps such a document.
VELIResult QIROFlatTorvAssemblyImporter::TranslatePartDefinition(const QIROIdentifier& definition,
                                                                 QIRODocumentHandle& handle) {
  PreparedPart part;
  VELIResult result = QIROResult::Failure;
  if (!PreparePartTranslation(definition, part, result)) return result;
  result = ConvertPreparedPart(part, false, false);
  // Has to happen before part goes out of scope, as its target is destroyed with it.
  if (part.target) part.target->DetachDocument(handle);
  sourceExporter->ReleaseDefinitionDocument(part.definitionDocument);
  ReleaseDefinitionContext(part.converter);
  return result;
}

void QIROFlatTorvAssemblyImporter::TranslatePartsThreaded() {
  // Every definition is loaded before any is converted, so that the conversion flagged as the
  // last instance is one that really runs: it is the one that finishes the post-processing of
  // all the others, which would otherwise never be completed when the last definition fails to
  // load.
  std::vector<std::unique_ptr<PreparedPart>> prepared;
  for (int slot = 0; slot < partDefinitions.capacity(); ++slot) {
    if (!partDefinitions.isUsed(slot)) continue;
    std::unique_ptr<PreparedPart> part(new PreparedPart());
    VELIResult result = QIROResult::Failure;
    // A part that fails to load has already been released and is dropped here. It gets no entry in
    // threadedResults, so GetDefinitionDocument tries it again when a component needs it.
    if (PreparePartTranslation(partDefinitions.keyAt(slot), *part, result)) {
      prepared.push_back(std::move(part));
    }
  }
  for (std::size_t k = 0; k < prepared.size(); ++k) {
    // With three prepared parts, the flag goes to index 2, where k + 1 equals the size.
    ConvertPreparedPart(*prepared[k], true, k + 1 == prepared.size());
  }
  // Results are taken after the whole loop above, not inside it, because an earlier document may
  // still be incomplete until the conversion flagged as last has run.
  for (std::unique_ptr<PreparedPart>& part : prepared) {
    QIRODocumentHandle handle;
    if (part->target && part->target->DetachDocument(handle) == QIROResult::Ok) {
      threadedResults.insert(part->definition, handle);
    }
    part->target.reset();
  }
  // Sources are released after all targets have been detached, and the contexts in a further pass
  // after all sources, so no context goes while a document created with one is still held.
  for (std::unique_ptr<PreparedPart>& part : prepared) {
    sourceExporter->ReleaseDefinitionDocument(part->definitionDocument);
  }
  for (std::unique_ptr<PreparedPart>& part : prepared) ReleaseDefinitionContext(part->converter);
}

// Places the components of a sub-assembly into one new kernel document. Nested sub-assemblies come
// back here through GetDefinitionDocument, so the innermost are built first. The handle stays
// empty when there are no components or none yielded an entity, and callers have to test it apart
// from the result.
VELIResult QIROFlatTorvAssemblyImporter::BuildAssemblyDocument(const QIROIdentifier& assembly,
                                                               QIRODocumentHandle& handle) {
  VELIResult result = QIROResult::Failure;
  if (sourceExporter == nullptr) return result;
  int n = 0;
  result = sourceExporter->GetNumberOfComponents(assembly, n);
  if (n == 0) return result;
  const double unitScale = UnitScale();
  QIROTorvDocument* document = nullptr;
  // Components are recorded just when assembly features are to be translated, since each record is
  // a heap list that lives until the importer is destroyed.
  const bool recordComponents = Tv_OptionDoc::_translateAssemblyFeatures != nullptr &&
                                optionSetAndTrue(Tv_OptionDoc::_translateAssemblyFeatures);
  if (result == QIROResult::Ok) {
    for (int i = 0; i < n; ++i) {
      QIROIdentifier component;
      QIROIdentifier definition;
      result = sourceExporter->GetComponentAt(assembly, i, component);
      if (result != QIROResult::Ok || !component.IsValid()) continue;
      result = sourceExporter->GetComponentDefinition(component, definition);
      if (result != QIROResult::Ok || !definition.IsValid()) continue;

      QIRODocumentHandle definitionHandle;
      if (!definitionCache.find(definition, definitionHandle) || !definitionHandle.IsValid()) {
        definitionHandle = QIRODocumentHandle();
        result = GetDefinitionDocument(definition, definitionHandle);
      } else {
        result = QIROResult::Ok;
      }
      bool isAssembly = false;
      sourceExporter->IsAssemblyDefinition(definition, isAssembly);
      bool copy = true;
      // Counted before the handle is tested, for the same reason as at the roots: a component
      // whose definition failed still uses up one of the counted references.
      AddPlacement(definition, copy);
      if (!definitionHandle.IsValid()) continue;

      ENTITY_LIST placed;
      result = PlaceInstance(definitionHandle, component, sourceExporter, copy, unitScale, placed,
                             isAssembly);
      if (placed.iteration_count() == 0) continue;
      // The document is made when the first component yields entities and shared by the components
      // after it, so a sub-assembly without any geometry leaves no empty document behind.
      if (!handle.IsValid()) {
        QIROConverter* context = nullptr;
        CreateDefinitionContext(&context);
        QIRODocumentFactory* factory = context != nullptr ? context->GetDocumentFactory() : nullptr;
        QIRODocument* made = nullptr;
        if (factory != nullptr) factory->CreateDocument(QIROString("TORV"), context, made, false);
        QIROTorvDocument* kernelDocument = dynamic_cast<QIROTorvDocument*>(made);
        if (kernelDocument != nullptr) {
          handle = QIRODocumentHandle(kernelDocument);
          // The context is released a few lines below, so the document must not keep a pointer to
          // it.
          kernelDocument->SetTranslationContext(nullptr);
        } else {
          // Without a factory that makes kernel documents the sub-assembly still needs one.
          delete made;
          handle = QIRODocumentHandle(new QIROTorvDocument());
        }
        ReleaseDefinitionContext(context);
        document = static_cast<QIROTorvDocument*>(handle.Get());
      }
      // Appended whatever result PlaceInstance gave, so entities it already took over end up in a
      // document.
      document->AppendNativeEntityList(placed);
      if (recordComponents && !componentEntities.contains(component)) {
        // The map takes over this list and the destructor frees it. The contains test matters:
        // replacing an entry would lose the pointer to the earlier list.
        componentEntities.insert(component, new ENTITY_LIST(placed));
      }
    }
    // Comes after the loop, when the components have been placed and recorded. A null pointer
    // tells it that the sub-assembly has no document.
    ImportAssemblyFeatures(assembly, document != nullptr ? &document : nullptr);
  }
  if (QIROTorvProductDataCallback_fct != nullptr && handle.IsValid()) {
    QIROString name;
    if (sourceExporter->GetDefinitionName(assembly, name) == QIROResult::Ok) {
      QIROString empty1;
      QIROString empty2;
      QIROTorvProductDataCallbackWrapper(static_cast<QIROTorvDocument*>(handle.Get())->GetNativeEntityList(),
                                         name, empty1, empty2, true);
    }
  }
  return result;
}
