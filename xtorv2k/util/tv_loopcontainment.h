#pragma once
// Loop containment in a face's parameter space: whether one loop of a face encloses another,
// tested along an iso-parameter line through the widest gap between the loops' vertex
// parameters. The line becomes a temporary kernel edge; its crossings with each loop's edges are
// paired into the stretches of the line inside each loop, and the stretches are compared. For the
// time of a test the edges involved carry intersection curves on the face's surface
// (Tv_ReplaceBySurfInt), and the crossings are worked out on that surface. A test runs on the
// calling thread and changes kernel entities only for its duration.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_Domain.h"
#include "util/tv_replacebysurfint.h"
#include "veltorv/VELpar_pos.h"
#include "xtorv2k/xtorv2k_export.h"

class EDGE;
class LOOP;

class XTORV2K_EXPORT Tv_LoopContainment {
public:
  // Either loop null is reported as an assertion (tv_loopcontainment); the test then fails.
  Tv_LoopContainment(LOOP* loopA, LOOP* loopB);
  virtual ~Tv_LoopContainment() = default;
  virtual int classify(Tv_ReplaceBySurfInt::WorkerMap& workers) = 0;

protected:
  LOOP* loopA_;
  LOOP* loopB_;
};

class XTORV2K_EXPORT Tv_PeripheryOrHoleLoopContainment : public Tv_LoopContainment {
public:
  Tv_PeripheryOrHoleLoopContainment(LOOP* loopA, LOOP* loopB) : Tv_LoopContainment(loopA, loopB) {}
  // 0 loop A contains loop B, 1 B contains A, 2 neither, 3 the test failed.
  int classify(Tv_ReplaceBySurfInt::WorkerMap& workers) override;
  // Whether x contains y: 0 with the answer in contained, 0x1000001 when the test failed (no
  // stretch of y on the test line, two stretches that cross each other, null loops).
  static VELIResult contains(LOOP* x, LOOP* y, Tv_ReplaceBySurfInt::WorkerMap& workers, bool& contained);
};

// The test-line parameter of two loops of a face (the first gives the box): the middle m of the
// widest gap between the loops' vertex coordinates within that box, in u when direction comes
// out true (the line of constant u, running in v) and in v otherwise, taken into the surface's
// range where that range is finite; p receives (m, m). invert turns the chosen direction round.
// False, with p and direction untouched, when the loops have no face with a surface or the
// list holds no loop.
XTORV2K_EXPORT bool loopGapParameter(const QIRODynamicArray<LOOP*>& loops, VELpar_pos& p, bool& direction,
                                     bool invert);

namespace xtorv2k::detail {

// The stretches of the test edge inside the loop (its crossings with the loop's edges paired in
// increasing order); false when the crossings cannot be paired or the kernel failed. Exposed for
// tests of the crossing rules.
XTORV2K_EXPORT bool crossingIntervals(EDGE* testEdge, LOOP* loop, Tv_ReplaceBySurfInt::WorkerMap& workers,
                                      QIRODynamicArray<Gk_Domain>& intervals);

}  // namespace xtorv2k::detail
