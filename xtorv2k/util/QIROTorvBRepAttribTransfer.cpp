/*
 * Stores facts about kernel entities as attributes and reads them back, and turns old IGES
 * attributes into named ones. The conversion of a body starts at
 * transferOldIgesHuskAttributesRecursively, which visits the body, its faces, edges and vertices;
 * the converters for the single kinds share convertEach and collect what may go in one set.
 * Nothing is removed during the walks: the set is emptied at the end, so whoever calls a single
 * converter has to remove the collected attributes. The event functions at the end announce that a
 * vertex or edge was replaced by another.
 */
#include "util/QIROTorvBRepAttribTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "qirobase/QIROString.h"
#include "qirobase/QIROStringAsciiCharUtil.h"
#include "qiroovrel/QIROEndProcessEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/rgb_color.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_attdwtl.h"
#include "util/tv_attsrf.h"
#include "veltorv/api_block.h"
#include "veltorv/error_system.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

// Every named attribute written here takes the actions of its row in the connector's table.
template <class Value>
bool addNamed(ENTITY* entity, const char* name, Value value) {
  return QIROTorvBRepAttribTransfer::addNamedAttribute(entity, name, value);
}

// Walks the entity's attributes of the old type. convert answers whether the attribute may go:
// true when its target was written or it had nothing to write.
template <class Old, class Convert>
bool convertEach(ENTITY* entity, const char* typeName, QIROHashList<ATTRIB*>& set, Convert convert) {
  // False means there was nothing to walk: no entity, or one without attributes. True does not say
  // that an attribute of the old type was found or converted.
  if (entity == nullptr) return false;
  ATTRIB* attribute = find_attrib(entity, -1, -1, -1, -1);
  if (attribute == nullptr) return false;
  for (; attribute != nullptr; attribute = find_next_attrib(attribute, -1, -1, -1, -1)) {
    const char* name = attribute->type_name();
    // The name is compared exactly, case included, and must match before the cast to Old below is
    // allowed.
    if (name == nullptr || std::strcmp(name, typeName) != 0) continue;
    // The attribute is only noted, since losing it here would break the step to the next one. One
    // whose write failed is not noted and stays on the entity.
    if (convert(*static_cast<Old*>(attribute))) set.insert(attribute);
  }
  return true;
}

double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

bool addFlag(ENTITY* entity, const char* name) { return addNamed(entity, name, 1); }

// Only the presence of the attribute counts; its value is not read.
bool hasNamed(ENTITY* entity, const char* name) {
  ATTRIB_GEN_NAME* found = nullptr;
  return entity != nullptr && api_find_named_attribute(entity, name, found).ok() && found != nullptr;
}

// The split, merge, transform and copy actions come from the name's row in the table; a name
// without a row writes nothing.
void setMarker(BODY* body, const char* name) {
  const QIROTorvNamedAttribute* row = QIROTorvBRepAttribTransfer::findNamedAttribute(name);
  if (body != nullptr && row != nullptr) {
    Tv_AttribTransfer::SetIntegerAttrib(body, name, 1, true, row->split, row->merge, row->trans, row->copy);
  }
}

}  // namespace

// The first attribute of this kind wins. True says that one exists, while surface can still be
// null, because setAnalyticSurface stores whatever it is given.
bool QIROTorvBRepAttribTransfer::getAnalyticSurface(ENTITY* entity, ENTITY*& surface) {
  surface = nullptr;
  if (entity == nullptr) return false;
  for (ATTRIB* a = find_attrib(entity, -1, -1, -1, -1); a != nullptr; a = find_next_attrib(a, -1, -1, -1, -1)) {
    if (is_ATTRIB_ANALYT_SURF(a)) {
      surface = static_cast<ATTRIB_ANALYT_SURF*>(a)->surface;
      return true;
    }
  }
  return false;
}

bool QIROTorvBRepAttribTransfer::setAnalyticSurface(ENTITY* owner, ENTITY* surface) {
  if (owner == nullptr) return false;
  API_BEGIN
  new ATTRIB_ANALYT_SURF(owner, surface);
  API_END
  return result.ok();
}

// Takes a face, or a trim body with exactly one face, which then stands for the body. Other
// entities and bodies answer false.
bool QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(ENTITY* entity) {
  if (entity == nullptr) return false;
  ENTITY* face = entity;
  if (is_BODY(entity)) {
    if (!reinterpret_cast<Tv_BodyTag*>(entity)->isTrimBody()) return false;
    ENTITY_LIST faces;
    if (!api_get_faces(entity, faces).ok() || faces.iteration_count() != 1) return false;
    // The list has to be rewound before its first entry is read.
    face = (faces.init(), faces.next());
  } else if (!is_FACE(entity)) {
    return false;
  }
  ATTRIB_GEN_NAME* found = nullptr;
  if (!api_find_named_attribute(face, "VELATTRIB_UNBOUNDED_PLANE", found).ok() || !is_ATTRIB_GEN_INTEGER(found)) {
    return false;
  }
  // Here the value matters: only 1, as addFlag writes it, means unbounded.
  return static_cast<ATTRIB_GEN_INTEGER*>(found)->value() == 1;
}

bool QIROTorvBRepAttribTransfer::SetPlaneUnboundedness(ENTITY* face) {
  return addFlag(face, "VELATTRIB_UNBOUNDED_PLANE");
}

// True means that the source could be asked, not that its plane is unbounded. A bounded plane, or
// an exporter answer other than 0, leaves the target unmarked.
bool QIROTorvBRepAttribTransfer::transferPlaneUnboundedness(ENTITY* target, const QIROIdentifier& sourceFace,
                                                            QIROAttributeExporter* sourceExporter) {
  if (target == nullptr || !sourceFace.IsValid() || sourceExporter == nullptr) return false;
  bool unbounded = false;
  if (sourceExporter->GetPlaneUnboundedness(sourceFace, unbounded) == 0 && unbounded) {
    SetPlaneUnboundedness(target);
  }
  return true;
}

// Point-set identifiers are stored as ASCII text.
bool QIROTorvBRepAttribTransfer::SetPSETIndentifier(ENTITY* owner, QIROString& text) {
  // The converter object lives until the end of the statement, so its text is still valid during
  // the call. An empty text writes nothing and still gives true.
  if (text.Length() >= 1) addNamed(owner, "PSET", QIROStringAsciiCharUtil(text, false).c_str());
  return true;
}

bool QIROTorvBRepAttribTransfer::SetMDIIndentifier(ENTITY* owner, QIROString& text) {
  if (text.Length() >= 1) addNamed(owner, "MDI", QIROStringAsciiCharUtil(text, false).c_str());
  return true;
}

void QIROTorvBRepAttribTransfer::SetFreeSurface(BODY* body) { setMarker(body, "VELATTRIB_FREE_SURFACE"); }
void QIROTorvBRepAttribTransfer::SetFreeCurve(BODY* body) { setMarker(body, "VELATTRIB_FREE_CURVE"); }
void QIROTorvBRepAttribTransfer::SetFreePoint(BODY* body) { setMarker(body, "VELATTRIB_FREE_POINT"); }
bool QIROTorvBRepAttribTransfer::IsFreeSurface(BODY* body) { return hasNamed(body, "VELATTRIB_FREE_SURFACE"); }
bool QIROTorvBRepAttribTransfer::IsFreeCurve(BODY* body) { return hasNamed(body, "VELATTRIB_FREE_CURVE"); }
bool QIROTorvBRepAttribTransfer::IsFreePoint(BODY* body) { return hasNamed(body, "VELATTRIB_FREE_POINT"); }

bool QIROTorvBRepAttribTransfer::transferOldIgesHuskLineFonts(ENTITY* entity, QIROHashList<ATTRIB*>& set) {
  return convertEach<ATTRIB_DWTL_IGES_LINEFONT>(entity, "attrib_dwtl_iges_linefont", set, [&](auto& old) {
    // A negative pattern has nothing to write, so the old attribute may go; 0 is written like
    // other values.
    return old.pattern < 0 || addNamed(entity, "ATTRIB_XTORV_LINEFONT", old.pattern);
  });
}

bool QIROTorvBRepAttribTransfer::transferOldIgesHuskLineWeights(ENTITY* entity, QIROHashList<ATTRIB*>& set) {
  return convertEach<ATTRIB_DWTL_IGES_LINEWEIGHT>(entity, "attrib_dwtl_iges_LINEWEIGHT", set, [&](auto& old) {
    // A weight that is no number or beyond an int has no integer form to write.
    if (!std::isfinite(old.weight) || old.weight >= 2147483648.0 || old.weight <= -2147483649.0) return true;
    // The cast drops the fraction, so 2.9 is written as 2 and -0.5 as 0, while -3.7 becomes -3 and
    // is not written. This is why the lower bound above lies one below the smallest int:
    // -2147483648.5 still has an integer form.
    const int weight = static_cast<int>(old.weight);
    return weight < 0 || addNamed(entity, "ATTRIB_XTORV_LINEWEIGHT", weight);
  });
}

bool QIROTorvBRepAttribTransfer::transferOldIgesHuskLabels(ENTITY* entity, QIROHashList<ATTRIB*>& set) {
  return convertEach<ATTRIB_DWTL_IGES_LABEL>(entity, "attrib_dwtl_iges_label", set, [&](auto& old) {
    // A label holds at most 15 characters, as its save writes them; one filled to the end has no
    // NUL and is cut there.
    char text[sizeof(old.label)] = {};
    // The last byte of text is left out of the copy and stays zero, which ends the string.
    std::memcpy(text, old.label, sizeof(old.label) - 1);
    return text[0] == '\0' || addNamed(entity, "ATTRIB_XTORV_NAME", static_cast<const char*>(text));
  });
}

bool QIROTorvBRepAttribTransfer::transferOldIgesHuskColors(ENTITY* entity, QIROHashList<ATTRIB*>& set) {
  return convertEach<ATTRIB_DWTL_IGES_COLOR>(entity, "attrib_dwtl_iges_color", set, [&](auto& old) {
    // Components outside 0 to 1 are brought to the nearer end: 1.2 becomes 1 and -0.1 becomes 0.
    const rgb_color colour(clamp01(old.rgb[0]), clamp01(old.rgb[1]), clamp01(old.rgb[2]));
    return Tv_AttribTransfer::setColor(entity, colour, false, false);
  });
}

bool QIROTorvBRepAttribTransfer::transferOldIgesHuskLayers(ENTITY* entity, QIROHashList<ATTRIB*>& set) {
  return convertEach<ATTRIB_DWTL_IGES_LAYER>(entity, "attrib_dwtl_iges_layer", set, [&](auto& old) {
    // For types other than 1 the size field is itself the layer number, so a size of 7 writes
    // layer 7.
    if (old.get_layer_type() != 1) {
      const int layer = old.get_layer_size();
      return layer < 0 || addNamed(entity, "ATTRIB_XTORV_LAYER", layer);
    }
    // The size of a multi-valued layer counts its entries: each entry that is a layer number gets
    // an attribute of its own, in entry order, all or none.
    int values[ATTRIB_DWTL_IGES_LAYER::kMaxValues] = {};
    int* out = values;
    old.get_mult_layer(out);
    // The count is held between 0 and the array's length, so the loop cannot read past values.
    const int count = std::min(std::max(old.get_layer_size(), 0), ATTRIB_DWTL_IGES_LAYER::kMaxValues);
    API_BEGIN
      for (int i = 0; i < count; ++i) {
        // Entries 4, -1, 9 give attributes 4 and 9. If one write fails, the error ends the block
        // and takes back the layers already written, and the old attribute is kept.
        if (values[i] >= 0 && !addNamed(entity, "ATTRIB_XTORV_LAYER", values[i])) {
          sys_error(veltorv::error_number(veltorv::ApiError::Failed));
        }
      }
    API_END
    return result.ok();
  });
}

bool QIROTorvBRepAttribTransfer::transferOldIgesHuskID(ENTITY* entity, QIROHashList<ATTRIB*>& set) {
  return convertEach<ATTRIB_DWTL_IGES_DE_ENTRY>(entity, "attrib_dwtl_iges_de_entry", set, [&](auto& old) {
    const int number = old.get_de_entry();
    // Numbers from 0 down have no identifier to write; the old attribute may go. A number such as
    // 17 becomes DE:17.
    if (number <= 0) return true;
    char text[32];
    std::snprintf(text, sizeof(text), "DE:%d", number);
    return addNamed(entity, "ATTRIB_XTORV_ID", static_cast<const char*>(text));
  });
}

// The answers of the single converters are not used, so true says only that there was an entity.
// An attribute that could not be converted simply does not enter the set.
bool QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributes(ENTITY* entity, QIROHashList<ATTRIB*>& set) {
  if (entity == nullptr) return false;
  transferOldIgesHuskID(entity, set);
  transferOldIgesHuskLayers(entity, set);
  transferOldIgesHuskLabels(entity, set);
  transferOldIgesHuskColors(entity, set);
  transferOldIgesHuskLineFonts(entity, set);
  transferOldIgesHuskLineWeights(entity, set);
  return true;
}

bool QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(BODY* body) {
  if (body == nullptr) return false;
  // One set serves the whole body, so removal can wait until the last walk is over.
  QIROHashList<ATTRIB*> set;
  transferOldIgesHuskAttributes(body, set);
  ENTITY_LIST faces, edges, vertices;
  api_get_faces(body, faces);
  api_get_edges(body, edges);
  api_get_vertices(body, vertices);
  for (const ENTITY_LIST* list : {&faces, &edges, &vertices}) {
    for (ENTITY* e = (list->init(), list->next()); e != nullptr; e = list->next()) {
      transferOldIgesHuskAttributes(e, set);
    }
  }
  // The table is read slot by slot, and unused slots hold no attribute.
  for (int slot = 0; slot < set.capacity(); ++slot) {
    if (set.isUsed(slot)) set.keyAt(slot)->lose();
  }
  // The keys now point to lost attributes and must not be used again.
  set.clear();
  return true;
}

namespace {

// No event is sent when either entity is missing or both are the same. Both identifiers carry the
// same kind and type name, so a replacement has to be of the kind it replaces.
void fireReplaced(ENTITY* old, ENTITY* replacement, int brepType, const char* typeName) {
  if (old == nullptr || replacement == nullptr || old == replacement) return;
  const VELIResult result = 0;
  const QIROIdentifier before(old, brepType, nullptr, typeName, QIROIdentifierCastHandle());
  const QIROIdentifier after(replacement, brepType, nullptr, typeName, QIROIdentifierCastHandle());
  QIROEndProcessEntityEvent::Fire(result, before, after, true, false);
}

}  // namespace

// Callers send this after the kernel has made the replacement, and only if that succeeded.
void fireVertexReplacedEvent(VERTEX* old, VERTEX* replacement) {
  fireReplaced(old, replacement, QIROBRepExporter::QIROBRepTypeVertex, "VERTEX");
}

void fireEdgeReplacedEvent(EDGE* old, EDGE* replacement) {
  fireReplaced(old, replacement, QIROBRepExporter::QIROBRepTypeEdge, "EDGE");
}
