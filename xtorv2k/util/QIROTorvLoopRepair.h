#pragma once
// QIROTorvLoopRepair: the direct loop repair of a trimmed body, face by face, on the kernel's own
// loop kinds and point-in-loop tests (no face regions). Each face ends with one outer loop and
// its holes oriented as holes; where no single outer loop can be chosen, each loop gets a face of
// its own. A body of one face then gives one new body per face split off (getNewBodies); a body
// of several faces keeps the new faces in its own shell. The repair runs on the calling thread.
#include "qirobase/QIRODynamicArray.h"
#include "veltorv/topology_types.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class FACE;
class LOOP;
class Tv_BodyTag;

// A loop with the kind the kernel gave it (0 unclassified, 1 periphery, 2 hole, 3 to 6 loops
// round a closed surface).
class XTORV2K_EXPORT QIROTorvLoopEntry {
public:
  QIROTorvLoopEntry() = default;
  explicit QIROTorvLoopEntry(LOOP* loop);
  ~QIROTorvLoopEntry() { loop_ = nullptr; }
  QIROTorvLoopEntry(const QIROTorvLoopEntry&) = default;
  QIROTorvLoopEntry& operator=(const QIROTorvLoopEntry&) = default;
  bool operator==(const QIROTorvLoopEntry& other) const { return loop_ == other.loop_ && type_ == other.type_; }

  LOOP* getLoop() const { return loop_; }
  int getType() const { return type_; }
  void setType(int type) { type_ = type; }

private:
  LOOP* loop_ = nullptr;
  int type_ = 0;
};

// The loops of one face while it is repaired.
class XTORV2K_EXPORT QIROTorvFaceLoops {
public:
  QIROTorvFaceLoops(FACE* face, bool multiFace);
  QIROTorvFaceLoops(const QIROTorvFaceLoops&) = delete;
  QIROTorvFaceLoops& operator=(const QIROTorvFaceLoops&) = delete;

  // Chooses the periphery and orients the loops round it; splits the face when none can be
  // chosen (or, in a body of one face, when loops other than holes are left).
  bool orientLoops();
  // Every periphery loop but the separation loop becomes a hole.
  bool orientAroundSeparation();
  // Gives each loop but the last a face of its own; false, with the face as it was, when the
  // face has no loop or a loop the kernel cannot classify.
  bool splitFace();
  QIRODynamicArray<FACE*> getNewFaces() const { return newFaces_; }

  int getPeripheryCount() const { return peripheryCount_; }
  int getHoleCount() const { return holeCount_; }
  const QIROTorvLoopEntry& getPeriphery() const { return periphery_; }

private:
  void reverse(QIROTorvLoopEntry& entry, bool toHole);

  FACE* face_;
  bool multiFace_;
  QIRODynamicArray<QIROTorvLoopEntry> loops_;
  QIRODynamicArray<FACE*> newFaces_;
  QIROTorvLoopEntry periphery_;
  QIROTorvLoopEntry separation_;
  int loopCount_ = 0;
  int peripheryCount_ = 0;
  int holeCount_ = 0;
  int separationCount_ = 0;
  int unclassifiedCount_ = 0;
};

class XTORV2K_EXPORT QIROTorvLoopRepair {
public:
  explicit QIROTorvLoopRepair(Tv_BodyTag* body);
  QIROTorvLoopRepair(const QIROTorvLoopRepair&) = delete;
  QIROTorvLoopRepair& operator=(const QIROTorvLoopRepair&) = delete;
  ~QIROTorvLoopRepair() = default;

  // Repairs every face of the body; always true. A face whose repair fails in the kernel is left
  // as it was.
  bool repair();
  // The bodies made of the faces split off a body of one face (empty for a body of several).
  QIRODynamicArray<Tv_BodyTag*> getNewBodies() const { return newBodies_; }

private:
  Tv_BodyTag* body_;
  bool multiFace_ = false;
  QIRODynamicArray<Tv_BodyTag*> newBodies_;
};

// Minimises the references of every vertex of the body.
XTORV2K_EXPORT void minimizeBodyVertexReferals(BODY* body);
