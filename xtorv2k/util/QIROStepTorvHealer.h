#pragma once
// QIROStepTorvHealer: the healing of bodies that come from STEP sources. Static members only; it
// is never made. Some members find the parameters where an edge's intersection curve breaks in
// position or tangent, so that the healer can split the edge there; others check and repair the
// loops of every face of a body.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class BODY;
class COEDGE;
class EDGE;
class ENTITY;
class ENTITY_LIST;
class FACE;
class Tv_BodyTag;
class VELposition;
class VERTEX;
class outcome;
class surface;

class XTORV2K_EXPORT QIROStepTorvHealer {
public:
  QIROStepTorvHealer() = delete;

  // Heals a body from a STEP source in sixteen steps (small edges, the standard repair, tolerant
  // vertices and edge splits at curve breaks, spline faces cut at their tangent breaks, parameter
  // curves where the surface needs them, face loops, duplicate vertices, loop repair of trimmed
  // bodies, faulty wire bodies exploded, touching shells separated) and appends what comes of it
  // to out, which it never clears: bodies split off by loop repair, then the body; or the bodies
  // of an exploded wire; or the body when it has a lump; then the bodies of its separated shells.
  // 0 for a null body (out untouched), else 1. The flag is not read.
  static int xisostd_heal_body(Tv_BodyTag* body, QIRODynamicArray<Tv_BodyTag*>& out, bool flag);

  // Whether the two positions agree within VELresabs in each coordinate.
  static bool arePositionsEqual(const VELposition& p, const VELposition& q);
  // Appends the knots of the edge's intcurve B-spline (of multiplicity at least its degree - 1)
  // where the curve evaluated from either side jumps by more than VELresabs, as parameters of the
  // intcurve (negated for a reversed one); the first knot of a periodic B-spline is compared
  // across the seam, knots within VELresnor of the ends of an open one are skipped. True when
  // params holds anything afterwards. False, appending nothing, for an edge without intcurve.
  // Kernel errors are absorbed.
  static bool getG0Discont(EDGE* edge, QIRODynamicArray<double>& params);
  // Appends the interior knots of multiplicity equal to the degree, inside the edge's vertex
  // range, where the kernel also finds a tangent break (within 1e-6); overMultiple tells whether
  // some interior knot has a multiplicity above the degree. Kernel errors pass to the caller.
  static void getG1Discont(EDGE* edge, QIRODynamicArray<double>& params, bool& overMultiple);
  // Tangent breaks, else position breaks; knots of too high a multiplicity are first removed from
  // the edge's curve (its coedges' parameter curves made again). True when params holds anything.
  static bool getG0G1DiscCont(EDGE* edge, QIRODynamicArray<double>& params);

  // The kernel's loop check of every face of the body, with what it and the face's area call
  // for: wire loops removed, faces of no area removed, inside-out faces turned right, periodic
  // spline faces split at their seams, approximate edges at a cone's apex made exact. Run it
  // inside an API block.
  static void tv_repair_face_loops(BODY* body);
  // Removes the face's wire loops (two edges out and back over one path), each vertex of them
  // that further edges use split off first; false, removing nothing, when the face has none or
  // has nothing else.
  static bool checkAndRemoveWireLoops(FACE* face);
  // Turns the face's surface round (a copy when other faces share it) and marks its loops
  // unclassified.
  static void negateFaceGeom(FACE* face);
  // On a true cone whose apex is reached along an approximate edge curve, the face's edges get
  // exact intersection curves.
  static void checkAndFixNullEdgeAtApexProb(FACE* face);
  // Edges on approximate intersection curves get exact ones over the same B-spline, with new
  // parameter curves and tolerances.
  static void changeEdgeCrvToExactIntCurves(const ENTITY_LIST& edges);
  // A spline face going round a period, with more than one counted loop, is split at its seams:
  // true when it was handed on for that.
  static bool needsSplineFaceSplit(FACE* face, const int counts[5]);
  // A cylinder or torus face without outer loops that goes round its period once keeps its loops:
  // true for that (it removes nothing).
  static bool removeFaceIfNeeded(FACE* face, const int counts[5]);

  // Vertices and parameter curves. For every edge of the entity: a plain vertex off its edge's
  // curve becomes tolerant, tolerant vertices are widened to the ends of their tolerant coedges,
  // and with fixG0 the edge is split at its curve's breaks (fixCurveG0Errors).
  static void makeVertTolIfReqd(ENTITY* entity, bool fixG0);
  // One end of a tolerant coedge of a face: the start vertex when the coedge has one with a point,
  // else the end vertex; a tolerant vertex there is widened to the coedge's end position when the
  // gap exceeds its tolerance by more than VELresabs.
  static void fixCoedgeStartEndTolErrors(COEDGE* coedge);
  // Whether the coedge's parameter curve runs against its edge or strays more than VELresabs from
  // it at four samples (ends moved 1 % inward at a singular point of the surface). False for null
  // arguments, a coedge without parameter curve, and when the kernel fails.
  static bool hasPCurveErrors(COEDGE* coedge, FACE* face);
  // A new parameter curve for the coedge from the kernel; an intcurve edge curve that carries
  // parameter curves of its own is first replaced by a plain one of the same direction. Tolerant
  // vertices of the edge are marked for an update.
  static void regenPCurve(COEDGE* coedge);

  // Splits an edge of at most two coedges whose intcurve breaks in position or tangent into one
  // edge per smooth stretch, each over its own part of the curve, with new parameter curves,
  // tolerant new vertices and edges, and pieces shorter than 1e-4 removed. When a part of the
  // curve cannot be made, the splits are undone and the edge keeps its whole curve.
  static void fixCurveG0Errors(EDGE* edge);
  // Whether p lies within VELresabs, or within the vertex's tolerance, of either vertex; false when
  // either vertex is null.
  static bool isCloseInTolerance(const VELposition& p, VERTEX* first, VERTEX* second);
  // Sorts entries first..last (inclusive, first <= last) ascending; equal values keep their order.
  static void mergeSortParameters(QIRODynamicArray<double>& params, int first, int last);

  // Cuts every spline face of the body along the lines where its surface breaks in tangent
  // (faces on exact B-spline surfaces only when skipExact is false); the pieces' vertices off
  // their curves become tolerant and their edges are tolerized. Each face is cut in a kernel
  // block of its own, so a refused cut keeps the cuts made before it.
  static void splitG1DiscFaces(Tv_BodyTag* body, bool skipExact);
  // Makes the spline support surfaces of the face's intersection-curve edges forget what they
  // cached of their discontinuities.
  static void updateFaceDisContInfo(FACE* face);

  // The distance of two positions.
  static double getDistance(const VELposition& p, const VELposition& q);

  // Utilities for other callers.
  // False when the kernel's surface check finds coincident control points, a point without
  // normal or a self-intersection (asked for one at a time, reported as the task
  // "SplineSurfaceCheck"); a kernel error inside the check reaches the caller.
  static bool isSurfValid(const surface& sf);
  // Gives each spline face of the array its surface cut down to the face's parameter box, and
  // new parameter curves unless the check finds the face's surface irregular or
  // self-intersecting. Faces where the box or the cut fails are passed over.
  static void subsetFaces(const QIRODynamicArray<FACE*>& faces);
  // A degree-1 intcurve of three control points whose middle one lies on the chord of the other
  // two (within VELresabs) becomes that chord; the edge's range, parameter curves and tolerance
  // are brought up to date. True when the curve was changed.
  static bool changeGeomIfReqdForDeg1(EDGE* edge);
  // A new wire body over a copy of the edge (error number 1 for a null edge or a failed copy).
  static outcome CreateNewWireBody(EDGE* edge, BODY*& body);
  // Clears the edge's stored parameter range, so that it is derived from its vertices again.
  static void setEdgeParams(EDGE* edge);
  // Whether the edge has more than two coedges.
  static bool isEdgeNonMani(EDGE* edge);
};
