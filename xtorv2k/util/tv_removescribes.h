#pragma once
// The removal of scribe edges (edges that the body's faces do not need, such as those that end in
// a vertex of no other edge): the kernel's no-merge marks are taken off the edges and the kernel
// cleans the body, or only the faces around the dangling vertices.
#include "xtorv2k/xtorv2k_export.h"

class Tv_BodyTag;

// With wholeBody, every non-wire edge of the body loses its marks and the body is cleaned;
// otherwise the faces at the vertices with exactly one edge (each face once, in the order met)
// lose the marks of their edges and are then cleaned one by one. Nothing for a null body.
// Kernel outcomes are not looked at: run it in the caller's kernel block.
XTORV2K_EXPORT void removeScribeEdges(Tv_BodyTag* body, bool wholeBody);
