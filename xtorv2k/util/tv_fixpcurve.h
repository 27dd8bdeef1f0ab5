#pragma once
// Tv_FixPCurve: parameter curves of coedges on parametric surfaces: making one when the kernel
// can, with a fit of the edge curve as fallback on spline faces; bringing a parameter curve onto
// its edge's parameter range; and 2D B-splines from framework definitions. Static members only.
#include "veltorv/bs2_curve.h"
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class EDGE;
class QIROBSplineDef2D;

class XTORV2K_EXPORT Tv_FixPCurve {
public:
  // Gives the coedge a parameter curve on its face's surface when that surface is parametric:
  // the kernel's own (sg_add_pcurve_to_coedge), or on a spline face, when the kernel fails, the
  // edge curve's fit onto the surface's B-spline within VELresabs. Nothing for a null coedge, one
  // without face or face geometry, or a surface that is not parametric; a coedge that neither
  // road can serve keeps what it had.
  static void addPCurve(COEDGE* coedge);
  // Makes sure the coedge (every coedge of the edge) has a parameter curve over its own range
  // (the edge's, negated for a reversed coedge): a missing one on a parametric surface is added,
  // one over another range is reparameterised onto it. Nothing for null, or an edge without curve.
  static void FixPCurveOnParametricSurface(COEDGE* coedge);
  static void FixPCurveOnParametricSurface(EDGE* edge);
  // A new rational 2D B-spline of the definition (closed and periodic as the definition is
  // periodic), or null when the kernel makes none.
  static bs2_curve createBs2Curve(const QIROBSplineDef2D& definition);
};
