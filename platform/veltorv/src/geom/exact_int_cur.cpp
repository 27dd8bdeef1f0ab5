#include "veltorv/exact_int_cur.h"

exact_int_cur::exact_int_cur(bs3_curve cur, double fitol, const surface* s1, const surface* s2,
                             bs2_curve p1, bs2_curve p2)
    : int_cur(cur, fitol, s1, s2, p1, p2) {}

int exact_int_cur::id() { return 1; }

int_cur* exact_int_cur::copy() const { return new exact_int_cur(*this); }

// The B-spline is the curve: there is nothing truer to refit from, and a refit would only trade
// an exact (possibly rational) B-spline for an interpolation of itself.
bool exact_int_cur::true_point(double, VELposition&) const { return false; }
