#pragma once
// Small kernel bodies for tests. Each maker builds a new body (outside any API block) that the
// caller owns and deletes with api_del_entity. Every face has its parameter curves. Sizes are
// fixed so that tests can compare with closed forms.
#include <vector>

class BODY;
class EDGE;

namespace xtorv::test {

// The solid block [0, 1]^3: six planar faces, twelve straight edges, eight vertices.
BODY* makeUnitBlock();
// The same block inside out: every face turned round (a void).
BODY* makeReversedBlock();
// The sheet [0, 1]^2 at z = 0, facing +z, double-sided.
BODY* makeSquareSheet();
// The sheet [0, 3]^2 at z = 0 with the square hole [1, 2]^2.
BODY* makeSheetWithHole();
// The loop round the square [x0, x1] x [y0, y1] at z = 0, clockwise or anticlockwise seen from +z.
struct SquareLoop {
  double x0, y0, x1, y1;
  bool clockwise;
};
// A sheet of one planar face at z = 0 facing +z, on the plane through the origin, with a loop per
// square in the given order. The loops are taken as given (a hole listed first, islands, a
// clockwise loop alone, disjoint regions), so that tests can build faces loop analysis must sort.
BODY* makePlanarSheet(const std::vector<SquareLoop>& loops);
// The solid cylinder of radius 1 about the z axis from z = 0 to z = 2: a side face with a seam
// edge at x = -1 and two planar caps.
BODY* makeFullCylinder();
// The side face of that cylinder alone, as a sheet (two circles and the seam).
BODY* makeCylinderBand();
// The solid cone with base radius 1 at z = 0 and apex (0, 0, 2): a side face bounded by the base
// circle alone (no seam), with or without the degenerate loop at the apex, and the base cap.
BODY* makeCone(bool withApexLoop);
// The solid sphere of radius 1 at the origin: one face without loops.
BODY* makeSphere();
// The solid torus about the z axis, major radius 3, minor radius 1: one face without loops.
BODY* makeTorus();
// A sheet on a B-spline surface periodic in u: the cylinder of radius 1 from z = 0 to z = 1 as
// a rational spline, bounded by two iso-circles and a seam.
BODY* makeSplineBand();
// A wire body of one straight edge from (0, 0, 0) to (1, 0, 0).
BODY* makeLineWire();
// A closed wire body of three straight edges through (0, 0, 0), (1, 0, 0), (0, 1, 0).
BODY* makeTriangleWire();
// A single-vertex wire body (acorn) at (1, 2, 3): one edge without curve on one vertex.
BODY* makeAcorn();
// Two disjoint unit blocks, [0, 1]^3 and [3, 4] x [0, 1] x [0, 1], as two lumps of one body.
BODY* makeTwoLumpBlocks();
// The blocks [0, 1]^3 and [1, 2] x [1, 2] x [0, 1] in one shell, sharing the edge x = y = 1:
// a non-manifold edge with four coedges.
BODY* makeBlocksSharingEdge();
// The blocks [0, 1]^3 and [1, 2]^3 in one shell, touching only at the corner (1, 1, 1): a
// non-manifold vertex.
BODY* makeBlocksSharingVertex();
// The unit block whose top face carries a scribe edge from its corner (1, 0, 1) to (0.5, 0.5, 1),
// which ends in a vertex of no other edge.
BODY* makeBlockWithScribe();
// The unit block whose top face is split in two along x = 0.5 (two faces on the plane z = 1,
// each on a plane of its own, and vertices at (0.5, 0, 1) and (0.5, 1, 1) between collinear
// edges).
BODY* makeBlockWithSplitTop();
// The sheet [0, 3]^2 at z = 0 with the square hole [1, 2]^2, in two faces that meet along the
// edges (0, 0)-(1, 1) and (2, 2)-(3, 3).
BODY* makeSplitRingSheet();
// The square sheet with its edge along y = 0 on a line 10 * VELresabs away from its vertices
// (a deliberately broken edge).
BODY* makeEdgeOffItsVertices();
// The square sheet's edges and vertices at z = 0 on a plane lifted to z = lift: every edge
// strays lift from its face.
BODY* makeSheetOffItsEdges(double lift);
// The sheet [0, 3]^2 at z = 0 with the hole [1, 2]^2 bounded by one loop: the outer boundary with
// a spike from (3, 0) out to (2.5, 0.5) and straight back, then a slit from (0, 0) to (1, 1), the
// hole backwards and the slit back. Both scar edges are handed out when asked.
BODY* makeScarredSheet(EDGE** slit = nullptr, EDGE** spike = nullptr);
// The unit square sheet at z = 0 and, in its shell, `discs` round faces of the given radius
// centred at (3 + 3i, 0, 0), each bounded by a loop of one closed circular edge.
BODY* makeSheetWithDiscs(int discs, double radius);

}  // namespace xtorv::test
