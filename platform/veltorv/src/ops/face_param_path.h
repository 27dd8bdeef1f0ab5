#pragma once
// The image of a face's loops in its surface's parameter space, shared by the face operations
// (parameter box, point classification, splitting): each loop is followed through its coedges'
// parameter curves, or points of the edge curve inverted onto the surface where a coedge has
// none, with periodic parameters unwrapped so that the path is continuous.
#include <vector>

#include "veltorv/VELpar_pos.h"

class COEDGE;
class FACE;
class LOOP;
class surface;

namespace veltorv::detail {

// One sample: the parameters, the coedge it lies on and the coedge parameter there.
struct FacePathPoint {
  VELpar_pos uv;
  COEDGE* coedge;
  double t;
};

// The path of one loop; turns count the whole periods between its end and its start.
struct FaceLoopPath {
  LOOP* loop = nullptr;
  std::vector<FacePathPoint> points;
  bool closes = false;
  int turns_u = 0;
  int turns_v = 0;
};

// x moved by whole periods to the branch nearest ref (unchanged without a period).
double nearest_branch(double x, double ref, double period);
// Appends a sample to a path, its periodic parameters moved by whole periods to the branches
// nearest the last point's so that the path stays continuous; a non-finite sample is left out.
void append_path_point(const surface& sf, VELpar_pos uv, std::vector<VELpar_pos>& points);
void append_path_point(const surface& sf, FacePathPoint p, std::vector<FacePathPoint>& points);
// Whole periods in gap, the step from a path's start to its end; clears closes when gap is further
// than tol from them (from zero without a period).
int turns_of(double gap, double period, double tol, bool& closes);
// The path of the loop on sf, in the loop's direction.
FaceLoopPath follow_face_loop(LOOP* loop, const surface& sf);
// The paths of all of the face's loops in chain order (the chain walk is bounded).
std::vector<FaceLoopPath> face_loop_paths(const FACE* face, const surface& sf);
// Whether the face lies on the left of its loops in (u, v) seen with u to the right and v up:
// true for a forward face on a right-handed surface.
bool face_left_of_loops(const FACE* face, const surface& sf);
// Moves parameter curves by whole periods so that each coedge's starts where the one before it
// ends (pieces put together from elsewhere keep their curve's branch, which may lie a period
// away). A moved curve is a new PCURVE; a failed allocation raises out-of-memory.
void make_loop_continuous(LOOP* loop, const surface& sf);

}  // namespace veltorv::detail
