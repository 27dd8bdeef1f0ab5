// The flat assembly importer's placements: the content of one definition document put into
// the model at one component, with the component's transform, name, colour, visibility and
// aliases, its selection sets and layers kept in single groups.
#include <cmath>

#include "qiroassemblyrep/QIROAssemblyComponentTransform.h"
#include "qiroassemblyrep/QIROAssemblyExporter.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROStringAsciiCharUtil.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/QIRO_SOURCE_OBJECT_ATTRIB.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "qirotorvbase/rgb_color.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "util/QIROFlatTorvAssemblyAttribTransfer.h"
#include "util/QIROTorvProductDataCallback.h"
#include "util/tv_groupqueries.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VELmatrix.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WCS.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_transf.h"
#include "veltorv/entity_registry.h"
#include "xkern2k/QIROAttributeExporter.h"

namespace {

// The single-precision value of 1e-14: determinants closer to 1 than this leave the matrix as
// it is.
constexpr double kUnitDeterminantTolerance = 9.9999998245167e-15;
constexpr const char* kEntitySource = "entity source";
constexpr const char* kAliasAttribute = "ATTRIB_XTORV_ALIAS";

// Both flags are worked out from the matrix: the first is set unless it is the identity, the
// second when a negative determinant shows that it mirrors.
VELtransf makeTransf(const VELmatrix& matrix, const VELvector& translation, double scale) {
  return VELtransf(matrix, translation, scale, !matrix.is_identity(), matrix.determinant() < 0.0,
                   false);
}

// The component's placement as one kernel transformation, the uniform part of the matrix moved
// into the scale. False when the placement cannot be used: the query failed, or the matrix or
// scale would flatten the bodies.
bool componentTransf(const double elements[12], double scale, double unitScale, VELtransf& T) {
  // The first nine values form the three matrix vectors and the last three the translation. Only
  // the translation is a length, so it alone is multiplied by unitScale.
  const QIROAssemblyComponentTransform transform(elements, scale);
  double values[12];
  transform.Get(values);
  const VELvector translation(values[9] * unitScale, values[10] * unitScale, values[11] * unitScale);
  VELmatrix matrix(VELvector(values[0], values[1], values[2]),
                   VELvector(values[3], values[4], values[5]),
                   VELvector(values[6], values[7], values[8]));
  double s = 0.0;
  s = transform.GetScale();
  const double d = std::fabs(matrix.determinant());
  // A zero determinant or zero scale would flatten the bodies, and a NaN or infinite one would
  // spoil their coordinates, so T is left untouched and the caller decides what to use.
  if (!std::isfinite(d) || !(d > 0.0) || !std::isfinite(s) || s == 0.0) return false;
  T = makeTransf(matrix, translation, s);
  if (!(std::fabs(d - 1.0) < kUnitDeterminantTolerance)) {
    // The cube root of the determinant is the uniform factor. For a matrix of 2 on the diagonal
    // and s = 1, d is 8 and c is 2, which leaves the identity and a scale of 2. Because d is an
    // absolute value, a mirroring matrix keeps its negative determinant.
    double c = std::pow(d, 0.3333333333333333);
    if (c > 0.0) {
      // A negative scale is turned into a mirroring matrix. With the same matrix and s = -1, c
      // becomes -2, the matrix becomes minus the identity and the scale is (-2) * (-1) = 2, which
      // together still give -2.
      if (s < 0.0) c = -c;
      const VELmatrix uniform = matrix * (1.0 / c);
      // The transformation is built anew, not just rescaled, because the flags can change: a
      // matrix that only scaled is now the identity, and a negative c reverses the sign of the
      // determinant.
      T = makeTransf(uniform, translation, c * s);
    }
  }
  return true;
}

bool optionSetAndTrue(const QIROOption* option) {
  return option != nullptr && QIROOptionUtils::GetBoolValue(option);
}

bool isKind(const ENTITY* entity, int type) { return entity != nullptr && entity->identity(1) == type; }

bool isGroup(const ENTITY* entity) {
  return entity != nullptr && entity->identity(0) == VELGROUP_TYPE;
}

bool isPlainCollection(const ENTITY* entity) {
  return entity != nullptr && entity->identity(0) == VELCOLLECTION_TYPE;
}

// Moves every member of `from` into `into`.
void moveMembers(ENTITY* from, ENTITY* into) {
  VELGROUP* source = static_cast<VELGROUP*>(from);
  VELGROUP* target = static_cast<VELGROUP*>(into);
  ENTITY_LIST members;
  api_ct_return_ents(source, members);
  for (ENTITY* m = (members.init(), members.next()); m != nullptr; m = members.next()) {
    // The source is tested again for every member, since it may cease to be live while it is being
    // emptied.
    if (!is_live_entity(source) || !is_live_entity(m)) continue;
    api_ct_remove_from_group(m, source);
    api_ct_add_to_group(m, target);
  }
}

// The selection-set and layer groups among `groups`.
bool mergeable(ENTITY* group) { return group != nullptr && is_live_entity(group) && isSelectionSetOrLayer(group); }

}  // namespace

// Puts the content of one definition at one component. With copy set, bodies, coordinate systems
// and vertices are duplicated, so the definition can be placed again; without it, the definition's
// own entities are transformed and must not be placed a second time.
VELIResult QIROFlatTorvAssemblyImporter::PlaceInstance(QIRODocumentHandle definitionDocument,
                                                       const QIROIdentifier& component,
                                                       QIROAssemblyExporter* exporter, bool copy,
                                                       double unitScale, ENTITY_LIST& output,
                                                       bool isAssembly) {
  VELIResult result = QIROResult::Failure;
  QIROTorvDocument* definition = dynamic_cast<QIROTorvDocument*>(definitionDocument.Get());
  if (!definitionDocument.IsValid() || definition == nullptr || exporter == nullptr) return result;

  QIROAttributeExporter* attributes = nullptr;
  exporter->GetAttributeExporter(attributes);

  QIROIdentifier first;
  QIROIdentifier firstDefinition;
  result = exporter->GetRootComponentAt(0, first);
  if (result == QIROResult::Ok) result = exporter->GetComponentDefinition(first, firstDefinition);
  // The very first root component is a special case below: it keeps its bare name and gets no
  // second round of aliases.
  const bool isFirstRoot = first.IsValid() && first == component;

  double elements[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double scale = 1.0;
  const VELIResult transformResult = exporter->GetComponentTransform(component, elements, scale);
  result = transformResult;
  VELtransf T;
  // A placement that cannot be had leaves the bodies where the definition has them and is
  // reported; the zeros it would give collapse every body.
  const bool usable =
      transformResult == QIROResult::Ok && componentTransf(elements, scale, unitScale, T);
  if (!usable) T = VELtransf();

  // This is a copy of the list, so groups can be removed from the definition during the walk. The
  // removed groups are still in this copy when the placing loop runs.
  ENTITY_LIST entities = *definition->GetNativeEntityList();
  for (ENTITY* e = (entities.init(), entities.next()); e != nullptr; e = entities.next()) {
    if (!isGroup(e)) continue;
    bool flag = false;
    if (Tv_AttribTransfer::isSelectionSet(e, flag) && flag) {
      selectionSets.add(e);
      // The flag is reset first, because the selection-set query may have left it set.
      definition->RemoveEntity(e);
    } else if ((flag = false, Tv_AttribTransfer::isLayer(e, flag)) && flag) {
      layers.add(e);
      definition->RemoveEntity(e);
    }
  }

  double rgba[4] = {0, 0, 0, 0};
  VELIResult colourResult = QIROResult::Failure;
  rgb_color colour(0, 0, 0);
  if (attributes != nullptr) {
    colourResult = attributes->GetColor(component, rgba);
    if (colourResult == QIROResult::Ok) {
      // Colour components are limited to the range 0 to 1, so 1.2 becomes 1 and -0.1 becomes 0.
      // The fourth value is not used.
      auto clamp = [](double v) { return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v; };
      colour = rgb_color(clamp(rgba[0]), clamp(rgba[1]), clamp(rgba[2]));
    }
  }
  bool show = true;
  VELIResult showResult = QIROResult::Failure;
  if (attributes != nullptr) showResult = attributes->GetShow(component, show);

  QIROString name;
  exporter->GetComponentName(component, name);
  if (!isFirstRoot) {
    QIROIdentifier ownDefinition;
    QIROString definitionName;
    if (exporter->GetComponentDefinition(component, ownDefinition) == QIROResult::Ok) {
      exporter->GetDefinitionName(ownDefinition, definitionName);
    }
    // For example, component "Bolt" of definition "M8" is named "Bolt#M8". If either name is
    // empty, the component name stays as it is.
    if (!name.IsEmpty() && !definitionName.IsEmpty()) name = name + QIROString("#") + definitionName;
  }

  const bool transferAttributes = optionSetAndTrue(Tv_OptionDoc::TransferAttribute);
  QIROHashMap<ENTITY*, ENTITY*> copies;
  ENTITY_LIST productData;
  bool placedBody = false;
  for (ENTITY* e = (entities.init(), entities.next()); e != nullptr; e = entities.next()) {
    if (!is_live_entity(e)) continue;
    if (is_BODY(e)) {
      BODY* body = static_cast<BODY*>(e);
      xtorv2k::detail::inApiBlock([&] {
        BODY* placed = body;
        if (copy) {
          placed = nullptr;
          api_copy_body(body, placed);
        }
        // The pair is recorded even when the copy failed and is null, and without copying a body
        // maps to itself. CopyCutToolCollection reads this map to exchange the targets for their
        // placed counterparts.
        copies.insert(body, placed);
        // Leaves only the block for this body; the loop goes on with the next entity.
        if (placed == nullptr) return;
        if (QIROTorvProductDataCallback_fct != nullptr) productData.add(placed);
        // The placement is applied first, and only then is the body's own transform replaced by
        // none. CopyCutToolCollection treats its tools with the same two calls in the same order.
        api_apply_transf(placed, T);
        api_change_body_trans(placed, nullptr, false);
        if (attributes != nullptr) {
          TransferAliases(attributes, component, component, placed);
          // Aliases may be defined at two levels, so they are asked for once in the context of the
          // component itself and once in that of the first root's definition.
          if (firstDefinition.IsValid() && !isFirstRoot) {
            TransferAliases(attributes, component, firstDefinition, placed);
          }
          if (transferAttributes) {
            if (colourResult == QIROResult::Ok) Tv_AttribTransfer::setColor(placed, colour, true, true);
            // Only hiding is written; a component that is shown leaves the body's visibility as it
            // came from the definition.
            if (showResult == QIROResult::Ok && !show) Tv_AttribTransfer::setShow(placed, 0);
          }
        }
        // A copied body can bring along duplicates of the groups its original was in. They are
        // folded first into the collected selection sets and then into the original's own groups,
        // which also covers layers.
        if (placed != body) {
          MergeGroupsIntoSelectionSets(placed);
          MergeGroupsOfCopy(body, placed);
        }
        output.add(placed);
        QIROFlatTorvAssemblyAttribTransfer::SetInstanceName(placed, name, isAssembly);
      });
      placedBody = true;
      // Coordinate systems and free vertices are placed without colour, visibility or aliases, and
      // take the component name without the definition suffix. They are not entered in the copies
      // map.
      result = QIROResult::Ok;
    } else if (isKind(e, WCS_TYPE) || isKind(e, VERTEX_TYPE)) {
      xtorv2k::detail::inApiBlock([&] {
        ENTITY* placed = e;
        if (copy) {
          placed = nullptr;
          api_copy_entity(e, placed);
          if (placed != nullptr && placed != e) {
            MergeGroupsIntoSelectionSets(placed);
            MergeGroupsOfCopy(e, placed);
          }
        }
        if (placed == nullptr) return;
        api_apply_transf(placed, T);
        output.add(placed);
        QIROString plainName;
        exporter->GetComponentName(component, plainName);
        QIROFlatTorvAssemblyAttribTransfer::SetInstanceName(placed, plainName, isAssembly);
      });
    } else if (isPlainCollection(e)) {
      Tv_AttribTransfer::QIROTorvGroupType role = Tv_AttribTransfer::QIROTorvGroupType();
      // A collection with another role, or with none, is neither copied nor added to the output.
      if (Tv_AttribTransfer::getGroupType(e, role) && static_cast<int>(role) == 4) {
        ENTITY* out = nullptr;
        // Targets are looked up among the bodies placed so far, so a collection has to come after
        // its bodies in the entity list to receive their copies.
        CopyCutToolCollection(static_cast<VELCOLLECTION*>(e), copies, T, copy, name, out);
        if (out != nullptr) output.add(out);
      }
    } else if (isGroup(e)) {
      bool flag = false;
      // Selection sets were already gathered in the member list above and are not put out a second
      // time.
      if (!(Tv_AttribTransfer::isSelectionSet(e, flag) && flag)) output.add(e);
    } else {
      output.add(e);
    }
  }

  QIROString plainName;
  // The placed bodies were gathered only if the callback is set. When the component's definition
  // cannot be had, the assembly flag passed on stays false.
  if (QIROTorvProductDataCallback_fct != nullptr &&
      exporter->GetComponentName(component, plainName) == QIROResult::Ok) {
    bool flag = false;
    QIROIdentifier ownDefinition;
    if (exporter->GetComponentDefinition(component, ownDefinition) == QIROResult::Ok) {
      exporter->IsAssemblyDefinition(ownDefinition, flag);
    }
    QIROString empty1;
    QIROString empty2;
    QIROTorvProductDataCallbackWrapper(&productData, empty1, empty2, plainName, flag);
    productData.clear();
  }

  // An unusable placement is an error although the bodies are already in the output,
  // untransformed. A failed query returns its own code; a matrix or scale that was refused returns
  // Failure.
  if (!usable) return transformResult != QIROResult::Ok ? transformResult : VELIResult(QIROResult::Failure);
  return placedBody ? VELIResult(QIROResult::Ok) : transformResult;
}

// Asks for aliases on every vertex, edge and face of the body and last on the body itself. The
// context is reduced to its native pointer first, so no other part of the identifier takes part in
// the lookup.
void QIROFlatTorvAssemblyImporter::TransferAliases(QIROAttributeExporter* attributes,
                                                   const QIROIdentifier& component,
                                                   const QIROIdentifier& context, ENTITY* body) {
  if (attributes == nullptr || body == nullptr) return;
  const QIROIdentifier bareContext(context.GetNativePointer(), 0, nullptr, QIROString(),
                                   QIROIdentifierCastHandle());
  ENTITY_LIST vertices;
  ENTITY_LIST edges;
  ENTITY_LIST faces;
  api_get_vertices(body, vertices);
  api_get_edges(body, edges);
  api_get_faces(body, faces);
  for (const ENTITY_LIST* list : {&vertices, &edges, &faces}) {
    for (ENTITY* e = (list->init(), list->next()); e != nullptr; e = list->next()) {
      TransferAlias(attributes, component, bareContext, e);
    }
  }
  TransferAlias(attributes, component, bareContext, body);
}

void QIROFlatTorvAssemblyImporter::TransferAlias(QIROAttributeExporter* attributes,
                                                 const QIROIdentifier& component,
                                                 const QIROIdentifier& context, ENTITY* entity) {
  if (attributes == nullptr || entity == nullptr) return;
  xtorv2k::detail::inApiBlock([&] {
    ATTRIB_GEN_NAME* found = nullptr;
    api_find_named_attribute(entity, kEntitySource, found);
    QIRO_SOURCE_OBJECT_ATTRIB* source = dynamic_cast<QIRO_SOURCE_OBJECT_ATTRIB*>(found);
    // The alias is looked up by the source object an entity was made from. Entities without that
    // attribute, or with one of another type under the same name, are skipped.
    if (source == nullptr) return;
    QIROIdentifier sourceObject(source->value(), 0, nullptr,
                                QIROString(is_BODY(entity) ? "body" : ""),
                                QIROIdentifierCastHandle());
    // The query works on local copies, so the caller's identifiers stay the same for the next
    // entity.
    QIROIdentifier askedContext = context;
    QIROIdentifier askedComponent = component;
    int count = 0;
    QIROString* aliases = nullptr;
    if (attributes->GetAlias(sourceObject, askedContext, askedComponent, count, aliases) !=
            QIROResult::Ok ||
        aliases == nullptr || count == 0) {
      return;
    }
    for (int i = 0; i < count; ++i) {
      if (aliases[i].IsEmpty()) continue;
      const QIROStringAsciiCharUtil text(aliases[i], false);
      api_add_generic_named_attribute(entity, kAliasAttribute, text.c_str(), SplitKeep,
                                      MergeKeepKept, TransIgnore, CopyCopy);
    }
    // The alias array belongs to the exporter and is given back once the texts have been attached.
    attributes->ReleaseAlias(count, aliases);
  });
}

// Moves the members of a copy's groups into the matching set in selectionSets, so that repeated
// placements fill one set instead of leaving one per copy.
void QIROFlatTorvAssemblyImporter::MergeGroupsIntoSelectionSets(ENTITY* copy) {
  ENTITY_LIST groups;
  collectEntityGroups(copy, 1, groups);
  for (ENTITY* set = (selectionSets.init(), selectionSets.next()); set != nullptr;
       set = selectionSets.next()) {
    if (!mergeable(set)) continue;
    for (int i = 0; i < groups.count(); ++i) {
      ENTITY* g = groups[i];
      // The copy may already belong to the collected set itself, and moving a group's members into
      // itself would be pointless, so that case is passed over.
      if (!mergeable(g) || g == set || !isSameGroup(set, g)) continue;
      groups.remove(g);
      moveMembers(g, set);
    }
  }
}

// Does the same against the groups of the original entity. If the original is in layer A and the
// copy arrived in a duplicate of A, the duplicate's members move to A.
void QIROFlatTorvAssemblyImporter::MergeGroupsOfCopy(ENTITY* entity, ENTITY* copy) {
  ENTITY_LIST originals;
  ENTITY_LIST copied;
  collectEntityGroups(entity, 1, originals);
  collectEntityGroups(copy, 1, copied);
  for (ENTITY* g1 = (originals.init(), originals.next()); g1 != nullptr; g1 = originals.next()) {
    if (!mergeable(g1)) continue;
    for (int i = 0; i < copied.count(); ++i) {
      ENTITY* g2 = copied[i];
      // The two lists can share a group, for instance a set that MergeGroupsIntoSelectionSets has
      // just moved the copy into; such a group needs no merging.
      if (!mergeable(g2) || g2 == g1 || !isSameGroup(g1, g2)) continue;
      copied.remove(g2);
      moveMembers(g2, g1);
    }
  }
}
