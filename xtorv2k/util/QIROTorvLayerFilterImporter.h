#pragma once
// QIROTorvLayerFilterImporter turns the layer filters of a source document-feature exporter into
// kernel layer-filter groups whose members are layer groups. Source filters of one name (or all
// those without a name) end in one kernel filter. Layers a filter names that the layer index does
// not know are made, recorded in the index and kept as the layers this import created. The
// importer owns its lists only; groups belong to the kernel document. Used on the thread of its
// importer; no lock.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/VELIResult.h"
#include "xtorv2k/xtorv2k_export.h"

class QIROAttributeExporter;
class QIRODocumentFeatureExporter;
class QIROString;
class QIROTorvLayerIndex;
class VELGROUP;

class XTORV2K_EXPORT QIROTorvLayerFilterImporter {
public:
  QIROTorvLayerFilterImporter();
  ~QIROTorvLayerFilterImporter();

  // In one kernel API block: every filter of the source, found by name among the filters made so
  // far or made, with its member layers (those of a filter that is not of type 0) found in the
  // index or made and recorded there. Answers the last query result; 0x1000001 without source or
  // index. Failing queries skip their filter or member.
  VELIResult importLayerFilters(QIRODocumentFeatureExporter* source, QIROAttributeExporter* attributes,
                                QIROTorvLayerIndex* index);
  // The filter of the source filter's name among those made so far (found), else a new filter
  // group with that name, current flag and type: 0.
  VELIResult findOrCreateLayerFilter(QIRODocumentFeatureExporter* source, void* filterHandle,
                                     VELGROUP*& filter, bool& found);
  // The first filter of type 0 receives every layer of the index that has a number of 0 or more;
  // answers the last layer look-up (0 for an empty index); 0x1000001, adding nothing, when no
  // filter has type 0.
  VELIResult addAllLayersToFilter(QIROTorvLayerIndex* index);

  VELIResult getNumberOfLayerFilters(int& n) const;
  // Filter i: 0; an index out of range gives 0x1000001 with a null filter.
  VELIResult getLayerFilterAt(int i, VELGROUP*& filter) const;
  // The layers the filter import made.
  QIRODynamicArray<VELGROUP*> getLayers() const;
  // The first filter of that label (a filter without label has the empty one), or null.
  VELGROUP* findLayerFilterByLabel(const QIROString& label) const;

private:
  QIRODynamicArray<VELGROUP*> layerFilters_;
  QIRODynamicArray<VELGROUP*> createdLayers_;
};
