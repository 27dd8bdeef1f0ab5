/*
 * Reads an IGES or STEP file through OCCT and rebuilds the result as one compound whose direct
 * children are the parts. The path is checked first, then the translator lock is taken, because
 * OCCT's translators work from process-wide parameters that readWith sets for the read. Solids
 * pass through unchanged, faces outside solids are sewn and become solids where they close, and
 * free edges and vertices go last into a compound of their own. Failures come back as a null
 * OcctShape with a message in error, including those OCCT raises as exceptions or signals.
 */
#include "occtexchange/OcctFixedRead.h"

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <ShapeFix_Solid.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <algorithm>
#include <cctype>
#include <fstream>

#include "SilentMessages.h"

namespace {

bool isIges(const std::string& path) {
  // With no dot in the path find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
  // taken as the tail. "part.IGS" gives "igs" after lowering; a tail that is neither igs nor iges
  // is read as STEP.
  std::string tail = path.substr(path.find_last_of('.') + 1);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == "igs" || tail == "iges";
}

// OCCT's read with its own resource and sequence, as a program that never touched the
// parameters would get it.
template <class Reader>
TopoDS_Shape readWith(const std::string& path, const char* format, bool& read) {
  const std::string kind = format == std::string("IGES") ? "iges" : "step";
  // The parameter names are built from the kind: for IGES they are read.iges.resource.name = IGES
  // and read.iges.sequence = FromIGES. Both are set on each read, since the values are global and
  // would otherwise carry over from earlier use.
  Interface_Static::SetCVal(("read." + kind + ".resource.name").c_str(), format);
  Interface_Static::SetCVal(("read." + kind + ".sequence").c_str(),
                            ("From" + std::string(format)).c_str());
  Reader reader;
  read = reader.ReadFile(path.c_str()) == IFSelect_RetDone;
  if (!read) return TopoDS_Shape();
  // ReadFile only loads the file's entities; the shapes exist after TransferRoots. OneShape then
  // gives the single result, a compound of several, or a null shape when nothing was transferred,
  // which the caller tests for.
  reader.TransferRoots();
  return reader.OneShape();
}

TopoDS_Shape readFixed(const std::string& path, bool& read) {
  return isIges(path) ? readWith<IGESControl_Reader>(path, "IGES", read)
                      : readWith<STEPControl_Reader>(path, "STEP", read);
}

// The largest tolerance of the faces' edges: sewing closes gaps up to it (and never below a
// micrometre), so what OCCT's fixing already accepts as touching is joined.
double sewingTolerance(const TopoDS_Shape& faces) {
  double tolerance = 1e-3;
  // Edges of tolerance 0.0004 and 0.02 give 0.02; if none exceeds 0.001, the starting value
  // stands.
  for (TopExp_Explorer e(faces, TopAbs_EDGE); e.More(); e.Next()) {
    tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
  }
  return tolerance;
}

}  // namespace

OcctShape OcctFixedRead::read(const std::string& path, std::string& error, bool* sewn) {
  if (sewn != nullptr) *sewn = false;
  // Opening the file here tells a missing or unreadable path apart from content that OCCT rejects.
  if (!std::ifstream(path)) {
    error = "cannot open " + path;
    return OcctShape();
  }
  std::lock_guard<std::mutex> guard(occtexchange::detail::translatorLock());
  occtexchange::detail::silenceTranslators();
  try {
    OCC_CATCH_SIGNALS
    bool read = false;
    const TopoDS_Shape shape = readFixed(path, read);
    if (!read || shape.IsNull()) {
      error = "OCCT cannot read " + path;
      return OcctShape();
    }
    BRep_Builder builder;
    TopoDS_Compound parts;
    builder.MakeCompound(parts);
    TopTools_IndexedMapOfShape inSolids;
    for (TopExp_Explorer s(shape, TopAbs_SOLID); s.More(); s.Next()) {
      builder.Add(parts, s.Current());
      // The map compares shapes without regard to orientation, so a solid's face is recognised
      // below even when it also turns up reversed outside the solid.
      TopExp::MapShapes(s.Current(), TopAbs_FACE, inSolids);
    }
    TopoDS_Compound loose;
    builder.MakeCompound(loose);
    int looseFaces = 0;
    for (TopExp_Explorer f(shape, TopAbs_FACE, TopAbs_SOLID); f.More(); f.Next()) {
      if (inSolids.Contains(f.Current())) continue;
      builder.Add(loose, f.Current());
      ++looseFaces;
    }
    if (looseFaces > 0) {
      BRepBuilderAPI_Sewing sewing(sewingTolerance(loose));
      sewing.Add(loose);
      sewing.Perform();
      if (sewn != nullptr) *sewn = true;
      const TopoDS_Shape joined = sewing.SewedShape();
      for (TopExp_Explorer s(joined, TopAbs_SHELL); s.More(); s.Next()) {
        const TopoDS_Shell shell = TopoDS::Shell(s.Current());
        // A closed shell becomes a solid, which SolidFromShell orients so that it encloses a
        // finite volume. An open shell, or one MakeSolid refuses, is added as it is.
        if (BRep_Tool::IsClosed(shell)) {
          BRepBuilderAPI_MakeSolid solid(shell);
          if (solid.IsDone()) {
            ShapeFix_Solid orient;
            builder.Add(parts, orient.SolidFromShell(shell));
            continue;
          }
        }
        builder.Add(parts, shell);
      }
      // Faces that sewing joined to nothing may lie outside any shell, and would be lost without
      // this pass.
      for (TopExp_Explorer f(joined, TopAbs_FACE, TopAbs_SHELL); f.More(); f.Next()) {
        builder.Add(parts, f.Current());
      }
    }
    TopoDS_Compound rest;
    builder.MakeCompound(rest);
    bool anyRest = false;
    for (TopExp_Explorer e(shape, TopAbs_EDGE, TopAbs_FACE); e.More(); e.Next()) {
      builder.Add(rest, e.Current());
      anyRest = true;
    }
    for (TopExp_Explorer v(shape, TopAbs_VERTEX, TopAbs_EDGE); v.More(); v.Next()) {
      builder.Add(rest, v.Current());
      anyRest = true;
    }
    // The leftovers count as one part however many they are: two solids, one open shell and five
    // free edges give four children.
    if (anyRest) builder.Add(parts, rest);
    return OcctShape::fromNative(&parts);
  } catch (const Standard_Failure& failure) {
    error = std::string("OCCT failed reading ") + path + ": " + failure.GetMessageString();
    return OcctShape();
  }
}
