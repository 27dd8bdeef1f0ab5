#pragma once
// QIROTorvLayerIndex: the layer groups of one import. It finds a layer by its number (the ID that
// Tv_AttribTransfer::setID writes) or makes it, puts imported entities into their layers, and
// completes a layer's name, colour and current state from the source's attribute exporter once.
//
// The index knows layers in two ways: the list of layers in the order they came, and a map from
// layer group to "attributes complete". Only a layer in the map is ever completed from a source;
// layers that the target document held already are listed but not mapped, so a source never
// renames them. The index grows only: layers are never removed and a layer's flag only goes from
// false to true. It owns neither the groups nor the entities; destroying it frees its list and
// map only.
//
// Results: 0 success; 0x1000001 for missing input, a layer that is not there or a number that
// cannot be read; 0x3000006 where the current layer or a layer attribute cannot be read, or a
// layer that is not to be completed (what the framework makes of that code is its own affair).
// Used on the thread of its importer; no lock.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROHashMap.h"
#include "qirobase/VELIResult.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class QIROAttributeExporter;
class QIROIdentifier;
class QIROString;
class VELGROUP;

class XTORV2K_EXPORT QIROTorvLayerIndex {
public:
  QIROTorvLayerIndex();
  ~QIROTorvLayerIndex();
  QIROTorvLayerIndex(const QIROTorvLayerIndex&) = default;
  QIROTorvLayerIndex& operator=(const QIROTorvLayerIndex&) = default;

  // Appends an existing layer group to the list (not to the map): 0.
  VELIResult addLayer(VELGROUP* layer);
  // The list becomes a copy of list.
  void setLayers(const QIRODynamicArray<VELGROUP*>& list);
  QIRODynamicArray<VELGROUP*> getLayers() const;
  // The map becomes a copy of map: true.
  bool setLayerMap(const QIROHashMap<VELGROUP*, bool>& map);

  VELIResult getNumberOfLayers(int& n) const;
  // Entry i, when its number reads 0 or more: 0. A listed layer whose number cannot be read (or
  // is negative) gives 0x1000001 with a null layer; an index out of range gives 0x1000001 and
  // leaves layer alone.
  VELIResult getLayerAt(int i, VELGROUP*& layer) const;
  // The first listed layer of that number, or of that label (compared exactly): 0; none:
  // 0x1000001 with a null layer.
  VELIResult findLayerByNumber(int number, VELGROUP*& layer) const;
  VELIResult findLayerByLabel(const QIROString& label, VELGROUP*& layer) const;
  // Sets the current flag of the first layer of that number: 0; none: 0x1000001.
  VELIResult setCurrentLayer(int number);
  // The number of the first layer whose current flag is set: 0. An empty index, or a current
  // layer without readable number, gives 0x3000006; no current layer 0x1000001.
  VELIResult getCurrentLayer(int& number) const;

  // Puts the entity into the layer its own layer attribute names, making that layer (listed, not
  // mapped) when there is none: 0; 0x1000001 for a null entity or a layer that cannot be made,
  // 0x3000006 when the entity carries no readable layer attribute.
  VELIResult addEntityToItsLayer(ENTITY* entity);
  // Gives a new layer group its number, lists it, sets it up from the source's by-number queries
  // and maps it (complete when that set-up found something), unless it is mapped already: 0.
  // 0x1000001 for a null layer, or a number that cannot be written (nothing is recorded then).
  VELIResult addLayerByNumber(VELGROUP* layer, int number, QIROAttributeExporter* attributes);
  // Writes number (when 0 or more) and, when the exporter answers the framework's layer
  // queries (IsOrvaneExporter), the name, colour (components clamped to [0, 1]) and current
  // state that it gives for the source entity's layer: 0. 0x1000001 when the identifier, the
  // layer or the exporter is missing.
  VELIResult setUpLayer(const QIROIdentifier& source, VELGROUP* layer,
                        QIROAttributeExporter* attributes, int number);
  // The same from the by-number queries, without writing the number: 0 when at least one of the
  // three queries answered, else 0x1000001.
  VELIResult setUpLayerByNumber(VELGROUP* layer, QIROAttributeExporter* attributes, int number);
  // Sets a mapped, not yet complete layer up from the source entity (number left alone) and
  // marks it complete when that worked; answers the set-up's result. A layer that is not mapped,
  // or complete already, is left alone: 0x3000006.
  VELIResult completeLayer(const QIROIdentifier& source, VELGROUP* layer,
                           QIROAttributeExporter* attributes);
  // Puts an imported entity into the layer of its source entity, making and mapping that layer
  // when there is none (set up from the source), or completing an existing one. excludedLayer -1
  // excludes nothing, a value of 0 or more that one layer, any other negative value every layer;
  // an entity whose source layer is negative or excluded joins none, and the answer is then 0
  // when a layer of that number is listed, else 0x1000001. 0x1000001 for a null entity, an
  // invalid identifier or a null exporter; the exporter's own failure when it knows neither the
  // source's layer nor its layer name.
  VELIResult addEntityToLayer(ENTITY* entity, const QIROIdentifier& source,
                              QIROAttributeExporter* attributes, int excludedLayer);

private:
  // The first listed layer whose number reads equal, or null.
  VELGROUP* layerOfNumber(int number) const;

  QIRODynamicArray<VELGROUP*> layers_;
  QIROHashMap<VELGROUP*, bool> layerMap_;
};
