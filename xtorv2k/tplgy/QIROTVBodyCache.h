#pragma once
// The cached topology of one body while the B-rep exporter delivers it: its faces, non-wire
// edges, wire edges, dot vertices and lumps, each filled once by Tv_DocumentTag::FillCache. The
// record holds tags (kernel entities) and owns none of them; it never changes after it is filled,
// so it describes the body as it was then.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class Tv_EdgeTag;
class Tv_FaceTag;
class Tv_LumpTag;
class Tv_VertexTag;

class XTORV2K_EXPORT QIROTVBodyCache {
public:
  QIROTVBodyCache() = default;

  // Counts, and the entry at an index (null outside 0 .. count - 1).
  int getNumberOfFaces() const { return faces_.size(); }
  Tv_FaceTag* getFaceAt(int index) const;
  int getNumberOfEdges() const { return edges_.size(); }
  Tv_EdgeTag* getEdgeAt(int index) const;
  int getNumberOfWireEdges() const { return wireEdges_.size(); }
  Tv_EdgeTag* getWireEdgeAt(int index) const;
  int getNumberOfDotVertices() const { return dotVertices_.size(); }
  Tv_VertexTag* getDotVertexAt(int index) const;
  int getNumberOfLumps() const { return lumps_.size(); }
  Tv_LumpTag* getLumpAt(int index) const;

  // Filling, in the body's order.
  void addFace(Tv_FaceTag* face) { faces_.append(face); }
  void addEdge(Tv_EdgeTag* edge) { edges_.append(edge); }
  void addWireEdge(Tv_EdgeTag* edge) { wireEdges_.append(edge); }
  void addDotVertex(Tv_VertexTag* vertex) { dotVertices_.append(vertex); }
  void addLump(Tv_LumpTag* lump) { lumps_.append(lump); }

private:
  QIRODynamicArray<Tv_FaceTag*> faces_;
  QIRODynamicArray<Tv_EdgeTag*> edges_;
  QIRODynamicArray<Tv_EdgeTag*> wireEdges_;
  QIRODynamicArray<Tv_VertexTag*> dotVertices_;
  QIRODynamicArray<Tv_LumpTag*> lumps_;
};
