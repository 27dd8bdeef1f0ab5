/*
 * Builds kernel documents with coordinate systems, layers, selection sets, layer filters and
 * collections, and turns a feature exporter's answers into lines of text. The make functions hand
 * each new entity to the EntityOwner they are given, which must outlive its use in the document.
 * FeatureDocument combines them into one example with several awkward cases. describeFeatures asks
 * the exporter section by section and uses the caller's naming function for entities, so
 * descriptions of different documents can be compared as plain strings.
 */
#include "xtorv2k/representation/docfeature_test_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROString.h"
#include "qiroovrel/QIRODocumentFeatureExporter.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/rgb_color.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELvector.h"
#include "veltorv/WCS.h"
#include "veltorv/api_collection.h"
#include "xkern2k/QIROAttributeExporter.h"

namespace xtorv::test {

namespace {

using Role = Tv_AttribTransfer::QIROTorvGroupType;

// A null label leaves the label unset, which is different from setting an empty one.
VELGROUP* makeGroup(EntityOwner& owner, Role role, const char* label) {
  VELGROUP* g = owner.own(new VELGROUP());
  Tv_AttribTransfer::setGroupType(g, role);
  if (label != nullptr) Tv_AttribTransfer::setLabel(g, label);
  return g;
}

QIROIdentifier bare(void* native) {
  QIROIdentifier id;
  id.SetNativePointer(native);
  return id;
}

// Tiny values and negative zero print as "0": the cosine of a quarter turn comes out near 6e-17 in
// floating point and would otherwise differ from an exact zero in the text.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", std::abs(value) < 1e-12 ? 0.0 : value);
  return text;
}

// Takes the items by value, so sorting leaves the caller's list alone. Sorted, B and A give "{A,
// B}"; no items give "{}".
std::string joined(std::vector<std::string> items, bool sorted) {
  if (sorted) std::sort(items.begin(), items.end());
  std::string out = "{";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : ", ") + items[i];
  return out + "}";
}

// Nested groups are described in place, so a group of A and a group of B reads "{A, {B}}". Sorting
// the members makes the text independent of the order in which the exporter returns them.
std::string describeGroup(QIRODocumentFeatureExporter& exporter, const QIROIdentifier& group,
                          const std::function<std::string(const ENTITY*)>& nameOf, int depth) {
  int n = 0;
  // The depth limit ends the recursion if groups contain each other. A group nested deeper than
  // level 8 reads like an empty one, as does a group whose size cannot be had.
  if (depth > 8 || exporter.GetNoEntitiesInGroup(group, n) != 0) return "{}";
  std::vector<std::string> members;
  for (int i = 0; i < n; ++i) {
    QIROIdentifier member;
    if (exporter.GetIthEntityFromGroup(group, i, member) != 0) {
      // An unreadable member keeps its place as "?", so the number of members still shows.
      members.push_back("?");
    } else if (exporter.IsGroup(member)) {
      members.push_back(describeGroup(exporter, member, nameOf, depth + 1));
    } else {
      members.push_back(nameOf(QIROTorvEntityUtils::GetEntity(member.GetNativePointer())));
    }
  }
  return joined(members, true);
}

}  // namespace

std::string labelOf(const ENTITY* e) {
  QIROString label;
  return Tv_AttribTransfer::getLabel(e, label) ? label.str() : "<none>";
}

// The result stays -99 when getID writes nothing, which keeps a missing number apart from a number
// of 0.
int numberOf(const ENTITY* e) {
  int id = -99;
  Tv_AttribTransfer::getID(e, id);
  return id;
}

// False both for a flag that is off and for one that was never set.
bool currentOf(const ENTITY* e) {
  bool current = false;
  return Tv_AttribTransfer::getCurrent(e, current) && current;
}

// Returns a copy, so callers can change the collection while they go through the result.
std::vector<ENTITY*> membersOf(const VELCOLLECTION* collection) {
  std::vector<ENTITY*> out;
  const ENTITY_LIST& members = collection->member_list();
  for (ENTITY* e = (members.init(), members.next()); e != nullptr; e = members.next()) out.push_back(e);
  return out;
}

std::vector<ENTITY*> groupsOf(ENTITY* e) {
  ENTITY_LIST groups;
  api_ct_return_groups(e, groups);
  std::vector<ENTITY*> out;
  for (ENTITY* g = (groups.init(), groups.next()); g != nullptr; g = groups.next()) out.push_back(g);
  return out;
}

// Works on a copy of the document's list, so the nested collections added here do not appear in
// the document. Other members of a collection are not taken over unless they are listed
// themselves.
void ownDocumentEntities(EntityOwner& owner, const QIROTorvDocument& document) {
  ENTITY_LIST listed = *document.GetNativeEntityList();
  // The walk reaches the nested collections it adds on the way.
  for (ENTITY* e = (listed.init(), listed.next()); e != nullptr; e = listed.next()) {
    if (!is_VELCOLLECTION(e)) continue;
    for (ENTITY* m : membersOf(static_cast<VELCOLLECTION*>(e))) {
      if (is_VELCOLLECTION(m)) listed.add(m);
    }
  }
  // Ownership is taken in a second pass, once the list has stopped growing.
  for (ENTITY* e = (listed.init(), listed.next()); e != nullptr; e = listed.next()) owner.own(e);
}

// Without a number the ID is left unset, which gives a layer that has only a label.
VELGROUP* makeLayer(EntityOwner& owner, std::optional<int> layerNumber, const char* label) {
  VELGROUP* g = makeGroup(owner, Role::QIROTorvGroupLayer, label);
  if (layerNumber) Tv_AttribTransfer::setID(g, *layerNumber);
  return g;
}

VELGROUP* makeSelectionSet(EntityOwner& owner, const char* label, const std::vector<ENTITY*>& members,
                           bool current) {
  VELGROUP* g = makeGroup(owner, Role::QIROTorvGroupSelectionSet, label);
  for (ENTITY* m : members) api_ct_add_to_group(m, g);
  // Written only when true, so a set that is not current has no such flag at all. makeLayerFilter,
  // by contrast, writes the flag either way.
  if (current) Tv_AttribTransfer::setCurrent(g, true);
  return g;
}

VELGROUP* makeLayerFilter(EntityOwner& owner, const char* label, int type,
                          const std::vector<VELGROUP*>& layers, bool current) {
  VELGROUP* g = makeGroup(owner, Role::QIROTorvGroupLayerFilter, label);
  Tv_AttribTransfer::setLayerFilterType(g, type);
  for (VELGROUP* layer : layers) api_ct_add_to_group(layer, g);
  Tv_AttribTransfer::setCurrent(g, current);
  return g;
}

VELCOLLECTION* makeCollection(EntityOwner& owner, const std::vector<ENTITY*>& members) {
  VELCOLLECTION* c = owner.own(new VELCOLLECTION());
  for (ENTITY* m : members) api_add_to_collection(m, c);
  return c;
}

// The quarter turn about z takes the x-axis to (0, 1, 0). A transposed matrix would show (0, -1,
// 0) instead, a difference that an unrotated system could not reveal.
WCS* makeWcs(EntityOwner& owner, double x, double y, double z, bool active) {
  const VELtransf placement =
      rotate_transf(M_PI / 2, VELvector(0, 0, 1)) * translate_transf(VELvector(x, y, z));
  WCS* w = owner.own(new WCS(placement));
  Tv_AttribTransfer::setCurrent(w, active);
  return w;
}

// The pointers stay available as members, so a test can recognise each entity. The bodies and
// groups belong to the owner passed in, not to this object.
FeatureDocument::FeatureDocument(EntityOwner& owner) {
  a = owner.ownOldest(makeUnitBlock());
  b = owner.ownOldest(makeUnitBlock());
  top = makeWcs(owner, 10, 0, 0, false);
  Tv_AttribTransfer::setLabel(top, "Top");
  side = makeWcs(owner, 0, 5, 0, true);
  parts = makeLayer(owner, 1, "Parts");
  Tv_AttribTransfer::setColor(parts, rgb_color(1, 0, 0), false, false);
  Tv_AttribTransfer::setCurrent(parts, true);
  api_ct_add_to_group(a, parts);
  api_ct_add_to_group(top, parts);
  sketch = makeLayer(owner, 2, "Sketch");
  // Deliberately shares number 1 with Parts, so the document has two layer groups for one layer
  // number.
  shadow = makeLayer(owner, 1, "Shadow");
  picked = makeSelectionSet(owner, "Picked", {a, b}, true);
  both = makeSelectionSet(owner, "Both", {sketch}, false);
  Tv_AttribTransfer::setLayerFilterType(both, 1);
  // Gives a group already made as a selection set the layer-filter type as well, so it answers to
  // both roles.
  Tv_AttribTransfer::SetIntegerAttrib(both, "QIRO_TORV_GROUP_TYPE", Role::QIROTorvGroupLayerFilter, false,
                                      SplitKeep, MergeKeepKept, TransIgnore, CopyCopy);
  mech = makeLayerFilter(owner, "Mech", 1, {parts, sketch}, true);
  all = makeLayerFilter(owner, "All", 0, {parts, sketch}, false);
  inner = makeCollection(owner, {b});
  outer = makeCollection(owner, {a, inner});
  ENTITY_LIST listed;
  // inner is left out and can be reached only through outer, whereas b is both listed and a member
  // of inner.
  for (ENTITY* e : std::vector<ENTITY*>{a, top, side, parts, sketch, shadow, picked, both, mech, all, b,
                                        outer}) {
    listed.add(e);
  }
  document.AppendNativeEntityList(listed);
}

// Lines follow a fixed order of sections: coordinate systems, selection sets, layer filters,
// groups. Within a section they keep the exporter's order, so a change in that order shows up as a
// difference.
std::vector<std::string> describeFeatures(QIRODocumentFeatureExporter& exporter,
                                          const std::function<std::string(const ENTITY*)>& nameOf) {
  std::vector<std::string> lines;
  QIROAttributeExporter* attributes = nullptr;
  exporter.GetAttributeExporter(attributes);
  auto nameOfHandle = [&](void* handle) {
    QIROString name;
    // A missing attribute exporter and a failed name lookup both read "-".
    return attributes != nullptr && attributes->GetName(bare(handle), name) == 0 ? name.str() : "-";
  };

  int n = 0;
  exporter.GetNumberOfWorkingCoordinateSystems(n);
  for (int i = 0; i < n; ++i) {
    void* handle = nullptr;
    QIROMorph3D m;
    bool active = false;
    exporter.GetWorkingCoordinateSystemAt(i, handle);
    if (exporter.GetMorphFromWorkingCoordinateSystem(handle, m) != 0) {
      lines.push_back("WCS ?");
      continue;
    }
    exporter.GetStateFromWorkingCoordinateSystem(handle, active);
    const QIROPoint3D& t = m.translation();
    // The x-axis is the first column of the matrix, the image of (1, 0, 0), and not its first row.
    lines.push_back("WCS at (" + number(t[0]) + ", " + number(t[1]) + ", " + number(t[2]) +
                    ") x-axis (" + number(m.affine()(0, 0)) + ", " + number(m.affine()(1, 0)) + ", " +
                    number(m.affine()(2, 0)) + ") active=" + (active ? "1" : "0") +
                    " name=" + nameOfHandle(handle));
  }

  // Set back to 0 before each count, so a call that writes nothing leaves the section empty and
  // does not reuse the previous number.
  n = 0;
  exporter.GetNumberOfSelectionSets(n);
  for (int i = 0; i < n; ++i) {
    void* handle = nullptr;
    exporter.GetIthSelectionSet(i, handle);
    bool current = false;
    exporter.GetSelectionSetState(handle, current);
    int count = 0;
    exporter.GetNoEntitiesForSelectionSet(handle, count);
    std::vector<std::string> members;
    for (int j = 0; j < count; ++j) {
      void* member = nullptr;
      exporter.GetIthEntityFromSelectionSet(handle, j, member);
      members.push_back(nameOf(QIROTorvEntityUtils::GetEntity(member)));
    }
    lines.push_back("Set " + nameOfHandle(handle) + " current=" + (current ? "1" : "0") + " " +
                    joined(members, true));
  }

  n = 0;
  exporter.GetNumberLayerFilters(n);
  for (int i = 0; i < n; ++i) {
    void* handle = nullptr;
    exporter.GetIthLayerFilter(i, handle);
    QIROString name;
    // Starts at -1, so a type the exporter did not fill in shows as "type=-1".
    QIRO_LayerFilterType type = static_cast<QIRO_LayerFilterType>(-1);
    bool current = false;
    int count = 0;
    exporter.GetLayerFilterName(handle, name);
    exporter.GetLayerFilterType(handle, type);
    exporter.GetIsLayerFilterCurrent(handle, current);
    exporter.GetNumberOfLayersInLayerFilter(handle, count);
    // The set drops repeated layer numbers and sorts them by value. The texts are therefore joined
    // unsorted below: as strings, "10 ..." would come before "2 ...".
    std::set<int> numbers;
    for (int j = 0; j < count; ++j) {
      int layer = -1;
      exporter.GetIthLayerInLayerFilter(handle, j, layer);
      numbers.insert(layer);
    }
    std::vector<std::string> layers;
    for (int layer : numbers) {
      QIROString layerName;
      bool layerCurrent = false;
      double rgba[4] = {-1, -1, -1, -1};
      std::string colour;
      if (attributes != nullptr) {
        attributes->GetLayerName(layer, layerName);
        attributes->GetLayerState(layer, layerCurrent);
        // A layer without a colour gets no brackets at all, so the -1 presets do not reach the
        // text. The fourth value is read but not printed.
        if (attributes->GetLayerColor(layer, rgba) == 0) {
          colour = " (" + number(rgba[0]) + ", " + number(rgba[1]) + ", " + number(rgba[2]) + ")";
        }
      }
      layers.push_back(std::to_string(layer) + " " + layerName.str() + colour +
                       (layerCurrent ? " current" : ""));
    }
    lines.push_back("Filter " + name.str() + " type=" + std::to_string(static_cast<int>(type)) +
                    " current=" + (current ? "1" : "0") + " " + joined(layers, false));
  }

  n = 0;
  exporter.GetNumberOfGroups(n);
  for (int i = 0; i < n; ++i) {
    QIROIdentifier group;
    exporter.GetIthGroup(i, group);
    lines.push_back("Group " + describeGroup(exporter, group, nameOf, 0));
  }
  return lines;
}

}  // namespace xtorv::test
