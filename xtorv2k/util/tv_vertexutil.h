#pragma once
// Tv_VertexUtil: the vertex clean-up of one kernel body: vertices where two edges of one line,
// circle or ellipse meet smoothly are removed by joining the edges, and duplicate vertices (two
// vertices of a shell at one place) by replacing one with the other or by moving tolerant vertex
// geometry and collapsing short edges. The passes keep one edge reference per edge group at every
// vertex, change the body in place through the entities' own set-methods, and run in the
// caller's kernel block. Not reference counted; made on the caller's stack over one body.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class EDGE;
class ENTITY;
class ENTITY_LIST;
class LOOP;
class VERTEX;

class XTORV2K_EXPORT Tv_VertexUtil {
public:
  explicit Tv_VertexUtil(BODY* body) : body_(body) {}
  Tv_VertexUtil& operator=(const Tv_VertexUtil&) = default;

  // Joins the two edges at every vertex of two edges of one line, circle or ellipse that meet
  // smoothly there (not on B-splines, not when an edge carries a name or a layer, not at a pole),
  // announcing the removed vertex and edge. Nothing for a body without shells.
  void removeRedundantVertices();
  // Per shell, every vertex closer than VELresabs to a later vertex of the shell's list is
  // replaced by that vertex.
  void remDuplVerticesByReplaceVert();
  // Per shell, overlapping edges of loops merged, then near-duplicate vertices with a tolerant
  // partner merged by replacement or by recentring and collapsing a short edge between them;
  // announced as the task "RemoveDuplicateVertices".
  void remDuplVerticesByChangeVertGeom();

private:
  // Makes the vertex tolerant (in a logging kernel block, failure absorbed) or refreshes the
  // tolerance of a tolerant one; the old pointer must not be used after a replacement.
  void UpdateTolerance(VERTEX* vertex);
  // Adds the loops of the coedges around the vertex to out, each once.
  void loops_around_vertex(VERTEX* vertex, ENTITY_LIST* out) const;
  bool sameEdgeGroup(VERTEX* vertex, EDGE* first, EDGE* second) const;
  // Makes each vertex of the edge hold exactly one reference to the edge's group; whether
  // anything changed.
  bool checkAndFixEdgeGroup(EDGE* edge);
  bool removeEdgeGroup(VERTEX* vertex, EDGE* edge) const;
  // Replaces removed by kept in every edge (attributes merged into kept), carries removed's edge
  // references over and loses removed.
  void replaceVertex(VERTEX* removed, VERTEX* kept, EDGE* edge) const;
  // Whether the vertex lies at a pole of a face of the edge, or the edge has a coedge without loop.
  bool getPole(EDGE* edge, VERTEX* vertex);
  // Merges pairs of edges of the loop that run over each other; 1 when something was merged.
  int FixOverlappingEdges(LOOP* loop);

  // Duplicate vertices (see tv_vertexutilDupl.cpp).
  int BelongToSameLoop(VERTEX* a, VERTEX* b, LOOP*& loop);
  int HaveCommonEdge(VERTEX* a, VERTEX* b);
  int WillReplacementLeadToNMVer(VERTEX* a, VERTEX* b);
  void replaceVtxByAdjacentVtx(VERTEX* removed, VERTEX* kept, bool keptTolerant,
                               QIRODynamicArray<ENTITY*>& vertices, int keptIndex);
  void remEntityDuplVerticesByReplaceVert(ENTITY* entity);
  void remEntityDuplVerticesByChangeVertGeom(ENTITY* entity);

  // Joins e0 (kept) and e1 (removed) at v.
  void joinEdges(EDGE* e0, EDGE* e1, VERTEX* v, bool takeLongerLine);

  BODY* body_ = nullptr;
};
