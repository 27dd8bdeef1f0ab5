#pragma once
// What the curve importer's B-spline road and the curve creator do to an edge once it has its new
// curve: snap the vertices of a closed edge onto the curve, read and repair the edge's range,
// give the coedges parameter curves, decide whether a nearly closed periodic curve should be
// closed exactly, and make a closed B-spline periodic where the edge's domain needs it.
#include "veltorv/VELinterval.h"
#include "veltorv/bs3_curve.h"
#include "xtorv2k/xtorv2k_export.h"

class COEDGE;
class EDGE;
class FACE;
class Gk_Domain;
class QIROBSplineDef3D;
class curve;

// A new periodic B-spline of a closed one (at least five control points, clamped ends that meet,
// end derivatives of lengths within 0.2 of each other): the second-last control point reflects
// the second through the first and the end spans are made equal. Null when that is not possible;
// the given B-spline is not changed.
XTORV2K_EXPORT bs3_curve makeClosedBs3Periodic(bs3_curve bs3);

namespace xtorv2k::detail {

// On a closed edge, each end vertex farther than VELresabs but nearer than Gk_Def::FuzzSnap from
// the curve's point at low moves onto it.
void snapClosedEdgeVertices(EDGE* edge, double low);
// The edge's range on its curve (the edge's range, negated for a reversed edge), read inside an
// API block; the empty [1, 0] when the block fails.
VELinterval edgeCurveRange(EDGE* edge);
// When the range collapsed onto the domain's start while the domain spans the whole (unlimited)
// curve, the edge's curve is unlimited, its stored range cleared and range read again.
void repairCollapsedRange(EDGE* edge, const Gk_Domain& domain, VELinterval& range);
// Every coedge round the edge without a parameter curve gets one; with OverridePCurvesOnScarEdges
// on, so does a coedge whose partner lies in the same loop, even when it has one.
void fillCoedgeRing(EDGE* edge);
// The coedge's parameter curve taken from the edge's intcurve: of the intcurve's surface that is
// the face's (face null: the coedge's own), reversed for a coedge against the curve. False,
// changing nothing, when there is no such surface.
bool pcurveFromEdgeCurve(EDGE* edge, COEDGE* coedge, FACE* face);
// Whether the periodic definition, whose end control points lie within 1e-4, should be closed
// exactly: the edge's present B-spline is open, at least 10 long, and the edge's range and the
// domain make up the definition's domain.
bool needToCloseBSCurve(EDGE* edge, const Gk_Domain& domain, const QIROBSplineDef3D& definition);
// The definition with its last control point set to its first.
void closeDefinition(QIROBSplineDef3D& definition);
// The edge loses its curve and every coedge of it its parameter curve, for a rebuild.
void clearEdgeGeometry(EDGE* edge);
// The edge's curve (made, owned by the caller and already on the edge) rebuilt as an intcurve on
// the surfaces of the edge's first coedge's face and its partner's, over the edge's range, with
// the coedges' parameter curves: every coedge round the edge gets a parameter curve, the range
// is repaired, and the rebuilt curve replaces made (the old one deleted) and goes on the edge,
// whose two coedges then take their parameter curves from it. Nothing happens without a first
// coedge in a loop on a face; made stays when the kernel makes no intcurve.
void rebuildOnFaces(EDGE* edge, const Gk_Domain& domain, curve*& made);
// A closed, non-periodic intcurve whose domain reaches past its range by more than 0.01 is
// replaced (made and bs3 both) by a periodic one where makeClosedBs3Periodic can make it.
// Answers whether a conversion was tried; replaced whether the curve was replaced.
bool fixIntcurvePeriodicity(EDGE* edge, const Gk_Domain& domain, curve*& made, bs3_curve& bs3,
                            bool& replaced);

}  // namespace xtorv2k::detail
