#pragma once
// Small source models for import tests, with consistent topology, senses, parameter curves and
// parameter maps (see SourceModel.h for what the data mean). Each maker returns a new model.
#include "support/framework/SourceModel.h"

namespace xtorv::test {

// The solid block [0, 1]^3 as one body, one lump, one volume and one closed shell of six planar
// faces, twelve straight edges and eight vertices. Every face has one outer loop running
// anticlockwise about the face's outward normal; every edge has two coedges, partners of each
// other and opposite in sense; every coedge has a degree-1 parameter curve over its domain. To
// make senses and maps matter, the bottom face (z = 0) lies on a plane facing into the block and
// is not forward, the top face's surface has the parameterisation (1, 2, 1, 1, 0.5, -3), the edge
// from (0, 0, 0) to (1, 0, 0) runs against its curve, and the curve of the edge from (0, 0, 0)
// to (0, 0, 1) has the parameterisation t = s / 2 (its edge runs over [0, 2]). The body is named
// "UnitBlock", red and on layer 3 ("Solids", current); the top face is green.
SourceModel makeUnitBlockSource();
// The sheet [0, 1]^2 at z = 0 facing +z: one body with one open 2D shell of one face, one loop
// of four edges with one coedge each (no partners).
SourceModel makeSquareSheetSource();
// A wire body of one straight edge from (0, 0, 0) to (1, 0, 0) over the domain [0, 1].
SourceModel makeLineWireSource();

}  // namespace xtorv::test
