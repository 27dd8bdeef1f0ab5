#pragma once
// Tv_Box3: a framework 3D box that converts to and from the kernel's boxes. It adds no data to its
// base; like the connector's point and vector classes it has a virtual destructor of its own.
#include "qirobase/QIROBox3D.h"
#include "xtorv2k/xtorv2k_export.h"

class VELbox;

class XTORV2K_EXPORT Tv_Box3 : public QIROBox3D {
public:
  Tv_Box3(const QIROBox3D& box);  // NOLINT: a conversion by design
  // The kernel box's corners with the tolerance Gk_Def::FuzzKnot; an empty kernel box gives the
  // degenerate box at the origin.
  Tv_Box3(const VELbox& box);  // NOLINT
  Tv_Box3(const Tv_Box3&) = default;
  Tv_Box3& operator=(const Tv_Box3&) = default;
  virtual ~Tv_Box3();

  operator VELbox() const;  // NOLINT
};
