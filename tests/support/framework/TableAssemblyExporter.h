#pragma once
// A table-driven source assembly for assembly-import tests: definitions (parts and
// sub-assemblies), components with names, placements, colours, visibility and aliases, root
// components and assembly features, answered through the framework's assembly, attribute and
// assembly-feature exporter interfaces. Identifiers carry the address of the model's record, so
// the model must not change size while an exporter is over it.
//
// A part definition's content is whatever the test puts behind it: LoadDefinition only records
// which definition a definition document holds (DefinitionOf), and LoadFeatureTools which feature
// a tools document holds (FeatureOf); the B-rep exporter factory that the test registers for the
// source document type reads them. Every call is counted by name.
#include <map>
#include <string>
#include <vector>

#include "qiroassemblyrep/QIROAssemblyExporter.h"
#include "qiroassemblyrep/QIROAssemblyFeatureExporter.h"
#include "xkern2k/QIROAttributeExporter.h"

namespace xtorv::test {

struct TableAssemblyModel {
  struct Component {
    std::string name;
    int definition = -1;
    // Rows of the 3 x 3 matrix, then the translation.
    double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    double scale = 1.0;
    bool transformFails = false;
    bool hasColour = false;
    double colour[4] = {0, 0, 0, 0};
    bool hasShow = false;
    bool show = true;
    // Answered for every entity of a placed body, in the context of the component itself.
    std::vector<std::string> aliases;
  };
  struct Definition {
    std::string name;
    // The system that wrote it; empty makes GetDefinitionType fail.
    std::string type = "TABLE";
    bool isAssembly = false;
    bool loadFails = false;
    std::vector<int> components;  // of a sub-assembly
    std::vector<int> features;    // of a sub-assembly
    int parts = 0;                // what GetNumberOfParts answers
    // Opaque content of a part, read by the test's B-rep road (for example kernel bodies).
    std::vector<void*> content;
  };
  struct Feature {
    std::vector<void*> tools;   // opaque, like a part's content
    std::vector<int> targets;   // components of the sub-assembly
  };

  std::vector<Definition> definitions;
  std::vector<Component> components;
  std::vector<int> roots;
  std::vector<Feature> features;
  bool hasFeatureExporter = true;
  bool hasAttributeExporter = true;

  int addDefinition(const std::string& name, bool isAssembly);
  // A component of `owner` (a sub-assembly's index), or a root component for owner -1.
  int addComponent(int owner, const std::string& name, int definition);
};

class TableAssemblyExporter : public QIROAssemblyExporter {
public:
  // Over `document` (its type is the definition documents' type).
  TableAssemblyExporter(QIRODocument* document, TableAssemblyModel& model);
  ~TableAssemblyExporter() override;

  VELIResult GetAttributeExporter(QIROAttributeExporter*& exporter) override;
  VELIResult GetFeatureExporter(QIROAssemblyFeatureExporter*& exporter) override;
  VELIResult GetNumberOfComponents(const QIROIdentifier& definition, int& n) override;
  VELIResult GetNumberOfRootComponents(int& n) override;
  VELIResult GetComponentAt(const QIROIdentifier& definition, int i,
                            QIROIdentifier& component) override;
  VELIResult GetRootComponentAt(int i, QIROIdentifier& component) override;
  VELIResult GetComponentName(const QIROIdentifier& component, QIROString& name) override;
  VELIResult GetComponentTransform(const QIROIdentifier& component, double elements[12],
                                   double& scale) override;
  VELIResult GetComponentDefinition(const QIROIdentifier& component,
                                    QIROIdentifier& definition) override;
  VELIResult GetDefinitionName(const QIROIdentifier& definition, QIROString& name) override;
  VELIResult GetDefinitionType(const QIROIdentifier& definition, QIROString& type) override;
  VELIResult LoadDefinition(const QIROIdentifier& definition, QIRODocumentHandle document) override;
  VELIResult IsAssemblyDefinition(const QIROIdentifier& definition, bool& isAssembly) override;
  VELIResult GetNumberOfParts(const QIROIdentifier& definition, int& n) override;
  VELIResult SetOption(const QIROString& name, const QIROValue& value) override;

  // The definition (or the feature) whose content was loaded into the document; null for none.
  const TableAssemblyModel::Definition* DefinitionOf(const QIRODocument* document) const;
  const TableAssemblyModel::Feature* FeatureOf(const QIRODocument* document) const;
  // Identifiers of the model's records.
  QIROIdentifier DefinitionId(int index) const;
  QIROIdentifier ComponentId(int index) const;
  QIROIdentifier FeatureId(int index) const;
  // How often a query of that name was made.
  int Calls(const std::string& query) const;

  // Record lookups by identifier; null when the identifier names no record of that kind.
  const TableAssemblyModel::Definition* definition(const QIROIdentifier& id) const;
  const TableAssemblyModel::Component* component(const QIROIdentifier& id) const;
  const TableAssemblyModel::Feature* feature(const QIROIdentifier& id) const;
  void count(const char* query) const;
  TableAssemblyModel& model() const { return model_; }

private:
  class Attributes;
  class Features;

  TableAssemblyModel& model_;
  mutable std::map<std::string, int> calls_;
  std::map<const QIRODocument*, const TableAssemblyModel::Definition*> loaded_;
  std::map<const QIRODocument*, const TableAssemblyModel::Feature*> tools_;
  Attributes* attributes_;
  Features* features_;
};

}  // namespace xtorv::test
