// Writes the bundled sample model: a saved kernel model holding one body of each kind the
// connector tells apart (solids, sheets, wires, an acorn, several lumps, non-manifold bodies),
// built from the kernel test fixtures. Usage: xtorv2k_make_sample <output file>.
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FileInfo.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_transf.h"
#include "veltorv/savres.h"

namespace {

using xtorv::test::TopologyBuilder;

// Two unit blocks, the second at offset, whose coinciding corners are one vertex.
BODY* blocksTouching(double dx, double dy, double dz) {
  std::vector<VELposition> points;
  std::map<std::tuple<double, double, double>, int> indexOf;
  auto pointIndex = [&](double x, double y, double z) {
    auto found = indexOf.emplace(std::make_tuple(x, y, z), static_cast<int>(points.size()));
    if (found.second) points.emplace_back(x, y, z);
    return found.first->second;
  };
  const int order[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<std::vector<int>> faces;
  const double origins[2][3] = {{0, 0, 0}, {dx, dy, dz}};
  for (const auto& o : origins) {
    int corner[8];
    for (int i = 0; i < 8; ++i) {
      corner[i] = pointIndex(o[0] + (i & 1 ? 1 : 0), o[1] + (i & 2 ? 1 : 0), o[2] + (i & 4 ? 1 : 0));
    }
    for (const auto& f : order) faces.push_back({corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]});
  }
  return TopologyBuilder::body(TopologyBuilder::polyhedron(points, faces));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xtorv2k_make_sample <output file>\n");
    return 1;
  }
  BODY* cylinder = xtorv::test::makeFullCylinder();
  // Kept as the body's own placement, so that the saved model carries a transformation.
  api_apply_transf(cylinder, translate_transf(VELvector(3, 0, 0)));
  const std::vector<BODY*> bodies = {xtorv::test::makeUnitBlock(),
                                     cylinder,
                                     xtorv::test::makeSheetWithHole(),
                                     xtorv::test::makeCone(true),
                                     xtorv::test::makeTriangleWire(),
                                     xtorv::test::makeAcorn(),
                                     xtorv::test::makeTwoLumpBlocks(),
                                     xtorv::test::makeBlocksSharingEdge(),
                                     blocksTouching(1, 1, 1)};
  ENTITY_LIST list;
  for (BODY* b : bodies) list.add(b);
  save_info()->set_units(1.0);
  std::FILE* file = std::fopen(argv[1], "w");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 2;
  }
  const outcome saved = api_save_entity_list(file, list);
  std::fclose(file);
  api_del_entity_list(list);
  if (!saved.ok()) {
    std::fprintf(stderr, "the kernel could not save the model\n");
    return 3;
  }
  std::printf("wrote %d bodies to %s\n", static_cast<int>(bodies.size()), argv[1]);
  return 0;
}
