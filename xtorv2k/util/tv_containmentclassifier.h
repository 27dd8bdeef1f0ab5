#pragma once
// Tv_ContainmentClassifier: the containment tree of the loops of one face in the face's
// parameter space, the base of every face region. Loops that lie in no other loop are top-level
// siblings, a loop inside another is among its children, and loops whose comparison failed wait
// in a list of their own. The tree owns its elements; the loops stay the kernel's.
#include "xtorv2k/xtorv2k_export.h"

class LOOP;

// One loop of a containment element, with what the classification learnt of it.
struct XTORV2K_EXPORT Tv_LoopRecord {
  LOOP* loop = nullptr;
  // The loop's orientation contradicts its depth in the tree.
  bool misoriented = false;
  // The kernel loop type (0 unclassified, 1 periphery, 2 hole, 3 to 6 separation loops).
  int loopType = 0;
  bool typeKnown = false;
};

// One node of the tree; the second record holds a loop only for a pair of separation loops.
struct XTORV2K_EXPORT Tv_ContainmentSetElement {
  Tv_ContainmentSetElement* parent = nullptr;
  Tv_ContainmentSetElement* next = nullptr;
  Tv_ContainmentSetElement* child = nullptr;
  Tv_LoopRecord first;
  Tv_LoopRecord second;
};

class XTORV2K_EXPORT Tv_ContainmentClassifier {
public:
  // The visitor of the element walk.
  class XTORV2K_EXPORT Tv_ContainmentSetElementVisitor {
  public:
    virtual ~Tv_ContainmentSetElementVisitor() = default;
    // False ends the walk.
    virtual bool visit(Tv_ContainmentSetElement* element, int depth) = 0;
  };

  Tv_ContainmentClassifier() = default;
  Tv_ContainmentClassifier(const Tv_ContainmentClassifier&) = delete;
  Tv_ContainmentClassifier& operator=(const Tv_ContainmentClassifier&) = delete;
  // Deletes every element of the tree and of the unclassified list.
  virtual ~Tv_ContainmentClassifier();

  // How a new element stands to an existing one: 0 the existing one lies inside the new one,
  // 1 disjoint, 2 the new one lies inside the existing one, 3 the comparison failed.
  virtual int compare(const Tv_ContainmentSetElement& added, const Tv_ContainmentSetElement& existing) = 0;

  // Puts a new element with the two records into the tree, comparing from start (root when
  // null) down; false when it went to the unclassified list.
  bool insert(const Tv_LoopRecord& first, const Tv_LoopRecord& second, Tv_ContainmentSetElement* start = nullptr);

  // The element walk: with a null element the unclassified list first, then the tree from the
  // root; each element, then its later siblings at the same depth, then its children one deeper.
  // False as soon as a visit answers false.
  bool visit(Tv_ContainmentSetElementVisitor& visitor, Tv_ContainmentSetElement* element = nullptr, int depth = 0);
  // The element whose first or second record holds the loop (the unclassified list first, then
  // the tree, when start is null); out points at the element's first record.
  bool findLoop(const LOOP* loop, Tv_LoopRecord*& out, Tv_ContainmentSetElement* start = nullptr);
  // An element found by findLoop, or null.
  Tv_ContainmentSetElement* findElement(const LOOP* loop, Tv_ContainmentSetElement* start = nullptr);
  // Whether the face is out of order: anything unclassified, more than one top-level element, a
  // separation pair or a misoriented loop at depth 0 or 1, or an element at depth 2 or deeper.
  bool hasProblem() const;

  int getElementCount() const { return elementCount_; }
  Tv_ContainmentSetElement* getRoot() const { return root_; }
  Tv_ContainmentSetElement* getUnclassified() const { return unclassified_; }

protected:
  // Puts a chain of elements (and what hangs below them) in place of the tree; the count stays.
  void setRoot(Tv_ContainmentSetElement* root) { root_ = root; }

private:
  int elementCount_ = 0;
  Tv_ContainmentSetElement* root_ = nullptr;
  Tv_ContainmentSetElement* unclassified_ = nullptr;
};
