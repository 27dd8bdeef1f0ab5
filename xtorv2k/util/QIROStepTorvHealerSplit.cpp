// Edges whose intersection curve breaks in position or tangent split into one edge per smooth
// stretch, each over its own part of the curve.
#include <memory>
#include <vector>

#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "util/QIROStepTorvHealer.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/QIROStepTorvHealerEdges.h"
#include "util/tv_edgeprocessor.h"
#include "util/tv_kernelblock.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LOOP.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/entity_registry.h"
#include "veltorv/sg_split_edge.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::refreshEdgeTolerance;
using xtorv2k::detail::regenEdgePCurves;

// Removes and remakes the parameter curve of each coedge of the edge. regenPCurve may also put a
// plain copy in place of an intcurve that carries its own parameter curves, so a reference to the
// edge's curve taken before this call must not be used after it.
void xtorv2k::detail::regenEdgePCurves(EDGE* edge) {
  ENTITY_LIST coedges;
  api_get_coedges(edge, coedges);
  for (int i = 0; i < coedges.count(); ++i) {
    if (coedges[i] != nullptr) QIROStepTorvHealer::regenPCurve(static_cast<COEDGE*>(coedges[i]));
  }
}

// A tolerant edge is updated where it stands. A plain one goes through setTolerance, which can
// answer with a tolerant replacement; the null argument means the caller is not told of it, so
// make this the last step on an edge.
void xtorv2k::detail::refreshEdgeTolerance(EDGE* edge) {
  if (is_TEDGE(edge)) update_edge_tolerance(edge, false);
  else asTag<Tv_EdgeTag>(edge)->setTolerance(nullptr, true);
}

namespace {

// Length below which a tolerant piece is removed after splitting; a piece of exactly this length
// stays.
constexpr double kShortPiece = 1e-4;

bool isAlive(const ENTITY* e) { return e != nullptr && is_live_entity(e); }

// Recomputes the tolerance of a vertex that is tolerant already, and replaces a plain one,
// announcing the replacement only when it succeeded. A null or dead vertex is passed over.
void tolerizeVertex(VERTEX* vertex) {
  if (!isAlive(vertex)) return;
  if (is_TVERTEX(vertex)) {
    update_vertex_tolerance(vertex, false);
  } else {
    TVERTEX* tolerant = nullptr;
    if (api_replace_vertex_with_tvertex(vertex, tolerant).ok()) fireVertexReplacedEvent(vertex, tolerant);
  }
}

// Links a -> b both ways.
void link(COEDGE* a, COEDGE* b) {
  // Only b may be null, as at the open end of a wire; a then simply has no next coedge.
  a->set_next(b);
  if (b != nullptr) b->set_previous(a);
}

// Puts the edge back over the whole curve after splits whose pieces could not all be made: the
// split-off coedges are taken out of the loops, the edge runs to the last piece's end again and
// the split-off edges and their vertices go.
void undoSplits(EDGE* edge, ENTITY_LIST& pieces, std::vector<VERTEX*>& vertices) {
  // The list holds the edge first and then its pieces in the edge's direction, so the last entry
  // ends where the unsplit edge ended.
  EDGE* last = static_cast<EDGE*>(pieces[pieces.count() - 1]);
  COEDGE* c1 = last->coedge();
  COEDGE* c2 = c1 != nullptr && c1->partner() != c1 ? c1->partner() : nullptr;
  COEDGE* o1 = edge->coedge();
  COEDGE* o2 = o1 != nullptr ? o1->partner() : nullptr;
  const bool sameStart = o1 != nullptr && o1->start() == edge->start();
  if (c1 != nullptr && c2 != nullptr && o1 != nullptr && o2 != nullptr && o1 != o2) {
    // c1 has to lie in the same loop as o1, or the links below would join two different loops.
    if (c2->owner() == o1->owner()) std::swap(c1, c2);
    if (sameStart) {
      // Take A to B split at V, with o1 running A to V. Its successor becomes whatever followed
      // the last piece at B, while the partner o2, running V to A, now follows what came before c2
      // at B.
      link(o1, c1->next());
      link(c2->previous(), o2);
    } else {
      link(o2, c2->next());
      link(c1->previous(), o1);
    }
  } else if (c1 != nullptr && o1 != nullptr) {
    if (sameStart) link(o1, c1->next());
    else link(c1->previous(), o1);
  }
  pieces.remove(edge);
  VERTEX* newEnd = last->end();
  // The vertices' own edge lists must follow the change of ends: the split vertex forgets the
  // edge, and the far vertex forgets the last piece before it takes the edge.
  edge->end()->delete_edge(edge);
  last->start()->delete_edge(last);
  newEnd->delete_edge(last);
  edge->set_end(newEnd);
  newEnd->add_edge(edge);
  for (VERTEX*& v : vertices) {
    if (isAlive(v) && v != newEnd) v->lose();
    // The caller's vector is cleared too, so no pointer to a lost vertex stays in it.
    v = nullptr;
  }
  for (int i = 0; i < pieces.count(); ++i) {
    EDGE* piece = static_cast<EDGE*>(pieces[i]);
    // Losing one entity can take others with it, so each is tested again just before it is
    // touched.
    if (!isAlive(piece)) continue;
    ENTITY_LIST coedges;
    api_get_coedges(piece, coedges);
    for (int c = 0; c < coedges.count(); ++c) {
      if (isAlive(coedges[c])) coedges[c]->lose();
    }
    if (isAlive(piece)) piece->lose();
  }
  edge->set_param_range(nullptr);
  regenEdgePCurves(edge);
  refreshEdgeTolerance(edge);
}

// Sorts first to last, both inclusive, in ascending order. One buffer serves all levels because it
// is filled only after both halves are done: 5, 2, 9, 1 becomes 2, 5 and 1, 9, then 1, 2, 5, 9.
void mergeSort(QIRODynamicArray<double>& a, int first, int last, std::vector<double>& buffer) {
  if (first >= last) return;
  const int mid = (first + last) / 2;
  mergeSort(a, first, mid, buffer);
  mergeSort(a, mid + 1, last, buffer);
  buffer.clear();
  int i = first, j = mid + 1;
  while (i <= mid && j <= last) buffer.push_back(a[j] < a[i] ? a[j++] : a[i++]);
  while (i <= mid) buffer.push_back(a[i++]);
  while (j <= last) buffer.push_back(a[j++]);
  for (int k = 0; k < static_cast<int>(buffer.size()); ++k) a[first + k] = buffer[static_cast<std::size_t>(k)];
}

}  // namespace

// The limit for each vertex is the larger of VELresabs and its own tolerance, and a distance equal
// to it is not close. With either vertex missing the answer is false, even if p lies on the other.
bool QIROStepTorvHealer::isCloseInTolerance(const VELposition& p, VERTEX* first, VERTEX* second) {
  if (first == nullptr || second == nullptr) return false;
  for (VERTEX* v : {first, second}) {
    if (v->geometry() == nullptr) continue;
    const double d = getDistance(p, v->geometry()->coords());
    if (d < VELresabs || d < v->get_tolerance()) return true;
  }
  return false;
}

void QIROStepTorvHealer::mergeSortParameters(QIRODynamicArray<double>& params, int first, int last) {
  std::vector<double> buffer;
  mergeSort(params, first, last, buffer);
}

void QIROStepTorvHealer::fixCurveG0Errors(EDGE* edge) {
  if (edge == nullptr) return;
  {
    ENTITY_LIST coedges;
    api_get_coedges(edge, coedges);
    // undoSplits relinks one coedge and its partner, so edges with more coedges are left alone.
    if (coedges.count() > 2) return;
  }
  QIRODynamicArray<double> breaks;
  if (!getG0G1DiscCont(edge, breaks)) return;
  QIRODynamicArray<double> positionBreaks;
  const bool hasG0 = getG0Discont(edge, positionBreaks);
  if (edge->geometry() == nullptr || edge->geometry()->equation().type() != intcurve_type_number) return;
  const curve& whole = edge->geometry()->equation();
  const VELinterval range = whole.param_range();
  const double a = range.start_pt(), b = range.end_pt();

  // A vertex for every break that is not at one of the edge's own vertices.
  std::vector<VERTEX*> vertices;
  for (int i = 0; i < breaks.size();) {
    const VELposition q = whole.eval_position(breaks[i]);
    if (isCloseInTolerance(q, edge->start(), edge->end())) {
      // Dropping the break keeps breaks[k] and vertices[k] about the same point, which the split
      // loop relies on.
      breaks.removeAt(i);
    } else {
      vertices.push_back(new VERTEX(new APOINT(q)));
      ++i;
    }
  }

  // Split along the edge: each split leaves the edge its part up to the vertex and hands the rest
  // to a new edge, which the next split continues on.
  ENTITY_LIST pieces;
  pieces.add(edge);
  const bool forward = edge->sense() == FORWARD;
  const int m = static_cast<int>(vertices.size());
  EDGE* cur = edge;
  EDGE* next = nullptr;
  QIRODynamicArray<double> done;
  for (int j = 0; j < m && cur != nullptr; ++j) {
    // A reversed edge starts at the curve's high end, so breaks 2, 5, 8 are taken as 8, 5, 2.
    const int k = forward ? j : m - 1 - j;
    VERTEX* v = vertices[static_cast<std::size_t>(k)];
    // Each split in a block of its own, so that a refused one does not roll back those before it.
    if (!xtorv2k::detail::inApiBlock([&] { sg_split_edge_at_vertex(cur, v, nullptr, false); })) {
      v->lose();
      vertices[static_cast<std::size_t>(k)] = nullptr;
      continue;
    }
    COEDGE* co = cur->coedge();
    if (co == nullptr) continue;
    // A coedge that ends where the edge ends runs with it, and the new piece comes next in the
    // loop; one running against it has the new piece before it.
    if (cur->end() == co->end()) next = co->next() != nullptr ? co->next()->edge() : nullptr;
    else if (cur->end() == co->start()) next = co->previous() != nullptr ? co->previous()->edge() : nullptr;
    if (next != nullptr) pieces.add(next);
    cur = next;
    // Only breaks that were really split count. A refused split leaves its two stretches together
    // in one piece.
    if (next != nullptr) done.append(breaks[k]);
  }
  if (pieces.iteration_count() <= 1) return;
  if (done.size() > 0) mergeSortParameters(done, 0, done.size() - 1);
  if (cur == nullptr) return;

  // The parts of the curve in ascending parameter order; the edges run along the curve's
  // direction when forward and against it when reversed, so a reversed edge's first piece is the
  // curve's last part.
  const int s = done.size();
  std::vector<std::unique_ptr<curve>> parts;
  bool allMade = true;
  const curve& shared = cur->geometry()->equation();
  // With a range of 0 to 10 and splits at 2 and 5 the parts are 0 to 2, 2 to 5 and 5 to 10. All
  // are made before any piece gets new geometry, so a failure can still be undone on the shared
  // curve.
  for (int i = 0; i <= s; ++i) {
    const double lo = i == 0 ? a : done[i - 1];
    const double hi = i < s ? done[i] : b;
    parts.emplace_back(shared.subset(VELinterval(lo, hi)));
    if (parts.back() == nullptr || parts.back()->undefined()) allMade = false;
  }
  if (!allMade || pieces.count() != s + 1) {
    undoSplits(edge, pieces, vertices);
    return;
  }
  for (int i = 0; i <= s; ++i) {
    EDGE* piece = static_cast<EDGE*>(pieces[i]);
    // For a reversed edge with s = 2, piece 0 takes part 2 and piece 2 takes part 0.
    const curve& part = *parts[static_cast<std::size_t>(forward ? i : s - i)];
    piece->set_geometry(nullptr, true);
    piece->set_geometry(make_curve(part), true);
    piece->set_param_range(nullptr);
  }
  parts.clear();

  ENTITY_LIST coedges;
  for (int i = 0; i < pieces.count(); ++i) api_get_coedges(pieces[i], coedges);
  for (int i = 0; i < coedges.count(); ++i) {
    COEDGE* co = static_cast<COEDGE*>(coedges[i]);
    if (co == nullptr) continue;
    // A block for each coedge keeps a failure from undoing the others.
    xtorv2k::detail::inApiBlock([&] {
      const LOOP* loop = co->loop();
      if (hasG0 || is_TEDGE(co->edge()) || (loop != nullptr && hasPCurveErrors(co, loop->face()))) {
        regenPCurve(co);
      }
    });
  }
  for (VERTEX* v : vertices) {
    // Vertices of refused splits are null here.
    if (!isAlive(v) || is_TVERTEX(v)) continue;
    TVERTEX* tolerant = nullptr;
    if (api_replace_vertex_with_tvertex(v, tolerant).ok()) fireVertexReplacedEvent(v, tolerant);
  }

  std::vector<EDGE*> tolerant;
  for (int i = 0; i < pieces.count(); ++i) {
    EDGE* piece = static_cast<EDGE*>(pieces[i]);
    if (!isAlive(piece)) continue;
    if (is_TEDGE(piece)) {
      update_edge_tolerance(piece, false);
      tolerant.push_back(piece);
      continue;
    }
    EDGE* replacement = nullptr;
    // The piece may be replaced by a tolerant edge; from then on the replacement is the one to
    // work with.
    asTag<Tv_EdgeTag>(piece)->setTolerance(&replacement, true);
    if (replacement != nullptr && is_TEDGE(replacement)) tolerant.push_back(replacement);
  }
  for (EDGE* e : tolerant) regenEdgePCurves(e);
  for (EDGE* e : tolerant) {
    // Removing an earlier short edge may have taken this one too, hence the test before its length
    // is asked.
    if (!isAlive(e) || e->length(true) >= kShortPiece) continue;
    Tv_VertexTag* survivor = Tv_EdgeProcessor::removeEdge(asTag<Tv_EdgeTag>(e), false);
    if (survivor != nullptr) tolerizeVertex(asEntity<VERTEX>(survivor));
  }
}
