#pragma once
// The building blocks of the B-spline conversion of bodies (Tv_BodyTag::bspline): faces given
// spline surfaces with their edges and tolerant coedges kept consistent, the kernel's
// non-rational conversion with an optional tolerance repair, and the hull repair of parameter
// curves on periodic faces. Each runs against the kernel on the calling thread; kernel errors
// pass to the caller's API block except where a step opens its own.
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class ENTITY;
class FACE;
class TCOEDGE;
class VELpar_transf;
class spline;
class surface;

// Converts the faces of a face (the kernel's convert_face), a shell or a body (each face by
// convertFaceToSpline), after splitting periodic faces (when SplitPeriodic is on) and edges at
// poles. False for null or any other kind.
XTORV2K_EXPORT bool convertEntityToSplines(ENTITY*& entity);
// Gives a face on a surface that is not a spline a B-spline of its surface over its box enlarged
// by 1.1, limits periodic edge curves to their edges, makes new parameter curves and trims the
// face (unless "trim_faces" says not to).
XTORV2K_EXPORT void convertFaceToSpline(FACE* face);
// Makes the tolerant coedge's parameter curve fit the new spline of its face.
XTORV2K_EXPORT void refitCoedgeToConvertedSurface(TCOEDGE* coedge, const VELpar_transf& transform,
                                                  const surface& oldSurface, const spline& newSpline);
// The kernel's non-rational B-spline conversion of the entity, after splitting its periodic faces
// and its edges at poles; with repairEdges, edges of spline faces beyond VELresabs become
// tolerant first. Answers 1 whatever happened.
XTORV2K_EXPORT int convertToQuinticSplines(ENTITY* entity, bool repairEdges, double tolerance);
// Tightens the control hulls of the parameter curves on the body's periodic faces, each coedge in
// an API block of its own.
XTORV2K_EXPORT void fixHullDistanceOnPeriodicFaces(BODY* body);
