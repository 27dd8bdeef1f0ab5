#pragma once
// The coedge-level work of sewing loose faces: whether two coedges of different faces run along
// the same curve in opposite directions, and making them partners on one edge (vertices merged,
// every coedge of the first moved onto the edge of the second, parameter curves re-fitted to the
// surviving edge, its intersection curve rebuilt to carry both faces). Free functions without
// state of their own; they change the kernel topology in place and belong to the thread that owns
// it. Run them inside a kernel API block when a failure must roll back.
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class EDGE;
class ENTITY_LIST;
class FACE;
class PCURVE;
class Tv_CoedgeTag;
class VERTEX;

// Whether b could be a's partner within tolerance: a's start lies at b's end and a's end at b's
// start, and the two curves lie within tolerance of each other at a quarter and at half of each
// coedge's range. Two coedges of one face match only when they are already partners or are the
// two sides of a seam (their parameter curves lie half a period or more apart on a closed
// surface), so that sewing never collapses a face. False for the same coedge, a null coedge or
// a coedge without its vertices.
XTORV2K_EXPORT bool coedgesMatch(Tv_CoedgeTag* a, Tv_CoedgeTag* b, double tolerance);

// How b lies against a, whatever the faces: 1 when b runs along a's curve the other way (as a
// partner would), -1 when it runs the same way (one of the two faces is turned round), 0 when the
// two do not lie on each other within tolerance (their ends and their curves at a quarter and at
// half of each range). A closed coedge, whose ends say nothing of its direction, is told by the
// point at a quarter of its range. 0 for the same coedge, a null coedge or one without vertices.
XTORV2K_EXPORT int coedgesAlongside(Tv_CoedgeTag* a, Tv_CoedgeTag* b, double tolerance);

// a, with every coedge of its partner ring, moves onto b's edge; opposite says that a's start lies
// at b's end (true) or at b's start (false). a's vertices are merged into b's, a's old edge goes
// (its attributes merged into b's edge), and the two partner rings become one. True when done or
// when b already was in a's partner ring (nothing changes then); false for a null coedge or a
// coedge without edge.
XTORV2K_EXPORT bool mergeCoedgeOntoEdge(COEDGE* a, COEDGE* b, bool opposite);

// Prepares the edge references of v (a vertex of a) before v merges into a vertex of b: fan
// receives the coedges round v reached from a (a first). When b is among them, a reference to a's
// edge becomes one to b's edge; otherwise the first reference to an edge of the fan goes, since
// the fan joins b's after the merge.
XTORV2K_EXPORT void updateVertexEdgeRefs(VERTEX* v, COEDGE* a, COEDGE* b, ENTITY_LIST& fan);

// from disappears into into: its attributes and edge references pass to into, and every edge
// that starts or ends at from (those of fan and any other) starts or ends at into instead, over
// the range it had (a range derived from the vertices is stored first).
XTORV2K_EXPORT void mergeVertexInto(VERTEX* from, VERTEX* into, ENTITY_LIST& fan);

// Re-parametrises a's parameter curve p for b's edge before a moves there (keepSense: a keeps its
// sense). A p shared with other coedges is copied onto a first. A zero-length edge range leaves p
// as it is and reports the assertion.
XTORV2K_EXPORT void refitPCurveToEdge(PCURVE* p, COEDGE* a, COEDGE* b, bool keepSense);

// Gives a merged edge with an intersection curve a new one that carries the surfaces and parameter
// curves of both of its faces, and gives its coedges the parameter curves it holds.
XTORV2K_EXPORT void rebuildEdgeIntcurve(EDGE* e);

// Gives c the parameter curve that its edge's intersection curve holds for the face f; false
// when f's surface is not parametric, the curve is not an intersection curve (an assertion) or
// has no surface like f's.
XTORV2K_EXPORT bool setPCurveFromIntcurve(COEDGE* c, FACE* f);
