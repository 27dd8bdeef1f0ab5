#pragma once
// Kernel document features for the tests of the document-feature exporter and importer: groups
// with their roles, working coordinate systems, a kernel document holding one of every kind, and
// a description of what any kernel document-feature exporter answers, read through the
// framework's interface alone.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qirotorvbase/QIROTorvDocument.h"
#include "support/kernel/EntityOwner.h"

class BODY;
class ENTITY;
class QIRODocumentFeatureExporter;
class VELCOLLECTION;
class VELGROUP;
class WCS;

namespace xtorv::test {

// Each maker answers a new entity that the owner deletes.
VELGROUP* makeLayer(EntityOwner& owner, std::optional<int> number, const char* label);
VELGROUP* makeSelectionSet(EntityOwner& owner, const char* label, const std::vector<ENTITY*>& members,
                           bool current);
VELGROUP* makeLayerFilter(EntityOwner& owner, const char* label, int type,
                          const std::vector<VELGROUP*>& layers, bool current);
VELCOLLECTION* makeCollection(EntityOwner& owner, const std::vector<ENTITY*>& members);
// A system placed at the translation with its x axis turned a quarter turn about z.
WCS* makeWcs(EntityOwner& owner, double x, double y, double z, bool active);

// A kernel document ("XTorv") with one feature of every kind over two unit blocks a and b:
// - working coordinate systems top (translation (10, 0, 0), inactive, named "Top", on layer 1)
//   and side ((0, 5, 0), active);
// - layers 1 "Parts" (red, current, holding a), 2 "Sketch", and a second group of number 1
//   ("Shadow") that comes later;
// - selection sets "Picked" (current, holding a and b) and "Both", which is a layer filter too
//   (holding layer 2);
// - layer filters "Mech" (type 1, current, layers 1 and 2) and "All" (type 0, layers 1 and 2);
// - the associative group outer {a, inner}, with inner {b} reachable only through it.
struct FeatureDocument {
  explicit FeatureDocument(EntityOwner& owner);
  QIROTorvDocument document;
  BODY* a = nullptr;
  BODY* b = nullptr;
  WCS* top = nullptr;
  WCS* side = nullptr;
  VELGROUP* parts = nullptr;
  VELGROUP* sketch = nullptr;
  VELGROUP* shadow = nullptr;
  VELGROUP* picked = nullptr;
  VELGROUP* both = nullptr;
  VELGROUP* mech = nullptr;
  VELGROUP* all = nullptr;
  VELCOLLECTION* outer = nullptr;
  VELCOLLECTION* inner = nullptr;
};

// What the tests read of groups and collections: the label ("<none>" without one), the number
// (-99 without one), the current flag (false without one), the members in order and the groups
// that hold an entity in the order it joined them.
std::string labelOf(const ENTITY* e);
int numberOf(const ENTITY* e);
bool currentOf(const ENTITY* e);
std::vector<ENTITY*> membersOf(const VELCOLLECTION* collection);
std::vector<ENTITY*> groupsOf(ENTITY* e);
// Hands the owner every entity the document lists and every collection nested in a listed one
// (what an import made lives there).
void ownDocumentEntities(EntityOwner& owner, const QIROTorvDocument& document);

// One line per feature the exporter answers, members named by nameOf (sorted where the order is
// the kernel's business): working coordinate systems with their translation, active flag and
// name; selection sets with their name, current flag and member names; layer filters with name,
// type, current flag and layer numbers, each layer with its name, colour and current state as the
// attribute exporter gives them by number; associative groups as nested member lists.
std::vector<std::string> describeFeatures(QIRODocumentFeatureExporter& exporter,
                                          const std::function<std::string(const ENTITY*)>& nameOf);

}  // namespace xtorv::test
