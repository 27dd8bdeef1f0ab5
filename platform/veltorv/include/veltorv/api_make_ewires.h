#pragma once
// Wire bodies from the wires of given edges, one body per connected group.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;
class EDGE;

// The wires that hold the given edges move into new wire bodies, one body per group of those
// wires joined through shared vertices, in the order the groups' first edges are given: each
// wire keeps its coedges and its shell, and the shells of a group go into one new lump of the
// group's body. Lumps and bodies that the move leaves empty go. bodies receives an array made
// with new[] (the caller frees it with delete[]) of n bodies. Every edge must be live and lie in
// a wire that sits in a shell (BadArgument otherwise); fails for no edges.
VELTORV_EXPORT outcome api_make_ewires(int count, EDGE* edges[], int& n, BODY**& bodies);
