#pragma once
// Tv_FaceTag: the tag of a kernel FACE (the tag model of Tv_EntityTag): navigation to the face's
// shell, loops, coedges and edges, its sense, and its box.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROPoint3D.h"
#include "qirobase/VELIResult.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/QIROCurvePreference.h"
#include "xtorv2k/xtorv2k_export.h"

class FACE;
class Gk_BiLinMap;
class Gk_SurfApproxInfoHandle;
class QIROBRepExporter;
class QIROIdentifier;
class QIROMorph3D;
class VELpar_box;
class surface;
class QIROBox3D;
class Tv_CoedgeTag;
class Tv_EdgeTag;
class Tv_LoopTag;
class Tv_ShellTag;
class Tv_SurfaceTag;

class XTORV2K_EXPORT Tv_FaceTag {
public:
  Tv_FaceTag& operator=(const Tv_FaceTag&) { return *this; }

  Tv_ShellTag* getShell() const;
  // True unless the face is reversed against its surface.
  bool isForward() const;

  // The loops in the face's loop chain; 0, null or empty for a null face, and null for an index
  // outside 0 .. count - 1.
  int getNumberOfLoops() const;
  Tv_LoopTag* getLoopAt(int index) const;
  QIRODynamicArray<Tv_LoopTag*> getLoops() const;
  // The coedges of each loop in chain order, as Tv_LoopTag::getCoedges gives them.
  QIRODynamicArray<Tv_CoedgeTag*> getCoedges() const;
  // The face's edges, each once, in the kernel's edge order.
  int getNumberOfEdges() const;
  Tv_EdgeTag* getEdgeAt(int index) const;
  QIRODynamicArray<Tv_EdgeTag*> getEdges() const;

  // As Tv_EntityTag::GetBoundingBox.
  VELIResult GetBoundingBox(QIROBox3D& box) const;
  // Kernel faces are never trimmed faces.
  bool isTrimFace() const { return false; }

  // A kernel face's loops are its trimming loops.
  QIRODynamicArray<Tv_LoopTag*> getTrimLoops() const { return getLoops(); }
  int getNumberOfTrimLoops() const { return getNumberOfLoops(); }
  Tv_LoopTag* getTrimLoopAt(int index) const { return getLoopAt(index); }
  // Consumers should trust the parameter curves first, for every face.
  QIROCurvePreference getTrimCrvPref() const { return QIROCurvePreferencePCurve; }

  // The face's surface; null for a null face or a face without one.
  Tv_SurfaceTag* getSurface() const;
  // Puts loop in front of the face's loop chain (the loop's own face link is not touched).
  // Nothing changes for a null face, a null loop, or a loop already in the chain; true always.
  bool addLoop(Tv_LoopTag* loop);
  // The face's (u, v) parameter box; the surface's whole range when the kernel cannot work it
  // out, and the empty span for a face without surface.
  Gk_Span getSpan() const;
  // Distance from p to the face's surface (not to the face), searching near uvGuess when given;
  // uvOut receives the foot's (u, v). 0.0, with uvOut untouched, for a face without surface or a
  // kernel failure.
  double getDistance(const QIROPoint3D& p, QIROPoint2D* uvGuess, QIROPoint2D* uvOut) const;

  // The face's surface as a framework surface: with the face's sense (wrappedSurface) or with
  // the surface's own (GetSurface). Faces on surfaces the framework only gets approximated are
  // wrapped over the face's span, others over the surface's whole range.
  Gk_Surface3Handle wrappedSurface() const;
  Gk_Surface3Handle GetSurface() const;
  // The analytic surface kept beside the face (its analytic-surface attribute), with the face's
  // sense or the surface's own; an empty handle when there is none. Removes the generic named
  // attribute "ATTRIB_XTORV_ANALYTIC_SURFACE" from the face when there is one.
  Gk_Surface3Handle wrappedSurface2();
  Gk_Surface3Handle GetSurfaceAnalytic();

  // Splits the face along its periodic seams: at the high v of its parameter box when the
  // surface is periodic in v, then at the middle u when it is periodic in u. Analytic surfaces
  // only when splitAnalytic. Kernel failures leave the face as the kernel left it.
  void processForPeriodicity(bool splitAnalytic);
  // Whether a face on a true cone reaches the apex without a loop there: an odd number of loops
  // going round the axis, a face box without the apex, and the apex inside the face. Leaves the
  // face's kept box set to the face box.
  bool NeedsLoopAtConicalFaceApex() const;
  // Gives such a face its apex loop: snaps a loop vertex lying at the apex onto it (its edge
  // made tolerant), or else adds a loop of one edge without curve on a new vertex at the apex.
  void AddLoopAtConicalFaceApex();
  // Trims the face's surface to the face when the internal option "/XTorv/TrimFace" is true;
  // whether it was done.
  bool trim();
  // Makes the face single-sided; whether the kernel did it (false for a null face).
  bool makeSingleSided();

  // Gives a new face the surface of the source face: a transfer number (from a process-wide
  // counter), the surface made by the surface importer (extended to the face's span when a
  // non-periodic spline is too small for it, unless the kernel's face check rejects the
  // extension), the face's sense and the blend mark. map receives the importer's (u, v) map
  // (also when no surface was made); info is neither read nor written. True when the face ends
  // with a surface, and with AcceptBadData also without one; false for an invalid identifier or a
  // source without geometry exporter, before anything is done. The counter is not locked.
  bool addSurface(const QIROIdentifier& face, QIROBRepExporter* source, const QIROMorph3D& morph,
                  Gk_SurfApproxInfoHandle* info, Gk_BiLinMap* map);
  // addSurface, then the parameter curves of the face's coedges, paired in loop order with the
  // source face's coedges (unless the surface is analytic and AcceptPCurvesForAnalytics is off).
  // False when the face got no surface.
  bool attachSurface(const QIROIdentifier& face, QIROBRepExporter* source, const QIROMorph3D& morph);

protected:
  Tv_FaceTag() {}
  Tv_FaceTag(const Tv_FaceTag&) {}
  ~Tv_FaceTag() {}
  FACE* getDef() const;

private:
  // A new extended copy of a non-periodic spline surface whose range does not hold box (box
  // widened in place to hold the range as well); false, with nothing changed, otherwise.
  bool ExtendSurface(surface*& surf, VELpar_box& box);
};
