/*
 * Converts transforms between framework and kernel in both directions, transposing the linear part
 * and handing translation and scaling over separately.
 */
#include "util/tv_morph.h"

#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROPoint3D.h"
#include "veltorv/VELmatrix.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELvector.h"

namespace {
QIROAffine3D affineOf(const VELmatrix& matrix) {
  QIROAffine3D affine;
  for (int i = 0; i < 3; ++i) {
    // The indices swap sides: the kernel's element (0, 1) lands at row 1, column 0 here.
    for (int j = 0; j < 3; ++j) affine(i, j) = matrix.element(j, i);
  }
  return affine;
}
}  // namespace

Tv_Morph::Tv_Morph(const QIROMorph3D& morph) : QIROMorph3D(morph) {}

Tv_Morph::Tv_Morph(const VELtransf& transform)
    : QIROMorph3D(affineOf(transform.affine()),
                  QIROPoint3D(transform.translation().x(), transform.translation().y(),
                              transform.translation().z()),
                  transform.scaling()) {}

Tv_Morph::operator VELtransf() const {
  VELmatrix matrix;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) matrix.set_element(j, i, affine()(i, j));
  }
  const VELvector shift(translation()[0], translation()[1], translation()[2]);
  // A pure shift with scaling 2 passes the identity matrix, 2 and false for all three flags.
  return restore_transf(matrix, shift, scaleFactor(), !affine().IsIdentity(), false, false);
}
