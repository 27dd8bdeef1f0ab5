#pragma once
// The edge utilities of the healing code: Tv_PostProcessUtil, the repair passes over one body
// that the repair recipes, the standard repair and the STEP healer run, and the free functions
// those passes share. Every pass works on the kernel entities of its body on the caller's
// thread; what each does with kernel failures is said at the pass.
#include <vector>

#include "veltorv/VELpar_box.h"
#include "veltorv/outcome.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class COEDGE;
class EDGE;
class ENTITY;
class ENTITY_LIST;
class FACE;
class LOOP;
class Tv_BodyTag;
class Tv_EdgeTag;
class VELposition;

class XTORV2K_EXPORT Tv_PostProcessUtil {
public:
  // Asserts (tv_edgeutl) when the body is null.
  explicit Tv_PostProcessUtil(Tv_BodyTag* body);
  Tv_PostProcessUtil(const Tv_PostProcessUtil&) = default;
  Tv_PostProcessUtil& operator=(const Tv_PostProcessUtil&) = default;
  Tv_BodyTag* getBody() const { return body_; }

  // Senses and areas. correctFaceSense turns a planar face round when its signed area is
  // negative; correctLoopSense reverses a face's first loop when the kernel's loop check fails
  // and the area is negative. Both answer false, changing nothing, for a null face, a face they
  // do not judge (not planar; without geometry while AcceptBadData is on) and an area the kernel
  // cannot compute; true otherwise. CorrectFaceAreaProblem gives every spline face of negative
  // area new parameter curves (a failed block is absorbed); always true.
  bool correctFaceSense(FACE* face);
  bool correctLoopSense(FACE* face);
  bool CorrectFaceAreaProblem();

  // Grows the face's spline surface on the sides that the coedge's parameter curve leaves at t
  // (by 1 % of the parameter value); the face takes the extended surface only when the extension
  // left no discontinuity of the surface's full order. Parameter curves are not rebuilt.
  void extendSplineSurf(FACE* face, COEDGE* coedge, double t);

  // Splits every wire edge at its discontinuities (edges the splits make are met again), and
  // merges duplicate vertices when edges were added. False for a body that is not a wire body
  // or when the last split failed; kernel errors of the splits are absorbed.
  bool SplitWireEdgeAtDisc();

  // Coedges out of tolerance by the kernel's coedge check (with "check_level" 30 for the pass):
  // their vertices made tolerant or given fresh tolerances, or their edges made tolerant; then
  // the kernel's repair of the body's tolerant edges. Failed blocks are absorbed.
  void removeCoedgeTolErrors();
  // Resurfaces spline faces whose surface check reports status 8 first, with "new_pcurve"
  // turned over for each resurfacing and put back after it; a kernel error of the check passes
  // to the caller.
  void resurfaceWithOldPCurves();
  // Splits each edge that runs through a pole of its face's surface at a new vertex there and
  // gives both halves fresh parameter curves. Kernel errors pass to the caller.
  void splitEdgesAtPole();

  // Spline faces grown to reach their parameter curves. The body-wide form extends every spline
  // face's surface to the box of its parameter curves; with iterate the box is widened step by
  // step (a twentieth of its u length and a fiftieth of its v length on each side) and the
  // surface extended after each step, while the face's edges stay off the surface, at most 25
  // times and stopping at the fourth step that leaves that gap unchanged. Kernel errors pass to
  // the caller. The one-face form extends the face's surface once, only when the box is longer
  // than the surface's range in u or v by more than Gk_Def::FuzzKnot and only when the extension
  // leaves no discontinuity of the surface's full order; its parameter curves stay.
  void extendSplineSurf(bool iterate);
  void extendSplineSurf(FACE* face);
  // Cone faces (not cylinders) that the kernel's cone check finds reaching their apex along an
  // approximate curve get exact curves on all their edges, with new parameter curves and
  // tolerances; kernel errors while replacing are absorbed.
  void CheckAndFixNullEdgeAtApexProb();
  // A wire body that fails the kernel's entity check is replaced by one wire body per edge (the
  // old body deleted); any other body passes through. The resulting bodies are appended to
  // bodies. False only without a body.
  bool ExplodeFaultyWireBody(ENTITY_LIST& bodies);
  // A one-edge wire body over a copy of the edge, its vertices tolerized; error 1 without edge
  // or copy.
  static outcome rebuildWireEdges(EDGE* edge, BODY*& made);

  // Form fixes. MakeCurvesClosed closes the open intcurve of every closed edge on one vertex
  // whose end control points agree within Gk_Def::FuzzSnap (the vertex moved onto them).
  // fixCurveForms sets the form of every edge intcurve from its ends: closed when they meet
  // within VELresabs, periodic when they also meet smoothly, open otherwise. fixSurfaceForms sets
  // the forms of exact spline face surfaces from eleven samples along each pair of boundaries
  // (never making them periodic in u), then their closure from the control net. Kernel errors
  // pass to the caller.
  void MakeCurvesClosed();
  void fixCurveForms();
  void fixSurfaceForms();
  // Coincident control points of every edge intcurve removed by the kernel's fix (each edge in a
  // kernel block of its own, a failed one absorbed) and the edges so changed tolerized again
  // (with the newer method when CheckTorvTolerizeUsability is on). Always true.
  bool fixCurveCntrlPntCoincidence();
  // Coincident control points of every spline face's B-spline surface removed by the kernel's fix
  // where that leaves the surface in place (else the face stays as it was), each check announced
  // as the task "SplineSurfaceCheck". A kernel error while reading a face's surface ends the
  // checking for the rest of the pass; a failed fix is absorbed. Always true.
  bool fixSurfCntrlPntCoincidence();

  // Spline faces whose parameter span has no length in u or v: split where their surface is
  // closed or periodic (the pieces judged again, for a bounded number of rounds), otherwise taken
  // out of the body and deleted. Asserts (tv_edgeutl) without a body.
  void removeBadUVFaces();
  // Faces whose loops run backwards turned round: a face of several loops when every pair of its
  // loops fails the containment test both ways, a face of one loop when the kernel classifies the
  // loop as a hole. Stops at the first face without surface or loop; failed blocks are absorbed.
  void fixFaceLoops();

  // Free curves. fixfreeCurveIrregularity re-interpolates every wire-edge intcurve that the
  // kernel's curve check finds irregular through 21 samples, keeping the directions at both ends;
  // false, leaving the later edges, when an interpolation fails. fixfreeCurveSelfInterxn cuts
  // every self-intersecting wire-edge intcurve down to its edge's range. Kernel errors of the
  // checks are absorbed.
  bool fixfreeCurveIrregularity();
  bool fixfreeCurveSelfInterxn();
  // Left-over curves: wire-edge intcurves still irregular (fixLeftOverCurveIrreg) or
  // self-intersecting (fixLeftOverCurveSelfInt) made anew over a grid of 20, else 10, steps that
  // skips their loops; an edge whose curve cannot be made anew keeps it. Always true.
  bool fixLeftOverCurveIrreg();
  bool fixLeftOverCurveSelfInt();
  // The same for self-intersecting intcurves of a body of unshared edges, their coedges given
  // parameter curves for the new curves (projected by the kernel on surfaces that are no
  // splines), then the standard repair when anything changed. False, at once, for a body with an
  // edge of two coedges.
  bool fixLeftOverCurveSelfIntTrim();

  // Sliver faces (one loop of four edges, two opposite ones straight, long against the other two
  // and on each other within the tolerance) killed and taken into the face across one long side,
  // whose boundary then runs along the sliver's three other sides as tolerant edges. The working
  // tolerance is the body's sliver tolerance with useSliverTolerance, else the smaller of tol and
  // that. Announced as the task "RemoveSliverFaces".
  void removeSliverFaces(double tol, bool useSliverTolerance);

  // Small edges collapsed (Tv_EdgeProcessor::removeEdge) at the smaller of tol and the body's
  // sliver tolerance: with zeroLengthOnly the degenerate and zero-length edges, otherwise the
  // pairs of short edges the kernel finds that form a group of their own at a vertex of three
  // edges. Announced as the task "RemoveSmallEdges".
  void removeSmallEdges(double tol, bool zeroLengthOnly);
  // Edges of face loops shorter than the larger tolerance of their vertices (isSmallTolerantEdge)
  // collapsed, each edge judged once, in one kernel block; the flag changes nothing.
  void removeSmallTolerantEdges(bool flag);
  // Straight edges closed on one vertex and shorter than tol collapsed.
  void removeSingleVertexSmallLinearEdge(double tol);

private:
  // 0 left alone, 1 removed, 2 split (every face of the body then judged again).
  int removeBadUVFace(FACE* face, int round);
  void removeBadUVFacesOfBody(int round);
  void detectAndRemoveSliverFaces(double tol, bool useSliverTolerance);
  void removeZeroLengthEdges(double t);
  void removeSmallTolerantEdgesWorker(bool flag);
  void ReplaceEdgeCrvWithExactIntCurves(const ENTITY_LIST& edges);

  Tv_BodyTag* body_ = nullptr;
};

// Whether the point lies at either end of the coedge: within VELresabs plus the end vertex's
// tolerance (VELresabs for a vertex that is not tolerant). True for a null coedge.
XTORV2K_EXPORT bool isPointAtCoedgeEnd(COEDGE* coedge, const VELposition& point);

// Adds the parameter-curve boxes of every coedge of the loop to box (coedges without parameter
// curve add nothing). Nothing for null.
XTORV2K_EXPORT void loopParBox(LOOP* loop, VELpar_box& box);

// Extends a copy of the face's spline surface to the box (kernel errors of the extension are
// absorbed), gives it to the face and rebuilds the face's parameter curves; the caller makes sure
// the face is on a spline. Nothing for null.
XTORV2K_EXPORT void extendFaceSplineToBox(FACE* face, const VELpar_box& box);
// The box of the coedge's parameter curve, widened by margin on every side when margin is not 0.
// True with the box untouched for a null coedge; false, untouched, without a parameter curve.
XTORV2K_EXPORT bool getCoedgePCurveBox(COEDGE* coedge, VELpar_box& box, double margin);
inline bool coedgeParBox(COEDGE* coedge, VELpar_box& box, double tol) { return getCoedgePCurveBox(coedge, box, tol); }
// The first distance, sampled at six points of each edge of the face's first loop, between an
// edge curve and the face's spline surface that exceeds the edge's tolerance (at least twice
// VELresfit); 0.0 when there is none, and also as soon as an edge is too short, has no finite
// increasing range or no curve. The face must be on a spline.
XTORV2K_EXPORT double findFaceEdgeSurfaceGap(FACE* face);
inline double edgeSurfaceGap(FACE* face) { return findFaceEdgeSurfaceGap(face); }

// Adds to the two lists the edges and vertices that a and b both have, in a's order, each once.
XTORV2K_EXPORT void getCommonEdgesAndVertices(ENTITY* a, ENTITY* b, ENTITY_LIST& edges, ENTITY_LIST& vertices);
inline void commonEdgesAndVertices(ENTITY* a, ENTITY* b, ENTITY_LIST& edges, ENTITY_LIST& vertices) {
  getCommonEdgesAndVertices(a, b, edges, vertices);
}

// A graph of entities for collectConnectedEntities: per node its head entry (the neighbours are
// the entries chained behind it) and its entity.
struct XTORV2K_EXPORT Tv_EntityGraphEntry {
  Tv_EntityGraphEntry* next = nullptr;
  int node = 0;
};
struct XTORV2K_EXPORT Tv_EntityGraph {
  std::vector<Tv_EntityGraphEntry*> heads;
  std::vector<ENTITY*> entities;
};
// Adds to out the entities of every node reached from the entry's node that is not visited yet
// (depth first), marking each visited; a node without head entry is marked and adds nothing.
XTORV2K_EXPORT void collectConnectedEntities(const Tv_EntityGraph& graph, const Tv_EntityGraphEntry* entry,
                                             ENTITY_LIST& out, std::vector<bool>& visited);

// Whether the inner loop lies inside the outer one: its first coedge's start, or failing that its
// middle, classifies inside the outer loop. True when a loop is null or the inner one is empty.
// Kernel errors pass to the caller.
XTORV2K_EXPORT bool classifyPointInLoop(LOOP* outer, LOOP* inner);

// Whether the edge between two different vertices, at least one tolerant, is swallowed by their
// tolerances: shorter (its chord for a line, its curve length otherwise) than the larger
// tolerance, when both exceed 1.0, or when that tolerance is at most 0.1 and the chord is below it.
XTORV2K_EXPORT bool isSmallTolerantEdge(EDGE* edge);
XTORV2K_EXPORT bool isEdgeWithinVertexTolerance(Tv_EdgeTag* edge);

// The splitting functions of a body's periodic-split pre-processing; kernel failures are absorbed.
// Edges on degree-1 intcurves split at their corners.
XTORV2K_EXPORT void splitEdgesAtCurveDiscontinuities(ENTITY* body);
// Wire edges split at their discontinuities of order 2 (else 3).
XTORV2K_EXPORT void splitAllEdgesAtDisc(ENTITY* body);
// The edge split at its discontinuities of the order in a logging block; whether it succeeded.
XTORV2K_EXPORT bool splitEdgeAtDiscWithOptions(EDGE* edge, int order, ENTITY_LIST& newEdges);
// Closed face edges split in two, then the curves of periodic or closed edges (every edge with
// TrimAllEdgesAfterSplit on) trimmed to their edges.
XTORV2K_EXPORT void trimAndSplitClosedEdges(ENTITY* body);
// The edge split at the middle of its range at a new vertex (tolerant on a tolerant edge).
XTORV2K_EXPORT void splitEdgeAtMiddle(EDGE* edge);
// Skinned spline faces of three control points in u (else in v) cut in half in that direction.
XTORV2K_EXPORT void splitClosedSplineFaces(ENTITY* body);
