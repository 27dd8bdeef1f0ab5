#pragma once
// QIROTorvDocFeatureImporter writes the document features of a source document-feature exporter
// (any connector's) into the kernel document it was made over: working coordinate systems (always;
// with their attributes and layers when the source has an attribute exporter), selection sets
// (option TransferSelectionSets), layers and layer filters (TransferLayer), associative groups as
// kernel collections (unless TranslateGroupAsAssemblies) and notes as labelled collections of
// parameters (TransferAttribute). Options that are not set count as off.
//
// The B-rep import of the same translation runs first: members of selection sets and groups are
// the kernel entities that the source document's representation linker links to the source's
// member identifiers; a member without a linked entity is left out. A member body that the B-rep
// import split into the members of a group marked "ATTRIB_XTORV_SEPARATED_BODIES" joins the
// selection set as all its split bodies; such a group is emptied when the importer is released.
//
// The framework calls Import once, then PostProcess, which appends everything the import made or
// found (each entity once) to the kernel document and adds the summary items "Selection Sets",
// "Layer Filters", "Working Coordinate Systems" and "Associative Groups". Reference counted; made
// by QIROCreateTorvDocFeatureImporter. Used on the thread the framework calls it on; no lock.
#include <memory>
#include <unordered_set>

#include "qirobase/QIRODynamicArray.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRODocumentFeatureImporter.h"
#include "veltorv/ENTITY_LIST.h"
#include "xtorv2k/xtorv2k_export.h"

class QIROAttributeExporter;
class QIRODocumentFeatureExporter;
class QIROIdentifier;
class QIRORepLinker;
class QIROTorvLayerFilterImporter;
class QIROTorvLayerIndex;
class VELCOLLECTION;
class VELGROUP;
class WCS;

class XTORV2K_EXPORT QIROTorvDocFeatureImporter : public QIRODocumentFeatureImporter {
public:
  explicit QIROTorvDocFeatureImporter(QIRODocument* document);
  // Empties the separated-body groups, then frees the layer-filter importer, the layer index and
  // the lists; the kernel entities stay with the kernel document.
  ~QIROTorvDocFeatureImporter() override;

  // 0 for a source, 0x1000001 for none; sets no option.
  VELIResult SetExporterOptions(QIROExportRepresentation* source) override;
  // 0 when the source reported a working coordinate system, selection set, layer filter or
  // associative group of the kinds the options let through, else 2; 0x100000b for a source that
  // is not a document-feature exporter (the target's groups are still collected). Failures of
  // single items leave those items out.
  VELIResult Import(QIROExportRepresentation* source) override;
  // Appends the made and found entities to the document and fills the summary: 0.
  VELIResult PostProcess() override;

  // What the import made or found, for the framework's and the tests' eyes.
  const QIRODynamicArray<VELGROUP*>& GetSelectionSets() const { return selectionSets_; }
  const QIRODynamicArray<WCS*>& GetWorkingCoordinateSystems() const { return workingCoordinateSystems_; }
  const QIRODynamicArray<VELCOLLECTION*>& GetAssociativeGroups() const { return associativeGroups_; }
  const QIRODynamicArray<VELCOLLECTION*>& GetNoteGroups() const { return noteGroups_; }
  QIROTorvLayerFilterImporter* GetLayerFilterImporter() const { return layerFilterImporter_.get(); }
  QIROTorvLayerIndex* GetLayerIndex() const { return layerIndex_.get(); }

private:
  void CollectTargetGroups();
  // Each answers its result and, in count, the number of items the source reported.
  VELIResult ImportWorkingCoordinateSystems(QIRODocumentFeatureExporter* source,
                                            QIROAttributeExporter* attributes, int& count);
  VELIResult ImportSelectionSets(QIRODocumentFeatureExporter* source, QIROAttributeExporter* attributes,
                                 QIRODocument* sourceDocument);
  VELIResult ImportAssociativeGroups(QIRODocumentFeatureExporter* source, QIRODocument* sourceDocument);
  VELIResult ImportNotes(QIRODocumentFeatureExporter* source);
  // The first selection set whose name reads equal to name, or null.
  VELGROUP* FindSelectionSet(const QIROString& name) const;
  // A new collection holding the group's members (nested groups as nested collections), or null
  // when none of them resolves. Groups on `path` are being built already (a cycle in the source).
  VELCOLLECTION* CreateAssociativeGroup(QIRODocumentFeatureExporter* source, QIRORepLinker* linker,
                                        const QIROIdentifier& group, VELIResult& result,
                                        std::unordered_set<const void*>& path);

  QIRODynamicArray<VELGROUP*> selectionSets_;
  QIRODynamicArray<WCS*> workingCoordinateSystems_;
  std::unique_ptr<QIROTorvLayerFilterImporter> layerFilterImporter_;
  std::unique_ptr<QIROTorvLayerIndex> layerIndex_;
  ENTITY_LIST separatedBodyGroups_;
  QIRODynamicArray<VELCOLLECTION*> associativeGroups_;
  QIRODynamicArray<VELCOLLECTION*> noteGroups_;
};

// The importer over the document in *out: 0; 0x1000001 with *out null when it cannot be made (also
// for a null out).
XTORV2K_EXPORT VELIResult QIROCreateTorvDocFeatureImporter(QIRODocument* document,
                                                           QIRODocumentFeatureImporter** out);
