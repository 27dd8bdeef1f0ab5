/*
 * Answers the framework's assembly queries from tables that are filled once, in read, and not
 * changed afterwards. An identifier carries the address of a record inside one of the two vectors,
 * and indexOf turns it back into an index, so growing or reordering those vectors would break
 * every identifier already handed out. Part geometry takes a second path: LoadDefinition ties a
 * document to a definition, and only then can PartSource build the B-rep source for that document.
 */
#include "occtexchange/OcctAssemblyExporter.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Mat.hxx>
#include <gp_XYZ.hxx>

#include "AssemblyRecords.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIROAttributeExporter.h"

using occtexchange::detail::AssemblyRecords;

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
// Given for an index out of range and for an attempt to load an assembly; kForeign is for an
// identifier of the wrong kind.
constexpr VELIResult kNone = QIROResult::Failure;
constexpr VELIResult kForeign = QIROResult::InvalidArgument;

// Only the address decides, not the identifier's type name: a component's record lies outside the
// definitions vector and gives -1, as does a null pointer. The address of data() + 2 gives 2.
template <class T>
int indexOf(const std::vector<T>& records, const QIROIdentifier& id) {
  if (records.empty()) return -1;
  const T* record = static_cast<const T*>(id.GetNativePointer());
  if (record < records.data() || record >= records.data() + records.size()) return -1;
  return static_cast<int>(record - records.data());
}

// The record is not copied, so the identifier is good only while the exporter's records live. The
// cast only suits the constructor's signature; indexOf reads the pointer back as const.
QIROIdentifier identifierOf(const void* record, const char* typeName,
                            QIRORepresentation* representation) {
  return QIROIdentifier(const_cast<void*>(record), 0, representation, QIROString(typeName),
                        QIROIdentifierCastHandle());
}

// A part counts as 1, itself included, and an assembly as the sum over its components. A
// subassembly of three parts placed twice therefore gives 6, being walked once per placement; an
// empty assembly gives 0.
int partsBelow(const AssemblyRecords& records, int definition, int depth) {
  const AssemblyRecords::Definition& d = records.definitions[definition];
  if (!d.isAssembly) return 1;
  // The document layer makes no cycles; the bound only keeps a broken file from recursing on.
  if (depth > 64) return 0;
  int n = 0;
  for (int c : d.components) n += partsBelow(records, records.components[c].definition, depth + 1);
  return n;
}

}  // namespace

QIROHandle<OcctAssemblyExporter> OcctAssemblyExporter::read(const std::string& path,
                                                            QIRODocument* document,
                                                            std::string& error) {
  // The records are complete before the exporter exists, and the document is left untouched when
  // reading fails.
  auto records = std::make_shared<AssemblyRecords>();
  if (!occtexchange::detail::readAssemblyRecords(path, *records, error)) {
    return QIROHandle<OcctAssemblyExporter>();
  }
  if (document != nullptr) {
    document->SetSourceSystem(QIROString(records->sourceSystem.c_str()));
    document->SetLengthUnit(QIROUnitMillimetre);
  }
  return QIROHandle<OcctAssemblyExporter>(new OcctAssemblyExporter(document, std::move(records)));
}

OcctAssemblyExporter::OcctAssemblyExporter(QIRODocument* document,
                                           std::shared_ptr<AssemblyRecords> records)
    : QIROAssemblyExporter(document),
      records_(std::move(records)),
      attributes_(new QIROAttributeExporter()) {}

// Defined here, where QIROAttributeExporter is a complete type, as the unique_ptr needs to delete
// it.
OcctAssemblyExporter::~OcctAssemblyExporter() = default;

OcctSourceExporter* OcctAssemblyExporter::PartSource(const QIRODocument* document) {
  const auto loaded = loaded_.find(document);
  if (loaded == loaded_.end()) return nullptr;
  // The reference points into the map, so the assignment below stores the source for later calls.
  // The returned pointer is borrowed: loading another definition into the same document drops the
  // handle held here.
  QIROHandle<OcctSourceExporter>& part = parts_[document];
  if (!part.IsValid()) {
    // The shape comes from the definition, so no component placement is applied to it.
    const TopoDS_Shape& shape = records_->definitions[loaded->second].shape;
    part = OcctSourceExporter::present(OcctShape::fromNative(&shape),
                                       const_cast<QIRODocument*>(document),
                                       records_->sourceSystem);
  }
  return part.Get();
}

OcctShape OcctAssemblyExporter::PartShape(const QIROIdentifier& definition) const {
  const int d = indexOf(records_->definitions, definition);
  if (d < 0 || records_->definitions[d].isAssembly) return OcctShape();
  return OcctShape::fromNative(&records_->definitions[d].shape);
}

VELIResult OcctAssemblyExporter::GetAttributeExporter(QIROAttributeExporter*& exporter) {
  exporter = attributes_.get();
  return kOk;
}

VELIResult OcctAssemblyExporter::GetFeatureExporter(QIROAssemblyFeatureExporter*& exporter) {
  exporter = nullptr;
  return QIROResult::NotFound;
}

// A part definition answers 0 rather than an error, since its component list stays empty.
VELIResult OcctAssemblyExporter::GetNumberOfComponents(const QIROIdentifier& definition, int& n) {
  const int d = indexOf(records_->definitions, definition);
  if (d < 0) return kForeign;
  n = static_cast<int>(records_->definitions[d].components.size());
  return kOk;
}

VELIResult OcctAssemblyExporter::GetNumberOfRootComponents(int& n) {
  n = static_cast<int>(records_->roots.size());
  return kOk;
}

VELIResult OcctAssemblyExporter::GetComponentAt(const QIROIdentifier& definition, int i,
                                                QIROIdentifier& component) {
  const int d = indexOf(records_->definitions, definition);
  if (d < 0) return kForeign;
  const std::vector<int>& components = records_->definitions[d].components;
  if (i < 0 || i >= static_cast<int>(components.size())) return kNone;
  // Two steps: the definition lists positions in the shared component table. With a list of 4 and
  // 7, i = 1 gives the record at 7.
  component = identifierOf(&records_->components[components[i]], "component", this);
  return kOk;
}

VELIResult OcctAssemblyExporter::GetRootComponentAt(int i, QIROIdentifier& component) {
  if (i < 0 || i >= static_cast<int>(records_->roots.size())) return kNone;
  component = identifierOf(&records_->components[records_->roots[i]], "component", this);
  return kOk;
}

VELIResult OcctAssemblyExporter::GetComponentName(const QIROIdentifier& component,
                                                  QIROString& name) {
  const int c = indexOf(records_->components, component);
  if (c < 0) return kForeign;
  name = QIROString(records_->components[c].name.c_str());
  return kOk;
}

// A root component gives the identity, a zero translation and scale 1, because its placement is
// never set.
VELIResult OcctAssemblyExporter::GetComponentTransform(const QIROIdentifier& component,
                                                       double elements[12], double& scale) {
  const int c = indexOf(records_->components, component);
  if (c < 0) return kForeign;
  const gp_Trsf& placement = records_->components[c].placement;
  // OCCT maps column vectors (p' = s R p + t); the framework's rows are the images of the axes.
  const gp_Mat rotation = placement.HVectorialPart();
  // Writes the transpose, with gp_Mat counting from 1. A quarter turn about z takes x to y, so the
  // first row becomes 0, 1, 0 and the second -1, 0, 0.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      elements[3 * row + column] = rotation.Value(column + 1, row + 1);
    }
  }
  const gp_XYZ& translation = placement.TranslationPart();
  elements[9] = translation.X();
  elements[10] = translation.Y();
  elements[11] = translation.Z();
  // OCCT keeps a mirror as a negative scale factor, so the scale can be below zero and must not be
  // dropped or made absolute.
  scale = placement.ScaleFactor();
  return kOk;
}

VELIResult OcctAssemblyExporter::GetComponentDefinition(const QIROIdentifier& component,
                                                        QIROIdentifier& definition) {
  const int c = indexOf(records_->components, component);
  if (c < 0) return kForeign;
  // The definition index needs no range check, since a component is recorded only after its
  // definition was made.
  definition =
      identifierOf(&records_->definitions[records_->components[c].definition], "definition", this);
  return kOk;
}

VELIResult OcctAssemblyExporter::GetDefinitionName(const QIROIdentifier& definition,
                                                   QIROString& name) {
  const int d = indexOf(records_->definitions, definition);
  if (d < 0) return kForeign;
  name = QIROString(records_->definitions[d].name.c_str());
  return kOk;
}

VELIResult OcctAssemblyExporter::GetDefinitionType(const QIROIdentifier& definition,
                                                   QIROString& type) {
  // The answer is the same for all definitions, but the identifier is still checked so that a
  // component's is refused.
  if (indexOf(records_->definitions, definition) < 0) return kForeign;
  type = QIROString(records_->sourceSystem.c_str());
  return kOk;
}

// Refusals come before any change, so a failed call leaves an earlier binding and its source as
// they were. No geometry is converted here; that waits for PartSource.
VELIResult OcctAssemblyExporter::LoadDefinition(const QIROIdentifier& definition,
                                                QIRODocumentHandle document) {
  const int d = indexOf(records_->definitions, definition);
  if (d < 0 || !document.IsValid()) return kForeign;
  if (records_->definitions[d].isAssembly) return kNone;
  // A document made anew where an older one was freed starts without a source.
  parts_.erase(document.Get());
  // Overwrites an earlier binding of this document. One part may be loaded into several documents,
  // each then getting a source of its own.
  loaded_[document.Get()] = d;
  document->SetSourceSystem(QIROString(records_->sourceSystem.c_str()));
  document->SetLengthUnit(QIROUnitMillimetre);
  return kOk;
}

VELIResult OcctAssemblyExporter::IsAssemblyDefinition(const QIROIdentifier& definition,
                                                      bool& isAssembly) {
  const int d = indexOf(records_->definitions, definition);
  if (d < 0) return kForeign;
  isAssembly = records_->definitions[d].isAssembly;
  return kOk;
}

VELIResult OcctAssemblyExporter::GetNumberOfParts(const QIROIdentifier& definition, int& n) {
  const int d = indexOf(records_->definitions, definition);
  if (d < 0) return kForeign;
  n = partsBelow(*records_, d, 0);
  return kOk;
}
