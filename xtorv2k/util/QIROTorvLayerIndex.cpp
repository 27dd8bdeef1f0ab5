/*
 * Lists layer groups and finds them by reading the number or label from the groups themselves, so
 * a changed ID counts from the next search on. Entities reach their layer either by the number
 * they carry or by asking the source exporter, and both ways make a missing layer. A map beside
 * the list records whether a layer's attributes have been fetched. A layer added by number may get
 * no answer from the exporter at first; it then waits with a false flag until an entity of that
 * layer brings a source identifier that completeLayer can ask with.
 */
#include "util/QIROTorvLayerIndex.h"

#include "qirobase/QIROString.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/rgb_color.h"
#include "util/tv_newgroup.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "xkern2k/QIROAttributeExporter.h"

namespace {

constexpr VELIResult kNotAvailable = 0x3000006;

// A colour component as the kernel keeps it; a value that is no number counts as 0.
double clampUnit(double value) {
  // The negated test also catches NaN, for which every ordered comparison is false; value <= 0.0
  // would let it through. So -0.2 and NaN give 0, 0.4 stays and 1.7 gives 1.
  if (!(value > 0.0)) return 0.0;
  return value > 1.0 ? 1.0 : value;
}

// Only the first three components are used; the fourth, rgba[3], is not passed on.
void setColour(VELGROUP* layer, const double rgba[4]) {
  Tv_AttribTransfer::setColor(layer, rgb_color(clampUnit(rgba[0]), clampUnit(rgba[1]), clampUnit(rgba[2])),
                              false, false);
}

// The read must succeed first, otherwise a layer without a readable number would match a search
// for 0 through the preset id.
bool readsNumber(const VELGROUP* layer, int number) {
  int id = 0;
  return Tv_AttribTransfer::getID(layer, id) && id == number;
}

}  // namespace

QIROTorvLayerIndex::QIROTorvLayerIndex() = default;

QIROTorvLayerIndex::~QIROTorvLayerIndex() {
  layerMap_.clear();
  layers_.clear();
}

VELIResult QIROTorvLayerIndex::addLayer(VELGROUP* layer) {
  layers_.append(layer);
  return QIROResult::Ok;
}

// Replaces the list only. The map keeps its flags, so a newly listed layer that is not mapped will
// not be completed from a source.
void QIROTorvLayerIndex::setLayers(const QIRODynamicArray<VELGROUP*>& list) {
  if (&list != &layers_) layers_ = list;
}

QIRODynamicArray<VELGROUP*> QIROTorvLayerIndex::getLayers() const {
  return layers_;
}

bool QIROTorvLayerIndex::setLayerMap(const QIROHashMap<VELGROUP*, bool>& map) {
  if (&map != &layerMap_) layerMap_ = map;
  return true;
}

VELIResult QIROTorvLayerIndex::getNumberOfLayers(int& n) const {
  n = layers_.size();
  return QIROResult::Ok;
}

VELIResult QIROTorvLayerIndex::getLayerAt(int i, VELGROUP*& layer) const {
  if (i < 0 || i >= layers_.size()) return QIROResult::Failure;
  int number = -1;
  if (Tv_AttribTransfer::getID(layers_[i], number) && number >= 0) {
    layer = layers_[i];
    return QIROResult::Ok;
  }
  layer = nullptr;
  return QIROResult::Failure;
}

// Scans the list on each call; if two layers carry the same number, the one listed first wins.
VELGROUP* QIROTorvLayerIndex::layerOfNumber(int number) const {
  for (VELGROUP* layer : layers_) {
    if (readsNumber(layer, number)) return layer;
  }
  return nullptr;
}

VELIResult QIROTorvLayerIndex::findLayerByNumber(int number, VELGROUP*& layer) const {
  layer = layerOfNumber(number);
  return layer != nullptr ? QIROResult::Ok : QIROResult::Failure;
}

VELIResult QIROTorvLayerIndex::findLayerByLabel(const QIROString& label, VELGROUP*& layer) const {
  for (VELGROUP* candidate : layers_) {
    QIROString candidateLabel;
    // A layer whose label cannot be read does not match even an empty search label, unlike in the
    // filter importer's search, which ignores the read result.
    if (Tv_AttribTransfer::getLabel(candidate, candidateLabel) && candidateLabel.compareTo(label) == 0) {
      layer = candidate;
      return QIROResult::Ok;
    }
  }
  layer = nullptr;
  return QIROResult::Failure;
}

VELIResult QIROTorvLayerIndex::setCurrentLayer(int number) {
  VELGROUP* layer = layerOfNumber(number);
  if (layer == nullptr) return QIROResult::Failure;
  Tv_AttribTransfer::setCurrent(layer, true);
  return QIROResult::Ok;
}

VELIResult QIROTorvLayerIndex::getCurrentLayer(int& number) const {
  if (layers_.isEmpty()) return kNotAvailable;
  for (VELGROUP* layer : layers_) {
    bool current = false;
    if (!Tv_AttribTransfer::getCurrent(layer, current) || !current) continue;
    int id = 0;
    // The first flagged layer decides: if its number cannot be read, the search ends instead of
    // trying a later one.
    if (!Tv_AttribTransfer::getID(layer, id)) return kNotAvailable;
    number = id;
    return QIROResult::Ok;
  }
  return QIROResult::Failure;
}

VELIResult QIROTorvLayerIndex::addEntityToItsLayer(ENTITY* entity) {
  if (entity == nullptr) return QIROResult::Failure;
  int number = 0;
  if (!Tv_AttribTransfer::getLayer(entity, number)) return kNotAvailable;
  VELGROUP* layer = layerOfNumber(number);
  if (layer == nullptr) {
    layer = newRoleGroup(Tv_AttribTransfer::QIROTorvGroupLayer);
    if (layer == nullptr) return QIROResult::Failure;
    // The number is what the next search reads: of two entities carrying 12, the first makes the
    // layer and the second finds it.
    Tv_AttribTransfer::setID(layer, number);
    layers_.append(layer);
  }
  api_ct_add_to_group(entity, layer);
  return QIROResult::Ok;
}

VELIResult QIROTorvLayerIndex::addLayerByNumber(VELGROUP* layer, int number,
                                                QIROAttributeExporter* attributes) {
  // Writing the number comes first, so a failure leaves both list and map unchanged.
  if (layer == nullptr || !Tv_AttribTransfer::setID(layer, number)) return QIROResult::Failure;
  layers_.append(layer);
  const bool complete = setUpLayerByNumber(layer, attributes, number) == QIROResult::Ok;
  // insertIfAbsent keeps an existing flag, so a layer already marked complete does not fall back
  // to false.
  layerMap_.insertIfAbsent(layer, complete);
  return QIROResult::Ok;
}

VELIResult QIROTorvLayerIndex::setUpLayer(const QIROIdentifier& source, VELGROUP* layer,
                                          QIROAttributeExporter* attributes, int number) {
  if (!source.IsValid() || layer == nullptr || attributes == nullptr) return QIROResult::Failure;
  // completeLayer passes -1 to keep the number the layer already has.
  if (number >= 0) Tv_AttribTransfer::setID(layer, number);
  // Only the framework's own exporters answer layer names, colours and states reliably.
  if (!attributes->IsOrvaneExporter()) return QIROResult::Ok;
  QIROString name;
  if (attributes->GetLayerName(source, name) == QIROResult::Ok) Tv_AttribTransfer::setLabel(layer, name);
  double rgba[4] = {0.0, 0.0, 0.0, 0.0};
  if (attributes->GetLayerColor(source, rgba) == QIROResult::Ok) setColour(layer, rgba);
  bool current = false;
  // Only a true state is written; a false one leaves a flag set earlier as it is.
  if (attributes->GetLayerState(source, current) == QIROResult::Ok && current) {
    Tv_AttribTransfer::setCurrent(layer, true);
  }
  return QIROResult::Ok;
}

VELIResult QIROTorvLayerIndex::setUpLayerByNumber(VELGROUP* layer, QIROAttributeExporter* attributes,
                                                  int number) {
  // Unlike in setUpLayer, an exporter of another kind is a failure here, so addLayerByNumber maps
  // the layer as incomplete and it can still be completed later.
  if (layer == nullptr || attributes == nullptr || !attributes->IsOrvaneExporter()) {
    return QIROResult::Failure;
  }
  bool answered = false;
  QIROString name;
  if (attributes->GetLayerName(number, name) == QIROResult::Ok) {
    answered = true;
    Tv_AttribTransfer::setLabel(layer, name);
  }
  double rgba[4] = {0.0, 0.0, 0.0, 0.0};
  if (attributes->GetLayerColor(number, rgba) == QIROResult::Ok) {
    answered = true;
    setColour(layer, rgba);
  }
  bool current = false;
  if (attributes->GetLayerState(number, current) == QIROResult::Ok) {
    // An answer of "not current" counts too: it shows that the exporter knows the layer.
    answered = true;
    if (current) Tv_AttribTransfer::setCurrent(layer, true);
  }
  return answered ? QIROResult::Ok : QIROResult::Failure;
}

VELIResult QIROTorvLayerIndex::completeLayer(const QIROIdentifier& source, VELGROUP* layer,
                                             QIROAttributeExporter* attributes) {
  bool complete = true;
  // A layer missing from the map is refused by the first test, a finished one by the second.
  if (!layerMap_.find(layer, complete) || complete) return kNotAvailable;
  const VELIResult result = setUpLayer(source, layer, attributes, -1);
  // After a failed set-up the flag stays false, so the next entity of this layer tries again.
  if (result == QIROResult::Ok) layerMap_.insert(layer, true);
  return result;
}

VELIResult QIROTorvLayerIndex::addEntityToLayer(ENTITY* entity, const QIROIdentifier& source,
                                                QIROAttributeExporter* attributes, int excludedLayer) {
  if (entity == nullptr || !source.IsValid() || attributes == nullptr) return QIROResult::Failure;
  int number = -1;
  const VELIResult layerResult = attributes->GetLayer(source, number);
  bool named = false;
  if (attributes->IsOrvaneExporter()) {
    QIROString name;
    named = attributes->GetLayerName(source, name) == QIROResult::Ok;
  }
  // A layer name alone is enough to go on. If number is still -1 then, the test for negative
  // numbers below returns before any group is joined or made.
  if (layerResult != QIROResult::Ok && !named) return layerResult;

  VELGROUP* layer = layerOfNumber(number);
  const VELIResult found = layer != nullptr ? QIROResult::Ok : QIROResult::Failure;
  // With excludedLayer 5 only number 5 is held back, with -2 every number, with -1 none.
  const bool excluded = excludedLayer != -1 && (excludedLayer < 0 || number == excludedLayer);
  if (number < 0 || excluded) return found;

  if (layer != nullptr) {
    api_ct_add_to_group(entity, layer);
    // The result is dropped on purpose: the entity has joined already, and a layer that is
    // complete or unmapped normally answers kNotAvailable.
    completeLayer(source, layer, attributes);
    return QIROResult::Ok;
  }
  layer = newRoleGroup(Tv_AttribTransfer::QIROTorvGroupLayer);
  if (layer == nullptr) return QIROResult::Failure;
  api_ct_add_to_group(entity, layer);
  // This writes the number that later searches read. The inputs were checked above, so the set-up
  // answers Ok and the layer can be mapped as complete.
  setUpLayer(source, layer, attributes, number);
  layers_.append(layer);
  layerMap_.insert(layer, true);
  return QIROResult::Ok;
}
