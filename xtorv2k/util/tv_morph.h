#pragma once
// Tv_Morph: a framework 3D transform that converts to and from kernel transformations. The
// kernel applies its matrix to row vectors and the framework to column vectors, so each matrix is
// the transpose of the other. It adds no data to its base.
#include "qirobase/QIROMorph3D.h"
#include "xtorv2k/xtorv2k_export.h"

class VELtransf;

class XTORV2K_EXPORT Tv_Morph : public QIROMorph3D {
public:
  Tv_Morph(const QIROMorph3D& morph);  // NOLINT: a conversion by design
  // Transposed matrix, the translation and the scaling factor.
  Tv_Morph(const VELtransf& transform);  // NOLINT

  // Through the kernel's restore_transf: flagged as a rotation exactly when the linear part is
  // not the identity, never as a reflection or shear (a mirroring matrix is carried as it is).
  operator VELtransf() const;  // NOLINT
};
