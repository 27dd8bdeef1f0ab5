// The OCCT source assembly over a real assembly file: walking its roots and components, with
// the placements composed as the framework's twelve numbers and scale say, puts every part
// where OCCT's own reader (without the document layer, nothing fixed) puts the file's solids:
// the same number of solids with the same volumes and centres of mass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include "RawOcctRead.h"
#include "occtexchange/OcctAssemblyExporter.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "support/files/RealFiles.h"

namespace xtorv::test {
namespace {

// Volume and centre of mass together identify a placed solid, so the two readings can be compared
// without relying on the order of their solids or on shared topology.
struct Solid {
  double volume;
  gp_Pnt centre;
};

// The explorer meets a solid once per occurrence, with the location of that occurrence applied, so
// a part placed twice in a compound yields two entries with different centres. The mass equals the
// volume because the properties are taken at unit density.
std::vector<Solid> solidsOf(const TopoDS_Shape& shape) {
  std::vector<Solid> solids;
  for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) {
    GProp_GProps properties;
    BRepGProp::VolumeProperties(e.Current(), properties);
    solids.push_back({properties.Mass(), properties.CentreOfMass()});
  }
  return solids;
}

// The component's placement from the framework's numbers: rows of the matrix, translation,
// scale (p' = (p M) s + t with points as rows).
gp_Trsf placementOf(OcctAssemblyExporter& exporter, const QIROIdentifier& component) {
  double e[12] = {0};
  double scale = 1.0;
  EXPECT_EQ(exporter.GetComponentTransform(component, e, scale), QIROResult::Ok);
  gp_Trsf trsf;
  // SetValues takes the matrix for points as columns, so M goes in transposed, and the translation
  // stays unscaled. With scale 2, rows (0,1,0), (-1,0,0), (0,0,1) and translation (5,0,0), the
  // point (1,0,0) becomes (0,1,0), then (0,2,0), then (5,2,0).
  trsf.SetValues(scale * e[0], scale * e[3], scale * e[6], e[9],   //
                 scale * e[1], scale * e[4], scale * e[7], e[10],  //
                 scale * e[2], scale * e[5], scale * e[8], e[11]);
  return trsf;
}

// Walks depth first and appends to placed only at parts; assemblies just pass their accumulated
// placement down. A failed ASSERT leaves only the current call, so the callers carry on with the
// remaining components.
void placeParts(OcctAssemblyExporter& exporter, const QIROIdentifier& component,
                const gp_Trsf& parent, std::vector<Solid>& placed, int depth) {
  // Ends the recursion if a definition contains itself. Roots start at depth 0, so levels 0 to 31
  // pass.
  ASSERT_LT(depth, 32);
  // The right-hand factor acts first: the component's own placement, then the parent's. With a
  // child moved by (1,0,0) under a parent turned 90 degrees about z, the child's origin lands at
  // (0,1,0); the reverse order would leave it at (1,0,0).
  const gp_Trsf here = parent * placementOf(exporter, component);
  QIROIdentifier definition;
  ASSERT_EQ(exporter.GetComponentDefinition(component, definition), QIROResult::Ok);
  bool isAssembly = false;
  ASSERT_EQ(exporter.IsAssemblyDefinition(definition, isAssembly), QIROResult::Ok);
  if (!isAssembly) {
    const OcctShape part = exporter.PartShape(definition);
    ASSERT_FALSE(part.isNull());
    const TopoDS_Shape& shape = *static_cast<const TopoDS_Shape*>(part.nativeShape());
    // Moved returns a relocated copy and leaves the part's own shape alone, so another component
    // can place the same definition elsewhere.
    for (const Solid& s : solidsOf(shape.Moved(TopLoc_Location(here)))) placed.push_back(s);
    return;
  }
  int n = 0;
  ASSERT_EQ(exporter.GetNumberOfComponents(definition, n), QIROResult::Ok);
  for (int i = 0; i < n; ++i) {
    QIROIdentifier child;
    ASSERT_EQ(exporter.GetComponentAt(definition, i, child), QIROResult::Ok);
    placeParts(exporter, child, here, placed, depth + 1);
  }
}

// Each solid of `expected` has one in `found` of equal volume and centre (matched greedily).
void expectSameSolids(std::vector<Solid> found, const std::vector<Solid>& expected) {
  // Equal sizes, together with the erasing below, make the matching one to one, so a surplus solid
  // fails too.
  ASSERT_EQ(found.size(), expected.size());
  for (const Solid& want : expected) {
    auto match = std::find_if(found.begin(), found.end(), [&](const Solid& s) {
      // Both tolerances are relative. The added 1 keeps the centre's from vanishing at the origin:
      // it is 1e-6 there and about 1e-3 at a distance of 1000.
      return std::fabs(s.volume - want.volume) <= 1e-6 * std::fabs(want.volume) &&
             s.centre.Distance(want.centre) <= 1e-6 * (1.0 + want.centre.XYZ().Modulus());
    });
    ASSERT_NE(match, found.end()) << "no placed solid of volume " << want.volume << " at ("
                                  << want.centre.X() << ", " << want.centre.Y() << ", "
                                  << want.centre.Z() << ")";
    // A matched solid is used up, so two coinciding solids in the file need two placed ones.
    found.erase(match);
  }
}

QIROHandle<OcctAssemblyExporter> readAssembly(const std::string& path, QIRODocument& document) {
  std::string error;
  QIROHandle<OcctAssemblyExporter> exporter = OcctAssemblyExporter::read(path, &document, error);
  // ASSERT needs a function returning void, so a failed read is only recorded here and callers
  // check the handle again before using it.
  EXPECT_TRUE(exporter.IsValid()) << error;
  return exporter;
}

TEST(OcctAssemblyExporter, PlacedPartsOfARealAssemblyAreTheFilesSolids) {
  std::string why;
  const std::string path = findRealFile(kAssemblyStep, why);
  if (path.empty()) GTEST_SKIP() << why;
  QIRODocument document("OcctAssembly");
  QIROHandle<OcctAssemblyExporter> exporter = readAssembly(path, document);
  ASSERT_TRUE(exporter.IsValid());
  EXPECT_EQ(document.GetSourceSystem(), QIROString("STEP"));

  std::vector<Solid> placed;
  int roots = 0;
  ASSERT_EQ(exporter->GetNumberOfRootComponents(roots), QIROResult::Ok);
  ASSERT_GT(roots, 0);
  int parts = 0;
  for (int i = 0; i < roots; ++i) {
    QIROIdentifier root;
    ASSERT_EQ(exporter->GetRootComponentAt(i, root), QIROResult::Ok);
    placeParts(*exporter, root, gp_Trsf(), placed, 0);
    QIROIdentifier definition;
    exporter->GetComponentDefinition(root, definition);
    int below = 0;
    exporter->GetNumberOfParts(definition, below);
    // Sums the part counts the exporter reports itself, as a check independent of the walk; it
    // equals the number of solids only when each part occurrence holds exactly one.
    parts += below;
  }
  // The same raw data, placed by OCCT's reader without the document layer.
  const std::vector<Solid> expected = solidsOf(readWithOcct(path, false));
  ASSERT_GT(expected.size(), 1u);
  expectSameSolids(placed, expected);
  EXPECT_EQ(parts, static_cast<int>(expected.size()));
}

TEST(OcctAssemblyExporter, ForeignIdentifiersAndBadIndicesAreRefused) {
  std::string why;
  const std::string path = findRealFile(kAssemblyStep, why);
  if (path.empty()) GTEST_SKIP() << why;
  QIRODocument document("OcctAssembly");
  QIROHandle<OcctAssemblyExporter> exporter = readAssembly(path, document);
  ASSERT_TRUE(exporter.IsValid());
  // The address of a local variable serves as an entity the exporter never handed out.
  int foreign = 0;
  const QIROIdentifier stranger(&foreign, 0, nullptr, QIROString("component"),
                                QIROIdentifierCastHandle());
  QIROString name("kept");
  EXPECT_EQ(exporter->GetComponentName(stranger, name), QIROResult::InvalidArgument);
  // A refused call must leave the caller's output as it was.
  EXPECT_EQ(name, QIROString("kept"));
  QIROIdentifier component;
  EXPECT_EQ(exporter->GetRootComponentAt(-1, component), QIROResult::Failure);
  EXPECT_FALSE(component.IsValid());
  QIROIdentifier root;
  ASSERT_EQ(exporter->GetRootComponentAt(0, root), QIROResult::Ok);
  // A component is no definition.
  bool isAssembly = false;
  EXPECT_EQ(exporter->IsAssemblyDefinition(root, isAssembly), QIROResult::InvalidArgument);
  QIRODocument unread("OcctAssembly");
  std::string error;
  EXPECT_FALSE(OcctAssemblyExporter::read(path + ".missing.stp", &unread, error).IsValid());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace xtorv::test
