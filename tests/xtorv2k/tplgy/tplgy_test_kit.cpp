/*
 * Supplies the tag tests with bodies and with clean process-wide caches. Blocks are built by first
 * merging equal corners into one point list, then describing every face by indices into it, so
 * that blocks which touch end up sharing topology. The resulting faces go either into a single
 * body as they are or into groups of six, one lump for each block.
 */
#include "xtorv2k/tplgy/tplgy_test_kit.h"

#include <map>
#include <tuple>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_doctag.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELposition.h"

namespace xtorv2k::test {

std::vector<ENTITY*> entries(const ENTITY_LIST& list) {
  std::vector<ENTITY*> out;
  for (int i = 0; i < list.count(); ++i) {
    // Slots of removed entities are dropped, so positions in the result can differ from those in
    // the list.
    if (list[i] != nullptr) out.push_back(list[i]);
  }
  return out;
}

void CachesEmpty::SetUp() {
  Tv_DocumentTag::bodyCacheMap.clear();
  Tv_DocumentTag::shellCacheMap.clear();
}

// Qualified: a fixture derived from this one may have a SetUp of its own.
void CachesEmpty::TearDown() { CachesEmpty::SetUp(); }

std::vector<NamedBody> allFixtureBodies() {
  using namespace xtorv::test;
  return {{"UnitBlock", makeUnitBlock()},
          {"ReversedBlock", makeReversedBlock()},
          {"SquareSheet", makeSquareSheet()},
          {"SheetWithHole", makeSheetWithHole()},
          {"FullCylinder", makeFullCylinder()},
          {"CylinderBand", makeCylinderBand()},
          {"ConeWithApexLoop", makeCone(true)},
          {"ConeWithoutApexLoop", makeCone(false)},
          {"Sphere", makeSphere()},
          {"Torus", makeTorus()},
          {"SplineBand", makeSplineBand()},
          {"LineWire", makeLineWire()},
          {"TriangleWire", makeTriangleWire()},
          {"Acorn", makeAcorn()},
          {"TwoLumpBlocks", makeTwoLumpBlocks()},
          {"BlocksSharingEdge", makeBlocksSharingEdge()},
          {"EdgeOffItsVertices", makeEdgeOffItsVertices()}};
}

BODY* makeBlocks(const std::vector<Block>& blocks, bool lumpPerBlock) {
  using xtorv::test::TopologyBuilder;
  std::vector<VELposition> points;
  // Corners are merged only when all three coordinates are exactly equal. Touching blocks must
  // therefore be given identical numbers, as even a rounding difference makes two vertices.
  std::map<std::tuple<double, double, double>, int> indexOf;
  auto pointIndex = [&](double x, double y, double z) {
    // The index offered is the current size of points, which is the slot the push below fills. For
    // a known corner emplace changes nothing and the earlier index is returned.
    auto found = indexOf.emplace(std::make_tuple(x, y, z), static_cast<int>(points.size()));
    if (found.second) points.emplace_back(x, y, z);
    return found.first->second;
  };
  // Corners numbered x + 2y + 4z; each face anticlockwise seen from outside.
  const int order[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<std::vector<int>> faces;
  for (const Block& b : blocks) {
    int corner[8];
    // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z. For i = 5 that is x1, y0, z1. Each
    // block needs its lower values first, or its faces would turn inwards.
    for (int i = 0; i < 8; ++i) corner[i] = pointIndex(i & 1 ? b[3] : b[0], i & 2 ? b[4] : b[1], i & 4 ? b[5] : b[2]);
    for (const auto& f : order) faces.push_back({corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]});
  }
  std::vector<FACE*> made = TopologyBuilder::polyhedron(points, faces);
  if (!lumpPerBlock) return TopologyBuilder::body(made);
  std::vector<std::vector<FACE*>> lumps;
  // Relies on the faces coming back in the order they were passed in, six for each block: two
  // blocks give the ranges 0 to 5 and 6 to 11.
  for (std::size_t i = 0; i + 6 <= made.size(); i += 6) {
    lumps.emplace_back(made.begin() + static_cast<long>(i), made.begin() + static_cast<long>(i + 6));
  }
  return TopologyBuilder::bodyOfLumps(lumps);
}

}  // namespace xtorv2k::test
