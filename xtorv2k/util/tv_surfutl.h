#pragma once
// Tv_SurfApproxUtil: surface and curve utilities that the geometry import and the repair code
// share: cones from an axis and a profile line, surface identity, spline refits, surface checks
// and rebuilds from grids, and two edge comparisons.
// It holds no state; every member may be called on any thread for geometry that thread owns.
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "util/tv_pt3.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY_LIST;
class EDGE;
class FACE;
class curve;
class spline;
class straight;
class surface;

class XTORV2K_EXPORT Tv_SurfApproxUtil {
public:
  // The cone swept by the straight profile turning about the axis line, turned over when its
  // normal at point is opposite to the three doubles of normal. A new cone owned by the caller;
  // null without a profile (or with a profile that is not a straight line, or without an axis).
  surface* makeCone(straight* axis, curve* profile, Tv_Pt3 point, double* const normal);

  // Whether two surfaces are the same geometry: same kind, then a comparison of their defining
  // data within the kernel's tolerances (planes, cones, spheres, tori, splines; other kinds never).
  static bool isSameSurface(const surface& a, const surface& b);

  // Refits the source spline over its whole parameter ranges from its own evaluation, within
  // VELresfit (a tenth of it when the face has an edge between distinct vertices closer than half
  // of that), and puts the result into target, negated when the source is reversed. Answers
  // whether the fit was made; on failure target holds what it held before.
  static bool fitSplineSurface(spline* source, spline& target, FACE* face);

  // Whether the kernel's surface check reports the surface irregular (a point without a normal)
  // or self-intersecting; false for no surface, or a check that cannot run.
  static bool isSurfIrregular(surface* sf);
  static bool srfSelfIntersects(surface* sf);
  // Rebuilds bs3 through an (n + 1) x (n + 1) grid of its own points, sampled along its parameter
  // lines at n + 1 values of u (or of v), keeping its (u, v). When the new surface is neither
  // irregular nor self-intersecting it replaces sur (which is deleted) and bs3 becomes its
  // B-spline; otherwise nothing changes. Answers whether sur was replaced.
  static bool makeUsingUisoparams(surface*& sur, bs3_surface& bs3, int n);
  static bool makeUsingVisoparams(surface*& sur, bs3_surface& bs3, int n);
  // The u rebuild, else the v rebuild.
  static bool replaceSurface(bs3_surface& bs3, surface*& sur, int n);

  // Whether the edge is strictly shorter than every other edge of the list (false without an
  // edge, or when the list holds no other edge).
  static bool isShortestEdge(const ENTITY_LIST& edges, EDGE* edge);

  // Whether the two curves have the same shape within tolA + tolB: their ends match one way
  // round (not both ways), and after reversing b where needed, reparameterising it onto a's range
  // and making both compatible, their control points match pairwise. The curves are not changed.
  static bool areCurvesCoincident(bs3_curve a, double tolA, bs3_curve b, double tolB);
};
