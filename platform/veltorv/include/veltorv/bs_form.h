#pragma once
// The stored closure form of a B-spline (per direction for surfaces). The numbers are stable.
enum bs_form {
  bs_open = 0,      // the ends are free
  bs_closed = 1,    // the ends meet
  bs_periodic = 2   // the ends meet smoothly; parameters outside the range wrap round
};

// Which side of a parameter a one-sided curve evaluation takes: at a knot the derivatives of
// the span above and the span below can differ.
enum evaluate_curve_side {
  evaluate_curve_above = 0,
  evaluate_curve_below = 1,
  evaluate_curve_unknown = 2  // either span; the one above where both exist
};
