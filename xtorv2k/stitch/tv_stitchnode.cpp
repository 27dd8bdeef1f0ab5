#include "stitch/tv_stitchnode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROHashList.h"
#include "stitch/tv_stitchcntl.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

constexpr double kBaseTolerance = 0.0001;
constexpr double kGrowth = 5.0;
constexpr double kLastTolerance = 0.1;

double stitchToleranceValue = kBaseTolerance;

COEDGE* entityOf(Tv_CoedgeTag* tag) { return asEntity<COEDGE>(tag); }

// A coedge without edge, or whose edge is of length 0 within t. The chord between the edge's
// vertices bounds its length from below, so only short or closed edges are measured.
bool zeroLength(Tv_CoedgeTag* tag, double t) {
  const COEDGE* c = entityOf(tag);
  const EDGE* e = c != nullptr ? c->edge() : nullptr;
  if (e == nullptr) return true;
  if (e->start() != nullptr && e->end() != nullptr && (e->start_pos() - e->end_pos()).len() > t) return false;
  return Gk_Func::equal(e->length(true), 0.0, t);
}

void mergeOrReport(Tv_CoedgeTag* a, Tv_CoedgeTag* b) {
  if (!mergeCoedgeOntoEdge(entityOf(a), entityOf(b), true)) Gk_ErrMgr::doAssert("tv_stitchnode", __LINE__);
}

// The end points of the free coedges by grid cell, so that a coedge finds the coedges whose end
// lies near its start without measuring against all of them. Cells are four tolerances wide and
// the cells within two tolerances of the point are searched, so every end within the tolerance is
// found even after merged vertices moved by up to a tolerance. The cells are chains through one
// index array in an open-addressing table sized for the coedges given, so that sewing a large
// boundary allocates nothing per coedge.
class EndGrid {
public:
  EndGrid(double tolerance, std::size_t expected)
      : cell_(std::max(4.0 * tolerance, 1e-12)), reach_(2.0 * tolerance) {
    std::size_t slots = 16;
    while (slots < 2 * expected) slots *= 2;
    slots_.assign(slots, Slot{});
    next_.reserve(expected);
  }

  // Entries are numbered in the order they are added, from 0.
  void add(const VELposition& end) {
    const int index = static_cast<int>(next_.size());
    Slot& slot = find(cellOf(end.x(), end.y(), end.z()), true);
    next_.push_back(slot.head);
    slot.head = index;
  }

  // The indices of the entries near p, ascending, into found (emptied first).
  void near(const VELposition& p, std::vector<int>& found) {
    found.clear();
    const Cell low = cellOf(p.x() - reach_, p.y() - reach_, p.z() - reach_);
    const Cell high = cellOf(p.x() + reach_, p.y() + reach_, p.z() + reach_);
    for (std::int64_t x = low.x; x <= high.x; ++x)
      for (std::int64_t y = low.y; y <= high.y; ++y)
        for (std::int64_t z = low.z; z <= high.z; ++z) {
          for (int i = find({x, y, z}, false).head; i >= 0; i = next_[static_cast<std::size_t>(i)]) found.push_back(i);
        }
    std::sort(found.begin(), found.end());
  }

private:
  struct Cell {
    std::int64_t x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct Slot {
    Cell cell{0, 0, 0};
    int head = -1;
    bool used = false;
  };

  Cell cellOf(double x, double y, double z) const {
    return {static_cast<std::int64_t>(std::floor(x / cell_)), static_cast<std::int64_t>(std::floor(y / cell_)),
            static_cast<std::int64_t>(std::floor(z / cell_))};
  }
  static std::uint64_t hash(const Cell& c) {
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(c.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return h ^ (h >> 29);
  }
  // The slot of the cell; with insert, an empty slot is taken for a cell not there yet (the
  // table is kept at most half full). Without, an unused slot (head -1) answers a cell not there.
  Slot& find(const Cell& c, bool insert) {
    if (insert && 2 * (used_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(c) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.used && slot.cell == c) return slot;
      if (!slot.used) {
        if (!insert) return slot;
        slot.used = true;
        slot.cell = c;
        ++used_;
        return slot;
      }
    }
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, Slot{});
    used_ = 0;
    for (const Slot& s : old) {
      if (s.used) find(s.cell, true).head = s.head;
    }
  }

  double cell_;
  double reach_;
  std::vector<Slot> slots_;
  std::vector<int> next_;
  std::size_t used_ = 0;
};

VELposition startOf(Tv_CoedgeTag* tag) {
  const COEDGE* c = entityOf(tag);
  return c != nullptr && c->start() != nullptr ? c->start()->position() : VELposition();
}
VELposition endOf(Tv_CoedgeTag* tag) {
  const COEDGE* c = entityOf(tag);
  return c != nullptr && c->end() != nullptr ? c->end()->position() : VELposition();
}

// The next free coedge after c round the boundary: c's next coedge, crossing to the partner's
// next for as long as there is a partner. Null when the walk comes back to c, or meets a coedge
// twice (a non-manifold ring that would otherwise keep the walk going for ever).
Tv_CoedgeTag* nextFree(Tv_CoedgeTag* tag) {
  COEDGE* c = entityOf(tag);
  // The coedges crossed round one vertex: few, so a list searched from the start does.
  thread_local std::vector<const COEDGE*> seen;
  seen.clear();
  COEDGE* n = c->next();
  while (n != nullptr && n != c && n->partner() != nullptr) {
    if (std::find(seen.begin(), seen.end(), n) != seen.end()) return nullptr;
    seen.push_back(n);
    n = n->partner()->next();
  }
  if (n == nullptr || n == c) return nullptr;
  return asTag<Tv_CoedgeTag>(n);
}

// The boundary cycles of a set of coedges (self-stitching, then chaining), with t five times the
// stitch tolerance.
QIRODynamicArray<Tv_StCycle> buildCycles(const QIRODynamicArray<Tv_CoedgeTag*>& coedges) {
  const double t = kGrowth * stitchToleranceValue;
  std::vector<Tv_CoedgeTag*> free;
  free.reserve(static_cast<std::size_t>(coedges.size()));
  EndGrid ends(t, static_cast<std::size_t>(coedges.size()));
  std::vector<int> near;
  for (Tv_CoedgeTag* a : coedges) {
    if (a == nullptr) continue;
    bool matched = false;
    if (!zeroLength(a, t)) {
      ends.near(startOf(a), near);
      for (int i : near) {
        Tv_CoedgeTag* b = free[static_cast<std::size_t>(i)];
        if (b == nullptr || zeroLength(b, t) || !coedgesMatch(a, b, t)) continue;
        mergeOrReport(a, b);
        free[static_cast<std::size_t>(i)] = nullptr;
        matched = true;
      }
    }
    if (!matched) {
      ends.add(endOf(a));
      free.push_back(a);
    }
  }
  QIRODynamicArray<Tv_StCycle> cycles;
  QIROHashList<Tv_CoedgeTag*> visited(17, 0.75f);
  for (Tv_CoedgeTag* c : free) {
    if (c == nullptr || visited.contains(c)) continue;
    QIRODynamicArray<Tv_CoedgeTag*> chain;
    Tv_CoedgeTag* current = c;
    while (current != nullptr) {
      visited.insert(current);
      chain.append(current);
      Tv_CoedgeTag* next = nextFree(current);
      // Back at the start, or at a coedge of another chain through a non-manifold vertex.
      if (next == nullptr || next == c || visited.contains(next)) break;
      current = next;
    }
    cycles.append(Tv_StCycle(chain));
  }
  return cycles;
}

}  // namespace

Tv_StCycle::Tv_StCycle(QIRODynamicArray<Tv_CoedgeTag*> coedges) : coedges_(std::move(coedges)) {}

bool Tv_StCycle::mergeCycle(Tv_StCycle& other) {
  const double t = stitchToleranceValue;
  bool merged = false;
  for (Tv_CoedgeTag*& a : coedges_) {
    if (a == nullptr || zeroLength(a, t)) continue;
    for (Tv_CoedgeTag*& b : other.coedges_) {
      if (a == nullptr) break;
      if (b == nullptr || zeroLength(b, t) || !coedgesMatch(a, b, t)) continue;
      mergeOrReport(a, b);
      merged = true;
      a = nullptr;
      b = nullptr;
    }
  }
  return merged;
}

void Tv_StCycle::fetchCoedges(QIRODynamicArray<Tv_CoedgeTag*>& out) const {
  for (Tv_CoedgeTag* c : coedges_) {
    if (c != nullptr) out.append(c);
  }
}

Tv_StCover::Tv_StCover(QIRODynamicArray<Tv_CoedgeTag*> coedges) : cycles_(buildCycles(coedges)) {}

bool Tv_StCover::mergeCover(Tv_StCover& other) {
  bool merged = false;
  for (Tv_StCycle& mine : cycles_) {
    for (Tv_StCycle& theirs : other.cycles_) merged = mine.mergeCycle(theirs) || merged;
  }
  if (!merged) return false;
  QIRODynamicArray<Tv_CoedgeTag*> remaining;
  fetchCoedges(remaining);
  other.fetchCoedges(remaining);
  cycles_ = buildCycles(remaining);
  other.cycles_.clear();
  return true;
}

void Tv_StCover::fetchCoedges(QIRODynamicArray<Tv_CoedgeTag*>& out) const {
  for (const Tv_StCycle& cycle : cycles_) cycle.fetchCoedges(out);
}

Tv_StEnvelope::Tv_StEnvelope(QIRODynamicArray<Tv_FaceTag*> faces) {
  for (Tv_FaceTag* face : faces) {
    QIRODynamicArray<Tv_CoedgeTag*> coedges;
    if (face != nullptr) {
      for (Tv_LoopTag* loop : face->getLoops()) {
        for (Tv_CoedgeTag* c : loop->getCoedges()) coedges.append(c);
      }
    }
    covers_.append(Tv_StCover(coedges));
  }
}

bool Tv_StEnvelope::runStitch() {
  int base = -1;
  for (int i = 0; i < covers_.size() && base < 0; ++i) {
    if (covers_[i].isValid()) base = i;
  }
  if (base < 0 || base == covers_.size() - 1) return false;
  bool merged = false;
  for (int i = base + 1; i < covers_.size() && covers_[base].isValid(); ++i) {
    if (covers_[i].isValid()) merged = covers_[base].mergeCover(covers_[i]) || merged;
  }
  return merged;
}

bool Tv_StEnvelope::doMerge() {
  stitchToleranceValue = kBaseTolerance;
  bool mergedBefore = false;
  for (;;) {
    const bool merged = runStitch();
    stitchToleranceValue *= kGrowth;
    if (!merged && mergedBefore) break;
    mergedBefore = mergedBefore || merged;
    if (stitchToleranceValue > kLastTolerance) break;
  }
  // The next envelope builds its cycles with five times this value: a tolerance left grown would
  // sew together coedges of one face that lie far apart.
  stitchToleranceValue = kBaseTolerance;
  return true;
}

double Tv_StEnvelope::stitchTolerance() { return stitchToleranceValue; }

void Tv_StEnvelope::setStitchTolerance(double tolerance) { stitchToleranceValue = tolerance; }

Tv_StitchShell::Tv_StitchShell(Tv_FaceTag* face) : shell_(new SHELL(asEntity<FACE>(face), nullptr, nullptr)) {}

Tv_ShellTag* Tv_StitchShell::getShell() const { return asTag<Tv_ShellTag>(shell_); }
