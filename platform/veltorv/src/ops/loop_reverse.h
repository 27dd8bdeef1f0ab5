#pragma once
// Reversing the coedges of a loop in place, shared by the loop and body reversals (internal).
class LOOP;

namespace veltorv::detail {

// Every coedge of the loop swaps next and previous, flips its sense and gets its parameter curve
// reversed; a tolerant coedge's range and own 3D curve follow. A shared parameter or 3D curve is
// replaced by a reversed copy, so that other users keep theirs. The loop's first coedge stays; a
// broken ring is walked once round at most. The loop's recorded kind is not touched.
void reverse_loop_coedges(LOOP* loop);

}  // namespace veltorv::detail
