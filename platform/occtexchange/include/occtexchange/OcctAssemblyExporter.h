#pragma once
// A source assembly for the import road: a STEP or IGES file read by OCCT's document layer with
// shape fixing switched off, presented through the framework's assembly exporter. Every free
// shape of the file is a root component (placed where it is, named as the file names it); a
// shape the document layer calls an assembly is an assembly definition whose components are its
// placed references, each with the reference's name (or the referred shape's) and its
// location; any other shape is a part definition. Loading a part definition into a document
// binds that document to the part's shape, which PartSource then presents as a B-rep source
// (OcctSourceExporter over the shape as the file holds it, unplaced). The attribute exporter
// knows nothing of components; there are no assembly features.
//
// Answers: an identifier that names no record of the query's kind gives 0x100000b, an index out
// of range 0x1000001; outputs are written only with 0. Reference counted like every
// representation: hold it through a QIROHandle. The document is borrowed and must outlive the
// exporter. Not safe for concurrent use.
#include <map>
#include <memory>
#include <string>

#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "occtexchange/occtexchange_export.h"
#include "qiroassemblyrep/QIROAssemblyExporter.h"
#include "qirobase/QIROHandle.h"

namespace occtexchange::detail {
struct AssemblyRecords;
}

class OCCTEXCHANGE_EXPORT OcctAssemblyExporter : public QIROAssemblyExporter {
public:
  // Reads the file (.stp, .step, .igs or .iges); sets the document's source system ("STEP" or
  // "IGES") and length unit (millimetres). A null handle and a one-line `error` for a file that
  // cannot be read (see OcctSourceExporter::read) or that holds no shape.
  static QIROHandle<OcctAssemblyExporter> read(const std::string& path, QIRODocument* document,
                                               std::string& error);
  ~OcctAssemblyExporter() override;

  // The B-rep source of the part definition loaded into `document`, made on first asking and
  // kept while this exporter lives (its reference count is this exporter's); null for a
  // document no part was loaded into.
  OcctSourceExporter* PartSource(const QIRODocument* document);
  // The shape of a part definition as the file holds it; null for any other identifier.
  OcctShape PartShape(const QIROIdentifier& definition) const;

  VELIResult GetAttributeExporter(QIROAttributeExporter*& exporter) override;
  VELIResult GetFeatureExporter(QIROAssemblyFeatureExporter*& exporter) override;
  VELIResult GetNumberOfComponents(const QIROIdentifier& definition, int& n) override;
  VELIResult GetNumberOfRootComponents(int& n) override;
  VELIResult GetComponentAt(const QIROIdentifier& definition, int i,
                            QIROIdentifier& component) override;
  VELIResult GetRootComponentAt(int i, QIROIdentifier& component) override;
  VELIResult GetComponentName(const QIROIdentifier& component, QIROString& name) override;
  // Rows of the location's rotation (without its scale), its translation and its scale.
  VELIResult GetComponentTransform(const QIROIdentifier& component, double elements[12],
                                   double& scale) override;
  VELIResult GetComponentDefinition(const QIROIdentifier& component,
                                    QIROIdentifier& definition) override;
  VELIResult GetDefinitionName(const QIROIdentifier& definition, QIROString& name) override;
  // The file's source system.
  VELIResult GetDefinitionType(const QIROIdentifier& definition, QIROString& type) override;
  VELIResult LoadDefinition(const QIROIdentifier& definition, QIRODocumentHandle document) override;
  VELIResult IsAssemblyDefinition(const QIROIdentifier& definition, bool& isAssembly) override;
  // The number of part definitions placed below the definition, counting every placement.
  VELIResult GetNumberOfParts(const QIROIdentifier& definition, int& n) override;

private:
  OcctAssemblyExporter(QIRODocument* document,
                       std::shared_ptr<occtexchange::detail::AssemblyRecords> records);

  std::shared_ptr<occtexchange::detail::AssemblyRecords> records_;
  std::unique_ptr<QIROAttributeExporter> attributes_;
  std::map<const QIRODocument*, int> loaded_;
  std::map<const QIRODocument*, QIROHandle<OcctSourceExporter>> parts_;
};
