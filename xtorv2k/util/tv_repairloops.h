#pragma once
// Tv_RepairLoops: the loop repair of a body (or of one face) through face regions. It checks that
// the body's coedges join up, splits spherical faces along the meridian where their longitude
// wraps, gives every face a region in which its loops are classified, sorts the faces into those
// in order, those to repair and those that could not be classified, and runs the agent chain
// (split periphery loops, reverse loops consistently, turn faces round, cut faces on closed
// surfaces) over those to repair. It owns its agents; the caller owns the repair input.
#include "qirobase/QIRODynamicArray.h"
#include "util/tv_facerepairinput.h"
#include "xtorv2k/xtorv2k_export.h"

class FACE;
class Tv_BodyTag;
class Tv_FaceTag;

class XTORV2K_EXPORT Tv_RepairLoops {
public:
  // A body whose loops do not join up, or whose edges carry more coedges one way than the
  // other by more than one, is refused (canBeRepaired false). Faces with more loops than the
  // option LoopsRepairLimit allows (16 when unset) are left out.
  explicit Tv_RepairLoops(Tv_BodyTag* body);
  // One face with at most 16 loops.
  explicit Tv_RepairLoops(Tv_FaceTag* face);
  // A copy takes the faces and the flag, and makes agents of its own.
  Tv_RepairLoops(const Tv_RepairLoops& other);
  Tv_RepairLoops& operator=(const Tv_RepairLoops& other);
  ~Tv_RepairLoops();

  bool canBeRepaired() const { return repairable_; }
  // Gives every face a region in the input and sorts it into one of the input's lists. Always
  // true. A face on a surface that no region serves goes to the unclassified list.
  bool classify(Tv_FaceRepairInput& input);
  // Runs the chain when faces are left to repair; the input's faces.
  QIRODynamicArray<Tv_FaceTag*> repair(Tv_FaceRepairInput& input);

  const QIRODynamicArray<Tv_FaceTag*>& getFaceList() const { return faces_; }

  // The region that serves the face's surface, or an empty handle.
  static Tv_FaceRegionHandle createRegion(FACE* face);

private:
  void setRepairAgents();
  void deleteAgents();
  static void splitSphericalFaces(Tv_BodyTag* body);
  static Tv_FaceRegionHandle createSplineRegion(FACE* face);

  QIRODynamicArray<Tv_FaceTag*> faces_;
  bool repairable_ = false;
  QIRODynamicArray<Tv_LoopRepairAgent*> agents_;
};
