/*
 * Rebuilds one source loop as a ring of kernel coedges. Seeding turns the source coedges, in
 * order, into pieces and keeps what their repair returns. makeLoop then gives each usable piece a
 * coedge and an edge, and neighbouring edges share a vertex: the end of one is the start of the
 * next. postProcess walks the finished ring, adds missing parameter curves and brings the
 * parameter ranges and closure of curves and parameter curves into line with the edges. A seeded
 * contour that is not to become a loop is abandoned instead, which leaves the curves with the
 * pieces.
 */
#include "stitch/tv_trimfacecntlContour.h"

#include <cmath>
#include <unordered_set>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROPoint.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "stitch/tv_trimfacecntl.h"
#include "stitch/tv_trimfacecntlContext.h"
#include "stitch/tv_trimfacecntlFit.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_kernelblock.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/par_int_cur.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/surface.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::inExceptionBlock;

namespace {

// Distance below which two ends count as meeting when makeLoop decides whether a piece that starts
// at its neighbour's end is really reversed.
constexpr double kNearEnds = 1e-4;
// The bit that switches edges on in the PID and PName option values: 3 & 2 is non-zero and
// transfers, 1 & 2 is zero and does not.
constexpr int kEdgeBit = 2;

CURVE* curveOf(const Tv_JordonCntl& piece) { return asEntity<CURVE>(piece.cur()); }
PCURVE* pcurveOf(const Tv_JordonCntl& piece) { return asEntity<PCURVE>(piece.pcur()); }

VELposition toPosition(const QIROPoint3D& p) { return VELposition(p[0], p[1], p[2]); }
double distance(const QIROPoint3D& a, const QIROPoint3D& b) { return (a - b).Length(); }

// A piece with no 3D curve, or one shorter than VELresabs over its domain.
bool unusable(const Tv_JordonCntl& piece) {
  const CURVE* c = curveOf(piece);
  if (c == nullptr) return true;
  const Gk_Domain& d = piece.getDomain();
  return std::fabs(c->equation().length(d.low(), d.high())) < VELresabs;
}

// For the paths on which no kernel edge or coedge takes the pieces' curves.
void setOwners(QIRODynamicArray<Tv_JordonCntlHandle>& pieces) {
  for (Tv_JordonCntlHandle& p : pieces) {
    if (p.IsValid()) p->setOwner(true);
  }
}

VERTEX* vertexAt(const VELposition& point) { return new VERTEX(new APOINT(point)); }

// The edge's attributes from its source edge and its end-translate event, when its curve came from
// a source edge.
void transferEdgeAttributes(EDGE* edge, CURVE* curve, QIROBRepExporter* exporter) {
  const bool attributes = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute);
  const bool pid = (QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePID) & kEdgeBit) != 0;
  const bool pname = (QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePName) & kEdgeBit) != 0;
  if (!attributes && !pid && !pname) return;
  QIROIdentifier source;
  if (curve == nullptr || !Tv_TrimFaceCntl::_torvCurveSourceEdgeMap.find(curve, source)) return;
  QIROAttributeExporter* attributeExporter = nullptr;
  if (exporter != nullptr) exporter->GetAttributeExporter(attributeExporter);
  if (attributes) Tv_AttribTransfer::transferAttributes(edge, source, attributeExporter, false);
  if (pid) Tv_AttribTransfer::transferPIDAttribute(edge, source, attributeExporter);
  if (pname) Tv_AttribTransfer::transferPNameAttribute(edge, source, attributeExporter);
  // Fired once, whichever of the three transfers ran, and after them, so a listener finds the
  // attributes already on the edge.
  QIROEndTranslateEntityEvent::Fire(VELIResult(0), source,
                                    QIROIdentifier(edge, QIROBRepExporter::QIROBRepTypeEdge, nullptr,
                                                   QIROString("ENTITY"), QIROIdentifierCastHandle()));
}

// Recognises a parameter curve shrunk to one parameter. The ends are compared exactly, and an
// unbounded range is never a single value.
bool singleValue(const VELinterval& range) {
  return range.finite() && range.start_pt() == range.end_pt();
}

void setClosure(bs2_curve cur, const curve& eq) {
  if (cur == nullptr) return;
  // Periodic is asked first because a periodic curve is closed as well and would otherwise be
  // marked merely closed.
  if (eq.periodic()) {
    bs2_curve_set_periodic(cur);
  } else if (eq.closed()) {
    bs2_curve_set_closed(cur);
  } else {
    bs2_curve_set_open(cur);
  }
}

}  // namespace

Tv_ContourCntl::Tv_ContourCntl() = default;

Tv_ContourCntl::Tv_ContourCntl(Tv_TrimImportContext* context) : context_(context) {}

bool Tv_ContourCntl::seed(const QIROIdentifier& loop, QIROBRepExporter* exporter) {
  if (exporter == nullptr) return false;
  int count = 0;
  exporter->GetNumberOfCoedgesFromLoop(loop, count);
  for (int i = 0; i < count; ++i) {
    QIROIdentifier coedge;
    exporter->GetCoedgeFromLoop(loop, i, coedge);
    Tv_JordonCntlHandle piece(new Tv_JordonCntl(context_));
    const bool seeded = piece->seed(coedge, exporter);
    Gk_ErrMgr::checkAbort();
    // A coedge that cannot be seeded is reported and left out; the loop is still built from the
    // remaining pieces, whose neighbours then join across the gap.
    if (!seeded) {
      Gk_ErrMgr::doAssert("tv_trimfacecntl", __LINE__);
      continue;
    }
    // The repaired pieces replace the seeded one, so the number of pieces need not equal the
    // number of source coedges.
    for (const Tv_JordonCntlHandle& repaired : piece->repair()) pieces_.append(repaired);
  }
  exporter->IsOuterLoop(loop, outer_);
  return !pieces_.isEmpty();
}

bool Tv_ContourCntl::liesOffSurface() const {
  for (const Tv_JordonCntlHandle& p : pieces_) {
    if (p.IsValid() && p->liesOffSurface()) return true;
  }
  return false;
}

void Tv_ContourCntl::abandon() { setOwners(pieces_); }

// Invalid handles are passed over and an empty contour answers true, which is why makeLoop tests
// for both before it uses the first piece.
bool Tv_ContourCntl::isVertexLoop() const {
  for (const Tv_JordonCntlHandle& p : pieces_) {
    if (p.IsValid() && !p->isPole()) return false;
  }
  return true;
}

LOOP* Tv_ContourCntl::makeLoop(FACE* face, QIROBRepExporter* exporter) {
  // A lone unbounded piece has no ends to put a vertex at, so it makes no loop and keeps its
  // curves.
  if (pieces_.size() == 1 && pieces_[0].IsValid() && pieces_[0]->isUnbounded()) {
    pieces_[0]->setOwner(true);
    return nullptr;
  }
  LOOP* loop = new LOOP();
  if (loop == nullptr) return nullptr;
  // postProcess finds the surface through this link, so it is set before the coedges are made. The
  // link from the face to the loop is left to the caller, who makes it once the loop is complete.
  loop->set_face(face);
  COEDGE* first = nullptr;
  COEDGE* previous = nullptr;
  if (isVertexLoop()) {
    if (pieces_.isEmpty() || !pieces_[0].IsValid()) {
      loop->lose();
      return nullptr;
    }
    COEDGE* coedge = new COEDGE();
    EDGE* edge = new EDGE();
    VERTEX* vertex = coedge != nullptr && edge != nullptr ? vertexAt(toPosition(pieces_[0]->start(true))) : nullptr;
    if (vertex == nullptr) {
      if (coedge != nullptr) coedge->lose();
      if (edge != nullptr) edge->lose();
      setOwners(pieces_);
      loop->lose();
      return nullptr;
    }
    edge->set_coedge(coedge);
    coedge->set_edge(edge);
    // Only the end vertex is set here. The closing step below finds this coedge both first and
    // last, links it to itself and makes the same vertex the edge's start. The edge gets no curve.
    edge->set_end(vertex);
    vertex->set_edge(edge);
    loop->set_start(coedge);
    coedge->set_loop(loop);
    setOwners(pieces_);
    first = coedge;
    previous = coedge;
  } else {
    const int n = pieces_.size();
    for (int i = 0; i < n; ++i) {
      Tv_JordonCntl& piece = *pieces_[i];
      // A piece without usable length gives up its curves and gets no coedge. previous stays
      // unchanged, so the next usable piece is linked to the one before the gap.
      if (unusable(piece)) {
        piece.losePCurve();
        piece.loseCurve();
        continue;
      }
      COEDGE* coedge = new COEDGE();
      if (coedge == nullptr) continue;
      EDGE* edge = new EDGE();
      if (edge == nullptr) {
        coedge->lose();
        continue;
      }
      coedge->set_loop(loop);
      if (previous != nullptr) {
        previous->set_next(coedge, 0, true);
        coedge->set_previous(previous, 0, true);
      } else {
        loop->set_start(coedge);
        first = coedge;
      }
      edge->set_coedge(coedge);
      coedge->set_edge(edge);
      edge->set_geometry(curveOf(piece), true);
      coedge->set_geometry(pcurveOf(piece), true);
      // The source edge is looked up by the piece's curve, so this comes before postProcess, which
      // may put a rebuilt curve on the edge.
      transferEdgeAttributes(edge, curveOf(piece), exporter);

      // Where the edge ends: at its own end when it is closed, else as its neighbour suggests.
      const Tv_JordonCntl& next = *pieces_[(i + 1) % n];
      const QIROPoint3D s = piece.start(false);
      const QIROPoint3D e = piece.end(false);
      const double d = distance(s, e);
      QIROPoint3D v;
      if (QIROPoint::IsWithinTolerance(s, e, Gk_Def::FuzzReal)) {
        v = e;
      } else if (unusable(next)) {
        v = piece.end(true);
      } else {
        const QIROPoint3D ns = next.start(false);
        const QIROPoint3D ne = next.end(false);
        // These distances tell whether the piece runs against the loop, and they need more than
        // two pieces: with A from P to Q and B from Q to P, d2 is 0 for A although nothing is
        // reversed. A distance about equal to d is ignored too, since the piece is then so short
        // that its other end is just as near.
        const double d1 = distance(s, ns);
        const double d2 = distance(s, ne);
        if (QIROPoint::IsWithinTolerance(ns, ne, Gk_Def::FuzzReal) && n > 2) {
          // Both pieces start at the same point, so this one is run backwards. With s = (0,0,0), e
          // = (1,0,0) and ns = (0,0,0), d1 is 0 and d is 1: the edge ends at (0,0,0) and its sense
          // is flipped.
          v = ns;
        } else if (d1 < Gk_Def::FuzzPos && n > 2 && !Gk_Func::equal(d1, d, Gk_Def::FuzzReal)) {
          v = ns;
          edge->set_sense(edge->sense() == FORWARD ? REVERSED : FORWARD);
        } else if (d2 < Gk_Def::FuzzPos && n > 2 && !Gk_Func::equal(d2, d, Gk_Def::FuzzReal)) {
          const bool previousEndsHere =
              previous != nullptr && previous->edge() != nullptr && previous->edge()->end() != nullptr &&
              (previous->edge()->end()->position() - toPosition(s)).len() < kNearEnds;
          // The piece starts where the next one ends, which alone does not prove it reversed. It
          // keeps its direction if its end also meets the next start, or if the previous edge
          // already ends at its start. Otherwise it ends at ne and is flipped.
          if (distance(e, ns) < kNearEnds || previousEndsHere) {
            v = piece.end(true);
          } else {
            v = ne;
            edge->set_sense(edge->sense() == FORWARD ? REVERSED : FORWARD);
          }
        } else {
          v = piece.end(true);
        }
      }
      VERTEX* vertex = vertexAt(toPosition(v));
      if (vertex != nullptr) {
        edge->set_end(vertex);
        vertex->set_edge(edge);
      }
      // Sharing the previous edge's end vertex makes the ring connected even where the curves
      // leave a small gap. The first edge has to wait for its start until the last edge has an
      // end, in the closing step below.
      if (previous != nullptr && previous->edge() != nullptr) edge->set_start(previous->edge()->end());
      previous = coedge;
    }
  }
  if (previous != nullptr && first != nullptr) {
    previous->set_next(first, 0, true);
    first->set_previous(previous, 0, true);
    if (first->edge() != nullptr && previous->edge() != nullptr) first->edge()->set_start(previous->edge()->end());
  }
  // Reached when no piece produced a coedge.
  if (loop->start() == nullptr) {
    setOwners(pieces_);
    loop->lose();
    return nullptr;
  }
  return postProcess(loop);
}

LOOP* Tv_ContourCntl::postProcess(LOOP* loop) {
  if (loop == nullptr) return nullptr;
  COEDGE* first = loop->start();
  if (first == nullptr) return loop;
  std::unordered_set<const COEDGE*> seen;
  // The set ends the walk when the ring does not come back to first, and also when a continue
  // below skips the test at the foot of the loop.
  for (COEDGE* k = first; k != nullptr && seen.insert(k).second; k = k->next()) {
    EDGE* e = k->edge();
    if (e != nullptr) {
      VELinterval range;
      // The range is asked for once under the exception block: if the curve cannot give one, the
      // whole loop is deleted and the caller gets null, so the face goes on without it.
      if (inExceptionBlock([&]() { range = e->param_range(); }) != 0) {
        api_delent(loop);
        return nullptr;
      }
    }
    // Only a coedge without parameter curve gets one: the others keep what the source gave.
    sg_add_pcurve_to_coedge(k, 0, 0, 0, false);
    if (e == nullptr) continue;
    if (k->geometry() != nullptr && e->geometry() != nullptr) {
      // The rebuild comes first in the condition because it may replace the edge's curve; the
      // tests after it and the code below read the new one.
      if (rebuildEdgeCurveOnSurface(k) && e->geometry()->equation().closed() &&
          e->geometry()->equation().type() == intcurve_type_number) {
        intcurve& ic = static_cast<intcurve&>(e->geometry()->equation_for_update());
        VELinterval r = e->param_range();
        // Brings the edge's range into the spline's own direction. A reversed edge on a reversed
        // intcurve cancels out; if just one is reversed, 0..1 becomes -1..0.
        if ((e->sense() == REVERSED) != ic.reversed()) r = -r;
        bs3_curve own = ic.cur(-1.0, false);
        const VELinterval c = own != nullptr ? bs3_curve_range(own) : VELinterval();
        // On a closed curve the edge's range can lie a whole turn away from the spline's. With a
        // spline over 0..1 and an edge over 1..2, the lengths agree and 1.5 is outside 0..1, so a
        // copy is relabelled to 1..2. Ranges of different length are left alone.
        if (own != nullptr && r.finite() && !(c >> r.mid_pt()) && Gk_Func::equal(r.length(), c.length(), Gk_Def::FuzzReal)) {
          bs3_curve copy = bs3_curve_copy(own);
          bs3_curve_reparam(r.start_pt(), r.end_pt(), copy);
          ic.set_cur(copy, ic.fitol(), true, false);
        }
      }
      pcurve& pc = k->geometry()->equation_for_update();
      VELinterval r2 = e->param_range();
      if ((k->sense() == REVERSED) != pc.reversed()) r2 = -r2;
      // A parameter curve of a single value cannot be stretched over the edge's range. It is
      // removed unless the edge has an INTCURVE, and in both cases the remaining steps for this
      // coedge are skipped.
      if (pc.cur() != nullptr && singleValue(bs2_curve_range(pc.cur()))) {
        if (!is_INTCURVE(e->geometry())) k->set_geometry(nullptr);
        continue;
      }
      // Gives the parameter curve the edge's interval, so that equal parameters can be used on
      // both.
      if (pc.cur() != nullptr && r2.finite() && r2.end_pt() > r2.start_pt()) {
        bs2_curve_reparam(r2.start_pt(), r2.end_pt(), pc.cur());
      }
    }
    // Two different vertices mean that the edge covers just part of the closed curve. A circle
    // over 0..2π under an edge over 0..π is limited to 0..π, and setClosure below reads the curve
    // after this change.
    if (e->geometry() != nullptr && e->start() != e->end()) {
      const curve& eq = e->geometry()->equation();
      if (eq.periodic() || eq.closed()) {
        VELinterval r = e->param_range();
        if (e->sense() == REVERSED) r = -r;
        if (r.finite() && !(eq.param_range() == r)) e->geometry()->equation_for_update().limit(r);
      }
    }
    if (k->geometry() != nullptr && e->geometry() != nullptr) {
      setClosure(k->geometry()->equation_for_update().cur(), e->geometry()->equation());
    }
    if (k->next() == first) break;
  }
  return loop;
}

// Puts a new intcurve on the edge, made of a copy of its spline together with the face's surface
// and a copy of the coedge's parameter curve. False means that the edge was left as it was; all
// those tests come before the first copy, so there is nothing to release on the way out.
bool rebuildEdgeCurveOnSurface(COEDGE* k) {
  if (k == nullptr) return false;
  EDGE* e = k->edge();
  LOOP* loop = k->loop();
  FACE* face = loop != nullptr ? loop->face() : nullptr;
  if (e == nullptr || face == nullptr || face->geometry() == nullptr || e->geometry() == nullptr ||
      k->geometry() == nullptr || !is_INTCURVE(e->geometry()))
    return false;
  const intcurve& ic = static_cast<const intcurve&>(e->geometry()->equation());
  bs3_curve own = ic.cur(-1.0, false);
  bs2_curve pcur = k->geometry()->equation().cur();
  if (own == nullptr || pcur == nullptr) return false;
  // A par_int_cur is already defined by a parameter curve on a surface and is kept.
  if (ic.get_int_cur() != nullptr && ic.get_int_cur()->type() == par_int_cur::id()) return false;
  VELinterval r = e->param_range();
  if (e->sense() == REVERSED) r = -r;
  if (!r.finite() || r.length() < VELresabs || ic.param_range().length() < VELresabs) return false;
  bs2_curve p = bs2_curve_copy(pcur);
  // The coedge's sense is relative to the edge and the edge's to the curve, so two equal senses
  // mean that the coedge runs along the curve. Unequal ones turn the copy round; the next step
  // then lays it over the edge's range either way.
  if (k->sense() != e->sense()) bs2_curve_reverse(p);
  bs2_curve_reparam(r.start_pt(), r.end_pt(), p);
  bs3_curve c = bs3_curve_copy(own);
  if (ic.reversed()) bs3_curve_reverse(c);
  const VELinterval cRange = bs3_curve_range(c);
  // An edge whose ends coincide uses the whole curve, so its parameters are just relabelled: 0..10
  // becomes 10..20. An open edge uses a part, so a range of 2..5 is cut out of 0..10. If the cut
  // fails, the uncut copy is used.
  if (!(cRange == r)) {
    if (e->start() != nullptr && e->end() != nullptr && isSamePoint(e->start_pos(), e->end_pos())) {
      bs3_curve_reparam(r.start_pt(), r.end_pt(), c);
    } else if (bs3_curve cut = bs3_curve_subset(c, r, VELresabs); cut != nullptr) {
      bs3_curve_delete(c);
      c = cut;
    }
  }
  if (bs3_curve_periodic(c)) {
    bs2_curve_set_periodic(p);
  } else if (bs3_curve_closed(c)) {
    bs2_curve_set_closed(p);
  } else {
    bs2_curve_set_open(p);
  }
  intcurve made(c, 10.0 * VELresfit, &face->geometry()->equation(), nullptr, p, nullptr);
  // The old curve may go with this call, so ic and own must not be used after it.
  e->set_geometry(make_curve(made));
  return true;
}
