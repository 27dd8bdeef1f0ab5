/*
 * Makes new face regions of the same concrete class as an existing one. createRegionWith goes
 * through the virtual createRegion, so it needs no knowledge of the surface kind, and then sets
 * the given chain as root.
 */
#include "util/tv_faceregion.h"

Tv_FaceRegion::Tv_FaceRegion(FACE* face, unsigned shapeCode) : face_(face), shapeCode_(shapeCode) {}

Tv_FaceRegion::~Tv_FaceRegion() { Tv_ReplaceBySurfInt::emptyWorkerMap(workerMap_); }

// The handle takes the region before the root is set, so out already holds it during that step.
void Tv_FaceRegion::createRegionWith(Tv_FaceRegionHandle& out, Tv_ContainmentSetElement* chain, FACE* face) const {
  out = createRegion(face);
  if (Tv_FaceRegion* region = out; region != nullptr) region->setRoot(chain);
}

Tv_FaceRegionHandle Tv_PlanarFaceRegion::createRegion(FACE* face) const {
  return Tv_FaceRegionHandle(new Tv_PlanarFaceRegion(face));
}
Tv_FaceRegionHandle Tv_CylindricalFaceRegion::createRegion(FACE* face) const {
  return Tv_FaceRegionHandle(new Tv_CylindricalFaceRegion(face));
}
Tv_FaceRegionHandle Tv_ConicalFaceRegion::createRegion(FACE* face) const {
  return Tv_FaceRegionHandle(new Tv_ConicalFaceRegion(face));
}
Tv_FaceRegionHandle Tv_SphericalFaceRegion::createRegion(FACE* face) const {
  return Tv_FaceRegionHandle(new Tv_SphericalFaceRegion(face));
}
Tv_FaceRegionHandle Tv_ToroidalFaceRegion::createRegion(FACE* face) const {
  return Tv_FaceRegionHandle(new Tv_ToroidalFaceRegion(face));
}
