#pragma once
// Edge clean-ups that several of the STEP healer's steps end with (not part of the library's
// interface).
class EDGE;

namespace xtorv2k::detail {

// QIROStepTorvHealer::regenPCurve on every coedge of the edge.
void regenEdgePCurves(EDGE* edge);
// A tolerant edge's tolerance measured again; a plain edge made tolerant where it needs it
// (Tv_EdgeTag::setTolerance, new road, no replacement asked for).
void refreshEdgeTolerance(EDGE* edge);

}  // namespace xtorv2k::detail
