// The repair utilities that finish an imported document: point sets gathered into groups of free
// vertices, and the product-data call.
#include "util/QIROtvrepairutils.h"

#include <cstdint>

#include "qirobase/QIROHashMap.h"
#include "qirobase/QIROString.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/QIROTorvProductDataCallback.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_VECTOR.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"

using xtorv2k::detail::asTag;

namespace {

// The name of a point set, as the key of the set index.
struct SetName {
  QIROString text;
  bool operator==(const SetName& other) const { return text == other.text; }
};

}  // namespace

// Set names hash as h = h * 33 + c over their characters (read as signed bytes).
template <>
struct QIROHashTraits<SetName> {
  static std::uint32_t hash(const SetName& name) {
    std::uint32_t h = 0;
    for (const char c : name.text.str()) {
      h = h * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    }
    return h;
  }
  static bool equal(const SetName& searched, const SetName& stored) { return searched == stored; }
};

namespace {

// The vertex of a point body: the start of the edge of its first coedge, when that edge starts
// and ends there.
VERTEX* pointVertexOf(BODY* body) {
  if (!asTag<Tv_BodyTag>(body)->isVertexBody()) return nullptr;
  ENTITY_LIST coedges;
  if (!api_get_coedges(body, coedges).ok() || coedges.count() == 0) return nullptr;
  const auto* coedge = static_cast<const COEDGE*>(coedges[0]);
  const EDGE* edge = coedge != nullptr ? coedge->edge() : nullptr;
  if (edge == nullptr || edge->start() == nullptr || edge->start() != edge->end()) return nullptr;
  return edge->start();
}

bool setNameOf(BODY* body, SetName& name) {
  ATTRIB_GEN_NAME* pset = nullptr;
  ATTRIB_GEN_NAME* mdi = nullptr;
  api_find_named_attribute(body, "PSET", pset);
  api_find_named_attribute(body, "MDI", mdi);
  for (ATTRIB_GEN_NAME* found : {pset, mdi}) {
    if (found != nullptr && is_ATTRIB_GEN_STRING(found)) {
      name.text = QIROString(static_cast<ATTRIB_GEN_STRING*>(found)->value());
      return true;
    }
  }
  return false;
}

}  // namespace

void QIROTvRepairUtils::groupPSET(ENTITY_LIST& list) {
  QIROHashMap<SetName, VELGROUP*> sets;
  ENTITY_LIST grouped;
  for (int i = 0; i < list.count(); ++i) {
    ENTITY* entity = list[i];
    if (entity == nullptr || !is_BODY(entity)) continue;
    auto* body = static_cast<BODY*>(entity);
    VERTEX* old = pointVertexOf(body);
    SetName name;
    if (old == nullptr || !setNameOf(body, name)) continue;
    VERTEX* point = nullptr;
    {
      API_BEGIN
        point = new VERTEX(new APOINT(old->position()));
      API_END
      if (!result.ok()) continue;
    }
    if (auto* vector = static_cast<ATTRIB_GEN_VECTOR*>(find_attrib(old, ATTRIB_GEN_NAME_TYPE, ATTRIB_GEN_VECTOR_TYPE));
        vector != nullptr) {
      QIROTorvBRepAttribTransfer::addNamedAttribute(point, "MDI_VECTOR", VELvector(vector->value()));
    }
    VELGROUP* group = nullptr;
    if (sets.find(name, group)) {
      api_ct_add_to_group(point, group);
    } else {
      API_BEGIN
        group = new VELGROUP();
        group->set_collection_save_behavior(1);
      API_END
      if (result.ok()) {
        api_ct_add_to_group(point, group);
        sets.insert(name, group);
      }
    }
    list.remove(body);
    api_del_entity(body);
  }
  for (int slot = 0; slot < sets.capacity(); ++slot) {
    if (sets.isUsed(slot)) list.add(sets.valueAt(slot));
  }
}

void QIROTvRepairUtils::MakeQIROTorvProductDataCallback(QIROTorvDocument* document, bool fromAssembly) {
  if (QIROTorvProductDataCallback_fct == nullptr || document == nullptr) return;
  // The framework's documents keep no file name and no header representation here, so both
  // names go empty.
  QIROString fileName;
  QIROString productName;
  QIROString third;
  QIROTorvProductDataCallbackWrapper(document->GetNativeEntityList(), fileName, productName, third, fromAssembly);
}
