#pragma once
// Loose kernel entities as a document may hold them outside any body, for the tests of the body
// processor and of the document tag's sorting. The caller owns what they make.
#include <cstddef>
#include <vector>

#include "support/kernel/TopologyBuilder.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"

namespace xtorv2k::test {

// The unit square at z = 0 as a free surface would come: both sides outside.
inline FACE* looseSquare() {
  using xtorv::test::TopologyBuilder;
  std::vector<VERTEX*> v = {TopologyBuilder::vertex(VELposition(0, 0, 0)), TopologyBuilder::vertex(VELposition(1, 0, 0)),
                            TopologyBuilder::vertex(VELposition(1, 1, 0)), TopologyBuilder::vertex(VELposition(0, 1, 0))};
  std::vector<xtorv::test::EdgeUse> uses;
  for (std::size_t i = 0; i < 4; ++i) uses.push_back({TopologyBuilder::line(v[i], v[(i + 1) % 4])});
  FACE* face = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD, {uses});
  face->set_sides(DOUBLE_SIDED);
  face->set_cont(BOTH_OUTSIDE);
  return face;
}

// The straight edge from (0, 0, 0) to (2, 0, 0) on two vertices of its own.
inline EDGE* looseLine() {
  using xtorv::test::TopologyBuilder;
  return TopologyBuilder::line(TopologyBuilder::vertex(VELposition(0, 0, 0)), TopologyBuilder::vertex(VELposition(2, 0, 0)));
}

// A wire of one coedge on such an edge, with no owner.
inline WIRE* looseWire() { return new WIRE(new COEDGE(looseLine(), FORWARD, nullptr, nullptr), nullptr); }

}  // namespace xtorv2k::test
