#pragma once
// Tv_BodyTag: the tag of a kernel BODY (the tag model of Tv_EntityTag). Counts and indexed
// access of lumps, faces, edges, wire edges and dot vertices come from the document tag's body
// cache while the body has a record there (as long as the B-rep exporter delivers it), and from a
// fresh kernel walk otherwise; the whole-array getters always walk the kernel. Indexers give null
// for an index outside 0 .. count - 1. Members expect a valid body.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/VELIResult.h"
#include "veltorv/api_body_sense.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class EDGE;
class FACE;
class Tv_EntityTag;
class QIROBox3D;
class QIROMorph3D;
class Tv_EdgeTag;
class Tv_FaceTag;
class Tv_LumpTag;
class Tv_VertexTag;

class XTORV2K_EXPORT Tv_BodyTag {
public:
  // Where a body is non-manifold; compared by number by its users.
  enum NonManifoldType {
    NonManifoldEdges = 0,     // non-manifold edges and no non-manifold vertices
    NonManifoldVertices = 1,  // non-manifold vertices and no non-manifold edges
    NonManifoldBoth = 2,
    Manifold = 3              // also when the kernel cannot classify the body
  };

  Tv_BodyTag& operator=(const Tv_BodyTag&) { return *this; }

  // Lumps whose first shell has a first face, in the lump chain.
  int getNumberOfLumps() const;
  Tv_LumpTag* getLumpAt(int index) const;
  // The kernel's face listing of the body.
  int getNumberOfFaces() const;
  Tv_FaceTag* getFaceAt(int index) const;
  // The kernel's edge listing of the body, split by Tv_EdgeTag::isWire.
  int getNumberOfEdges() const;
  Tv_EdgeTag* getEdgeAt(int index) const;
  int getNumberOfWireEdges() const;
  Tv_EdgeTag* getWireEdgeAt(int index) const;
  // Kernel bodies hold no trimmed faces: 0 and null.
  int getNumberOfTrimFaces() const { return 0; }
  Tv_FaceTag* getTrimFaceAt(int) const { return nullptr; }

  // Whole collections, each a new array the caller owns, walked afresh on every call. Lumps as
  // getLumpAt counts them; faces and edges in the kernel's order; vertices each once, in the
  // order of a pointer hash list's slots (not the edge order).
  QIRODynamicArray<Tv_LumpTag*> getLumps() const;
  QIRODynamicArray<Tv_FaceTag*> getFaces() const;
  QIRODynamicArray<Tv_EdgeTag*> getEdges() const;
  QIRODynamicArray<Tv_EdgeTag*> getWireEdges() const;
  QIRODynamicArray<Tv_VertexTag*> getVertices() const;
  QIRODynamicArray<Tv_VertexTag*> getWireVertices() const;

  // Converts the body's geometry to B-splines by the path the options choose and cleans up after
  // the conversion: splitPeriodic asks for the periodic splitting afterwards, allowRational lets
  // the rational-surface replacement run even with SplineAsRational on. Announced as the task
  // "PreprocessBsplineConv"; answers the body itself in every case.
  Tv_BodyTag* bspline(bool splitPeriodic, bool allowRational);
  // Procedural spline face surfaces become their B-spline approximations (fitted instead when
  // rational and SplineAsRational is off); exact, truly rational ones become non-rational fits,
  // and a face left without boundary is removed. Parameter curves follow.
  void replaceInexactSurf();
  void replaceRationalSurf();
  // The single vertex of a vertex body (the start vertex of its first wire edge); empty for any
  // other body.
  QIRODynamicArray<Tv_VertexTag*> getDotVertices() const;
  Tv_VertexTag* getDotVertexAt(int index) const;
  int getNumberOfDotVertices() const;

  // The body's axis-aligned box with the tolerance Gk_Def::FuzzKnot: the result of setting it,
  // or 0x1000001 with the degenerate box at the origin when the kernel cannot box the body.
  VELIResult GetBoundingBox(QIROBox3D& box) const;

  // A new kernel body copied from this one, owned by the caller (deleted through the kernel, for
  // example by release); null when the kernel made none, which is reported as an assertion.
  Tv_BodyTag* Copy() const;
  // Deletes the kernel body; the tag must not be used afterwards. A failure is reported as an
  // assertion.
  void release();
  // Moves the body by the framework transform and folds its transformation into its geometry.
  // Kernel failures leave the body as the kernel left it.
  void apply(const QIROMorph3D& morph);
  // Folds the body's transformation into its geometry, so that the body has none afterwards.
  void applyTrans();

  // The first shell of the first lump holds exactly one face.
  bool isTrimBody() const;
  // The first shell of the first lump has a face.
  bool isSolidBody() const;
  // The body has a wire directly or in a shell of one of its lumps.
  bool isWireBody() const;
  // The body is one vertex only: wire topology with a coedge alone in its chain on an edge that
  // starts and ends at one vertex and has no curve.
  bool isVertexBody() const;
  // From the kernel's manifold classification; Manifold when the kernel fails.
  NonManifoldType isNonManifold() const;

  // Clean-ups. Kernel failures inside are absorbed; run them in a kernel block.
  // Takes the kernel's no-merge marks off the edges and lets the kernel clean away the edges the
  // faces do not need: with all, over the whole body, else only round vertices of one edge.
  void removeScribes(bool all);
  // Gives every face on a plane, cone, sphere or torus an analytic-surface attribute holding a
  // copy of its surface (what Tv_FaceTag::GetSurfaceAnalytic hands out later).
  void attachAnalyticSurfaceAsAttribOnFaces();
  // Duplicate vertices of each shell merged: exact ones replaced (Tv_VertexUtil's
  // remDuplVerticesByReplaceVert), near ones with a tolerant partner replaced or collapsed
  // (remDuplVerticesByChangeVertGeom). mergeVertices removes the vertices where two edges of one
  // line, circle or ellipse meet smoothly.
  void remDuplVerticesByReplaceVert();
  void remDuplVerticesByChangeVertGeom();
  void mergeVertices();

  // The standard repair of an imported body, announced as the task "StandardRepair": the steps
  // that the options switch on, in one kernel block whose errors are absorbed (the body stays the
  // same kernel body).
  void doStandardRepair();
  // With SplitPeriodicPreProcess on, splits periodic faces, closed spline faces and edges at poles
  // and brings the parameter curves back into line, for export to systems that take no periodic
  // faces; announced as the task "PreprocessSplitPeriodic" either way.
  void splitPeriodics();
  // The body taken apart into manifold bodies, each cleaned (those that came out manifold with
  // single-sided faces); the body alone when the kernel cannot unstitch it. A new array the
  // caller owns; the body itself may be among the elements.
  QIRODynamicArray<Tv_EntityTag*> unstitchNonManifold();

private:
  // Classifies a point beyond the body's box; 0 when the body has no box.
  point_containment CheckContainmentOf();
  // Turns the body round when the point beyond its box classifies inside.
  void CheckAndFixReverseBody();
  // The steps of the standard repair that belong to it alone.
  void TrimFaces();
  void CorrectPlanarFaceSense();
  void RepairBadSurfaces();
  static void RepairBadSurfaces_guts(FACE* face, FACE*& resurfaced);
  static bool ReplaceProceduralEdgeGeometry(EDGE* edge);
  // Splits the body's closed spline faces; nothing in the library calls it.
  void SplitPeriodicSplineFaces();
  // Exact curves for the edges of cone faces that reach their apex along approximate ones.
  void CheckAndFixNullEdgeAtConicalApex();
  // Redundant vertices removed, then sliver faces at RemoveSliverFaceTolerance (VELresabs when
  // it is not above 0), announced as the task "RemoveSliverFacesAndRedundantVertices".
  void RemoveSliverFacesAndRedundantVertices();

protected:
  Tv_BodyTag() {}
  Tv_BodyTag(const Tv_BodyTag&) {}
  ~Tv_BodyTag() {}
  BODY* getDef() const;

private:
  friend struct Tv_BodyTagPrivateAccess;
  // The kernel's repair of the body's tolerant edges, announced as a task; kernel errors are
  // dropped.
  void FixTTIErrorsByTORVAPI();
  // Repairs the body's tolerant-topology errors: disagreeing parameter curves are made again with
  // tolerant edges, and tolerant coedges the kernel's checks report get extended surfaces, new
  // parameter curves and, when that is not enough, their edges split at curve discontinuities.
  // flag becomes true when such an edge was shorter than its vertex tolerances or had
  // discontinuities; it is never set false.
  void FixTTIErrors(bool& flag);
};
