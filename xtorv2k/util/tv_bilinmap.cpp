/*
 * Carries a parameter map between framework and kernel as one factor and one shift per parameter;
 * a crossed state is not carried over to the kernel.
 */
#include "util/tv_bilinmap.h"

#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/Gk_LinMapExt.h"
#include "veltorv/VELpar_transf.h"

Tv_BiLinMap::Tv_BiLinMap(const Gk_BiLinMap& map) : Gk_BiLinMap(map) {}

Tv_BiLinMap::Tv_BiLinMap(const VELpar_transf& transform)
    : Gk_BiLinMap(Gk_LinMapExt(Gk_LinMap(transform.u_factor(), transform.u_shift()), true),
                  Gk_LinMapExt(Gk_LinMap(transform.v_factor(), transform.v_shift()), false)) {}

Tv_BiLinMap::operator VELpar_transf() const {
  // A crossed map holds its u map in the second part, so both selections must test isCross()
  // alike.
  const Gk_LinMap& uMap = isCross() ? second().getUMap() : first().getUMap();
  const Gk_LinMap& vMap = isCross() ? first().getUMap() : second().getUMap();
  const bool isIdentity =
      uMap.scale() == 1.0 && vMap.scale() == 1.0 && uMap.offset() == 0.0 && vMap.offset() == 0.0;
  return VELpar_transf(isIdentity, uMap.scale(), vMap.scale(), uMap.offset(), vMap.offset());
}
