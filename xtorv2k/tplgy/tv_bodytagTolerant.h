#pragma once
// Edge and parameter-curve routines of the body tag's tolerant-topology repair, also used by the
// entity tolerizer and the edge utilities of the healing code. Each runs against the kernel on
// the calling thread.
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class EDGE;
class ENTITY_LIST;
class FACE;
class surface;

// True when a tolerant end vertex of the coedge's edge has, on one of its edges, another vertex
// closer than its tolerance (a closed edge at a tolerant vertex counts: distance 0). False for a
// null coedge.
XTORV2K_EXPORT bool hasNeighbourWithinVertexTolerance(COEDGE* coedge);
// True when the coedge's parameter curve, mapped onto the face's surface, runs against the edge's
// curve or lies farther than VELresabs from it at one of four samples; also when the parameter
// curve has no B-spline. False for missing coedge, face, parameter curve, curve or surface.
XTORV2K_EXPORT bool pcurveDisagreesWithEdge(COEDGE* coedge, FACE* face);

// Splits the coedge's edge at its curve's discontinuities of order 2 (else 3), leaving out those
// within VELresabs of the edge's ends, and regenerates the parameter curves of the pieces.
// touched (when given) receives the edges touched, the split edge last. True when the curve has
// such discontinuities, whether or not any split the edge; false otherwise (after regenerating
// the coedge's parameter curve) or when coedge, face or edge is missing.
XTORV2K_EXPORT bool splitEdgeAtCurveDiscontinuities(COEDGE* coedge, ENTITY_LIST* touched = nullptr);
// Splits the coedge's edge at each of the curve parameters in turn (each later split on the
// newest piece) at new vertices, tolerant with tolerance 0 for a tolerant coedge; created
// receives the coedges the splits make. Answers the first piece of the split chain; the coedge
// itself without parameters, coedge or curve.
XTORV2K_EXPORT COEDGE* splitEdgeAtParameters(COEDGE* coedge, int count, const double* params, ENTITY_LIST& created);
// Gives the coedge a fresh parameter curve; with rebuild, an intcurve of the edge carrying
// parameter curves on its support surfaces is first replaced by a plain one over its B-spline.
// Tolerant end vertices are marked for update. Nothing without coedge, edge, face or surface,
// or on an offset spline that fails the surface check.
XTORV2K_EXPORT void regeneratePCurve(COEDGE* coedge, bool rebuild);
// Cuts an intcurve edge's curve down to the edge's range.
XTORV2K_EXPORT void trimIntcurveToEdgeRange(EDGE* edge);
// True when the kernel's surface check reports a fault (statuses 0 or 30, or the spline-surface
// error), announced as the task "SplineSurfaceCheck".
XTORV2K_EXPORT bool splineSurfaceCheck(const surface& sf);
