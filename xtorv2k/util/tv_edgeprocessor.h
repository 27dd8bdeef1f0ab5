#pragma once
// Tv_EdgeProcessor: questions about edges and vertices that the repair passes ask before they
// change topology, and the topology surgery itself: an edge collapsed into the vertex with the
// larger tolerance, a vertex replaced by another, and the edge-group references of a vertex kept
// right. The surgery works through the kernel entities' own set-methods, in the caller's kernel
// block; it opens none of its own. Static members only, on the caller's thread.
#include "xtorv2k/xtorv2k_export.h"

class EDGE;
class Tv_EdgeTag;
class Tv_VertexTag;
class VERTEX;

class XTORV2K_EXPORT Tv_EdgeProcessor {
public:
  Tv_EdgeProcessor& operator=(const Tv_EdgeProcessor&) = default;

  // Whether the edge's curve has collapsed: an intcurve whose B-spline control points all agree
  // within Gk_Def::FuzzPos (fewer than two count), or an edge whose length is 0 within tol. False
  // for a null edge, or when the kernel cannot measure the length.
  static bool isEdgeCurveDegenerate(Tv_EdgeTag* edge, double tol);
  // Whether the two edges lie in one fan of faces around the vertex: the second edge's coedge is
  // reached from the first edge's coedge through partners, and through previous coedges of
  // coedges that start at the vertex and next coedges of coedges that end there. False when an
  // argument is null or an edge has no coedge.
  static bool sameEdgeGroup(VERTEX* vertex, EDGE* first, EDGE* second);

  // Collapses the edge: its two vertices become the one with the larger tolerance (the start
  // vertex on a tie), its coedges leave their loops, and a loop left empty goes, with its face
  // when that was the face's only loop. With updateTolerances the survivor is marked for a
  // tolerance update and the other edges at it are tolerized again. Answers the surviving
  // vertex; null for a null edge, or when the survivor itself went with the edge (a closed edge
  // that was the vertex's only edge).
  static Tv_VertexTag* removeEdge(Tv_EdgeTag* edge, bool updateTolerances);
  // Moves every edge of oldVertex onto newVertex (attributes merged into newVertex), carries
  // oldVertex's edge-group references over (up to the given edge, whose group is dropped first)
  // and loses oldVertex. With facesMeetAtVertex given and an edge with exactly two faces, the flag
  // says whether those faces afterwards share nothing but newVertex (at most the given edge
  // besides). Nothing when a vertex is null or both are the same.
  static void replaceVertex(VERTEX* oldVertex, VERTEX* newVertex, EDGE* edge, bool* facesMeetAtVertex);
  // Drops the vertex's reference that stands for the edge's group; whether one was dropped.
  static bool removeEdgeGroup(VERTEX* vertex, EDGE* edge);
};
