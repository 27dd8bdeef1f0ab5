#pragma once
// The stitch nodes: loose faces (faces that share no edges) sewn into connected patches by making
// coedges of different faces partners wherever their ends meet within a tolerance that grows
// pass by pass.
// - Tv_StCycle: a chain of free coedges (coedges without partner) that follow one another round
//   the boundary of a face or patch; an entry becomes null once its coedge is merged.
// - Tv_StCover: the boundary cycles of one face or stitched patch.
// - Tv_StEnvelope: one cover per face; it grows the first cover that has cycles into a patch by
//   merging the others into it.
// - Tv_StitchShell: a new kernel shell over one face.
// The classes only hold pointers: sewing changes the faces' kernel topology in place. The stitch
// tolerance is one process-wide value without a lock, so stitching runs on one thread at a time.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class SHELL;
class Tv_CoedgeTag;
class Tv_FaceTag;
class Tv_ShellTag;

class XTORV2K_EXPORT Tv_StCycle {
public:
  Tv_StCycle() = default;
  explicit Tv_StCycle(QIRODynamicArray<Tv_CoedgeTag*> coedges);

  // Merges this cycle's coedges with the other's wherever they match within the stitch
  // tolerance (each coedge at most once); whether anything merged.
  bool mergeCycle(Tv_StCycle& other);
  // Appends the coedges not merged yet, in chain order.
  void fetchCoedges(QIRODynamicArray<Tv_CoedgeTag*>& out) const;
  const QIRODynamicArray<Tv_CoedgeTag*>& coedges() const { return coedges_; }
  // Never equal, not even to itself: cycles are told apart by where they are kept.
  bool operator==(const Tv_StCycle&) const { return false; }

private:
  QIRODynamicArray<Tv_CoedgeTag*> coedges_;
};

class XTORV2K_EXPORT Tv_StCover {
public:
  Tv_StCover() = default;
  // The boundary cycles of the coedges: matching coedges among them are made partners first
  // (within five times the stitch tolerance), the free ones are then chained.
  explicit Tv_StCover(QIRODynamicArray<Tv_CoedgeTag*> coedges);

  // Merges every cycle of this cover with every cycle of the other. When anything merged, this
  // cover's cycles are built anew from the free coedges of both and the other is left without
  // cycles; otherwise both stay as they were.
  bool mergeCover(Tv_StCover& other);
  void fetchCoedges(QIRODynamicArray<Tv_CoedgeTag*>& out) const;
  // Whether the cover has at least one cycle.
  bool isValid() const { return !cycles_.isEmpty(); }
  const QIRODynamicArray<Tv_StCycle>& cycles() const { return cycles_; }
  bool operator==(const Tv_StCover&) const { return false; }

private:
  QIRODynamicArray<Tv_StCycle> cycles_;
};

class XTORV2K_EXPORT Tv_StEnvelope {
public:
  Tv_StEnvelope() = default;
  // One cover per face, in order, from the coedges of all its loops.
  explicit Tv_StEnvelope(QIRODynamicArray<Tv_FaceTag*> faces);

  // Passes at the stitch tolerances 0.0001, 0.0005, 0.0025, 0.0125 and 0.0625 (each five times
  // the one before), until a pass merges nothing after an earlier one merged. Always true. The
  // stitch tolerance is back at 0.0001 afterwards.
  bool doMerge();
  const QIRODynamicArray<Tv_StCover>& covers() const { return covers_; }

  // The process-wide stitch tolerance (0.0001 when the library loads).
  static double stitchTolerance();
  static void setStitchTolerance(double tolerance);

private:
  // One pass: the first cover with cycles takes in every later cover it meets.
  bool runStitch();

  QIRODynamicArray<Tv_StCover> covers_;
};

class XTORV2K_EXPORT Tv_StitchShell {
public:
  // A new kernel shell whose first face is the face.
  explicit Tv_StitchShell(Tv_FaceTag* face);
  Tv_ShellTag* getShell() const;

private:
  SHELL* shell_ = nullptr;
};
