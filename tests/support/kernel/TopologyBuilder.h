#pragma once
// Building kernel topology by hand for tests: vertices, edges, faces whose coedges get fitted
// parameter curves, and bodies around faces. Everything is made with the kernel's own
// constructors and set-methods, outside any API block unless the caller opens one.
#include <optional>
#include <vector>

#include "veltorv/VELinterval.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELposition.h"
#include "veltorv/topology_types.h"

class BODY;
class COEDGE;
class CURVE;
class EDGE;
class FACE;
class SURFACE;
class VERTEX;
class surface;

namespace xtorv::test {

// One use of an edge by a loop. uvStart seeds the parameter curve where the surface's parameters
// are ambiguous (a seam); uvStart with uvEnd makes the parameter curve the straight line between
// them (for an edge without curve at an apex or pole).
struct EdgeUse {
  EdgeUse(EDGE* usedEdge, REVBIT usedSense = FORWARD, std::optional<VELpar_pos> start = std::nullopt,
          std::optional<VELpar_pos> end = std::nullopt)
      : edge(usedEdge), sense(usedSense), uvStart(start), uvEnd(end) {}
  EDGE* edge;
  REVBIT sense;
  std::optional<VELpar_pos> uvStart;
  std::optional<VELpar_pos> uvEnd;
};

class TopologyBuilder {
public:
  static VERTEX* vertex(const VELposition& point);
  // An edge over curve (taken as it is), with range stored when given.
  static EDGE* edge(VERTEX* start, VERTEX* end, CURVE* curve, REVBIT sense = FORWARD,
                    const VELinterval* range = nullptr);
  // The straight edge from start to end, parameterised by distance from start (range stored).
  static EDGE* line(VERTEX* start, VERTEX* end);
  // An edge without curve on one vertex, with the range its parameter curves cover.
  static EDGE* curveless(VERTEX* vertex, const VELinterval& range);
  // A face on surface (FORWARD or REVERSED to it) with the loops in order; every coedge gets a
  // parameter curve fitted to its edge.
  static FACE* face(SURFACE* surface, REVBIT sense, const std::vector<std::vector<EdgeUse>>& loops);
  // Gives the coedge a parameter curve on the surface: the straight line between uvStart and uvEnd
  // when both are given, else a fit to the edge curve (exact where the image is a straight line
  // in parameter space, a cubic interpolation elsewhere). Answers the deviation found.
  static double fitPcurve(COEDGE* coedge, const surface& sf, const std::optional<VELpar_pos>& uvStart = std::nullopt,
                          const std::optional<VELpar_pos>& uvEnd = std::nullopt);
  // A body of one lump per entry, each with one shell holding the faces in order. Sheet faces are
  // made double-sided with both sides outside.
  static BODY* bodyOfLumps(const std::vector<std::vector<FACE*>>& lumps, bool sheet = false);
  static BODY* body(const std::vector<FACE*>& faces, bool sheet = false);
  // Planar faces of a polyhedron: each face is a list of point indices in order round its outside
  // (anticlockwise seen from outside). Edges are shared between faces. reversed turns every face
  // round (sense and loop), which makes the inside-out body.
  static std::vector<FACE*> polyhedron(const std::vector<VELposition>& points,
                                       const std::vector<std::vector<int>>& faces, bool reversed = false);
};

}  // namespace xtorv::test
