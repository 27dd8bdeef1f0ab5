// A real assembly file through the whole import road: the exchange stand-in's source assembly,
// the flat assembly importer and, for each part definition, the connector's B-rep importer. Every
// placed solid of the file becomes one kernel body, placed where OCCT's own reader (document
// layer, default fixing) puts it: the corners of each body's vertex box are those of one of the
// file's solids. The nested translations run one after another and in the threaded pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <BRep_Tool.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "occtexchange/OcctAssemblyExporter.h"
#include "qirobase/QIROHandle.h"
#include "qiroovrel/QIROConverter.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "support/framework/KeptBRepImporters.h"
#include "support/files/RealFiles.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"

namespace xtorv::test {
namespace {

// The box of a solid's vertices: low corner, then high corner.
using Box = std::array<double, 6>;

void widen(Box& box, double x, double y, double z) {
  const double p[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) {
    box[k] = std::min(box[k], p[k]);
    box[k + 3] = std::max(box[k + 3], p[k]);
  }
}

Box emptyBox() { return {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL}; }

// OCCT's reading with its document layer and its default fixing: the placed solids' boxes.
std::vector<Box> occtSolidBoxes(const std::string& path) {
  std::vector<Box> boxes;
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
  STEPCAFControl_Reader reader;
  if (reader.ReadFile(path.c_str()) == IFSelect_RetDone && reader.Transfer(document)) {
    TDF_LabelSequence free;
    XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(free);
    for (int i = 1; i <= free.Length(); ++i) {
      for (TopExp_Explorer s(XCAFDoc_ShapeTool::GetShape(free.Value(i)), TopAbs_SOLID); s.More();
           s.Next()) {
        Box box = emptyBox();
        for (TopExp_Explorer v(s.Current(), TopAbs_VERTEX); v.More(); v.Next()) {
          const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
          widen(box, p.X(), p.Y(), p.Z());
        }
        boxes.push_back(box);
      }
    }
  }
  document->Main().Root().ForgetAllAttributes(Standard_True);
  XCAFApp_Application::GetApplication()->Close(document);
  return boxes;
}

Box kernelBox(BODY* body) {
  Box box = emptyBox();
  ENTITY_LIST vertices;
  api_get_vertices(body, vertices);
  for (ENTITY* e = (vertices.init(), vertices.next()); e != nullptr; e = vertices.next()) {
    const VELposition& p = static_cast<VERTEX*>(e)->geometry()->coords();
    widen(box, p.x(), p.y(), p.z());
  }
  return box;
}

TEST(FlatAssemblyImport, RealAssemblyBecomesItsPlacedSolids) {
  std::string why;
  const std::string path = findRealFile(kAssemblyStep, why);
  if (path.empty()) GTEST_SKIP() << why;
  const std::vector<Box> solids = occtSolidBoxes(path);
  ASSERT_GT(solids.size(), 1u);
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "synchronous");
    Tv_OptionDoc::Reset();
    QIRODocument source("OcctAssembly");
    std::string error;
    QIROHandle<OcctAssemblyExporter> exporter = OcctAssemblyExporter::read(path, &source, error);
    ASSERT_TRUE(exporter.IsValid()) << error;
    QIROConverter outer;
    outer.EnableOVRMultiThread(threaded);
    OcctAssemblyExporter* assembly = exporter.Get();
    outer.RegisterExporterFactory("OcctAssembly", QIRORepTypeBRep,
                                  [assembly](QIRODocument* document, QIROExportRepresentation*& out) {
                                    out = assembly->PartSource(document);
                                    return out != nullptr ? VELIResult(QIROResult::Ok)
                                                          : VELIResult(QIROResult::Failure);
                                  });
    // The nested importers stay alive until the import has ended: in the threaded pass the last
    // one finishes the post-processing of all of them.
    std::vector<QIROHandle<QIROImportRepresentation>> importers;
    outer.RegisterImporterFactory("XTorv", QIRORepTypeBRep, keptBRepImporters(importers));
    QIROTorvDocument target;
    target.SetLengthUnit(QIROUnitMillimetre);
    target.SetTranslationContext(&outer);
    QIROImportRepresentation* made = nullptr;
    ASSERT_EQ(QIROCreateTorvAssemblyImporter(&target, &made), QIROResult::Ok);
    made->RaiseReference();
    made->ProcessUserOptions();
    made->SetExporterOptions(exporter.Get());
    EXPECT_EQ(made->Import(exporter.Get()), QIROResult::Ok);
    EXPECT_EQ(made->PostProcess(), QIROResult::Ok);
    made->LowerReference();
    importers.clear();

    std::vector<Box> unmatched = solids;
    const ENTITY_LIST placed = *target.GetNativeEntityList();
    int bodies = 0;
    for (ENTITY* e = (placed.init(), placed.next()); e != nullptr; e = placed.next()) {
      if (!is_BODY(e)) continue;
      ++bodies;
      const Box box = kernelBox(static_cast<BODY*>(e));
      auto match = std::find_if(unmatched.begin(), unmatched.end(), [&](const Box& s) {
        for (int k = 0; k < 6; ++k) {
          if (std::fabs(s[k] - box[k]) > 1e-4) return false;
        }
        return true;
      });
      EXPECT_NE(match, unmatched.end())
          << "a body whose vertices span (" << box[0] << ", " << box[1] << ", " << box[2]
          << ") to (" << box[3] << ", " << box[4] << ", " << box[5] << ") is no solid of the file";
      if (match != unmatched.end()) unmatched.erase(match);
    }
    EXPECT_EQ(bodies, static_cast<int>(solids.size()));
    EXPECT_TRUE(unmatched.empty());
    for (ENTITY* e = (placed.init(), placed.next()); e != nullptr; e = placed.next()) {
      if (is_live_entity(e)) api_del_entity(e);
    }
    target.SetTranslationContext(nullptr);
  }
  Tv_OptionDoc::Reset();
}

}  // namespace
}  // namespace xtorv::test
