/*
 * Carries the values shared by one face's contours and pieces, and asks the import context for the
 * transform at each call instead of keeping a copy.
 */
#include "stitch/tv_trimfacecntlContext.h"

#include "xkern2k/Gk_ImportContext.h"

Tv_TrimImportContext::Tv_TrimImportContext(Tv_SurfaceTag* surface, const Gk_BiLinMap& map,
                                           Gk_SurfApproxInfoHandle approximation, Gk_ImportContext* context,
                                           bool prefPCurve)
    : prefPCurve_(prefPCurve), map_(map), approximation_(approximation), surface_(surface), context_(context) {}

QIROMorph3D Tv_TrimImportContext::getDesMorph() const {
  return context_ != nullptr ? context_->GetMorph() : QIROMorph3D();
}
