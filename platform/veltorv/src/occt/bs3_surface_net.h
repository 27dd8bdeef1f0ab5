#pragma once
// Walking the control net of an OCCT B-spline surface by rows, shared by the net's check and its
// repair.
#include <Geom_BSplineSurface.hxx>

namespace veltorv::detail {

// Pole (i, j) of the net, with i along u and j along v, both from 0; inU false swaps the roles.
inline gp_Pnt net_pole(const Handle(Geom_BSplineSurface)& s, int i, int j, bool inU) {
  return inU ? s->Pole(i + 1, j + 1) : s->Pole(j + 1, i + 1);
}

// The pairs of neighbouring control points closer than tol along the rows of direction inU (the
// row at index `line` holds the points (line, k) for every k). A row that collapses to one point
// as a whole is a pole and not counted.
int coincident_net_neighbours(const Handle(Geom_BSplineSurface)& s, bool inU, double tol);

}  // namespace veltorv::detail
