#pragma once
// Losing topology with what it owns.
class ENTITY;

namespace veltorv::detail {

// Loses a topology entity with everything it owns (see topology_lose.cpp): the entities below it,
// the edges all of whose coedges go and the vertices all of whose edges go. Links from entities
// that stay are undone first (with backups), and the geometry's uses are released.
void lose_topology(ENTITY* root);

}  // namespace veltorv::detail
