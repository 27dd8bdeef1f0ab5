#pragma once
// Splitting an edge in two at a parameter, shared by the kernel's face and edge splits.
class EDGE;
class VELposition;
class VERTEX;

namespace veltorv::detail {

// Splits the edge at edge parameter e (strictly inside its range) at a new vertex on pos: the
// edge keeps the part up to e and a new edge takes the rest, each coedge gaining a partner piece
// on the new edge next to it that shares its parameter curve. Tolerant edges and coedges are
// refused with NotImplemented; a failed allocation raises out-of-memory. Returns the new vertex.
VERTEX* split_edge_at(EDGE* edge, double e, const VELposition& pos);

}  // namespace veltorv::detail
