#pragma once
// Faces made whole from a surface: a rectangle of a plane, and a spline surface over its
// parameter box bounded by its natural boundary.
#include "veltorv/VELpar_box.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELvector.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class FACE;
class curve;
class spline;

// A single-sided face on a new plane through root with the given normal (+z when null or zero),
// bounded by the rectangle of width by height centred at root: u from -width/2 to width/2 along
// the plane's own u direction, v likewise across it. One loop of four straight edges, each coedge
// with its exact parameter curve, running anticlockwise seen from the normal side. Fails with
// ApiError::BadArgument (nothing made) for a size that is not positive and finite or a root that
// is not finite.
VELTORV_EXPORT outcome api_face_plane(const VELposition& root, double width, double height,
                                      const VELvector* normal, FACE*& face);

// A single-sided face on a copy of the spline over its parameter box (limited to box when one is
// given), bounded by the box's four sides: a side along which the surface collapses gets an edge
// without curve at the pole, the two sides of a closed direction share one seam edge, and a
// surface closed in both directions gets no loop. Every coedge has its exact parameter curve; the
// loop has the face on its left seen from the surface's normal side. The boundary curves are
// accepted for callers that pass them and not used. Null (nothing made) for an empty spline or a
// box that is not finite.
VELTORV_EXPORT FACE* make_face_spline(const spline& sf, const curve* const* boundaries = nullptr,
                                      const VELpar_box* box = nullptr);
