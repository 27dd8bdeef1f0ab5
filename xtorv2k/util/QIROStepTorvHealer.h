#pragma once
// QIROStepTorvHealer: the healing of bodies that come from STEP sources. Static members only; it
// is never made. These members find the parameters where an edge's intersection curve breaks in
// position or tangent, so that the healer can split the edge there.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class EDGE;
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
};
