#pragma once
// Small value types shared by the topology classes: senses, face sidedness and containment, and
// the edge convexity code. The numbers are stable: callers and saved files use them.

// The sense of a face against its surface, of an edge against its curve, or of a coedge against
// its edge.
enum REVBIT { FORWARD = 0, REVERSED = 1 };

// The opposite sense.
inline REVBIT reversed_sense(REVBIT sense) { return sense == FORWARD ? REVERSED : FORWARD; }

// A face bounds material on one side (single-sided) or is a sheet with both sides free.
enum FACE_SIDES { SINGLE_SIDED = 0, DOUBLE_SIDED = 1 };

// For a double-sided face: what lies on its two sides.
enum FACE_CONT { BOTH_OUTSIDE = 0, BOTH_INSIDE = 1 };

// The convexity code an edge gets when nobody has worked it out.
constexpr int kEdgeConvexityUnknown = 9;
