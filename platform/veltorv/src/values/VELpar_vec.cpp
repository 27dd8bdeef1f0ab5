/*
 * Provides component-wise arithmetic on parameter displacements, with % as the dot product.
 */
#include "veltorv/VELpar_vec.h"

#include <cmath>

// hypot avoids the overflow or underflow that squaring very large or small components could cause.
double VELpar_vec::len() const { return std::hypot(du, dv); }

VELpar_vec operator+(const VELpar_vec& a, const VELpar_vec& b) {
  return VELpar_vec(a.du + b.du, a.dv + b.dv);
}

VELpar_vec operator-(const VELpar_vec& a, const VELpar_vec& b) {
  return VELpar_vec(a.du - b.du, a.dv - b.dv);
}

VELpar_vec operator*(const VELpar_vec& a, double factor) {
  return VELpar_vec(a.du * factor, a.dv * factor);
}

VELpar_vec operator*(double factor, const VELpar_vec& a) { return a * factor; }

double operator%(const VELpar_vec& a, const VELpar_vec& b) { return a.du * b.du + a.dv * b.dv; }
