#pragma once
// QIROStepTorvHealer: the healing of bodies that come from STEP sources. Static members only; it
// is never made. Some members find the parameters where an edge's intersection curve breaks in
// position or tangent, so that the healer can split the edge there; others check and repair the
// loops of every face of a body.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class EDGE;
class ENTITY_LIST;
class FACE;
class VELposition;

class XTORV2K_EXPORT QIROStepTorvHealer {
public:
  QIROStepTorvHealer() = delete;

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
};
