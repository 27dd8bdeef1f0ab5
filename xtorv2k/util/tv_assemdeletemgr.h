#pragma once
// Releases one whole assembly tree: the root TV_ASSEMBLY, every sub-assembly reached through its
// formations, every part and formation, the parts' bodies and every TRANSFORM the tree holds.
// The tree's own entities release nothing (their lose() does nothing), so this is how a tree
// leaves the kernel model. loseAssem() walks the tree once and records each entity once, losing
// the part-list and formation-list entities on the way; the destructor releases what was
// recorded: bodies, then parts, formations, assemblies, and last the transforms. An entity
// reached several times (a shared body, TRANSFORM or sub-assembly, a part listed twice) is
// released once.
//
// Trees read from a file may be malformed: the walk follows only live entities of the expected
// kinds, remembers every assembly it has entered (a cycle ends there), and needs no stack depth
// proportional to the tree. A tree is released through one manager only; nothing else may delete
// its entities between the walk and the destructor. Used on one thread at a time.
#include "qirobase/QIROHashList.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class TRANSFORM;
class TV_ASSEMBLY;
class TV_FORMATION;
class TV_PART;

class XTORV2K_EXPORT Tv_AssemDeleteMgr {
public:
  // Null is allowed: then nothing is walked or released.
  explicit Tv_AssemDeleteMgr(TV_ASSEMBLY* root);
  // Member by member: both managers then record the same entities.
  Tv_AssemDeleteMgr(const Tv_AssemDeleteMgr& other) = default;
  Tv_AssemDeleteMgr& operator=(const Tv_AssemDeleteMgr& other) = default;
  ~Tv_AssemDeleteMgr();

  // Walks the tree from the root; false, doing nothing, when there is no root.
  bool loseAssem();

private:
  // The same walk as loseAssem, without an answer.
  void collectElems();
  void traverseAssembly(TV_ASSEMBLY* assembly);
  // Records an assembly not met before (with its TRANSFORM and its parts, losing its part list);
  // false when it is null, dead, of another kind or met already.
  bool enterAssembly(TV_ASSEMBLY* assembly);
  void recordTransform(TRANSFORM* transform);

  TV_ASSEMBLY* root_ = nullptr;
  QIROHashList<BODY*> bodies_;
  QIROHashList<TV_FORMATION*> formations_;
  QIROHashList<TV_PART*> parts_;
  QIROHashList<TV_ASSEMBLY*> assemblies_;
  QIROHashList<TRANSFORM*> transforms_;
};
