#pragma once
// The links of the loop-repair chain, in the order the chain runs them: faces with more than one
// outer boundary split into one face per boundary (Tv_SplitPeripheryLoops), loops reversed
// consistently across faces that share edges (Tv_RepairLoopReversals, tv_axonheap.h), faces whose
// loops are all misoriented turned round (Tv_RepairFaceSenseReversals), and faces on closed
// surfaces bounded by a pair of separation loops cut along a parameter line so that the pair
// becomes one boundary (Tv_AddPropEdgeOnPeriodicFaces). The agents keep no state of their own:
// everything is in the repair input and its regions.
#include "util/tv_facerepairinput.h"
#include "xtorv2k/xtorv2k_export.h"

class FACE;

class XTORV2K_EXPORT Tv_SplitPeripheryLoops : public Tv_LoopRepairAgent {
public:
  using Tv_LoopRepairAgent::Tv_LoopRepairAgent;
  // Several top-level elements, or an element two levels down (an outer boundary in a hole). A
  // face whose region has no tree needs nothing.
  bool needsRepair(Tv_FaceTag* face, Tv_FaceRepairInput& input) override;
  // Every top-level element and every element nested two levels down gets a face of its own
  // (same surface, sense and shell, joined to the shell's faces), with the part of the tree
  // below it as its region; the face itself keeps the first element. The face first.
  QIRODynamicArray<Tv_FaceTag*> repairFace(Tv_FaceTag* face, Tv_FaceRepairInput& input) override;
};

class XTORV2K_EXPORT Tv_RepairFaceSenseReversals : public Tv_LoopRepairAgent {
public:
  using Tv_LoopRepairAgent::Tv_LoopRepairAgent;
  // Every loop of every element misoriented (also a region without elements).
  bool needsRepair(Tv_FaceTag* face, Tv_FaceRepairInput& input) override;
  // Turns the face round and toggles every loop record of its region.
  QIRODynamicArray<Tv_FaceTag*> repairFace(Tv_FaceTag* face, Tv_FaceRepairInput& input) override;
};

class XTORV2K_EXPORT Tv_AddPropEdgeOnPeriodicFaces : public Tv_LoopRepairAgent {
public:
  using Tv_LoopRepairAgent::Tv_LoopRepairAgent;
  // The top element is a pair of separation loops.
  bool needsRepair(Tv_FaceTag* face, Tv_FaceRepairInput& input) override;
  // Cuts the face along the parameter line at the upper end of the closed direction's range;
  // when the kernel refuses, along the line through the widest gap between the pair's vertices.
  QIRODynamicArray<Tv_FaceTag*> repairFace(Tv_FaceTag* face, Tv_FaceRepairInput& input) override;
};

// The visitor of Tv_RepairFaceSenseReversals: in check mode it answers whether the element's
// loops are all misoriented; otherwise it toggles them and goes on.
class XTORV2K_EXPORT Tv_RepairFaceSenseReversalWorker
    : public Tv_ContainmentClassifier::Tv_ContainmentSetElementVisitor {
public:
  explicit Tv_RepairFaceSenseReversalWorker(bool checkMode) : checkMode_(checkMode) {}
  bool visit(Tv_ContainmentSetElement* element, int depth) override;

private:
  bool checkMode_;
};
