/*
 * Plays the part of an assembly exporter by answering from the tables of a TableAssemblyModel.
 * Identifiers wrap the address of a record in one of the model's vectors, and a query turns them
 * back into records by testing that address against the vector's range. Queries count themselves
 * before they check their arguments, so failed calls are counted too. Loading puts nothing into a
 * document here; it notes which record the document stands for, and DefinitionOf and FeatureOf
 * give that back. Once identifiers are handed out the vectors must not grow, since growth can move
 * the records.
 */
#include "support/framework/TableAssemblyExporter.h"

#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"

namespace xtorv::test {

namespace {

// The type number is 0 and the representation null, so only the type text tells a reader what the
// record is. The lookup ignores that text and goes by the address. The const_cast is there because
// the identifier takes a non-const pointer; this file reads records back as const.
QIROIdentifier recordId(const void* record, const char* typeName) {
  return QIROIdentifier(const_cast<void*>(record), 0, nullptr, QIROString(typeName),
                        QIROIdentifierCastHandle());
}

// Gives the record only if the address lies inside this vector. With three records, data() up to
// data() + 2 are accepted and data() + 3 is not. A component's identifier given where a definition
// is wanted therefore yields null, and the query answers InvalidArgument. The address is taken to
// be the start of a record, as recordId makes it.
template <class T>
const T* lookup(const std::vector<T>& records, const QIROIdentifier& id) {
  if (records.empty()) return nullptr;
  const T* pointer = static_cast<const T*>(id.GetNativePointer());
  if (pointer < records.data() || pointer >= records.data() + records.size()) return nullptr;
  return pointer;
}

}  // namespace

// Returns the new record's index, 0 for the first. Add all definitions before handing out
// identifiers or loading documents: push_back can move the records, and both hold their addresses.
int TableAssemblyModel::addDefinition(const std::string& name, bool isAssembly) {
  Definition definition;
  definition.name = name;
  definition.isAssembly = isAssembly;
  definitions.push_back(definition);
  return static_cast<int>(definitions.size()) - 1;
}

// A negative owner makes a root component; otherwise owner must be the index of an existing
// definition, as it is used unchecked. The definition index is not checked here either, so a
// component can point at a missing definition, which GetComponentDefinition then reports. With one
// component present, addComponent(-1, "a", 0) stores 1 in roots and returns 1.
int TableAssemblyModel::addComponent(int owner, const std::string& name, int definition) {
  Component component;
  component.name = name;
  component.definition = definition;
  components.push_back(component);
  const int index = static_cast<int>(components.size()) - 1;
  if (owner < 0) {
    roots.push_back(index);
  } else {
    definitions[owner].components.push_back(index);
  }
  return index;
}

// Colour, visibility and aliases of components.
class TableAssemblyExporter::Attributes : public QIROAttributeExporter {
public:
  explicit Attributes(const TableAssemblyExporter& owner) : owner_(owner) {}

  // An identifier that names no component is InvalidArgument, while a component without a colour
  // is NotFound. The array needs room for four values and is written only on Ok.
  VELIResult GetColor(const QIROIdentifier& entity, double* rgba) override {
    owner_.count("GetColor");
    const TableAssemblyModel::Component* c = owner_.component(entity);
    if (c == nullptr) return QIROResult::InvalidArgument;
    if (!c->hasColour) return QIROResult::NotFound;
    for (int i = 0; i < 4; ++i) rgba[i] = c->colour[i];
    return QIROResult::Ok;
  }

  VELIResult GetShow(const QIROIdentifier& entity, bool& show) override {
    owner_.count("GetShow");
    const TableAssemblyModel::Component* c = owner_.component(entity);
    if (c == nullptr) return QIROResult::InvalidArgument;
    // Leaves show untouched, so a component with no stated visibility differs from one that is
    // hidden.
    if (!c->hasShow) return QIROResult::NotFound;
    show = c->show;
    return QIROResult::Ok;
  }

  // The aliases come from the component argument; the entity need only be valid. They are given
  // only when the context is that same component, and any other context gets NotFound, as does an
  // empty list.
  VELIResult GetAlias(const QIROIdentifier& entity, QIROIdentifier& context,
                      QIROIdentifier& component, int& count, QIROString*& aliases) override {
    owner_.count("GetAlias");
    const TableAssemblyModel::Component* c = owner_.component(component);
    if (c == nullptr || !entity.IsValid()) return QIROResult::InvalidArgument;
    if (context != component || c->aliases.empty()) return QIROResult::NotFound;
    count = static_cast<int>(c->aliases.size());
    // The caller holds this array until it passes it to ReleaseAlias, whose delete[] matches this
    // new[].
    aliases = new QIROString[c->aliases.size()];
    for (int i = 0; i < count; ++i) aliases[i] = QIROString(c->aliases[i].c_str());
    return QIROResult::Ok;
  }

  VELIResult ReleaseAlias(int& count, QIROString*& aliases) override {
    owner_.count("ReleaseAlias");
    delete[] aliases;
    // Resetting the pointer and the count means a repeated release with the same variables deletes
    // nothing.
    aliases = nullptr;
    count = 0;
    return QIROResult::Ok;
  }

private:
  const TableAssemblyExporter& owner_;
};

// The features of sub-assemblies.
class TableAssemblyExporter::Features : public QIROAssemblyFeatureExporter {
public:
  // The owner is not const here, unlike in Attributes, because LoadFeatureTools changes its
  // document tables.
  explicit Features(TableAssemblyExporter& owner) : owner_(owner) {}

  VELIResult GetNumberOfFeatures(const QIROIdentifier& definition, int& n) override {
    owner_.count("GetNumberOfFeatures");
    const TableAssemblyModel::Definition* d = owner_.definition(definition);
    if (d == nullptr) return QIROResult::InvalidArgument;
    n = static_cast<int>(d->features.size());
    return QIROResult::Ok;
  }

  VELIResult GetFeatureAt(const QIROIdentifier& definition, int i,
                          QIROIdentifier& feature) override {
    owner_.count("GetFeatureAt");
    const TableAssemblyModel::Definition* d = owner_.definition(definition);
    if (d == nullptr || i < 0 || i >= static_cast<int>(d->features.size())) {
      return QIROResult::InvalidArgument;
    }
    // The position i selects an entry in the definition's list, and that entry is an index into
    // the model's feature table. With a list of 4 and 7, i = 1 gives the identifier of feature 7.
    feature = owner_.FeatureId(d->features[i]);
    return QIROResult::Ok;
  }

  VELIResult LoadFeatureTools(const QIROIdentifier& feature, QIRODocumentHandle& tools) override {
    owner_.count("LoadFeatureTools");
    const TableAssemblyModel::Feature* f = owner_.feature(feature);
    if (f == nullptr || !tools.IsValid()) return QIROResult::InvalidArgument;
    // Documents are freed and made anew at the same address: one document, one content.
    owner_.loaded_.erase(tools.Get());
    // Replaces any feature noted earlier for this document, so FeatureOf reports the latest load.
    owner_.tools_[tools.Get()] = f;
    return QIROResult::Ok;
  }

  VELIResult GetNumberOfFeatureTargets(const QIROIdentifier& feature, int& n) override {
    owner_.count("GetNumberOfFeatureTargets");
    const TableAssemblyModel::Feature* f = owner_.feature(feature);
    if (f == nullptr) return QIROResult::InvalidArgument;
    n = static_cast<int>(f->targets.size());
    return QIROResult::Ok;
  }

  VELIResult GetFeatureTargetAt(const QIROIdentifier& feature, int i,
                                QIROIdentifier& target) override {
    owner_.count("GetFeatureTargetAt");
    const TableAssemblyModel::Feature* f = owner_.feature(feature);
    if (f == nullptr || i < 0 || i >= static_cast<int>(f->targets.size())) {
      return QIROResult::InvalidArgument;
    }
    // Targets are indices into the model's whole component table, not positions within the
    // definition that has the feature.
    target = owner_.ComponentId(f->targets[i]);
    return QIROResult::Ok;
  }

private:
  TableAssemblyExporter& owner_;
};

// Both helpers receive this object while it is still being built, which works because their
// constructors only keep the reference. They are made whatever the model's flags say; the flags
// are read on each request.
TableAssemblyExporter::TableAssemblyExporter(QIRODocument* document, TableAssemblyModel& model)
    : QIROAssemblyExporter(document),
      model_(model),
      attributes_(new Attributes(*this)),
      features_(new Features(*this)) {}

// The helpers belong to this object, so pointers obtained from GetAttributeExporter and
// GetFeatureExporter end with it.
TableAssemblyExporter::~TableAssemblyExporter() {
  delete attributes_;
  delete features_;
}

// A name seen for the first time starts at 0 and becomes 1. The method is const so that const
// lookups and Attributes, which holds a const owner, can count as well.
void TableAssemblyExporter::count(const char* query) const { ++calls_[query]; }

int TableAssemblyExporter::Calls(const std::string& query) const {
  const auto found = calls_.find(query);
  // Uses find rather than indexing, so asking about a query that was never called gives 0 without
  // adding an entry.
  return found == calls_.end() ? 0 : found->second;
}

const TableAssemblyModel::Definition* TableAssemblyExporter::definition(
    const QIROIdentifier& id) const {
  return lookup(model_.definitions, id);
}

const TableAssemblyModel::Component* TableAssemblyExporter::component(
    const QIROIdentifier& id) const {
  return lookup(model_.components, id);
}

const TableAssemblyModel::Feature* TableAssemblyExporter::feature(const QIROIdentifier& id) const {
  return lookup(model_.features, id);
}

// The index must be valid, as it is not checked here or in the two methods below. Asking twice for
// one index gives the same address, which is what makes the identifiers comparable.
QIROIdentifier TableAssemblyExporter::DefinitionId(int index) const {
  return recordId(&model_.definitions[index], "definition");
}

QIROIdentifier TableAssemblyExporter::ComponentId(int index) const {
  return recordId(&model_.components[index], "component");
}

QIROIdentifier TableAssemblyExporter::FeatureId(int index) const {
  return recordId(&model_.features[index], "feature");
}

VELIResult TableAssemblyExporter::GetAttributeExporter(QIROAttributeExporter*& exporter) {
  count("GetAttributeExporter");
  // The output is set to null when the model has no attribute exporter, so the caller never keeps
  // an old pointer. This object still owns the one it hands out.
  exporter = model_.hasAttributeExporter ? attributes_ : nullptr;
  return model_.hasAttributeExporter ? QIROResult::Ok : QIROResult::NotFound;
}

VELIResult TableAssemblyExporter::GetFeatureExporter(QIROAssemblyFeatureExporter*& exporter) {
  count("GetFeatureExporter");
  exporter = model_.hasFeatureExporter ? features_ : nullptr;
  return model_.hasFeatureExporter ? QIROResult::Ok : QIROResult::NotFound;
}

VELIResult TableAssemblyExporter::GetNumberOfComponents(const QIROIdentifier& id, int& n) {
  count("GetNumberOfComponents");
  const TableAssemblyModel::Definition* d = definition(id);
  if (d == nullptr) return QIROResult::InvalidArgument;
  // Counts direct components only; a caller reaches deeper levels through each component's
  // definition.
  n = static_cast<int>(d->components.size());
  return QIROResult::Ok;
}

// Takes no identifier and so cannot fail; a model without roots answers 0 with Ok.
VELIResult TableAssemblyExporter::GetNumberOfRootComponents(int& n) {
  count("GetNumberOfRootComponents");
  n = static_cast<int>(model_.roots.size());
  return QIROResult::Ok;
}

VELIResult TableAssemblyExporter::GetComponentAt(const QIROIdentifier& id, int i,
                                                 QIROIdentifier& out) {
  count("GetComponentAt");
  const TableAssemblyModel::Definition* d = definition(id);
  if (d == nullptr || i < 0 || i >= static_cast<int>(d->components.size())) {
    return QIROResult::InvalidArgument;
  }
  // The list holds indices into the model's component table: with 2 and 5 in it, i = 0 gives
  // component 2.
  out = ComponentId(d->components[i]);
  return QIROResult::Ok;
}

VELIResult TableAssemblyExporter::GetRootComponentAt(int i, QIROIdentifier& out) {
  count("GetRootComponentAt");
  if (i < 0 || i >= static_cast<int>(model_.roots.size())) return QIROResult::InvalidArgument;
  out = ComponentId(model_.roots[i]);
  return QIROResult::Ok;
}

VELIResult TableAssemblyExporter::GetComponentName(const QIROIdentifier& id, QIROString& name) {
  count("GetComponentName");
  const TableAssemblyModel::Component* c = component(id);
  if (c == nullptr) return QIROResult::InvalidArgument;
  name = QIROString(c->name.c_str());
  return QIROResult::Ok;
}

VELIResult TableAssemblyExporter::GetComponentTransform(const QIROIdentifier& id,
                                                        double elements[12], double& scale) {
  count("GetComponentTransform");
  const TableAssemblyModel::Component* c = component(id);
  if (c == nullptr) return QIROResult::InvalidArgument;
  // Tested after the identifier, so a bad identifier is still InvalidArgument. On failure neither
  // the elements nor the scale is written.
  if (c->transformFails) return QIROResult::Failure;
  for (int i = 0; i < 12; ++i) elements[i] = c->transform[i];
  // The scale is handed over separately and is not multiplied into the twelve elements.
  scale = c->scale;
  return QIROResult::Ok;
}

// The index is range-checked here because addComponent stores it unchecked: with three
// definitions, -1 and 3 both give InvalidArgument. Components that share a definition get
// identifiers with the same address.
VELIResult TableAssemblyExporter::GetComponentDefinition(const QIROIdentifier& id,
                                                         QIROIdentifier& out) {
  count("GetComponentDefinition");
  const TableAssemblyModel::Component* c = component(id);
  if (c == nullptr || c->definition < 0 ||
      c->definition >= static_cast<int>(model_.definitions.size())) {
    return QIROResult::InvalidArgument;
  }
  out = DefinitionId(c->definition);
  return QIROResult::Ok;
}

VELIResult TableAssemblyExporter::GetDefinitionName(const QIROIdentifier& id, QIROString& name) {
  count("GetDefinitionName");
  const TableAssemblyModel::Definition* d = definition(id);
  if (d == nullptr) return QIROResult::InvalidArgument;
  name = QIROString(d->name.c_str());
  return QIROResult::Ok;
}

VELIResult TableAssemblyExporter::GetDefinitionType(const QIROIdentifier& id, QIROString& type) {
  count("GetDefinitionType");
  const TableAssemblyModel::Definition* d = definition(id);
  if (d == nullptr) return QIROResult::InvalidArgument;
  // An empty type counts as absent, whereas GetDefinitionName returns an empty name with Ok.
  if (d->type.empty()) return QIROResult::NotFound;
  type = QIROString(d->type.c_str());
  return QIROResult::Ok;
}

VELIResult TableAssemblyExporter::LoadDefinition(const QIROIdentifier& id,
                                                 QIRODocumentHandle document) {
  count("LoadDefinition");
  const TableAssemblyModel::Definition* d = definition(id);
  if (d == nullptr || !document.IsValid()) return QIROResult::InvalidArgument;
  // Returns before the tables change, so a failed load keeps whatever the document stood for
  // before.
  if (d->loadFails) return QIROResult::Failure;
  // Mirrors LoadFeatureTools: a document stands for a definition or for a feature's tools, so
  // noting one removes the other.
  tools_.erase(document.Get());
  loaded_[document.Get()] = d;
  return QIROResult::Ok;
}

VELIResult TableAssemblyExporter::IsAssemblyDefinition(const QIROIdentifier& id,
                                                       bool& isAssembly) {
  count("IsAssemblyDefinition");
  const TableAssemblyModel::Definition* d = definition(id);
  if (d == nullptr) return QIROResult::InvalidArgument;
  isAssembly = d->isAssembly;
  return QIROResult::Ok;
}

VELIResult TableAssemblyExporter::GetNumberOfParts(const QIROIdentifier& id, int& n) {
  count("GetNumberOfParts");
  const TableAssemblyModel::Definition* d = definition(id);
  if (d == nullptr) return QIROResult::InvalidArgument;
  // A stored number, independent of how many components the definition lists.
  n = d->parts;
  return QIROResult::Ok;
}

VELIResult TableAssemblyExporter::SetOption(const QIROString& name, const QIROValue& value) {
  // The option name is part of the key, so setting an option "X" is found by Calls("SetOption:X")
  // and not by Calls("SetOption"). The base class then handles the option and decides the result.
  count(("SetOption:" + name.str()).c_str());
  return QIROAssemblyExporter::SetOption(name, value);
}

// Null for a document that was never loaded from a definition, or that has since been loaded with
// feature tools.
const TableAssemblyModel::Definition* TableAssemblyExporter::DefinitionOf(
    const QIRODocument* document) const {
  const auto found = loaded_.find(document);
  return found == loaded_.end() ? nullptr : found->second;
}

// The counterpart for feature tools; it becomes null again once LoadDefinition succeeds on the
// same document.
const TableAssemblyModel::Feature* TableAssemblyExporter::FeatureOf(
    const QIRODocument* document) const {
  const auto found = tools_.find(document);
  return found == tools_.end() ? nullptr : found->second;
}

}  // namespace xtorv::test
