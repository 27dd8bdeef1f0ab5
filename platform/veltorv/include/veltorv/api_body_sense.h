#pragma once
// Which side of a body's boundary a point lies on, and turning a body inside out.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;
class VELposition;

// The numbers are stable; 0 is what a caller holds before the kernel answers.
enum point_containment {
  point_unknown = 0,
  point_inside = 1,
  point_boundary = 2,
  point_outside = 3
};

// Where the point (in model space; the body's transformation is taken into account) lies
// against the body's material, which lies behind its single-sided faces (against their outward
// normals). A point within VELresabs of a face is on the boundary. Otherwise rays from the
// point are aimed at the insides of faces, and along each the first face it meets decides:
// leaving through it means the point was inside. An inside-out body (a void) therefore holds
// every point far from it. The rays meet the surfaces exactly (analytic kinds) or on their
// B-splines, whatever the nearest foot points say. Only clean hits count (not grazing, not on an
// edge, not along a surface). Up to four rays decide, aimed at different faces first and then
// at other points of the same faces, and they must all agree: when they do not (a fault of the
// model misleads one), or when no ray decides, the answer is point_unknown. A body without single-sided faces (a sheet, a wire) holds nothing. With
// use_boxes a point outside the body's box is outside at once, which is wrong for an inside-out
// body: pass false to classify such bodies. Fails for a null, dead or non-body entity
// (NullInput, NotLive, WrongType) and a non-finite point (BadArgument), leaving containment
// untouched.
VELTORV_EXPORT outcome api_point_in_body(const VELposition& point, BODY* body, point_containment& containment,
                                         bool use_boxes = true);

// Turns every face of the body round: its sense flips and its loops run the other way (each
// coedge's sense, links and parameter curve reversed, a tolerant coedge's range and own curve
// too), so that the material lies on the other side. Shared parameter curves are copied before
// they are reversed. Fails for a null, dead or non-body entity (NullInput, NotLive, WrongType).
VELTORV_EXPORT outcome api_reverse_body(BODY* body);
