#pragma once
// Loose faces for the stitching tests: planar polygons, discs and B-spline patches whose faces
// share nothing (every face its own edges and vertices, no partners), built with the kernel's
// own constructors, and what the tests read of them.
#include <vector>

#include "veltorv/VELposition.h"
#include "veltorv/VELunit_vector.h"

class BODY;
class COEDGE;
class EDGE;
class FACE;
class LOOP;
class VERTEX;

namespace xtorv2k::test {

// A planar face facing normal, bounded by straight edges between the corners in order
// (anticlockwise seen from the normal side), with fitted parameter curves.
FACE* loosePolygon(const std::vector<VELposition>& corners, const VELunit_vector& normal = VELunit_vector(0, 0, 1));
// A flat bilinear B-spline patch over four corners of a planar quadrilateral (anticlockwise seen
// from the normal side): edges carry exact B-spline intersection curves (lines), so that merged
// edges rebuild them.
FACE* looseSplineQuad(const VELposition (&corners)[4]);
// The same over the square [x0, x1] x [y0, y1] at z = 0, facing +z.
FACE* looseSplineSquare(double x0, double y0, double x1, double y1);
// The disc of radius 1 about the origin at z = 0 facing the normal (+z or -z), bounded by one
// closed circular edge on one vertex at (1, 0, 0).
FACE* looseDisc(bool up);
// The coedge of the face that runs from a to b (null when none does).
COEDGE* coedgeFrom(FACE* face, const VELposition& a, const VELposition& b);
// The solid unit ball at the origin below the plane z = 1/2: a spherical face bounded by the
// circle of the cut (its vertex at (-r, 0, 1/2), where the sphere's longitude wraps) and the
// planar disc above it, facing +z.
BODY* sphereCutByPlane();
// A closed patchwork of B-spline faces over the unit square: a bumped roof of four biquadratic
// patches (raised inside, flat at z = 1 round its rim) meeting along curved edges, four bilinear
// walls, each cut at the roof's middle vertex, and a bilinear floor at z = 0. Every edge is a
// B-spline intersection curve.
BODY* splinePatchwork();
// A sheet body of the faces (double-sided, one shell).
BODY* sheetOf(const std::vector<FACE*>& faces);
// The coedges of the loop along next from its start, until the ring closes or ends (at most 1000).
std::vector<COEDGE*> ringOf(LOOP* loop);
// Counts over the faces' loops.
int freeCoedges(const std::vector<FACE*>& faces);
int distinctEdges(const std::vector<FACE*>& faces);
int distinctVertices(const std::vector<FACE*>& faces);
// The size of the partner ring of c.
int ringSize(COEDGE* c);

}  // namespace xtorv2k::test
