/*
 * Keeps the scale beside the twelve numbers without multiplying it into them, so a reader needs
 * both Get and GetScale.
 */
#include "qiroassemblyrep/QIROAssemblyComponentTransform.h"

namespace {
// Elements 0, 4 and 8 are the diagonal ones; 9 to 11 give a zero translation.
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
}  // namespace

QIROAssemblyComponentTransform::QIROAssemblyComponentTransform()
    : QIROAssemblyComponentTransform(nullptr, 1.0) {}

QIROAssemblyComponentTransform::QIROAssemblyComponentTransform(const double elements[12],
                                                               double scale)
    : scale_(scale) {
  const double* from = elements != nullptr ? elements : kIdentity;
  for (int i = 0; i < 12; ++i) elements_[i] = from[i];
}

void QIROAssemblyComponentTransform::Get(double elements[12]) const {
  for (int i = 0; i < 12; ++i) elements[i] = elements_[i];
}
