#pragma once
// Tv_DocumentTag: the kernel-side document of one translation. Here: its two process-wide
// topology caches, which the B-rep exporter fills body by body while it delivers a body and which
// the body and shell tags consult before walking the kernel.
//
// The caches take no lock. They are filled, emptied and pruned only on the thread that drives a
// translation; other threads (the workers of the multi-threaded post-processing) only read them,
// and find no record for the bodies they work on. Two translations must not run at once.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROHashMap.h"
#include "qirobase/VELIResult.h"
#include "tplgy/tv_cachemap.h"
#include "veltorv/ENTITY_LIST.h"
#include "xtorv2k/xtorv2k_export.h"

class QIROExportRepresentation;
class QIROMorph3D;
class QIROOptions;
class QIROTorvDocument;
class Tv_AssemblyTag;
class Tv_BodyTag;
class Tv_CocoonTag;
class Tv_CocoonTagHandle;
class VELCOLLECTION;
class VELGROUP;

//
// The document lists the kernel entities of one translation without owning them: it deletes only
// the bodies that were replaced (replacedBodies), on request its bodies and assembly trees
// (empty) and its layer groups (ReleaseLayerAndLayerFilters). It saves the kernel options and
// save-file units that it changes when it is made and puts them back when it ends. It cannot be
// copied: two copies would both delete the replaced bodies.
class XTORV2K_EXPORT Tv_DocumentTag {
public:
  explicit Tv_DocumentTag(QIROTorvDocument* document);
  virtual ~Tv_DocumentTag();
  Tv_DocumentTag(const Tv_DocumentTag&) = delete;
  Tv_DocumentTag& operator=(const Tv_DocumentTag&) = delete;

  // Empties the caches and every list but the collections, and deletes the replaced bodies.
  void Clear();
  // Deletes the bodies and assembly trees in the kernel and drops them and the layers.
  void empty();
  void MarkPreprocessDone() { preprocessDone_ = true; }
  bool IsPreprocessDone() const { return preprocessDone_; }
  QIROTorvDocument* GetBaseDoc() { return baseDoc_; }

  // Bodies. Null is ignored by AddBody and appendSolid; each converts the body's old IGES
  // attributes first when the option asks for it.
  bool AddBody(void* body);
  bool appendSolid(Tv_BodyTag* body, bool addToBaseDoc);
  bool appendSolids(const ENTITY_LIST& bodies);
  int GetNumberOfSolids() const { return solids_.size(); }
  void* GetSolidAt(int index) const;
  QIRODynamicArray<Tv_BodyTag*> GetSolids() const { return solids_; }
  VELIResult GetSolidEntityList(ENTITY_LIST& out);
  // Sets the first entry equal to body to null; the others keep their indices.
  void RemoveBody(Tv_BodyTag* body, bool removeFromBaseDoc);
  void RemoveBodyAt(int index);
  void ClearBodies(bool removeFromBaseDoc);
  // Bodies replaced during post-processing; Clear deletes them in the kernel.
  ENTITY_LIST& GetReplacedBodies() { return replacedBodies_; }

  // A new, empty cocoon with count 0, for the caller to hold in a handle; the solids are not put
  // into it.
  Tv_CocoonTag* createCocoon();
  // A copy of the cocoon's bodies; the handle given is let go at the end.
  QIRODynamicArray<Tv_BodyTag*> extractSolids(Tv_CocoonTagHandle cocoon);

  // Assemblies and collections.
  bool AddAssembly(void* assembly);
  bool appendAssembly(Tv_AssemblyTag* assembly);
  QIRODynamicArray<Tv_AssemblyTag*> GetAssemblies() const { return assemblies_; }
  int GetNumberOfCollections() const { return collections_.size(); }
  VELCOLLECTION* GetCollectionAt(int index) const;
  QIRODynamicArray<VELCOLLECTION*>& GetCollections() { return collections_; }
  void AddCollection(VELCOLLECTION* collection) { collections_.append(collection); }
  bool AppendCollection(VELCOLLECTION* collection);
  // Bodies + assemblies + layers + layer filters.
  int GetNumberOfEntities() const;

  // Layers: at most one listed layer per readable ID; later groups of a known ID give their
  // members to the first layer of that ID and are not listed.
  bool AddLayer(VELGROUP* group);
  bool AddLayerFilter(VELGROUP* group);
  bool AddLayers(const ENTITY_LIST& groups);
  bool AddLayers(const QIRODynamicArray<VELGROUP*>& groups);
  bool AddLayerFilters(const QIRODynamicArray<VELGROUP*>& groups);
  bool AddLayerFilters(const ENTITY_LIST& groups);
  int GetNumberOfLayers() const { return layers_.size(); }
  VELGROUP* GetLayerAt(int index) const;
  int GetNumberOfLayerFilters() { return layerFilters_.size(); }
  VELGROUP* GetLayerFilterAt(int index);
  QIRODynamicArray<VELGROUP*>& GetLayers() { return layers_; }
  QIRODynamicArray<VELGROUP*>& GetLayerFilters() { return layerFilters_; }
  QIROHashMap<VELGROUP*, bool>* GetLayerAttMap() { return &layerAttMap_; }
  VELIResult GetLayerVec(QIRODynamicArray<VELGROUP*>& out);
  VELIResult GetLayerFilterVec(QIRODynamicArray<VELGROUP*>& out);
  VELIResult GetLayerEntityList(ENTITY_LIST& out);
  VELIResult GetLayerFilterEntityList(ENTITY_LIST& out);
  // Drops the layers and filters; the groups stay in the kernel.
  void ClearLayerAndLayerFilters();
  // Deletes the layer and filter groups in the kernel and drops them.
  void ReleaseLayerAndLayerFilters();

  // Sorts the base document's entities into bodies, assemblies, layers, layer filters and
  // collections, and moves the bodies to the end of its entity list. Appends; 0.
  VELIResult GetBRepEntities();

  // The post-processing of an import (the repair recipe, the bodies the assemblies refer to,
  // single-vertex bodies made free vertices at the end of the solids); always 0.
  VELIResult PostProcess();
  // Whether the translation runs for an assembly, as PostProcess takes it from now on instead of
  // asking the base document's translation context: set by the translating thread before the
  // post-processing is handed to the kernel's pool, whose worker must not read the context that
  // the translating thread changes (and whose converter may be gone) meanwhile.
  void SetAssemblyContext(bool inAssembly) {
    assemblyContextSet_ = true;
    assemblyContext_ = inAssembly;
  }
  // Checks every solid with the kernel and fires the summary of how many came through sound;
  // always 0.
  VELIResult Validate();
  // A new assembly entity of parts over the bodies of each group (with the group's transform) and
  // placements of the sub-assemblies, not added to the document; null when the kernel cannot
  // make it or when a group or sub-assembly has no transform.
  Tv_AssemblyTag* createAssembly(const QIROMorph3D& assemblyTransform, QIRODynamicArray<QIROMorph3D> partTransforms,
                                 QIRODynamicArray<QIRODynamicArray<Tv_BodyTag*>> partBodies,
                                 QIRODynamicArray<QIROMorph3D> subAssemblyTransforms,
                                 QIRODynamicArray<Tv_AssemblyTag*> subAssemblies);

  // Folds each body's transformation into its geometry; outcomes are ignored.
  void fixEntityTransform();
  // Removes cellular topology from every listed body in one call; the outcome is ignored.
  void RemoveCellularTopology();

  // Option set-up of a translation: what the source exporter of an import is told, the options
  // the connector requires, and the user's parameter-curve options mapped onto the kernel.
  static VELIResult SetExporterOptions(QIROExportRepresentation* source);
  static VELIResult GetRequiredOptions(QIROOptions& options);
  static VELIResult SetRequiredOptionsOfKernel(const QIROOptions& options);

  // Body to its faces, non-wire edges, wire edges, dot vertices and lumps; shell to its faces.
  // Built empty (17 slots each) on each thread that uses them; every record is deleted when the
  // thread ends. Each thread has its own: the thread that drives a translation fills, reads and
  // empties them, and the kernel pool's workers that post-process imported documents meanwhile
  // see maps of their own, empty as the calling thread's are after the importer's document tag
  // emptied them, so that no worker reads a record the translating thread deletes.
  static thread_local QIROTVCacheMap bodyCacheMap;
  static thread_local QIROTVShellCacheMap shellCacheMap;

  // Caches the body and each shell of its cached lumps that has no record yet. A body that has a
  // record already is left as it is, and so are its shells. Nothing for null or an entity that is
  // not a body.
  static void FillCache(Tv_BodyTag* body);
  // FillCache(body) for every solid, in order; removed (null) entries and entries that are not
  // bodies (free vertices left by the import post-processing) are passed over.
  void FillCache();

private:
  VELIResult MakeAcornBodies();
  void SeparateBodiesAndNonBodies(const ENTITY_LIST& all, ENTITY_LIST& others, ENTITY_LIST& layers,
                                  ENTITY_LIST& filters, ENTITY_LIST& workingCoordinateSystems,
                                  ENTITY_LIST& selectionSets);
  void GetOriginalKernelOptionsValues();
  void ResetOriginalKernelOptionsValues();
  bool findGroupById(int id, VELGROUP*& out);
  bool findGroupByName(const char* name, VELGROUP*& out);
  void moveEntitiesFromOneGroupToAnother(VELGROUP* from, VELGROUP* to);
  void resetLayerAttMap();
  // The layer's ID inserted at its sorted place; false when it is listed already.
  bool insertLayerId(int id);

  QIRODynamicArray<Tv_BodyTag*> solids_;
  QIRODynamicArray<Tv_AssemblyTag*> assemblies_;
  QIRODynamicArray<VELGROUP*> layers_;
  QIRODynamicArray<int> layerIds_;
  QIRODynamicArray<VELGROUP*> layerFilters_;
  QIROHashMap<VELGROUP*, bool> layerAttMap_;
  QIRODynamicArray<VELCOLLECTION*> collections_;
  QIROTorvDocument* baseDoc_ = nullptr;
  bool preprocessDone_ = false;
  bool assemblyContextSet_ = false;
  bool assemblyContext_ = false;
  double savedUnits_ = 0.0;
  int savedNewPcurve_ = 0;
  int savedNewPcurveFit_ = 0;
  ENTITY_LIST replacedBodies_;
};
