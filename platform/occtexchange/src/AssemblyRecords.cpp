/*
 * Flattens the label tree of an OCCT document into tables of definitions and components that refer
 * to each other by index. The callback given to visitRawDocument walks the free shapes: each
 * becomes a root component through addRoot, and definitionOf follows the references below it
 * recursively. A definition is made once per label and shared, so a part placed four times gives
 * one definition and four components.
 */
#include "AssemblyRecords.h"

#include <map>

#include <TCollection_AsciiString.hxx>
#include <TDF_Label.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "RawFileReader.h"

namespace occtexchange::detail {

namespace {

// An empty result means no name attribute; definitionOf relies on that to fall back to the
// referred shape's name.
std::string nameOf(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return std::string();
  return TCollection_AsciiString(name->Get()).ToCString();
}

class RecordMaker {
public:
  explicit RecordMaker(AssemblyRecords& records) : records_(records) {}

  // The definition of a shape label, made once per label.
  int definitionOf(const TDF_Label& label) {
    TCollection_AsciiString entry;
    // The entry is the label's path in the document, such as 0:1:1:2, and so a unique key within
    // one file.
    TDF_Tool::Entry(label, entry);
    const auto known = definitions_.find(entry.ToCString());
    if (known != definitions_.end()) return known->second;
    const int index = static_cast<int>(records_.definitions.size());
    // Registered before the components are visited, so a label met again further down finds this
    // index instead of being made twice.
    definitions_[entry.ToCString()] = index;
    records_.definitions.emplace_back();
    records_.definitions[index].name = nameOf(label);
    if (!XCAFDoc_ShapeTool::IsAssembly(label)) {
      records_.definitions[index].shape = XCAFDoc_ShapeTool::GetShape(label);
      return index;
    }
    records_.definitions[index].isAssembly = true;
    TDF_LabelSequence components;
    XCAFDoc_ShapeTool::GetComponents(label, components);
    for (int i = 1; i <= components.Length(); ++i) {
      const TDF_Label& component = components.Value(i);
      TDF_Label referred;
      // A component that refers to no shape is dropped, so every recorded component has a
      // definition.
      if (!XCAFDoc_ShapeTool::GetReferredShape(component, referred)) continue;
      AssemblyRecords::Component made;
      made.name = nameOf(component);
      if (made.name.empty()) made.name = nameOf(referred);
      made.placement = XCAFDoc_ShapeTool::GetLocation(component).Transformation();
      // The recursion stores everything below first. For a root A holding B, which holds parts P
      // and Q, the components are P 0, Q 1, B 2 and the root 3.
      made.definition = definitionOf(referred);
      records_.components.push_back(made);
      // The vector may have moved while the referred definition was made.
      records_.definitions[index].components.push_back(
          static_cast<int>(records_.components.size()) - 1);
    }
    return index;
  }

  void addRoot(const TDF_Label& label) {
    AssemblyRecords::Component root;
    root.name = nameOf(label);
    root.definition = definitionOf(label);
    records_.components.push_back(root);
    records_.roots.push_back(static_cast<int>(records_.components.size()) - 1);
  }

private:
  AssemblyRecords& records_;
  std::map<std::string, int> definitions_;
};

}  // namespace

bool readAssemblyRecords(const std::string& path, AssemblyRecords& records, std::string& error) {
  return visitRawDocument(
      path,
      [&records, &path](const Handle(TDocStd_Document)& document, const std::string& sourceSystem,
                 std::string& why) {
        records.sourceSystem = sourceSystem;
        // Indices start from the sizes of the tables, and leftover roots would hide a file without
        // shapes, so the records must come in empty.
        RecordMaker maker(records);
        TDF_LabelSequence free;
        XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(free);
        for (int i = 1; i <= free.Length(); ++i) maker.addRoot(free.Value(i));
        if (records.roots.empty()) {
          why = "the file holds no shape: " + path;
          return false;
        }
        return true;
      },
      error);
}

}  // namespace occtexchange::detail
