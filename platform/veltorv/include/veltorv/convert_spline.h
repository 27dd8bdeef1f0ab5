#pragma once
// Conversion of topology to B-spline geometry, simplification of B-spline geometry back to
// analytic kinds, and trimming the surfaces of a body's faces. Each keeps the shape of the
// body: new geometry lies within the fit tolerance of the old, and every coedge of a converted
// face gets a parameter curve projected afresh.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;
class ENTITY;
class FACE;

// Gives the face a spline surface: the B-spline of its surface over the face's parameter box
// (exact for planes and splines, fitted within VELresabs otherwise), and new parameter curves.
// A face on a spline, or without surface, is left as it is. Raises (sys_error) ApiError::NullInput
// for null and WrongType for what is no face; call inside an API block.
VELTORV_EXPORT void convert_face(FACE* face);

// Converts every face of the entity (a body, lump, shell or face) as convert_face does, and
// every edge curve that is not an intcurve into an exact intcurve over a B-spline that follows
// the curve's own parameter (lines exactly, ellipses by a non-rational cubic within VELresabs),
// then projects every face coedge's parameter curve afresh. Raises NullInput or WrongType; call
// inside an API block.
VELTORV_EXPORT void convert_to_spline(ENTITY* entity);

// convert_to_spline with non-rational geometry only: rational B-splines (arcs, exact conic
// surfaces) are refitted as non-rational ones within VELresabs, or tol when that is finer. The
// fits are cubic: no degree is raised to five.
VELTORV_EXPORT void sg_convert_to_spline_quintic_nub(ENTITY* entity, double tol = 0.0);

// What api_simplify_entity may do.
class VELTORV_EXPORT simplify_options {
public:
  void set_simplification_tol(double tol) { tol_ = tol; }
  double get_simplification_tol() const { return tol_; }
  void set_do_curve_simplification(bool on) { curves_ = on; }
  bool get_do_curve_simplification() const { return curves_; }
  void set_do_surface_simplification(bool on) { surfaces_ = on; }
  bool get_do_surface_simplification() const { return surfaces_; }

private:
  double tol_ = 1e-3;
  bool curves_ = true;
  bool surfaces_ = true;
};

// Replaces spline surfaces that are planar within the tolerance by planes and intcurves that are
// straight within it by straight lines, giving the faces on replaced surfaces new parameter
// curves. Other kinds are left as they are. Runs in an API block; NullInput, NotLive or WrongType
// (an entity that is no body, lump, shell or face); a negative tolerance is BadArgument.
VELTORV_EXPORT outcome api_simplify_entity(ENTITY* entity, const simplify_options* options = nullptr);

// Options for trim_body_faces; none are read.
class VELTORV_EXPORT trim_faces_options {};

// Limits the surface of every face of the body to the face (trim_face). Raises NullInput or
// WrongType; call inside an API block.
VELTORV_EXPORT void trim_body_faces(BODY* body, const trim_faces_options* options = nullptr);
