// The coedge's parameter curve, as a kernel tag and as a framework 2D curve.
#include "tplgy/tv_coedgetag.h"

#include "geom/tv_pcurve.h"
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/QIROCurve2D.h"
#include "tplgy/tv_surfacetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"

using xtorv2k::detail::asTag;

Tv_PCurveTag* Tv_CoedgeTag::getPCurve() const {
  const COEDGE* coedge = getDef();
  PCURVE* pc = coedge->geometry();
  if (pc == nullptr) return nullptr;
  const LOOP* loop = coedge->loop();
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  const Tv_SurfaceTag* surfaceTag = face != nullptr ? asTag<Tv_SurfaceTag>(face->geometry()) : nullptr;
  // The framework gets an approximated surface with parameters of its own, which this curve
  // does not follow.
  if (surfaceTag == nullptr || surfaceTag->isApproximated()) return nullptr;
  return asTag<Tv_PCurveTag>(pc);
}

QIROCurve2DHandle Tv_CoedgeTag::wrappedPCurve() const {
  Tv_PCurveTag* pcurveTag = getPCurve();
  if (pcurveTag == nullptr) return QIROCurve2DHandle();
  QIROBaseCurve2DHandle base(new Tv_BasePCurve(pcurveTag, getDomain()));
  const Gk_LinMap identity(1.0, 0.0);
  return QIROCurve2D::Create(base, &identity);
}

QIROCurve2DHandle Tv_CoedgeTag::GetPCurve() const { return wrappedPCurve(); }
