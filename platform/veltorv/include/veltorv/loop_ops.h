#pragma once
// Loop queries and edits of loop repair: the recorded kind of a loop, reversing a loop, putting
// the periphery loop first, the direction into a face across one of its coedges, and the
// model-space box of a loop.
//
// A loop's kind (LOOP::get_classification) is what was last recorded for it: get_loop_type
// records the kind that api_loop_type finds, reverse_loop keeps the record true (a periphery
// becomes a hole and a hole a periphery; separation and unknown loops stay what they are), and a
// loop nobody classified reads loop_unknown.
//
// The edits change entities through their set-methods (with backups) and raise their errors
// through the kernel's error system: run them inside an API block.
#include "veltorv/LOOP.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/veltorv_export.h"

class COEDGE;
class FACE;
class VELposition;
class VELtransf;

// The kind of the loop as api_loop_type finds it, recorded on the loop; loop_unknown (recorded
// too) when the loop cannot be classified, and for a null, dead or foreign entity (then nothing
// is recorded). info is accepted for callers that pass it. Runs its own API block.
VELTORV_EXPORT loop_type get_loop_type(LOOP* loop, int* info = nullptr);

// Reverses the loop in place: every coedge swaps next and previous, flips its sense and gets
// its parameter curve reversed; a tolerant coedge's range and own 3D curve follow. A shared
// parameter or 3D curve is replaced by a reversed copy, so that other users keep theirs. The
// loop's first coedge, the edges and their curves stay; a recorded periphery becomes a hole and
// a recorded hole a periphery. A broken coedge ring is walked once round at most. Nothing for a
// null or empty loop; a dead loop or another kind of entity fails with ApiError::NotLive or
// WrongType.
VELTORV_EXPORT void reverse_loop(LOOP* loop);

// Moves the face's periphery loop to the front of its loop chain: the first loop whose kind
// (get_loop_type) is loop_periphery and that lies in no other periphery loop of the face
// (api_loop_external), else the first periphery loop. Nothing when there is none or it is first
// already. A null face fails with ApiError::NullInput, a dead one with NotLive, another kind of
// entity with WrongType.
VELTORV_EXPORT void set_periphery_first_loop(FACE* face);

// The direction, tangent to the face's surface at point, that points into the face across the
// coedge there: the face's outward normal crossed with the coedge's direction (the face lies on
// the left of its coedges seen from outside). The zero vector for a coedge without loop, face,
// surface, edge or curve, or where the normal or the tangent vanishes.
VELTORV_EXPORT VELunit_vector into_face(const COEDGE* coedge, const VELposition& point);

// The model-space box of the loop's edges (their curves over their ranges, and their vertices),
// moved by transform when given; empty for a null loop or a loop without coedges.
VELTORV_EXPORT VELbox get_loop_box(const LOOP* loop, const VELtransf* transform = nullptr);
