#pragma once
// Shared by the benchmarks of bodies of many faces: a sheet of k x k planar faces, a body of n
// spline bands, and the process's memory.
class BODY;

// A sheet of k x k unit squares in the plane z = 0, one face each, sharing edges and vertices,
// with parameter curves; the caller deletes it.
BODY* makeGridSheet(int k);
// n spline bands of the kernel test kit, each moved 3 along x from the one before, as the lumps
// of one body; the caller deletes it.
BODY* makeSplineBands(int n);
// The process's peak resident memory so far, and what the allocator hands out now, in megabytes.
double peakMegabytes();
double allocatedMegabytes();
