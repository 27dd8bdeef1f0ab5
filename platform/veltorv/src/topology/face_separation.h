#pragma once
// Separating faces from the faces they share edges and vertices with, so that they can go to
// another shell or body: the kernel's operations that move faces use these.
#include <vector>

class FACE;
class LOOP;
class VERTEX;

namespace veltorv::detail {

// A new vertex at the vertex's point (a tolerant one with its tolerance), told of as a split.
VERTEX* split_vertex(VERTEX* vertex);
// Gives the leaving faces edges and vertices of their own where they share them with faces that
// stay behind (the edges' other coedges, the vertices' other edges). Raises out-of-memory when an
// allocation fails.
void separate_faces(const std::vector<FACE*>& leaving);
// Takes a face out of its shell's face chain.
void unlink_face(FACE* face);
// Takes the loop out of its face's loop chain, empties it (its coedges stay) and loses it.
void unlink_loop(FACE* face, LOOP* loop);

}  // namespace veltorv::detail
