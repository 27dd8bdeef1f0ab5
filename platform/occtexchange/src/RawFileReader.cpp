/*
 * Takes a STEP or IGES path to a filled RawSourceModel by way of an OCCT document. The extension
 * picks the reader, cheap refusals come first, and then one lock covers translation, the caller's
 * visit and the closing of the document. For a model, the visit walks the label tree from the free
 * shapes, gathers placed shapes with their names, colours and layers, and hands both to
 * RawModelBuilder. Shape fixing is controlled by process-wide parameters, set after a reader is
 * constructed and before it transfers.
 */
#include "RawFileReader.h"

#include <IFSelect_ReturnStatus.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_Static.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <Resource_Manager.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HSequenceOfExtendedString.hxx>
#include <TCollection_AsciiString.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "RawModelBuilder.h"
#include "SilentMessages.h"

namespace occtexchange::detail {

namespace {

enum class FileKind { Unknown, Step, Iges };

// Goes by the text after the last dot, in lower case: "Part.STP" gives Step. For "a.b/part" that
// text is "b/part", which matches nothing and comes out Unknown.
FileKind kindOf(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return FileKind::Unknown;
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "stp" || extension == "step") return FileKind::Step;
  if (extension == "igs" || extension == "iges") return FileKind::Iges;
  return FileKind::Unknown;
}

// Points OCCT at our resource and checks that both empty sequences are really there: without
// them OCCT would quietly fall back to its own shape fixing.
bool switchFixingOff(std::string& error) {
  const std::string variable = std::string("CSF_") + rawReadResourceName() + "Defaults";
  // Resource_Manager looks up this variable, here CSF_XtorvRawReadDefaults, to find the folder, so
  // it must be set before the manager below is built. The last argument overwrites a value already
  // in the environment.
  setenv(variable.c_str(), rawReadResourceFolder().c_str(), 1);
  Handle(Resource_Manager) resources = new Resource_Manager(rawReadResourceName());
  for (const char* key : {"FromSTEP.exec.op", "FromIGES.exec.op"}) {
    if (!resources->Find(key) ||
        std::string(resources->Value(key)).find_first_not_of(" \t") != std::string::npos) {
      error = "the resource that switches shape fixing off is missing or not empty (" +
              rawReadResourceFolder() + "/" + rawReadResourceName() + ")";
      return false;
    }
  }
  // SetCVal changes a parameter that is already defined and does not create one. Constructing an
  // OCCT reader defines these, which is why transferWith builds its reader before calling this
  // function.
  Interface_Static::SetCVal("read.step.resource.name", rawReadResourceName());
  Interface_Static::SetCVal("read.step.sequence", "FromSTEP");
  Interface_Static::SetCVal("read.iges.resource.name", rawReadResourceName());
  Interface_Static::SetCVal("read.iges.sequence", "FromIGES");
  return true;
}

// Looks at the failures among the transfer's checks, so warnings do not refuse a file. With no
// session or process to ask, the answer is false.
bool failsIn(const Handle(XSControl_WorkSession) & session) {
  if (session.IsNull() || session->TransferReader().IsNull()) return false;
  const Handle(Transfer_TransientProcess) process = session->TransferReader()->TransientProcess();
  if (process.IsNull()) return false;
  return !process->CheckList(Standard_False).IsEmpty(Standard_True);
}

// Whether the file opens with an IGES start record: the section letter S (C when compressed) in
// column 73. OCCT's IGES parser loses the buffers of a file it gives up on, so what is plainly
// no IGES never reaches it.
bool startsLikeIges(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.size() >= 73 && (line[72] == 'S' || line[72] == 'C');
}

// The first entity number the STEP file's data refer to without defining it ("#12"), or empty.
// OCCT's translators do not survive every such reference, so the file is refused before.
std::string danglingReference(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unordered_set<long> defined;
  std::vector<long> referred;
  // Starts just past the five characters of "DATA;". Without a data section the position is the
  // end of the text, the loop does not run and the result is empty.
  const std::size_t data = text.find("DATA;");
  std::size_t i = data == std::string::npos ? text.size() : data + 5;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'') {
      // A string: quotes inside are doubled.
      ++i;
      // Steps over a string so that a '#' in it is not taken for a reference. In 'it''s #5' the
      // doubled quote moves two characters on, and the scan stops at the last quote.
      while (i < text.size()) {
        if (text[i] == '\'' && (i + 1 >= text.size() || text[i + 1] != '\'')) break;
        i += text[i] == '\'' ? 2 : 1;
      }
      ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t close = text.find("*/", i + 2);
      i = close == std::string::npos ? text.size() : close + 2;
    } else if (c == '#') {
      std::size_t j = i + 1;
      long number = 0;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) &&
             number < 1000000000L) {
        number = number * 10 + (text[j] - '0');
        ++j;
      }
      // A number followed by '=', blanks allowed between, is a definition; otherwise it is a
      // reference. "#10 = LINE('',#11,#12);" defines 10 and refers to 11 and 12.
      std::size_t k = j;
      while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
      if (j > i + 1) {
        if (k < text.size() && text[k] == '=') {
          defined.insert(number);
        } else {
          referred.push_back(number);
        }
      }
      i = j;
    } else if (c == 'E' && text.compare(i, 7, "ENDSEC;") == 0) {
      break;
    } else {
      ++i;
    }
  }
  // Checked after the scan because STEP lets an entity refer to one defined further down. With 10
  // and 12 defined and 11 and 12 referred to, the answer is "#11".
  for (long number : referred) {
    if (defined.count(number) == 0) return "#" + std::to_string(number);
  }
  return std::string();
}

// With its default arguments the conversion writes UTF-8, so characters outside ASCII survive. The
// std::string copies the bytes before the temporary that owns them goes away.
std::string text(const TCollection_ExtendedString& value) {
  return TCollection_AsciiString(value).ToCString();
}

// Walks the label tree depth first and collects the placed shapes that are not assemblies, in the
// order met, and the attributes keyed by placed shape. Of the model it changes just the layer
// table.
class LabelWalker {
 public:
  LabelWalker(const Handle(TDocStd_Document) & document, RawSourceModel& model)
      : shapes_(XCAFDoc_DocumentTool::ShapeTool(document->Main())),
        colours_(XCAFDoc_DocumentTool::ColorTool(document->Main())),
        layers_(XCAFDoc_DocumentTool::LayerTool(document->Main())),
        model_(model) {}

  void walk(const TDF_Label& label, const TopLoc_Location& location) {
    if (XCAFDoc_ShapeTool::IsAssembly(label)) {
      TDF_LabelSequence components;
      XCAFDoc_ShapeTool::GetComponents(label, components);
      for (int i = 1; i <= components.Length(); ++i) {
        const TDF_Label& component = components.Value(i);
        TDF_Label referred;
        if (!XCAFDoc_ShapeTool::GetReferredShape(component, referred)) continue;
        // The parent's placement stands on the left, so a point is moved by the component first
        // and by its parents after. A part at B in a sub-assembly at A ends at A * B.
        const TopLoc_Location placed = location * XCAFDoc_ShapeTool::GetLocation(component);
        // The component is recorded before the walk reaches the part it refers to, with the same
        // placed shape as key. As earlier answers stay, a red component of a blue part comes out
        // red, while a component without a colour takes the part's blue.
        record(component, XCAFDoc_ShapeTool::GetShape(referred).Moved(placed));
        walk(referred, placed);
      }
      return;
    }
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(label);
    if (shape.IsNull()) return;
    const TopoDS_Shape placed = shape.Moved(location);
    tops_.push_back(placed);
    record(label, placed);
    TDF_LabelSequence subShapes;
    XCAFDoc_ShapeTool::GetSubShapes(label, subShapes);
    for (int i = 1; i <= subShapes.Length(); ++i) {
      // Sub-shapes such as a coloured face get the same move as their parent, or their keys would
      // not match the faces found in the placed shape.
      const TopoDS_Shape sub = XCAFDoc_ShapeTool::GetShape(subShapes.Value(i));
      if (!sub.IsNull()) record(subShapes.Value(i), sub.Moved(location));
    }
  }

  const std::vector<TopoDS_Shape>& tops() const { return tops_; }
  const ShapeAttributeMap& attributes() const { return attributes_; }

 private:
  // What the label says, added to what is known of the shape already (earlier answers stay).
  void record(const TDF_Label& label, const TopoDS_Shape& shape) {
    RecordAttributes found;
    Handle(TDataStd_Name) name;
    if (label.FindAttribute(TDataStd_Name::GetID(), name) && name->Get().Length() > 0) {
      found.name = text(name->Get());
    }
    Quantity_ColorRGBA colour;
    if (colours_->GetColor(label, XCAFDoc_ColorSurf, colour) ||
        colours_->GetColor(label, XCAFDoc_ColorGen, colour) ||
        colours_->GetColor(label, XCAFDoc_ColorCurv, colour)) {
      // OCCT keeps colours in linear RGB; files and users mean sRGB.
      double r = 0.0, g = 0.0, b = 0.0;
      colour.GetRGB().Values(r, g, b, Quantity_TOC_sRGB);
      found.colour = std::array<double, 4>{r, g, b, colour.Alpha()};
    }
    Handle(TColStd_HSequenceOfExtendedString) names;
    if (layers_->GetLayers(label, names) && !names.IsNull() && names->Length() > 0) {
      found.layer = layerNumber(text(names->Value(1)));
    }
    if (!found.name && !found.colour && !found.layer) return;
    RecordAttributes* known = attributes_.ChangeSeek(shape);
    if (known == nullptr) {
      attributes_.Bind(shape, found);
      return;
    }
    // Fills gaps field by field, so name, colour and layer may each come from a different label.
    if (!known->name) known->name = found.name;
    if (!known->colour) known->colour = found.colour;
    if (!known->layer) known->layer = found.layer;
  }

  // Layers named by a number keep it; others are numbered after the largest number seen, in
  // the order they are met.
  int layerNumber(const std::string& layerName) {
    for (const auto& [number, known] : model_.layers) {
      if (known == layerName) return number;
    }
    char* end = nullptr;
    const long parsed = std::strtol(layerName.c_str(), &end, 10);
    int number = 0;
    // The whole name must parse and the number must be free. From an empty table, "7" gets 7,
    // "walls" gets 8, and "07" parses to the taken 7 and gets 9.
    if (!layerName.empty() && end != nullptr && *end == '\0' && parsed >= 0 && parsed < 1000000 &&
        model_.layers.count(static_cast<int>(parsed)) == 0) {
      number = static_cast<int>(parsed);
    } else {
      number = model_.layers.empty() ? 1 : model_.layers.rbegin()->first + 1;
    }
    model_.layers[number] = layerName;
    return number;
  }

  Handle(XCAFDoc_ShapeTool) shapes_;
  Handle(XCAFDoc_ColorTool) colours_;
  Handle(XCAFDoc_LayerTool) layers_;
  RawSourceModel& model_;
  std::vector<TopoDS_Shape> tops_;
  ShapeAttributeMap attributes_;
};

// The STEP document reader wraps a plain reader that has the session, while the IGES one is itself
// such a reader. The two overloads let transferWith treat both alike.
Handle(XSControl_WorkSession) sessionOf(STEPCAFControl_Reader& reader) {
  return reader.ChangeReader().WS();
}

Handle(XSControl_WorkSession) sessionOf(IGESCAFControl_Reader& reader) {
  return reader.WS();
}

// Reads and translates the file into the document with either document-layer reader.
template <class Reader>
bool transferWith(FileKind kind, const std::string& path, Handle(TDocStd_Document) & document,
                  std::string& error) {
  const char* format = kind == FileKind::Step ? "STEP" : "IGES";
  Reader reader;
  reader.SetColorMode(true);
  reader.SetNameMode(true);
  reader.SetLayerMode(true);
  if (!switchFixingOff(error)) return false;
  if (kind == FileKind::Iges && !startsLikeIges(path)) {
    error = "not a readable IGES file (no start section): " + path;
    return false;
  }
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
    error = std::string("not a readable ") + format + " file: " + path;
    return false;
  }
  if (kind == FileKind::Step) {
    // The check belongs before Transfer, because that is where the entities behind the references
    // are followed.
    const std::string dangling = danglingReference(path);
    if (!dangling.empty()) {
      error = "the STEP file refers to entity " + dangling + ", which it does not hold: " + path;
      return false;
    }
  }
  if (!reader.Transfer(document)) {
    error = std::string("nothing in the ") + format + " file could be translated: " + path;
    return false;
  }
  // Transfer can report success when some entities failed, so a partly translated file is refused
  // here as a whole.
  if (failsIn(sessionOf(reader))) {
    error = std::string("the ") + format + " file has entities that cannot be translated: " + path;
    return false;
  }
  return true;
}

bool transferInto(FileKind kind, const std::string& path, Handle(TDocStd_Document) & document,
                  std::string& error) {
  return kind == FileKind::Step ? transferWith<STEPCAFControl_Reader>(kind, path, document, error)
                                : transferWith<IGESCAFControl_Reader>(kind, path, document, error);
}

}  // namespace

std::string rawReadResourceFolder() {
  return OCCTEXCHANGE_RESOURCE_FOLDER;
}

const char* rawReadResourceName() {
  return "XtorvRawRead";
}

// The document is closed after a refusal or an OCCT failure as well as after success, so `visit`
// must copy out what it wants to keep. Copied shapes stay valid through their own counted handles.
bool visitRawDocument(const std::string& path, const RawDocumentVisit& visit, std::string& error) {
  const FileKind kind = kindOf(path);
  if (kind == FileKind::Unknown) {
    error = "not a STEP or IGES file name (.stp, .step, .igs, .iges): " + path;
    return false;
  }
  {
    std::ifstream probe(path, std::ios::binary | std::ios::ate);
    if (!probe) {
      error = "cannot open " + path;
      return false;
    }
    if (probe.tellg() <= 0) {
      error = "empty file: " + path;
      return false;
    }
  }
  // Held until return, so also while `visit` runs. A std::mutex is not recursive: a visit that
  // reads another file through this function would block on itself.
  std::lock_guard<std::mutex> guard(translatorLock());
  silenceTranslators();
  const Handle(XCAFApp_Application) application = XCAFApp_Application::GetApplication();
  Handle(TDocStd_Document) document;
  application->NewDocument("MDTV-XCAF", document);
  bool ok = false;
  // `visit` runs only if the transfer succeeded. OCC_CATCH_SIGNALS lets a signal arrive here as a
  // Standard_Failure where OCCT's signal handling is set up.
  try {
    OCC_CATCH_SIGNALS
    ok = transferInto(kind, path, document, error) &&
         visit(document, kind == FileKind::Step ? "STEP" : "IGES", error);
  } catch (const Standard_Failure& failure) {
    error = std::string("OCCT failed on ") + path + ": " + failure.GetMessageString();
    ok = false;
  }
  // Layers link their shapes through graph nodes that hold each other; forgetting every
  // attribute first breaks those rings, so closing the document frees all of it.
  document->Main().Root().ForgetAllAttributes(Standard_True);
  if (application->CanClose(document) == CDM_CCS_OK) application->Close(document);
  return ok;
}

bool readRawFile(const std::string& path, RawSourceModel& model, std::string& error) {
  return visitRawDocument(
      path,
      [&](const Handle(TDocStd_Document) & document, const std::string& sourceSystem,
          std::string& why) {
        model.sourceSystem = sourceSystem;
        // Must outlive the builder, which keeps a pointer to the walker's attributes.
        LabelWalker walker(document, model);
        TDF_LabelSequence free;
        XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(free);
        // Free shapes are those no other label refers to, so they start from the identity
        // placement. The walks finish before building starts, so the builder finds the attributes
        // complete.
        for (int i = 1; i <= free.Length(); ++i) walker.walk(free.Value(i), TopLoc_Location());
        RawModelBuilder builder(model, &walker.attributes());
        for (const TopoDS_Shape& top : walker.tops()) builder.addShape(top);
        builder.finish();
        if (model.bodies.empty()) {
          why = "the file holds no shape: " + path;
          return false;
        }
        return true;
      },
      error);
}

}  // namespace occtexchange::detail
