#pragma once
// QIROTorvDocFeatureExporter presents the document features of a kernel model to the framework:
// its working coordinate systems, selection sets, layer filters, layers and associative groups
// (plain kernel collections). DoPreProcess sorts the document's entities into lists once; the
// queries read the lists and the kernel entities they point to, which stay with the kernel
// document. Layers are known to the owned attribute exporter only, as a map from layer number to
// layer group, through which the framework asks layer names, colours and states. The exporter
// offers no notes, no featured part entities and no current layer.
//
// Working coordinate systems, selection sets, their members and layer filters travel as feature
// handles (QIROTorvEntityUtils::GetIdentifier of the entity); a handle is turned back through the
// kernel's registry, so a bogus or stale one names nothing. Associative groups and their members
// travel as identifiers of type QIRODocumentFeatureTypeAssociativeGroup made by this exporter.
//
// Reference counted; made by QIROCreateTorvDocFeatureExporter. Used on the thread the framework
// calls it on; no lock.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRODocumentFeatureExporter.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class QIRODocument;
class QIROTorvAttributeExporter;
class VELCOLLECTION;
class VELGROUP;
class WCS;

class XTORV2K_EXPORT QIROTorvDocFeatureExporter : public QIRODocumentFeatureExporter {
public:
  explicit QIROTorvDocFeatureExporter(QIRODocument* document);
  ~QIROTorvDocFeatureExporter() override;

  // The owned attribute exporter (made without a document tag): 0.
  VELIResult GetAttributeExporter(QIROAttributeExporter*& exporter) override;
  // Sorts the document's entities by their most derived type: working coordinate systems;
  // groups that are selection sets, layer filters and layers (a group may be several, and of two
  // layers of one number the first is kept); plain collections. 2 when the document holds none
  // of these (or no entity list), else 0. Call once: the lists are not emptied first.
  VELIResult DoPreProcess() override;

  // Indexed queries answer 0x100000b, writing nothing, for an index outside the list.
  VELIResult GetNumberOfWorkingCoordinateSystems(int& n) override;
  VELIResult GetWorkingCoordinateSystemAt(int i, void*& wcs) override;
  // 0x1000001 for a handle that names no working coordinate system.
  VELIResult GetMorphFromWorkingCoordinateSystem(void* wcs, QIROMorph3D& morph) override;
  VELIResult GetStateFromWorkingCoordinateSystem(void* wcs, bool& active) override;

  VELIResult GetNumberOfSelectionSets(int& n) override;
  VELIResult GetIthSelectionSet(int i, void*& set) override;
  // 0x1000001 when the handle names no selection set or its current flag cannot be read.
  VELIResult GetSelectionSetState(void*& set, bool& current) override;
  // The member queries answer 0 whatever they find; nothing is written for a handle that names
  // no group or a position without member.
  VELIResult GetNoEntitiesForSelectionSet(void* set, int& n) override;
  VELIResult GetIthEntityFromSelectionSet(void* set, int i, void*& member) override;

  VELIResult GetNumberLayerFilters(int& n) override;
  VELIResult GetIthLayerFilter(int i, void*& filter) override;
  // The filter queries answer 0 whatever they find; what cannot be read is not written.
  VELIResult GetNumberOfLayersInLayerFilter(void*& filter, int& n) override;
  VELIResult GetIthLayerInLayerFilter(void*& filter, int i, int& layer) override;
  VELIResult GetLayerFilterType(void*& filter, QIRO_LayerFilterType& type) override;
  VELIResult GetLayerFilterName(void*& filter, QIROString& name) override;
  VELIResult GetIsLayerFilterCurrent(void*& filter, bool& current) override;
  // Always 0x1000001: the exporter reports no current layer.
  VELIResult GetCurrentLayer(int& layer) override;

  // 0x1000001 when there is no group (n is still written).
  VELIResult GetNumberOfGroups(int& n) override;
  VELIResult GetIthGroup(int i, QIROIdentifier& group) override;
  // 0x1000001 for an identifier that names no collection, or a collection without members (n is
  // still written then).
  VELIResult GetNoEntitiesInGroup(const QIROIdentifier& group, int& n) override;
  VELIResult GetIthEntityFromGroup(const QIROIdentifier& group, int i, QIROIdentifier& member) override;
  // Whether the identifier names a plain collection.
  bool IsGroup(const QIROIdentifier& id) override;

private:
  // The identifier of a group ("VELCOLLECTION") or of a member ("ENTITY").
  QIROIdentifier identifierOf(ENTITY* entity, const char* typeName);

  QIRODynamicArray<WCS*> workingCoordinateSystems_;
  QIRODynamicArray<VELGROUP*> selectionSets_;
  QIRODynamicArray<VELGROUP*> layerFilters_;
  QIROTorvAttributeExporter* attributeExporter_ = nullptr;
  QIRODynamicArray<VELCOLLECTION*> associativeGroups_;
};

// The exporter over the document in *out: 0; 0x1000001 with *out null when it cannot be made
// (also for a null out).
XTORV2K_EXPORT VELIResult QIROCreateTorvDocFeatureExporter(QIRODocument* document,
                                                           QIRODocumentFeatureExporter** out);
