#include "stitch/tv_stitchsoup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "stitch/tv_stitchcntl.h"
#include "stitch/tv_stitchnode.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/VERTEX.h"
#include "veltorv/VELposition.h"
#include "veltorv/api_body_sense.h"
#include "veltorv/api_face_ops.h"
#include "veltorv/api_topology.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// The envelope's passes grow the tolerance five-fold from its first value while it stays within
// this bound; orientation looks as far as the last pass reaches.
constexpr double kGrowth = 5.0;
constexpr double kLastTolerance = 0.1;
// A ring longer than this is taken for a broken one.
constexpr std::size_t kRingGuard = 1000000;

template <class Visit>
void forEachCoedge(FACE* face, Visit visit) {
  for (LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
    COEDGE* start = loop->start();
    COEDGE* c = start;
    for (std::size_t guard = 0; c != nullptr && guard < kRingGuard; ++guard) {
      COEDGE* next = c->next();
      visit(c, next);
      c = next;
      if (c == start) break;
    }
  }
}

// The free coedges' start points by grid cell.
class StartGrid {
public:
  explicit StartGrid(double cell) : cell_(cell) {}

  void add(COEDGE* c) { cells_[keyOf(c->start()->position(), 0, 0, 0)].push_back(c); }

  // The coedges whose start lies in the cells round the point.
  template <class Visit>
  void near(const VELposition& p, Visit visit) const {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dz = -1; dz <= 1; ++dz) {
          const auto found = cells_.find(keyOf(p, dx, dy, dz));
          if (found == cells_.end()) continue;
          for (COEDGE* c : found->second) visit(c);
        }
      }
    }
  }

private:
  std::uint64_t keyOf(const VELposition& p, int dx, int dy, int dz) const {
    const auto index = [&](double x, int d) {
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(x / cell_)) + d) & 0x1FFFFF;
    };
    return (index(p.x(), dx) << 42) | (index(p.y(), dy) << 21) | index(p.z(), dz);
  }

  double cell_;
  std::unordered_map<std::uint64_t, std::vector<COEDGE*>> cells_;
};

bool freeCoedge(const COEDGE* c) {
  return c->partner() == nullptr && c->edge() != nullptr && c->start() != nullptr && c->end() != nullptr;
}

double endGap(const COEDGE* a, const COEDGE* b, int direction) {
  const VERTEX* bs = direction > 0 ? b->end() : b->start();
  const VERTEX* be = direction > 0 ? b->start() : b->end();
  return std::max((a->start()->position() - bs->position()).len(), (a->end()->position() - be->position()).len());
}

struct Neighbour {
  int face;
  bool turned;  // the two run along their common edge the same way
};

}  // namespace

int closeLoopVertices(FACE* face, double tolerance) {
  if (face == nullptr) return 0;
  int merged = 0;
  forEachCoedge(face, [&](COEDGE* c, COEDGE* next) {
    if (next == nullptr || c->end() == nullptr || next->start() == nullptr || c->end() == next->start()) return;
    if ((c->end()->position() - next->start()->position()).len() > tolerance) return;
    ENTITY_LIST fan;
    fan.add(next);
    mergeVertexInto(next->start(), c->end(), fan);
    ++merged;
  });
  return merged;
}

namespace {

// The faces that meet, group by group, each group in breadth-first order from its first face
// (every face after the first meets one before it); the faces of each group turned to agree.
std::vector<std::vector<FACE*>> orientGroups(const QIRODynamicArray<Tv_FaceTag*>& tags, double tolerance,
                                             int& turned) {
  std::vector<FACE*> faces;
  std::unordered_map<const FACE*, int> indexOf;
  for (Tv_FaceTag* tag : tags) {
    FACE* face = asEntity<FACE>(tag);
    if (face == nullptr || indexOf.count(face) != 0) continue;
    indexOf.emplace(face, static_cast<int>(faces.size()));
    faces.push_back(face);
  }
  double reach = tolerance;
  while (reach * kGrowth <= kLastTolerance) reach *= kGrowth;
  StartGrid grid(2.0 * reach);
  std::vector<COEDGE*> loose;
  for (FACE* face : faces) {
    forEachCoedge(face, [&](COEDGE* c, COEDGE*) {
      if (!freeCoedge(c)) return;
      loose.push_back(c);
      grid.add(c);
    });
  }
  // Each free coedge's nearest neighbour on another face, at the first tolerance of the ladder
  // that finds one.
  std::vector<std::vector<Neighbour>> neighbours(faces.size());
  for (COEDGE* a : loose) {
    const int mine = indexOf[a->loop()->face()];
    for (double t = tolerance; t <= reach * (1.0 + 1e-9); t *= kGrowth) {
      COEDGE* best = nullptr;
      int bestDirection = 0;
      double bestGap = 0.0;
      const auto consider = [&](COEDGE* b) {
        if (b == a || b->loop() == nullptr || b->loop()->face() == a->loop()->face()) return;
        const int direction = coedgesAlongside(asTag<Tv_CoedgeTag>(a), asTag<Tv_CoedgeTag>(b), t);
        if (direction == 0) return;
        const double gap = endGap(a, b, direction);
        if (best == nullptr || gap < bestGap) {
          best = b;
          bestDirection = direction;
          bestGap = gap;
        }
      };
      // A partner starts where a ends; a coedge running the same way starts where a starts.
      grid.near(a->end()->position(), consider);
      grid.near(a->start()->position(), consider);
      if (best == nullptr) continue;
      const int theirs = indexOf[best->loop()->face()];
      neighbours[static_cast<std::size_t>(mine)].push_back(Neighbour{theirs, bestDirection < 0});
      neighbours[static_cast<std::size_t>(theirs)].push_back(Neighbour{mine, bestDirection < 0});
      break;
    }
  }
  // Sides by groups of faces that meet: each face's side relative to the group's first face.
  std::vector<int> side(faces.size(), -1);
  std::vector<std::vector<FACE*>> groups;
  for (std::size_t seed = 0; seed < faces.size(); ++seed) {
    if (side[seed] >= 0) continue;
    std::vector<std::size_t> group{seed};
    std::deque<std::size_t> pending{seed};
    side[seed] = 0;
    while (!pending.empty()) {
      const std::size_t f = pending.front();
      pending.pop_front();
      for (const Neighbour& n : neighbours[f]) {
        const auto g = static_cast<std::size_t>(n.face);
        if (side[g] >= 0) continue;
        side[g] = side[f] ^ (n.turned ? 1 : 0);
        group.push_back(g);
        pending.push_back(g);
      }
    }
    std::size_t against = 0;
    for (std::size_t f : group) against += static_cast<std::size_t>(side[f]);
    const int keep = 2 * against > group.size() ? 1 : 0;
    groups.emplace_back();
    for (std::size_t f : group) {
      if (side[f] != keep && api_reverse_face(faces[f]).ok()) ++turned;
      groups.back().push_back(faces[f]);
    }
  }
  return groups;
}

}  // namespace

int orientLooseFaces(const QIRODynamicArray<Tv_FaceTag*>& tags, double tolerance) {
  int turned = 0;
  orientGroups(tags, tolerance, turned);
  return turned;
}

int sewLooseFaces(const QIRODynamicArray<Tv_FaceTag*>& faces) {
  const double tolerance = Tv_StEnvelope::stitchTolerance();
  for (Tv_FaceTag* tag : faces) closeLoopVertices(asEntity<FACE>(tag), kGrowth * tolerance);
  int turned = 0;
  // One envelope per group of faces that meet: an envelope grows only its first patch, which
  // would leave every other group of a soup loose as long as that patch stays open.
  for (const std::vector<FACE*>& group : orientGroups(faces, tolerance, turned)) {
    // A face alone still has its own seam sides sewn (its cover's making does it).
    QIRODynamicArray<Tv_FaceTag*> tags;
    for (FACE* face : group) tags.append(asTag<Tv_FaceTag>(face));
    Tv_StEnvelope envelope(tags);
    envelope.doMerge();
  }
  int left = 0;
  for (Tv_FaceTag* tag : faces) {
    if (FACE* face = asEntity<FACE>(tag)) {
      forEachCoedge(face, [&](COEDGE* c, COEDGE*) { left += freeCoedge(c) ? 1 : 0; });
    }
  }
  return left;
}

bool turnOutwards(BODY* body) {
  if (body == nullptr) return false;
  ENTITY_LIST faces;
  if (!api_get_faces(body, faces).ok() || faces.count() == 0) return false;
  for (int i = 0; i < faces.count(); ++i) {
    auto* face = static_cast<FACE*>(faces[i]);
    if (face->sides() != SINGLE_SIDED) return false;
    bool closed = true;
    forEachCoedge(face, [&](COEDGE* c, COEDGE*) { closed = closed && c->partner() != nullptr; });
    if (!closed) return false;
  }
  ENTITY_LIST vertices;
  if (!api_get_vertices(body, vertices).ok() || vertices.count() == 0) return false;
  VELposition low = static_cast<VERTEX*>(vertices[0])->position();
  VELposition high = low;
  for (int i = 1; i < vertices.count(); ++i) {
    const VELposition p = static_cast<VERTEX*>(vertices[i])->position();
    low = VELposition(std::min(low.x(), p.x()), std::min(low.y(), p.y()), std::min(low.z(), p.z()));
    high = VELposition(std::max(high.x(), p.x()), std::max(high.y(), p.y()), std::max(high.z(), p.z()));
  }
  const double reach = (high - low).len() + 1.0;
  const VELposition far(high.x() + reach, high.y() + 0.5 * reach, high.z() + 0.25 * reach);
  point_containment containment = point_unknown;
  // Boxes off: an inside-out body holds the far point, which its box does not.
  if (!api_point_in_body(far, body, containment, false).ok() || containment != point_inside) return false;
  return api_reverse_body(body).ok();
}
