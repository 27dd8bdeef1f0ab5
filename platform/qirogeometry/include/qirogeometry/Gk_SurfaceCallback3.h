#pragma once
// The receiver of a surface's definition: a surface's traverse calls the doCallback that matches
// its kind, with the definition and whether the surface's (u, v) frame is right-handed (normal
// du x dv), or doDefaultCallback with the surface itself when it has no exact definition. The
// callback carries the bilinear parameter map from the definition's parameters to the traversed
// surface's (framework surfaces compose their own map into it) and the span a receiver should
// cover when it approximates. Every operation of the base ignores what it receives.
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/qirogeometry_export.h"

class Gk_BaseSurface3;
class Gk_BSSurface3Def;
class Gk_Cone3Def;
class Gk_Ellipsoid3Def;
class Gk_OffsetSurface3Def;
class Gk_Plane3Def;
class Gk_SpunSurface3Def;
class Gk_SweptSurface3Def;
class Gk_Torus3Def;

class QIROGEOMETRY_EXPORT Gk_SurfaceCallback3 {
public:
  Gk_SurfaceCallback3();
  virtual ~Gk_SurfaceCallback3();

  virtual void doCallback(const Gk_Plane3Def& definition, bool rightHanded);
  virtual void doCallback(const Gk_Ellipsoid3Def& definition, bool rightHanded);
  virtual void doCallback(const Gk_Cone3Def& definition, bool rightHanded);
  virtual void doCallback(const Gk_Torus3Def& definition, bool rightHanded);
  virtual void doCallback(const Gk_BSSurface3Def& definition, bool rightHanded);
  virtual void doCallback(const Gk_SpunSurface3Def& definition, bool rightHanded);
  virtual void doCallback(const Gk_OffsetSurface3Def& definition, bool rightHanded);
  virtual void doCallback(const Gk_SweptSurface3Def& definition, bool rightHanded);
  virtual void doDefaultCallback(const Gk_BaseSurface3* surface);

  Gk_BiLinMap& getMap() { return map_; }
  const Gk_BiLinMap& getMap() const { return map_; }
  void setMap(const Gk_BiLinMap& map) { map_ = map; }
  const Gk_Span& getSpan() const { return span_; }
  void setSpan(const Gk_Span& span) { span_ = span; }

protected:
  Gk_SurfaceCallback3(const Gk_SurfaceCallback3&) = default;
  Gk_SurfaceCallback3& operator=(const Gk_SurfaceCallback3&) = default;

private:
  Gk_BiLinMap map_;
  Gk_Span span_;
};
