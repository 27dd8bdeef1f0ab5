#pragma once
// Walks over coedge rings and chains, partner rings and the fans of coedges around a vertex, each
// guarded against broken links that run in circles.
#include <vector>

class COEDGE;
class EDGE;
class VERTEX;
class WIRE;

namespace veltorv::detail {

// The coedges of a loop or wire chain from start through next, each once: the walk stops at
// null, back at start, or at a coedge it met already (a broken ring).
void ring_coedges(COEDGE* start, std::vector<COEDGE*>& out);
// The chain through next from start, then through previous from start (an open chain may be
// entered in the middle), each coedge once.
void chain_coedges(COEDGE* start, std::vector<COEDGE*>& out);
// The coedges of a wire: chain_coedges from its first coedge.
void wire_coedges(const WIRE* wire, std::vector<COEDGE*>& out);
// The partner ring of an edge from its coedge, each once (a null partner ends it).
void edge_coedges(const EDGE* edge, std::vector<COEDGE*>& out);
// The coedges that start or end at the vertex: from the coedges of every listed edge, the fans
// reached through partners, and through previous at a coedge's start and next at its end.
void vertex_coedges(const VERTEX* vertex, std::vector<COEDGE*>& out);
// The edges at the vertex: the listed edges, then the edges of vertex_coedges, each once.
void vertex_edges(const VERTEX* vertex, std::vector<EDGE*>& out);

}  // namespace veltorv::detail
