#pragma once
// Parameter curves made by projecting 3D curves onto surfaces, and their removal from topology.
//
// A projected parameter curve runs at the pace of its 3D curve: at each node parameter t it
// passes the foot of the curve's point at t, with the speed at which that foot moves along t
// (the foot equations differentiated; at a bounding edge the foot slides along it; at an apex or
// pole, from the neighbouring feet), as a C1 cubic. Feet are found from the foot before (so that
// periodic directions stay on one branch; on parametric surfaces by Newton from there, the
// global search only where that cannot be the nearest foot). Starting from 8 even spans, a span
// is halved while its image, at its quarter points, lies farther from the 3D curve at the same
// parameter than the curve lies from the surface there plus the tolerance, or farther from the
// foot than ten times the tolerance (up to 4096 spans; a parameter outside a bounded range counts
// by how far outside it lies): a curve that lies off its surface is followed without chasing the
// kinks of its feet to the last digit. A
// projection that runs along a straight line of parameter space at constant speed is made as an
// exact segment.
#include "veltorv/VELpar_pos.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class COEDGE;
class ENTITY;
class curve;
class surface;

// The parameter curve of cu over [t0, t1] on sf, parameterised by cu's own parameter. tol <= 0
// means VELresfit. guess, when given, picks the branch of the first sample. actual receives the
// largest distance found at the check points between the image and the curve at the same
// parameter (it includes the curve's own distance from the surface, and exceeds it by more than
// tol where the feet jump or 4096 spans were not enough). Null for a non-finite or empty range, a
// non-finite tolerance, or a curve or surface that does not evaluate there.
VELTORV_EXPORT bs2_curve bs2_curve_for_curve_on_surf(const curve& cu, double t0, double t1, const surface& sf,
                                                     double tol = 0.0, double* actual = nullptr,
                                                     const VELpar_pos* guess = nullptr);
// The same for a 3D B-spline on a B-spline surface (in their own parameters).
VELTORV_EXPORT bs2_curve bs2_curve_for_curve_on_surf(bs3_curve cu, double t0, double t1, bs3_surface sf,
                                                     double tol = 0.0, double* actual = nullptr);

// Gives the coedge a parameter curve on its face's surface, projected from its edge's curve over
// the coedge's parameter range (a coedge parameter t is the edge parameter t, or -t on a reversed
// coedge), within a quarter of VELresabs of the curve's own distance from the surface. The first
// sample is seeded from the end of the previous coedge's parameter curve, so that a loop stays
// connected in parameter space; a seam coedge (its partner is on the same face) is put on the
// side of the seam that has the face on its left. A coedge that already has a parameter curve
// keeps it unless replace is set. Faces on surfaces that need no parameter curves
// (surface::parametric false) get them too: callers ask for them. The integer arguments are
// accepted for callers that pass the kernel's usual (0, 0, 0) and are not used. Runs in an API
// block. Fails with ApiError::NullInput for a null coedge, NotLive for a dead one, WrongType for
// something that is no coedge, BadArgument for a coedge that has no edge with a curve, no face
// with a surface, or no finite range, and Failed when the projection gives nothing or nothing
// that follows the edge within that tolerance (its feet jump); a failure changes nothing.
VELTORV_EXPORT outcome sg_add_pcurve_to_coedge(COEDGE* coedge, int unused1 = 0, int unused2 = 0,
                                               int unused3 = 0, bool replace = true);
// sg_add_pcurve_to_coedge under the name some callers use.
VELTORV_EXPORT outcome sg_add_pcurve(COEDGE* coedge, bool replace = true);

// sg_add_pcurve_to_coedge (without replacing) on every face coedge of the entity (a body, lump,
// shell, face, loop or coedge) in kernel order, skipping coedges whose edge has no curve (the
// degenerate coedge at an apex) or that lie on no face. replace makes every coedge's parameter
// curve new. Runs in one API block: a failed projection fails it and changes nothing.
VELTORV_EXPORT outcome sg_add_pcurves_to_entity(ENTITY* entity, bool replace = true);
// sg_add_pcurves_to_entity under the name some callers use.
VELTORV_EXPORT outcome sg_add_pcurves(ENTITY* entity, bool replace = true);

// Removes the parameter curves of every coedge of the entity (a body, lump, shell, face, loop or
// coedge; also tolerant coedges, whose parameter range stays). The integer arguments are
// accepted for callers that pass the kernel's usual flags and are not used. Runs in an API
// block; NullInput, NotLive or WrongType as above.
VELTORV_EXPORT outcome sg_rm_pcurves_from_entity(ENTITY* entity, int unused1 = 0, int unused2 = 0,
                                                 int unused3 = 1);
