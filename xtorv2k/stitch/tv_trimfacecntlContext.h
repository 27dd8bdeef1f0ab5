#pragma once
// Tv_TrimImportContext: what every contour and trimming-curve piece of one trimmed face shares
// while the face is built: whether the face prefers its parameter curves, the map from the source
// surface's parameters to the kernel surface's, the surface approximation record, the face's
// kernel surface and the import context (not owned). Made by the trim-face control for one face
// and shared by pointer with its contours and pieces; a plain value otherwise.
#include "qirobase/QIROMorph3D.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "xtorv2k/xtorv2k_export.h"

class Gk_ImportContext;
class Tv_SurfaceTag;

class XTORV2K_EXPORT Tv_TrimImportContext {
public:
  Tv_TrimImportContext(Tv_SurfaceTag* surface, const Gk_BiLinMap& map, Gk_SurfApproxInfoHandle approximation,
                       Gk_ImportContext* context, bool prefPCurve);

  bool prefPCurve() const { return prefPCurve_; }
  const Gk_BiLinMap& getMap() const { return map_; }
  Tv_SurfaceTag* getSurface() const { return surface_; }
  Gk_SurfApproxInfoHandle getApproxInfo() const { return approximation_; }
  Gk_ImportContext* getImportContext() const { return context_; }
  // The import context's transform from source to target units; the identity without a context.
  QIROMorph3D getDesMorph() const;

private:
  bool prefPCurve_;
  Gk_BiLinMap map_;
  Gk_SurfApproxInfoHandle approximation_;
  Tv_SurfaceTag* surface_;
  Gk_ImportContext* context_;
};
