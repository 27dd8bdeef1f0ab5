#pragma once
// Shared pieces of the body repair tests: bodies owned for the length of a test, counts of their
// topology, and their soundness by the independent checker and OCCT with OCCT's volume and area.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/KernelTest.h"

class BODY;
class ENTITY;
class Tv_BodyTag;

namespace xtorv::test {
class EventRecorder;
}

namespace xtorv2k::test {

using xtorv::test::BodyPtr;

Tv_BodyTag* bodyTag(BODY* body);
BODY* kernelBody(Tv_BodyTag* body);

struct Counts {
  int faces, edges, vertices;
};
Counts countsOf(ENTITY* body);

struct Measures {
  bool sound;  // the checker finds no fault and OCCT finds the shape valid
  double volume, area;
};
// Reports every fault as a test failure and answers the OCCT measures.
Measures measure(BODY* body);

// A sheet of one face on a degree-1 B-spline surface of nu x nv control points (i, j, z) over
// the parameters [0, nu - 1] x [0, nv - 1]: flat (z = 0), or with its middle column raised by 1,
// which creases it along the knot lines round that column. The face is bounded by the surface's
// parameter lines inset from its range by inset.
BODY* makeSplinePatch(int nu, int nv, bool crease, double inset);

// The kernel's leak check, with the process-wide options (Tv_OptionDoc and the framework's
// option manager) reset before and after each test.
class KernelLeakCheck : public xtorv::test::LeakCheckedTest {
protected:
  void SetUp() override;
  void TearDown() override;
};

// The task events recorded, in order: "+" and the task name for a start, "-" and the task name
// for an end.
std::vector<std::string> taskTrail(const xtorv::test::EventRecorder& events);

}  // namespace xtorv2k::test
