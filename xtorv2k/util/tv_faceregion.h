#pragma once
// Face regions: the object in which the loops of one kernel face are classified, with the kind of
// surface the face lies on (its shape code) and the containment tree of its loops. Faces on open
// surfaces take periphery and hole boundaries only; faces on closed surfaces also recognise
// separation boundaries, loops that run round the surface. Regions are reference counted and held
// through Tv_FaceRegionHandle; the last handle deletes the region. A region is used on one thread.
#include "qirobase/QIROReferenceCount.h"
#include "qirobase/QIROReferenceHandle.h"
#include "util/tv_containmentclassifier.h"
#include "util/tv_replacebysurfint.h"
#include "xtorv2k/xtorv2k_export.h"

class FACE;
class Tv_FaceRegionHandle;

class XTORV2K_EXPORT Tv_FaceRegion : public Tv_ContainmentClassifier, public QIROReferenceCount {
public:
  enum ShapeCode : unsigned { Planar = 1, Cylindrical = 2, Conical = 3, Spherical = 4, Toroidal = 6 };

  Tv_FaceRegion(FACE* face, unsigned shapeCode);
  // Releases the worker map (each edge gets its own curve back), then the tree.
  ~Tv_FaceRegion() override;

  // A new, empty region of the same class and shape code over another face.
  virtual Tv_FaceRegionHandle createRegion(FACE* face) const = 0;
  // Classifies the face's loops into the tree; true when the classification is complete.
  virtual bool classify() = 0;

  // A region of the same class for face whose tree is the given element chain (with what hangs
  // below it); its element count stays 0.
  void createRegionWith(Tv_FaceRegionHandle& out, Tv_ContainmentSetElement* chain, FACE* face) const;

  FACE* getFace() const { return face_; }
  unsigned getShapeCode() const { return shapeCode_; }
  Tv_ReplaceBySurfInt::WorkerMap& getWorkerMap() { return workerMap_; }

private:
  FACE* face_;
  unsigned shapeCode_;
  Tv_ReplaceBySurfInt::WorkerMap workerMap_;
};

class XTORV2K_EXPORT Tv_FaceRegionHandle : public QIROReferenceHandle {
public:
  explicit Tv_FaceRegionHandle(Tv_FaceRegion* region = nullptr) : QIROReferenceHandle(region) {}
  Tv_FaceRegion* operator->() const { return get(); }
  operator Tv_FaceRegion*() const { return get(); }  // NOLINT: a handle by design

private:
  Tv_FaceRegion* get() const { return static_cast<Tv_FaceRegion*>(GetObject()); }
};

// Loops classified as periphery or hole boundaries only.
class XTORV2K_EXPORT Tv_PeripheryOrHoleBndryFaceRegion : public Tv_FaceRegion {
public:
  Tv_PeripheryOrHoleBndryFaceRegion(FACE* face, unsigned shapeCode) : Tv_FaceRegion(face, shapeCode) {}
  int compare(const Tv_ContainmentSetElement& added, const Tv_ContainmentSetElement& existing) override;
  bool classify() override;
};

// Loops classified as periphery, hole or separation boundaries; up to two separation loops stand
// together as one element at the top.
class XTORV2K_EXPORT Tv_SeparationBndryFaceRegion : public Tv_PeripheryOrHoleBndryFaceRegion {
public:
  Tv_SeparationBndryFaceRegion(FACE* face, unsigned shapeCode) : Tv_PeripheryOrHoleBndryFaceRegion(face, shapeCode) {}
  int compare(const Tv_ContainmentSetElement& added, const Tv_ContainmentSetElement& existing) override;
  bool classify() override;
};

class XTORV2K_EXPORT Tv_PlanarFaceRegion : public Tv_PeripheryOrHoleBndryFaceRegion {
public:
  explicit Tv_PlanarFaceRegion(FACE* face) : Tv_PeripheryOrHoleBndryFaceRegion(face, Planar) {}
  Tv_FaceRegionHandle createRegion(FACE* face) const override;
};

class XTORV2K_EXPORT Tv_CylindricalFaceRegion : public Tv_SeparationBndryFaceRegion {
public:
  explicit Tv_CylindricalFaceRegion(FACE* face) : Tv_SeparationBndryFaceRegion(face, Cylindrical) {}
  Tv_FaceRegionHandle createRegion(FACE* face) const override;
};

class XTORV2K_EXPORT Tv_ConicalFaceRegion : public Tv_SeparationBndryFaceRegion {
public:
  explicit Tv_ConicalFaceRegion(FACE* face) : Tv_SeparationBndryFaceRegion(face, Conical) {}
  Tv_FaceRegionHandle createRegion(FACE* face) const override;
};

class XTORV2K_EXPORT Tv_SphericalFaceRegion : public Tv_SeparationBndryFaceRegion {
public:
  explicit Tv_SphericalFaceRegion(FACE* face) : Tv_SeparationBndryFaceRegion(face, Spherical) {}
  Tv_FaceRegionHandle createRegion(FACE* face) const override;
};

class XTORV2K_EXPORT Tv_ToroidalFaceRegion : public Tv_SeparationBndryFaceRegion {
public:
  explicit Tv_ToroidalFaceRegion(FACE* face) : Tv_SeparationBndryFaceRegion(face, Toroidal) {}
  Tv_FaceRegionHandle createRegion(FACE* face) const override;
};
