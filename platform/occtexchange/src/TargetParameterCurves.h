#pragma once
// What the target makes of parameter curves that OCCT needs and an exporter need not give: the
// projection of an edge's curve onto a face where the exporter left the parameter curve out,
// the loops of projected curves joined up across the periods of a closed surface, and an edge's
// tolerance settled to what its curves really keep.
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <set>
#include <string>

namespace occtexchange::detail {

// OCCT's projection of the edge's 3D curve onto the face's surface (for a seam both curves, a
// period apart); false when none could be made.
bool projectParameterCurve(const TopoDS_Edge& edge, const TopoDS_Face& face, bool seam,
                           double tolerance);

// Moves the projected curves of the face's loops (`curves`: edges with one projected curve,
// `seams`: edges whose both curves were projected, by their TShape) by whole periods so that
// each loop joins up, and gives each projected seam's curves the sides that make the loop run
// counterclockwise in (u, v) with the face taken forward.
void joinLoops(const TopoDS_Face& face, const std::set<const void*>& curves,
               const std::set<const void*>& seams);

// A loop's given parameter curves may lie in different periods of a periodic surface (a kernel
// may keep each coedge's curve in a period of its own); OCCT wants each wire continuous in
// (u, v). Where a wire's curves do not join up, its curves other than seams are moved by whole
// periods to meet, working out from the seams (or the first curve); a wire that does not join
// better that way is left as it was. Answers how many wires were joined.
int joinGivenLoops(const TopoDS_Face& face);

// A loop may pass through a vertex at a pole of its surface (a side of the parameter box that
// the surface collapses to one point) without an edge along the pole, as kernels that need none
// there hand it over; OCCT closes its wires in (u, v) and needs a degenerated edge on that
// vertex running along the pole. Each such gap between consecutive curves of a wire, whose
// straight (u, v) line maps onto the vertex within its tolerance, gets one. Answers how many.
int closeLoopsAtPoles(TopoDS_Face& face);

// Parameter curves are fits: the edge (and its vertices) take the deviation of its curves from
// its 3D curve as OCCT measures it, after OCCT's same-parameter form where they run at another
// pace, up to a fit tolerance of 0.001. Answers a one-line fault for a curve farther off (the
// tolerance is then left as it was), else empty.
std::string settleTolerance(const TopoDS_Edge& edge);

}  // namespace occtexchange::detail
