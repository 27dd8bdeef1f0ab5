/*
 * Selects faces whose loops may be repaired, sorts them by the state of their regions and runs a
 * chain of agents over the problem ones. A constructor makes the selection and builds the chain;
 * classify then fills a Tv_FaceRepairInput, and repair comes after it with the same input, because
 * it starts the chain only when faces are listed for repair. A body that fails the checks on its
 * loops and edges leaves the selection empty, so classify adds nothing. Each object owns its
 * agents and deletes them.
 */
#include "util/tv_repairloops.h"

#include <cstdlib>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "util/tv_axonheap.h"
#include "util/tv_healnotices.h"
#include "util/tv_kernelblock.h"
#include "util/tv_repairagents.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/cone.h"
#include "veltorv/face_box.h"
#include "veltorv/split_ops.h"
#include "veltorv/surface.h"

namespace {

// Loop chains and coedge rings are walked at most this far, so that a broken one ends.
constexpr int kRingGuard = 100000;
// Faces with more loops than this are left out when the option does not say otherwise.
constexpr int kDefaultLoopLimit = 16;

// A face tag is the kernel face's own address under another type, so the cast needs no lookup and
// null stays null.
FACE* faceOf(Tv_FaceTag* tag) { return reinterpret_cast<FACE*>(tag); }

// Every coedge of every loop ends where the next one starts.
bool loopsJoinUp(const QIRODynamicArray<Tv_FaceTag*>& faces) {
  for (Tv_FaceTag* tag : faces) {
    const FACE* face = faceOf(tag);
    int loops = 0;
    for (const LOOP* l = face != nullptr ? face->loop() : nullptr; l != nullptr && loops < kRingGuard;
         l = l->next(), ++loops) {
      COEDGE* start = l->start();
      int guard = 0;
      for (COEDGE* c = start; c != nullptr && guard < kRingGuard; ++guard) {
        COEDGE* next = c->next();
        if (next == nullptr) break;
        // Tested before the ring is seen to close, so the joint from the last coedge back to the
        // first is checked too. A missing next coedge ends the walk without counting as a failure.
        if (c->end() != next->start()) return false;
        if (next == start) break;
        c = next;
      }
    }
  }
  return true;
}

// No edge is used more often one way than the other by more than one coedge.
bool edgesBalanced(const QIRODynamicArray<Tv_EdgeTag*>& edges) {
  for (Tv_EdgeTag* tag : edges) {
    if (tag == nullptr) continue;
    const EDGE* edge = reinterpret_cast<const EDGE*>(tag);
    if (edge == nullptr) continue;
    int forward = 0, reversed = 0;
    COEDGE* first = edge->coedge();
    int guard = 0;
    for (COEDGE* c = first; c != nullptr && guard < kRingGuard; ++guard) {
      (c->sense() == REVERSED ? reversed : forward) += 1;
      // The partners of an edge form a ring; an edge with a single coedge may have none, and the
      // null then ends the walk.
      c = c->partner();
      if (c == first) break;
    }
    // Two forward and one reversed coedge differ by 1 and pass; two forward and none reversed
    // differ by 2 and make the whole body unrepairable.
    if (std::abs(forward - reversed) > 1) return false;
  }
  return true;
}

}  // namespace

Tv_RepairLoops::Tv_RepairLoops(Tv_BodyTag* body) {
  if (body != nullptr && loopsJoinUp(body->getFaces()) && edgesBalanced(body->getEdges())) {
    repairable_ = true;
    // Splitting comes before the faces are collected below, so that the selection is taken from
    // the body as it stands after the cuts.
    splitSphericalFaces(body);
    // With the default limit a face of 16 loops is taken and one of 17 is left out; the rest of
    // the body is still repaired.
    const int limit = Tv_OptionDoc::_loopsRepairLimit == nullptr
                          ? kDefaultLoopLimit
                          : QIROOptionUtils::GetIntValue(Tv_OptionDoc::_loopsRepairLimit);
    for (Tv_FaceTag* face : body->getFaces()) {
      if (face != nullptr && face->getNumberOfLoops() <= limit) faces_.append(face);
    }
  }
  setRepairAgents();
}

Tv_RepairLoops::Tv_RepairLoops(Tv_FaceTag* face) {
  // A single face is judged by its loop count alone, against the default limit and not the option,
  // and it is not split.
  if (face != nullptr && face->getNumberOfLoops() <= kDefaultLoopLimit) {
    faces_.append(face);
    repairable_ = true;
  }
  setRepairAgents();
}

// The agents are built anew rather than copied, because each object deletes its own and shared
// pointers would be deleted twice.
Tv_RepairLoops::Tv_RepairLoops(const Tv_RepairLoops& other) : faces_(other.faces_), repairable_(other.repairable_) {
  setRepairAgents();
}

Tv_RepairLoops& Tv_RepairLoops::operator=(const Tv_RepairLoops& other) {
  if (this != &other) {
    // Only the selection is taken over; this object keeps the agents it already has, which hold no
    // state of their own.
    faces_ = other.faces_;
    repairable_ = other.repairable_;
  }
  return *this;
}

Tv_RepairLoops::~Tv_RepairLoops() { deleteAgents(); }

void Tv_RepairLoops::deleteAgents() {
  for (Tv_LoopRepairAgent* agent : agents_) delete agent;
  agents_.clear();
}

void Tv_RepairLoops::setRepairAgents() {
  // Built from the end of the chain backwards, since each agent needs its successor to exist. The
  // run order is therefore splits, reversals, senses, seam, and the head is the last element of
  // agents_, where repair starts.
  Tv_LoopRepairAgent* seam = new Tv_AddPropEdgeOnPeriodicFaces(nullptr);
  agents_.append(seam);
  Tv_LoopRepairAgent* senses = new Tv_RepairFaceSenseReversals(nullptr);
  senses->setNext(seam);
  agents_.append(senses);
  Tv_LoopRepairAgent* reversals = new Tv_RepairLoopReversals(nullptr);
  reversals->setNext(senses);
  agents_.append(reversals);
  Tv_LoopRepairAgent* splits = new Tv_SplitPeripheryLoops(nullptr);
  splits->setNext(reversals);
  agents_.append(splits);
}

void Tv_RepairLoops::splitSphericalFaces(Tv_BodyTag* body) {
  for (Tv_FaceTag* tag : body->getFaces()) {
    FACE* face = faceOf(tag);
    if (face == nullptr || face->geometry() == nullptr) continue;
    if (face->geometry()->equation().type() != sphere_type_number) continue;
    VELpar_box box;
    if (!sg_get_face_par_box(face, box)) continue;
    const VELinterval v = box.v_range();
    const bool hasPlus = v >> Gk_Def::QIROPI;
    const bool hasMinus = v >> -Gk_Def::QIROPI;
    if (!hasPlus && !hasMinus) continue;
    // A face gets one cut at most here; when both values lie in the range, the negative one is
    // used.
    const double parameter = hasMinus ? -Gk_Def::QIROPI : Gk_Def::QIROPI;
    // The kernel's face split reads where to cut as a fraction of the face's parameter box.
    const double length = v.length();
    // For a box from half pi to one and a half pi, a cut at pi gives (pi - pi/2) / pi = 0.5. A box
    // without length takes the middle instead of dividing by zero.
    const double fraction = length > 0.0 ? (parameter - v.start_pt()) / length : 0.5;
    // The outcome is not looked at: a face the kernel cannot split is repaired as it is.
    FaceSplitNotice notice(face);
    xtorv2k::detail::inExceptionBlock([&] { api_split_face(face, 0, 0, fraction); });
    notice.announce();
  }
}

Tv_FaceRegionHandle Tv_RepairLoops::createRegion(FACE* face) {
  if (face == nullptr || face->geometry() == nullptr) return Tv_FaceRegionHandle();
  const surface& sf = face->geometry()->equation();
  switch (sf.type()) {
    case plane_type_number:
      return Tv_FaceRegionHandle(new Tv_PlanarFaceRegion(face));
    case cone_type_number:
      // The kernel gives cylinders and cones the same type number, so the surface itself has to be
      // asked which it is.
      if (static_cast<const cone&>(sf).cylinder()) return Tv_FaceRegionHandle(new Tv_CylindricalFaceRegion(face));
      return Tv_FaceRegionHandle(new Tv_ConicalFaceRegion(face));
    case sphere_type_number:
      return Tv_FaceRegionHandle(new Tv_SphericalFaceRegion(face));
    case torus_type_number:
      return Tv_FaceRegionHandle(new Tv_ToroidalFaceRegion(face));
    default:
      return createSplineRegion(face);
  }
}

// Picks the region of the simple surface that the spline resembles, by where it closes and where
// it shrinks to a point. Closed both ways is treated as a torus and open both ways as a plane;
// closed one way, the singular ends of the other direction decide.
Tv_FaceRegionHandle Tv_RepairLoops::createSplineRegion(FACE* face) {
  if (face == nullptr || face->geometry() == nullptr) return Tv_FaceRegionHandle();
  const surface& sf = face->geometry()->equation();
  if (sf.type() != spline_type_number) return Tv_FaceRegionHandle();
  const bool closedU = sf.closed_u();
  const bool closedV = sf.closed_v();
  if (closedU && closedV) return Tv_FaceRegionHandle(new Tv_ToroidalFaceRegion(face));
  if (!closedU && !closedV) return Tv_FaceRegionHandle(new Tv_PlanarFaceRegion(face));
  const VELpar_box range = sf.param_range();
  const VELinterval other = closedU ? range.v_range() : range.u_range();
  auto singular = [&](double x) { return closedU ? sf.singular_v(x) : sf.singular_u(x); };
  // Closed in u with a singular start of v and an ordinary end counts 1, which gives a cone; two
  // such ends give a sphere and none a cylinder. An unbounded range has no ends to test and counts
  // 0.
  const int ends = (other.finite() && singular(other.start_pt()) ? 1 : 0) +
                   (other.finite() && singular(other.end_pt()) ? 1 : 0);
  if (ends == 2) return Tv_FaceRegionHandle(new Tv_SphericalFaceRegion(face));
  if (ends == 0) return Tv_FaceRegionHandle(new Tv_CylindricalFaceRegion(face));
  return Tv_FaceRegionHandle(new Tv_ConicalFaceRegion(face));
}

bool Tv_RepairLoops::classify(Tv_FaceRepairInput& input) {
  for (Tv_FaceTag* tag : faces_) {
    const Tv_FaceRegionHandle region = createRegion(faceOf(tag));
    if (!region.IsValid()) {
      // No region serves this surface: the face cannot be classified and is carried along.
      input.getUnclassified().append(tag);
      continue;
    }
    // Registered before it is classified, so the agents can find the region through the input; a
    // face whose classification fails keeps its region there as well.
    input.addRegion(tag, region);
    if (!region->classify()) {
      input.getUnclassified().append(tag);
    } else if (region->hasProblem()) {
      input.getToRepair().append(tag);
    } else {
      input.getRepaired().append(tag);
    }
  }
  return true;
}

QIRODynamicArray<Tv_FaceTag*> Tv_RepairLoops::repair(Tv_FaceRepairInput& input) {
  // Only the head is called, and the links made in setRepairAgents lead on from it. With nothing
  // to repair, the faces of the input are returned without running an agent.
  if (!input.getToRepair().isEmpty() && !agents_.isEmpty()) agents_[agents_.size() - 1]->repair(input);
  return input.getFaces();
}
