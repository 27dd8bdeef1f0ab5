// A real assembly file through the whole import road: the exchange stand-in's source assembly,
// the flat assembly importer and, for each part definition, the connector's B-rep importer, with
// the options the converter gives a single file (healing by the file's recipe). Every placed solid
// of the file becomes one kernel body, placed where OCCT's own reader (document layer, default
// fixing) puts it: the corners of each body's vertex box are those of one of the file's solids.
// Every body comes through the export road valid by OCCT's checker, with that solid's volume and
// centre of mass, as the bodies of the same file read flat do. The nested translations run one
// after another and in the threaded pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "ImportRoad.h"
#include "occtexchange/OcctAssemblyExporter.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROHandle.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRORepTypes.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "support/events/EventRecorder.h"
#include "support/files/RealFiles.h"
#include "support/import/ImportSetUp.h"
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

// A placed solid of OCCT's reading: its vertex box, volume and centre of mass.
struct Solid {
  Box box;
  double volume = 0.0;
  double centre[3] = {0.0, 0.0, 0.0};
};

void widen(Box& box, double x, double y, double z) {
  const double p[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) {
    box[k] = std::min(box[k], p[k]);
    box[k + 3] = std::max(box[k + 3], p[k]);
  }
}

Box emptyBox() { return {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL}; }

// OCCT's reading with its document layer and its default fixing: the placed solids' boxes.
std::vector<Solid> occtSolids(const std::string& path) {
  std::vector<Solid> solids;
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
  // OCCT's own resource and sequence, as a program that never touched them gets them: the
  // exchange source's reads switch the fixing off for the whole process.
  Interface_Static::SetCVal("read.step.resource.name", "STEP");
  Interface_Static::SetCVal("read.step.sequence", "FromSTEP");
  STEPCAFControl_Reader reader;
  if (reader.ReadFile(path.c_str()) == IFSelect_RetDone && reader.Transfer(document)) {
    TDF_LabelSequence free;
    XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(free);
    for (int i = 1; i <= free.Length(); ++i) {
      for (TopExp_Explorer s(XCAFDoc_ShapeTool::GetShape(free.Value(i)), TopAbs_SOLID); s.More();
           s.Next()) {
        Solid solid;
        solid.box = emptyBox();
        for (TopExp_Explorer v(s.Current(), TopAbs_VERTEX); v.More(); v.Next()) {
          const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
          widen(solid.box, p.X(), p.Y(), p.Z());
        }
        GProp_GProps props;
        BRepGProp::VolumeProperties(s.Current(), props);
        solid.volume = props.Mass();
        const gp_Pnt c = props.CentreOfMass();
        solid.centre[0] = c.X();
        solid.centre[1] = c.Y();
        solid.centre[2] = c.Z();
        solids.push_back(solid);
      }
    }
  }
  document->Main().Root().ForgetAllAttributes(Standard_True);
  XCAFApp_Application::GetApplication()->Close(document);
  return solids;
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
  const std::vector<Solid> solids = occtSolids(path);
  ASSERT_GT(solids.size(), 1u);
  // The same file read flat through the converter's road: the healing steps its parts run.
  ImportRoad plain;
  ASSERT_TRUE(plain.read(path, why)) << why;
  ASSERT_EQ(plain.import(), QIROResult::Ok);
  std::set<std::string> plainSteps;
  for (const HealingStep& step : plain.healing()) plainSteps.insert(step.task);
  ASSERT_FALSE(plainSteps.empty());
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "synchronous");
    Tv_OptionDoc::Reset();
    QIRODocument source("OcctAssembly");
    std::string error;
    QIROHandle<OcctAssemblyExporter> exporter = OcctAssemblyExporter::read(path, &source, error);
    ASSERT_TRUE(exporter.IsValid()) << error;
    // The assembly's conversion is given what the converter gives a single file; the importer
    // hands it to every part's nested conversion through the definition context.
    QIROConverter outer;
    outer.AppendOptions(importOptions(source.GetSourceSystem().c_str()));
    outer.EnableOVRMultiThread(threaded);
    QIRORepTypes types;
    types.append(QIRORepTypeAssembly);
    outer.SetRepresentations(types);
    OcctAssemblyExporter* assembly = exporter.Get();
    outer.RegisterExporterFactory("OcctAssembly", QIRORepTypeAssembly,
                                  [assembly](QIRODocument*, QIROExportRepresentation*& out) {
                                    out = assembly;
                                    return VELIResult(QIROResult::Ok);
                                  });
    outer.RegisterExporterFactory("OcctAssembly", QIRORepTypeBRep,
                                  [assembly](QIRODocument* document, QIROExportRepresentation*& out) {
                                    out = assembly->PartSource(document);
                                    return out != nullptr ? VELIResult(QIROResult::Ok)
                                                          : VELIResult(QIROResult::Failure);
                                  });
    outer.RegisterImporterFactory("XTorv", QIRORepTypeAssembly,
                                  [](QIRODocument* document, QIROImportRepresentation*& out) {
                                    return QIROCreateTorvAssemblyImporter(document, &out);
                                  });
    // The nested importers stay alive until the import has ended: in the threaded pass the last
    // one finishes the post-processing of all of them.
    std::vector<QIROHandle<QIROImportRepresentation>> importers;
    outer.RegisterImporterFactory("XTorv", QIRORepTypeBRep, brepImporterFactory(&importers));
    QIROTorvDocument target;
    target.SetLengthUnit(QIROUnitMillimetre);
    const int reportsBefore = Gk_ErrMgr::reportCount();
    EventRecorder events;
    EXPECT_EQ(outer.Convert(&source, &target), QIROResult::Ok);
    importers.clear();
    // Every part is healed as the flat read's are, and nothing is reported as a broken invariant.
    std::set<std::string> steps;
    for (const VELCStartTaskEvent* task : events.ofType<VELCStartTaskEvent>()) {
      steps.insert(task->GetTaskName().c_str());
    }
    for (const std::string& step : plainSteps) EXPECT_EQ(steps.count(step), 1u) << step;
    EXPECT_EQ(Gk_ErrMgr::reportCount(), reportsBefore);

    // Each body is judged as the converter judges a single file's: through the export road.
    std::vector<Solid> unmatched = solids;
    const ENTITY_LIST placed = *target.GetNativeEntityList();
    int bodies = 0;
    int valid = 0;
    for (ENTITY* e = (placed.init(), placed.next()); e != nullptr; e = placed.next()) {
      if (!is_BODY(e)) continue;
      ++bodies;
      const Box box = kernelBox(static_cast<BODY*>(e));
      auto match = std::find_if(unmatched.begin(), unmatched.end(), [&](const Solid& s) {
        for (int k = 0; k < 6; ++k) {
          if (std::fabs(s.box[k] - box[k]) > 1e-4) return false;
        }
        return true;
      });
      EXPECT_NE(match, unmatched.end())
          << "a body whose vertices span (" << box[0] << ", " << box[1] << ", " << box[2]
          << ") to (" << box[3] << ", " << box[4] << ", " << box[5] << ") is no solid of the file";
      if (match == unmatched.end()) continue;
      const ExportedBody exported = plain.exportBody(static_cast<BODY*>(e));
      EXPECT_TRUE(exported.valid) << "the body that matches the solid of volume " << match->volume
                                  << ": " << exported.report;
      if (exported.valid) {
        ++valid;
        GProp_GProps props;
        BRepGProp::VolumeProperties(*static_cast<const TopoDS_Shape*>(exported.shape.nativeShape()),
                                    props);
        EXPECT_NEAR(props.Mass(), match->volume, 1e-6 * match->volume);
        const gp_Pnt centre = props.CentreOfMass();
        const double size = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});
        EXPECT_NEAR(centre.X(), match->centre[0], 1e-6 * size);
        EXPECT_NEAR(centre.Y(), match->centre[1], 1e-6 * size);
        EXPECT_NEAR(centre.Z(), match->centre[2], 1e-6 * size);
      }
      unmatched.erase(match);
    }
    EXPECT_EQ(bodies, static_cast<int>(solids.size()));
    EXPECT_TRUE(unmatched.empty());
    EXPECT_EQ(valid, bodies) << "bodies valid by OCCT's checker after the export road";
    for (ENTITY* e = (placed.init(), placed.next()); e != nullptr; e = placed.next()) {
      if (is_live_entity(e)) api_del_entity(e);
    }
  }
  Tv_OptionDoc::Reset();
}

}  // namespace
}  // namespace xtorv::test
