#pragma once
// Loop classification in a face region: the cached kernel loop type of a loop record, the
// toggling of a record after a loop or face was reversed, and the visitors that mark the loops
// whose orientation contradicts their depth in the containment tree (a loop at even depth must be
// a periphery, at odd depth a hole). The region classes' compare and classify are built on these
// (tv_faceregion.h).
#include "util/tv_containmentclassifier.h"
#include "xtorv2k/xtorv2k_export.h"

// Makes sure the record's loop type is known (asking the kernel once); false when the kernel
// could not classify the loop (the type is then 0). A record without loop keeps type 0.
XTORV2K_EXPORT bool cachedLoopType(Tv_LoopRecord& record);
// Inverts misoriented and swaps loop types 1 and 2 (other types stay).
XTORV2K_EXPORT void toggleLoopRecord(Tv_LoopRecord& record);

// Marks the first record of every element it visits that lies at even depth with type 2 or at
// odd depth with type 1; counts the elements visited.
class XTORV2K_EXPORT Tv_UpdatePeripheryOrHoleBndryType : public Tv_ContainmentClassifier::Tv_ContainmentSetElementVisitor {
public:
  bool visit(Tv_ContainmentSetElement* element, int depth) override;
  int getVisitedCount() const { return visitedCount_; }

protected:
  int visitedCount_ = 0;
};

// The same, but a separation pair (an element with a second loop) is only counted, never marked.
class XTORV2K_EXPORT Tv_UpdateSeparationBndryType : public Tv_UpdatePeripheryOrHoleBndryType {
public:
  bool visit(Tv_ContainmentSetElement* element, int depth) override;
};
