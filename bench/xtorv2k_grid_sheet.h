#pragma once
// Shared by the benchmarks of bodies of many faces: a sheet of k x k planar faces and the
// process's memory.
class BODY;

// A sheet of k x k unit squares in the plane z = 0, one face each, sharing edges and vertices,
// with parameter curves; the caller deletes it.
BODY* makeGridSheet(int k);
// The process's peak resident memory so far, and what the allocator hands out now, in megabytes.
double peakMegabytes();
double allocatedMegabytes();
