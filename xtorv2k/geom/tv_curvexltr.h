#pragma once
// Tv_CurveTranslator: a framework curve callback that turns one neutral 3D curve definition
// (line, ellipse, B-spline) into one kernel curve, through the import's morph and the callback's
// parameter map. makeIntcurveFromBs3 makes a kernel intcurve of a B-spline and up to two surfaces
// with their parameter curves. Tv_Bs3Curve and Tv_Bs2Curve hold kernel B-splines for the
// translator's users. A translator serves one curve on one thread.
#include "geom/tv_bsholder.h"
#include "qirobase/QIROMorph3D.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROBaseCurve3DHandle.h"
#include "qirogeometry/QIROCurveCallback3D.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "xtorv2k/xtorv2k_export.h"

class QIROBSplineDef3D;
class curve;
class intcurve;
class surface;

class XTORV2K_EXPORT Tv_Bs3Curve : public xtorv2k::detail::SplineHolder<bs3_curve> {
public:
  explicit Tv_Bs3Curve(bs3_curve cur = nullptr) : SplineHolder(cur) {}
};
class XTORV2K_EXPORT Tv_Bs2Curve : public xtorv2k::detail::SplineHolder<bs2_curve> {
public:
  explicit Tv_Bs2Curve(bs2_curve cur = nullptr) : SplineHolder(cur) {}
};
class XTORV2K_EXPORT Tv_Bs3CurveHandle : public xtorv2k::detail::SplineHolderHandle<Tv_Bs3Curve> {
public:
  using SplineHolderHandle::SplineHolderHandle;
};
class XTORV2K_EXPORT Tv_Bs2CurveHandle : public xtorv2k::detail::SplineHolderHandle<Tv_Bs2Curve> {
public:
  using SplineHolderHandle::SplineHolderHandle;
};

class XTORV2K_EXPORT Tv_CurveTranslator : public QIROCurveCallback3D {
public:
  // keepAsGiven skips the G1 repair of B-splines.
  Tv_CurveTranslator(Gk_Domain& domain, double tolerance, const QIROMorph3D& morph,
                     bool keepAsGiven);
  // Copies hold copies of the created curve: each deletes its own.
  Tv_CurveTranslator(const Tv_CurveTranslator& other);
  Tv_CurveTranslator& operator=(const Tv_CurveTranslator& other);
  ~Tv_CurveTranslator() override;

  // The created curve, owned by the translator (null until a callback built one).
  curve* getCurve() const { return curve_; }
  // A framework curve over a new kernel CURVE made from a copy of the created curve, over the
  // callback's domain; an empty handle when no curve was created.
  QIROBaseCurve3DHandle getData();
  // Builds the B-spline and the intcurve from the definition, which is changed in place (G1
  // repair, parameter map applied). Nothing for fewer than two control points or data the kernel
  // refuses; on success the callback's map is the identity afterwards.
  void createSplineCurve(QIROBSplineDef3D& definition);
  // Replaces the callback's map by its inverse: from the parameter of the curve to be built to
  // the definition's parameter.
  virtual void preProcessMap();

  void doCallback(const QIROBSCurveDef3D& definition) override;
  void doCallback(const QIROEllipseDef3D& definition) override;
  void doCallback(const QIROLineDef3D& definition) override;
  using QIROCurveCallback3D::doCallback;

protected:
  // Replaces the created curve (the old one is deleted); bs3 is the B-spline inside an intcurve.
  void setCurve(curve* made, bs3_curve bs3 = nullptr);
  bs3_curve getBs3() const { return bs3_; }
  bool keepAsGiven() const { return keepAsGiven_; }

private:
  curve* curve_ = nullptr;
  bool keepAsGiven_ = false;
  bs3_curve bs3_ = nullptr;
};

// Makes out an intcurve of bs3 with the surfaces (either may be null) and their parameter curves,
// the surfaces ordered so that the curve runs along the first surface's normal crossed with the
// second's. 1: nothing made (the option CreateIntCurve is off or missing, or the surfaces give no
// usable direction); 0: out holds the new curve; -1: the kernel failed. On 0 and -1 bs3 and the
// parameter curves of the surfaces given belong to the kernel and the caller must no longer
// delete them; on 1 everything stays the caller's. pc1 and pc2 may be reparameterised onto bs3's
// range in place whatever the answer.
XTORV2K_EXPORT int makeIntcurveFromBs3(bs3_curve bs3, double fitTol, const surface* surf1,
                                       const surface* surf2, bs2_curve pc1, bs2_curve pc2,
                                       intcurve& out);
