#pragma once
// What the healing changed in each body, read from the events the healing fires: the entity
// notices (an edge or vertex replaced by a tolerant one, a vertex merged into another, two edges
// joined over a vertex that goes, a face cut into pieces or taken out) and the task events of the
// steps they happened in. A notice names kernel entities only; the body is the one the entity
// belongs to when the report is made (or, for an entity gone by then, when the notice came).
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class BODY;
class ENTITY;
class VELCEvent;

// What the healing changed in one body. Counts are of entities: an edge made tolerant twice is one
// edge tolerized.
struct BodyHealing {
  // The steps (outermost tasks) during which the body changed, in the order they first did.
  std::vector<std::string> steps;
  int edgesTolerized = 0;
  int verticesTolerized = 0;
  int verticesMerged = 0;
  int edgesJoined = 0;   // two edges made one over a vertex that went
  int facesSplit = 0;    // faces cut into pieces
  int facesMade = 0;     // the pieces cut off them
  int facesRemoved = 0;

  bool changed() const;
  // "StandardRepair, RemoveDuplicateVertices: 7 edges tolerized, 6 vertices tolerized", zero counts
  // left out; "nothing changed" when nothing did.
  std::string text() const;
};

class HealingRecorder {
 public:
  // Reads one event of the healing; other events are passed over. Not thread safe: the caller
  // serialises.
  void record(const VELCEvent& event);
  // What changed in each of the bodies, in their order; what changed in bodies that are not among
  // them (deleted or merged away since) goes to elsewhere when it is given.
  std::vector<BodyHealing> report(const std::vector<BODY*>& bodies, BodyHealing* elsewhere = nullptr) const;

 private:
  enum class Kind { EdgeTolerized, VertexTolerized, VertexMerged, EdgeJoined, FaceSplit, FaceRemoved };
  struct Change {
    Kind kind;
    ENTITY* entity;   // what the change left (the tolerant edge, the kept vertex, a piece, the face)
    int entityNumber;  // its identifier number then, to tell it from a later entity at its address
    BODY* body;        // the body it belonged to then
    int bodyNumber;
    int step;          // index into steps_, -1 outside every task
    int pieces;        // new faces of a split
    bool dropped;      // taken back by a later notice
  };

  void add(Kind kind, ENTITY* entity, int pieces = 0);
  // The changes that named old name replacement now; whether one of them is of the kind. The old
  // entity may be gone: it is a name only.
  bool continues(Kind kind, const void* old, ENTITY* replacement);

  // Tasks open now on each thread (documents may be healed side by side), outermost first.
  std::map<std::thread::id, std::vector<std::string>> open_;
  std::vector<std::string> steps_;  // names of the steps changes happened in
  std::vector<Change> changes_;
  // The changes that name each entity.
  std::unordered_map<const void*, std::vector<std::size_t>> naming_;
};
