#pragma once
// A framework 3D transform: p' = scale x (affine x p) + translation for points, the same
// without the translation for vectors (QIROPoint3D::Transform).
#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROMorph.h"
#include "qirobase/QIROPoint3D.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROMorph3D : public QIROMorph {
public:
  QIROMorph3D();  // the identity
  explicit QIROMorph3D(double scale);  // a uniform scale about the origin
  QIROMorph3D(const QIROAffine3D& affine, const QIROPoint3D& translation, double scale);

  const QIROAffine3D& affine() const { return affine_; }
  const QIROPoint3D& translation() const { return translation_; }

private:
  QIROAffine3D affine_;
  QIROPoint3D translation_;
};
