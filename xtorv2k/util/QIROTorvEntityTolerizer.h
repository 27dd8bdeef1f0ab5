#pragma once
// QIROTorvEntityTolerizer: the tolerance pass of the standard repair of one kernel body. For
// sheets and solids it adds the missing loops at cone apexes, rebuilds parameter curves on spline
// faces that run against their coedges, replaces every edge and vertex whose error exceeds
// VELresabs by a tolerant one (announcing each replacement), and repairs the tolerant edges so
// made; for wire bodies it tolerizes the wire vertices, turns wire edges that run backwards when
// FixCurveSense asks for it and checks the vertex gaps. Kernel options are pushed for the step
// that needs them and popped after it, also when the step fails. Made on the caller's stack over
// one body, inside the caller's kernel block.
#include "veltorv/outcome.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class COEDGE;
class ENTITY;
class ENTITY_LIST;
class TEDGE;
class Tv_BodyTag;
class VOID_LIST;
class curve;

class XTORV2K_EXPORT QIROTorvEntityTolerizer {
public:
  explicit QIROTorvEntityTolerizer(Tv_BodyTag* body) : body_(body) {}
  ~QIROTorvEntityTolerizer() { body_ = nullptr; }
  QIROTorvEntityTolerizer(const QIROTorvEntityTolerizer&) = delete;
  QIROTorvEntityTolerizer& operator=(const QIROTorvEntityTolerizer&) = delete;
  Tv_BodyTag* getBody() const { return body_; }

  void tolerizeSolid();
  void tolerizeWire();

  // Steps of the passes, public for the callers that run one alone.
  static void repairCoedgePCurves(BODY* body);
  static void rebuildCoedgePCurve(COEDGE* coedge, bool plainIntcurve);
  // Whether the parameter curve runs against the coedge at one of four samples (on spline faces
  // only with splineOnly, own parameter curves only with explicitOnly).
  static bool isPCurveAgainstCoedge(COEDGE* coedge, bool splineOnly, bool explicitOnly);
  // Whether the edge curve strays from the coedge's face by more than the edge's tolerance (at
  // least VELresfit) at one of seven samples.
  static bool isCurveOffSurface(COEDGE* coedge, bool plainIntcurve);
  static bool isCurveSelfIntersecting(const curve& cu);
  static void tolerizeEdgesAndVertices(BODY* body);
  static outcome checkEdgeAndVertexErrors(BODY* body, bool fixTolerant, ENTITY_LIST& replaced,
                                          ENTITY_LIST& replacements);
  static ENTITY* replacementOf(ENTITY* entity, const ENTITY_LIST& replaced, const ENTITY_LIST& replacements);
  static void fixTolerantEdges(ENTITY_LIST& entities);
  static bool fixTolerantEdge(ENTITY* entity, ENTITY_LIST& splitEdges);
  static bool fixTtiErrors(TEDGE* edge);
  static bool fixBadTcoedgeGeometry(TEDGE* edge);
  bool fixWireEdgeSense();
  static void pushTtiOptions(VOID_LIST& options);
  static void popOptions(VOID_LIST& options);

private:
  Tv_BodyTag* body_ = nullptr;
};
