#pragma once
// QIROFlatTorvAssemblyImporter turns a neutral assembly into one flat kernel model: each part
// definition is translated once by a nested conversion (all of them up front when the
// translation context is multi-threaded), each sub-assembly is built once into a kernel document
// of its own by placing its components, and the bodies of a definition are placed into the
// target document once per component that uses it, with the component's transform, name,
// colour, visibility and aliases; the last placement of a definition takes its own bodies, the
// others copies. Cut features of sub-assemblies become cut-tool collections that travel with
// every placement. No kernel assembly entities are made.
//
// The framework calls the options, Import and PostProcess in this order and releases the
// importer through its reference count; the definition documents stay cached until then. Made
// by QIROCreateTorvAssemblyImporter. Everything runs on the calling thread; no lock.
#include "qiroassemblyrep/QIRODefaultAssemblyImporter.h"
#include "qirobase/QIROHashList.h"
#include "qirobase/QIROHashMap.h"
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRODocumentHandle.h"
#include "qiroovrel/QIROIdentifier.h"
#include "veltorv/ENTITY_LIST.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class QIROAssemblyExporter;
class QIROAssemblyFeatureExporter;
class QIROAttributeExporter;
class QIROTorvDocument;
class VELCOLLECTION;
class VELtransf;

class XTORV2K_EXPORT QIROFlatTorvAssemblyImporter : public QIRODefaultAssemblyImporter {
public:
  explicit QIROFlatTorvAssemblyImporter(QIRODocument* document);
  // Releases the cached definition documents and frees the member lists it holds; no kernel
  // entity is deleted (they belong to the documents that received them).
  ~QIROFlatTorvAssemblyImporter() override;

  // Copies the user's options that the assembly import and its nested translations read into
  // the importer's options: 0.
  VELIResult ProcessUserOptions() override;
  // The base's required options, then the kernel options of the document tag.
  VELIResult SetRequiredOptions(const QIROOptions& options) override;
  // "PartPublicationsInAssemblyContext" = false on the source: 0.
  VELIResult SetExporterOptions(QIROExportRepresentation* exporter) override;
  // 0x100000b for a missing source or one that is not an assembly; 2 for an assembly without
  // root components. When every root was placed, the result of the last step of the last root
  // (a general failure reported as 0); 1 when some roots could not be placed, and the last
  // failure when none could.
  VELIResult Import(QIROExportRepresentation* exporter) override;
  // The product-data callback for the whole target document (HealBodyPostProcessMq5), then the
  // repair of the assembled bodies (HealAssemBodiesAfterCompleteTranslation): 0, or 0x1000001
  // when the repair has no document.
  VELIResult PostProcess() override;

  // The body of the import: the definition pre-pass, then every root placed.
  VELIResult ImportAssembly(QIROExportRepresentation* exporter);

  // Definition counts and documents.
  VELIResult CountDefinitions();
  VELIResult CountComponentDefinitions(const QIROIdentifier& assembly);
  VELIResult AddReference(const QIROIdentifier& definition, bool& seen);
  VELIResult AddPlacement(const QIROIdentifier& definition, bool& copy);
  VELIResult GetDefinitionDocument(const QIROIdentifier& definition, QIRODocumentHandle& handle);
  VELIResult TranslatePartDefinition(const QIROIdentifier& definition, QIRODocumentHandle& handle);
  VELIResult CacheDefinitionDocument(const QIROIdentifier& definition, QIRODocumentHandle handle);
  VELIResult BuildAssemblyDocument(const QIROIdentifier& assembly, QIRODocumentHandle& handle);

  // One placement of a definition document at a component; fills `output` with the entities
  // to append to the receiving document.
  VELIResult PlaceInstance(QIRODocumentHandle definitionDocument, const QIROIdentifier& component,
                           QIROAssemblyExporter* exporter, bool copy, double unitScale,
                           ENTITY_LIST& output, bool isAssembly);
  void TransferAliases(QIROAttributeExporter* attributes, const QIROIdentifier& component,
                       const QIROIdentifier& context, ENTITY* body);
  void TransferAlias(QIROAttributeExporter* attributes, const QIROIdentifier& component,
                     const QIROIdentifier& context, ENTITY* entity);
  void MergeGroupsIntoSelectionSets(ENTITY* copy);
  void MergeGroupsOfCopy(ENTITY* entity, ENTITY* copy);

  // The repair of the bodies the import placed, each in a cocoon of its own; entities of
  // `excluded` keep their place untouched. 0x1000001 without a document or its list.
  VELIResult HealAssembledBodies(QIROTorvDocument* document, ENTITY_LIST* excluded);
  void HealAssembledBody(ENTITY* body, ENTITY_LIST* output);

  // Assembly features and cut-tool collections.
  VELIResult ImportAssemblyFeatures(const QIROIdentifier& assembly, QIROTorvDocument** document);
  VELIResult TranslateFeatureTools(const QIROIdentifier& feature, ENTITY_LIST& tools);
  VELIResult GetFeatureTargets(const QIROIdentifier& feature, ENTITY_LIST& targets);
  VELIResult MakeCutToolCollection(ENTITY_LIST& tools, ENTITY_LIST& targets,
                                   QIROTorvDocument** document);
  VELIResult CopyCutToolCollection(VELCOLLECTION* collection,
                                   const QIROHashMap<ENTITY*, ENTITY*>& copies, const VELtransf& T,
                                   const bool& copy, const QIROString& name, ENTITY*& out);

  // What the import holds, for the framework's and the tests' eyes.
  const ENTITY_LIST& GetSelectionSets() const { return selectionSets; }
  const ENTITY_LIST& GetLayers() const { return layers; }
  const ENTITY_LIST& GetPreexistingEntities() const { return preexistingEntities; }
  int GetNumberOfCachedDefinitions() const { return definitionCache.count(); }
  int GetNumberOfThreadedResults() const { return threadedResults.count(); }

private:
  struct PreparedPart;

  // Counts the use of the component's definition (and, the first time, a sub-assembly's
  // components); the last exporter query's result.
  VELIResult CountComponent(const QIROIdentifier& component);
  // The threaded pass over partDefinitions.
  void TranslatePartsThreaded();
  // The loading half of a nested part translation: events, definition context and loaded
  // definition document; false (everything released, end events fired) when nothing loaded.
  bool PreparePartTranslation(const QIROIdentifier& definition, PreparedPart& part,
                              VELIResult& result);
  // The converting half: the nested conversion into a new kernel document seeded with the
  // shared groups, the end events.
  VELIResult ConvertPreparedPart(PreparedPart& part, bool multiThreaded, bool lastInstance);
  // The groups every nested translation starts from.
  ENTITY_LIST SharedGroups() const;
  // The scale from the source's length unit to the target's (1 when either is unknown).
  double UnitScale() const;
  // Adds a group of the target document or of a definition document to selectionSets or layers.
  void CollectGroup(ENTITY* entity);

  QIROTorvDocument* targetDocument = nullptr;
  QIROAssemblyExporter* sourceExporter = nullptr;
  QIROAssemblyFeatureExporter* featureExporter = nullptr;
  ENTITY_LIST selectionSets;
  ENTITY_LIST layers;
  QIROHashMap<QIROIdentifier, QIRODocumentHandle> definitionCache;
  QIROHashMap<QIROIdentifier, int> referenceCounts;
  QIROHashMap<QIROIdentifier, int> placementCounts;
  int partTranslationCount = 0;
  ENTITY_LIST preexistingEntities;
  QIROHashMap<QIROIdentifier, ENTITY_LIST*> componentEntities;
  QIROHashMap<VELCOLLECTION*, ENTITY_LIST*> featureCollections;
  QIROHashList<QIROIdentifier> partDefinitions;
  bool multiThreaded = false;
  QIROHashMap<QIROIdentifier, QIRODocumentHandle> threadedResults;
};

// The importer over the document in *out: 0; 0x1000001 with *out null when it cannot be made
// (also for a null out).
extern "C" XTORV2K_EXPORT VELIResult QIROCreateTorvAssemblyImporter(QIRODocument* document,
                                                                   QIROImportRepresentation** out);
