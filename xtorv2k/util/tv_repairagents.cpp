// The agents that split periphery loops, reverse face senses and cut faces on closed surfaces
// along a parameter line. The loop-reversal agent is in tv_axonheap.cpp.
#include "util/tv_repairagents.h"

#include "util/tv_classifyloops.h"
#include "util/tv_domain.h"
#include "util/tv_kernelblock.h"
#include "util/tv_loopcontainment.h"
#include "veltorv/FACE.h"
#include "veltorv/error_system.h"
#include "veltorv/LOOP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/sg_split_face.h"
#include "veltorv/surface.h"

namespace {

FACE* faceOf(Tv_FaceTag* tag) { return reinterpret_cast<FACE*>(tag); }
Tv_FaceTag* tagOf(FACE* face) { return reinterpret_cast<Tv_FaceTag*>(face); }

// A shell's face chain is walked at most this far, so that a chain running in a circle ends.
constexpr int kChainGuard = 1000000;

// The face's loop chain rebuilt from the element: its own loops, then those of its children.
// Loops of later siblings and of grandchildren are left to the faces made for them.
void relink(FACE* face, const Tv_ContainmentSetElement* element) {
  LOOP* last = nullptr;
  auto attach = [&](LOOP* loop) {
    if (loop == nullptr) return;
    loop->set_face(face);
    loop->set_next(nullptr);
    if (last == nullptr) {
      face->set_loop(loop);
    } else {
      last->set_next(loop);
    }
    last = loop;
  };
  attach(element->first.loop);
  attach(element->second.loop);
  for (const Tv_ContainmentSetElement* c = element->child; c != nullptr; c = c->next) {
    attach(c->first.loop);
    attach(c->second.loop);
  }
  if (last == nullptr) face->set_loop(nullptr);
}

// A new face beside oldFace for the element chain head (with its later siblings and everything
// below them), with a region of the old one's class holding that chain. unlink cuts the chain
// out of the old tree once the face exists: a kernel error before then leaves the tree whole, and
// afterwards the new region owns the chain.
template <class Unlink>
FACE* makeFace(FACE* oldFace, Tv_FaceRegion& oldRegion, Tv_ContainmentSetElement* head, Tv_FaceRepairInput& input,
               Unlink unlink) {
  FACE* face = new FACE(nullptr, nullptr, oldFace->geometry(), oldFace->sense());
  if (face == nullptr) sys_error(veltorv::out_of_memory_error());
  unlink();
  Tv_FaceRegionHandle region;
  oldRegion.createRegionWith(region, head, face);
  input.addRegion(tagOf(face), region);
  // A part of a double-sided sheet stays double-sided.
  face->set_sides(oldFace->sides());
  face->set_cont(oldFace->cont());
  SHELL* shell = oldFace->shell();
  face->set_shell(shell);
  if (shell != nullptr && shell->face_list() != nullptr) {
    FACE* lastFace = shell->face_list();
    for (int guard = 0; lastFace->next() != nullptr && guard < kChainGuard; ++guard) lastFace = lastFace->next();
    lastFace->set_next(face);
  }
  relink(face, head);
  return face;
}

void split(FACE* oldFace, Tv_FaceRepairInput& input, QIRODynamicArray<Tv_FaceTag*>& results) {
  const Tv_FaceRegionHandle region = input.regionOf(tagOf(oldFace));
  if (!region.IsValid()) return;
  Tv_ContainmentSetElement* root = region->getRoot();
  if (root == nullptr) return;
  if (Tv_ContainmentSetElement* sibling = root->next; sibling != nullptr) {
    FACE* made = makeFace(oldFace, *region, sibling, input, [&] {
      sibling->parent = nullptr;
      root->next = nullptr;
    });
    results.append(tagOf(made));
    split(made, input, results);
  }
  for (Tv_ContainmentSetElement* child = root->child; child != nullptr; child = child->next) {
    Tv_ContainmentSetElement* grandchild = child->child;
    if (grandchild == nullptr) continue;
    FACE* made = makeFace(oldFace, *region, grandchild, input, [&] {
      child->child = nullptr;
      for (Tv_ContainmentSetElement* g = grandchild; g != nullptr; g = g->next) g->parent = nullptr;
    });
    results.append(tagOf(made));
    split(made, input, results);
  }
}

// Cuts the face along the parameter line; whether the kernel did it.
bool splitAt(FACE* face, bool alongU, double parameter) {
  return xtorv2k::detail::inApiBlock([&] { sg_split_face_at_parameter(face, alongU ? 1 : 0, parameter); });
}

}  // namespace

bool Tv_SplitPeripheryLoops::needsRepair(Tv_FaceTag* face, Tv_FaceRepairInput& input) {
  const Tv_FaceRegionHandle region = input.regionOf(face);
  const Tv_ContainmentSetElement* root = region.IsValid() ? region->getRoot() : nullptr;
  if (root == nullptr) return false;
  if (root->next != nullptr) return true;
  for (const Tv_ContainmentSetElement* c = root->child; c != nullptr; c = c->next) {
    if (c->child != nullptr) return true;
  }
  return false;
}

QIRODynamicArray<Tv_FaceTag*> Tv_SplitPeripheryLoops::repairFace(Tv_FaceTag* face, Tv_FaceRepairInput& input) {
  QIRODynamicArray<Tv_FaceTag*> results;
  results.append(face);
  split(faceOf(face), input, results);
  if (results.size() >= 2) {
    const Tv_FaceRegionHandle region = input.regionOf(face);
    if (region.IsValid() && region->getRoot() != nullptr) relink(faceOf(face), region->getRoot());
  }
  return results;
}

bool Tv_RepairFaceSenseReversalWorker::visit(Tv_ContainmentSetElement* element, int) {
  cachedLoopType(element->first);
  if (checkMode_) {
    return element->first.misoriented && (element->second.loop == nullptr || element->second.misoriented);
  }
  toggleLoopRecord(element->first);
  if (element->second.loop != nullptr) toggleLoopRecord(element->second);
  return true;
}

bool Tv_RepairFaceSenseReversals::needsRepair(Tv_FaceTag* face, Tv_FaceRepairInput& input) {
  const Tv_FaceRegionHandle region = input.regionOf(face);
  if (!region.IsValid()) return false;
  Tv_RepairFaceSenseReversalWorker check(true);
  return region->visit(check);
}

QIRODynamicArray<Tv_FaceTag*> Tv_RepairFaceSenseReversals::repairFace(Tv_FaceTag* face, Tv_FaceRepairInput& input) {
  QIRODynamicArray<Tv_FaceTag*> results;
  const Tv_FaceRegionHandle region = input.regionOf(face);
  if (!region.IsValid()) return results;
  FACE* f = faceOf(face);
  f->set_sense(f->sense() == REVERSED ? FORWARD : REVERSED, true);
  Tv_RepairFaceSenseReversalWorker toggle(false);
  region->visit(toggle);
  results.append(face);
  return results;
}

bool Tv_AddPropEdgeOnPeriodicFaces::needsRepair(Tv_FaceTag* face, Tv_FaceRepairInput& input) {
  const Tv_FaceRegionHandle region = input.regionOf(face);
  const Tv_ContainmentSetElement* root = region.IsValid() ? region->getRoot() : nullptr;
  return root != nullptr && root->second.loop != nullptr;
}

QIRODynamicArray<Tv_FaceTag*> Tv_AddPropEdgeOnPeriodicFaces::repairFace(Tv_FaceTag* face, Tv_FaceRepairInput& input) {
  QIRODynamicArray<Tv_FaceTag*> results;
  FACE* f = faceOf(face);
  const Tv_FaceRegionHandle region = input.regionOf(face);
  if (!region.IsValid() || f->geometry() == nullptr) return results;
  const surface& sf = f->geometry()->equation();
  bool alongU = sf.periodic_u() || sf.closed_u();
  const VELpar_box range = sf.param_range();
  const Tv_Domain domain(alongU ? range.u_range() : range.v_range());
  if (!splitAt(f, alongU, domain.high())) {
    const Tv_ContainmentSetElement* root = region->getRoot();
    QIRODynamicArray<LOOP*> pair;
    pair.append(root != nullptr ? root->first.loop : nullptr);
    pair.append(root != nullptr ? root->second.loop : nullptr);
    VELpar_pos p;
    if (root != nullptr && loopGapParameter(pair, p, alongU, false)) {
      splitAt(f, alongU, domain.principalParam(alongU ? p.u : p.v));
    }
  }
  results.append(face);
  return results;
}
