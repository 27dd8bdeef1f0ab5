#pragma once
// The link check a restore makes once every pointer of the file is fixed: restored entities must
// be linked as a model's are, so that no walk over them runs in a circle and losing an owner
// takes exactly what it owns. Any other link raises SaveError::BadLink.
class ENTITY;

namespace veltorv::detail {

// Checks the restored entities (count of them). Every chain of a body (lumps, wires), lump
// (shells), shell (faces, wires), face (loops), loop (its coedge ring) and wire (its coedges)
// ends or closes without meeting an entity twice, holds only entities that point back at that
// owner, and holds each entity once over all chains; an entity that names an owner is in that
// owner's chain. A coedge ring's previous links run the ring backwards. An edge's partner ring
// holds only coedges of that edge and every coedge that uses the edge. A vertex lists only edges
// that end at it, and every edge that ends at it is reached from its list (as the walks of a
// vertex's edges reach them). An entity's attributes all name it as their owner, and an
// attribute that names an owner is in that owner's chain.
void check_restored_links(ENTITY* const* entities, int count);

}  // namespace veltorv::detail
