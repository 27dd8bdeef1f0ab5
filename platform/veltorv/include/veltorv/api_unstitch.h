#pragma once
// Flattening bodies and unstitching them where they are not manifold.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;

// Options of api_unstitch_nonmani. The unstitch option is kept for callers that set it (they set
// 1); edges and vertices are unstitched whatever it holds.
class VELTORV_EXPORT unstitch_nm_options {
public:
  void set_unstitch_option(int option) { option_ = option; }
  int get_unstitch_option() const { return option_; }

private:
  int option_ = 1;
};

// This kernel builds no hierarchy of shells inside shells, so every body is flat already: the
// call checks the body and changes nothing. Fails for a null, dead or non-body entity.
VELTORV_EXPORT outcome api_flatten_body(BODY* body);

// Takes the body apart along its non-manifold edges and vertices. Its faces fall into pieces that
// hold together across manifold edges (two face coedges running opposite ways); each piece gets
// edges and vertices of its own where it shared them with another, and the wires get vertices of
// their own where they met faces. The pieces go, one lump each, into up to four bodies, handed
// back in this order:
//   solids:  pieces of single-sided faces whose every edge the piece uses twice (closed);
//   sheets:  the other pieces with single-sided faces (open, or single- and double-sided mixed);
//   laminas: pieces of double-sided faces only;
//   wires:   all the body's wires, in one lump.
// The first of them that is not empty is the body itself (its attributes stay on it); the others
// are new bodies that receive the body's attributes by split notification and a copy of its
// transformation. An empty category gives null. A piece can still be non-manifold when it meets
// itself across an edge or vertex (nothing separates it from itself). A body without faces and
// wires gives four nulls. Fails, changing nothing, for a null, dead or non-body entity (NullInput,
// NotLive, WrongType); the outputs are then left as they were.
VELTORV_EXPORT outcome api_unstitch_nonmani(BODY* body, BODY*& solids, BODY*& sheets, BODY*& laminas, BODY*& wires,
                                            unstitch_nm_options* options = nullptr);
