#pragma once
// Tv_JordonCntl: one piece of a trimming loop while a trimmed face is built: the parameter curve
// on the face's surface and/or the 3D curve of one source coedge, over the coedge's parameter
// interval. seed imports both curves from the source; repair checks that they agree, keeps the
// one the face prefers when they do not, cuts the piece at tangent discontinuities and rebuilds a
// missing 3D curve from the parameter curve. Pieces are reference counted and held through
// Tv_JordonCntlHandle. A piece's curves pass to the kernel edge and coedge made from it; a piece
// marked owner loses them when it is deleted. One thread builds one face.
#include "qirobase/QIROHandle.h"
#include "qirobase/QIROPoint3D.h"
#include "qirobase/QIROReferenceCount.h"
#include "qirobase/QIRODynamicArray.h"
#include "qirogeometry/Gk_Domain.h"
#include "xtorv2k/xtorv2k_export.h"

class QIROBRepExporter;
class QIROIdentifier;
class Tv_CurveTag;
class Tv_JordonCntlHandle;
class Tv_PCurveTag;
class Tv_SurfaceTag;
class Tv_TrimImportContext;

class XTORV2K_EXPORT Tv_JordonCntl : public QIROReferenceCount {
public:
  explicit Tv_JordonCntl(Tv_TrimImportContext* context);
  Tv_JordonCntl(const Tv_JordonCntl& other);
  Tv_JordonCntl& operator=(const Tv_JordonCntl&) = delete;
  ~Tv_JordonCntl() override;

  // Imports the coedge's parameter curve and its edge's 3D curve (turned to run with the coedge);
  // true when either was made.
  bool seed(const QIROIdentifier& coedge, QIROBRepExporter* exporter);
  // The repaired pieces in curve order, this piece the last of them.
  QIRODynamicArray<Tv_JordonCntlHandle> repair();

  // Whether the piece collapses into one 3D point (also without curves).
  bool isPole() const;
  // Whether the parameter curve's B-spline (usePCurve) or the 3D curve over the domain is smaller
  // than the tolerance; a piece without that curve is degenerate.
  bool isDegenerate(bool usePCurve, double tolerance) const;
  // Whether this piece alone cannot close a loop: a straight line, or ends farther apart than
  // TrimCurveGapTolerance (VELresabs without it).
  bool isUnbounded() const;
  // Whether the 3D curve strays from the face's surface by more than the tolerance two matching
  // curves are held to (a hundredth of its length, at least VELresfit); false without 3D curve or
  // surface. Such a curve cannot bound the face.
  bool liesOffSurface() const;
  // The points at the domain's low end, middle and high end; the parameter curve on the surface
  // when preferPCurve (or without a 3D curve), else the 3D curve.
  QIROPoint3D start(bool preferPCurve) const;
  QIROPoint3D mid(bool preferPCurve) const;
  QIROPoint3D end(bool preferPCurve) const;
  // Turns both curves and the domain round.
  void reverse();

  Tv_PCurveTag* pcur() const { return pcurve_; }
  Tv_CurveTag* cur() const { return curve_; }
  Tv_TrimImportContext* getContext() const { return context_; }
  const Gk_Domain& getDomain() const { return domain_; }
  void setPcur(Tv_PCurveTag* pcurve) { pcurve_ = pcurve; }
  void setCur(Tv_CurveTag* curve) { curve_ = curve; }
  void setDomain(const Gk_Domain& domain) { domain_ = domain; }
  void setOwner(bool owner) { owner_ = owner; }
  bool isOwner() const { return owner_; }
  Tv_SurfaceTag* getSurface() const { return surface_; }

  // Loses the parameter curve or the 3D curve now and clears it (a lost 3D curve also leaves the
  // curve-source map, so that a curve made later at its address finds nothing there).
  void losePCurve();
  void loseCurve();

private:
  QIROPoint3D eval(double t, bool preferPCurve) const;
  bool doMatch() const;
  // Loses both curves when the piece owns them.
  void cleanUp();

  Tv_SurfaceTag* surface_ = nullptr;
  Tv_PCurveTag* pcurve_ = nullptr;
  Tv_CurveTag* curve_ = nullptr;
  Gk_Domain domain_;
  Tv_TrimImportContext* context_ = nullptr;
  bool owner_ = false;
};

// Holds one piece (or none); the last handle released deletes it.
class XTORV2K_EXPORT Tv_JordonCntlHandle : public QIROHandle<Tv_JordonCntl> {
public:
  Tv_JordonCntlHandle() = default;
  explicit Tv_JordonCntlHandle(Tv_JordonCntl* piece) : QIROHandle<Tv_JordonCntl>(piece) {}
  virtual ~Tv_JordonCntlHandle() = default;
  Tv_JordonCntlHandle(const Tv_JordonCntlHandle&) = default;
  Tv_JordonCntlHandle& operator=(const Tv_JordonCntlHandle&) = default;
};
