#pragma once
// Tv_JordonDiscontinuity: cuts one trimming-curve piece where its curve turns by more than the
// threshold (a G1 break), so that every kernel edge made from the pieces is smooth. It works on
// the curve the face prefers: the parameter curve when the piece's context prefers parameter
// curves, else the 3D curve. New pieces share the piece's context. Parameters are those of the
// piece's domain.
#include "qirobase/QIRODynamicArray.h"
#include "stitch/tv_trimfacecntlJordon.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT Tv_JordonDiscontinuity {
public:
  // cosThreshold: two one-sided tangents whose cosine lies below it make a break (0.866 from
  // repair, about 30 degrees).
  Tv_JordonDiscontinuity(Tv_JordonCntlHandle piece, double cosThreshold);

  // The pieces cut off, in the order of the breaks, then the piece itself (the part after the
  // last break).
  QIRODynamicArray<Tv_JordonCntlHandle> splitNonG1();
  // The G1 breaks of the 3D curve strictly inside the domain (by more than VELresnor).
  QIRODynamicArray<double> crvDiscontinuities() const;
  // The breaks of the parameter curve: corners found by the kernel and knots where the speed
  // jumps or the multiplicity exceeds the degree, in ascending order.
  QIRODynamicArray<double> pcrvDiscontinuities() const;
  // The breaks of the parameter curve from its knots alone (used for polylines).
  QIRODynamicArray<double> pcrvDiscontinuitiesOld() const;

private:
  QIRODynamicArray<Tv_JordonCntlHandle> splitNonG1Crv();
  QIRODynamicArray<Tv_JordonCntlHandle> splitNonG1PCrv();

  double cosThreshold_;
  Tv_JordonCntlHandle piece_;
};
