#pragma once
// An independent consistency check of a kernel body, for tests. It walks the entities' own links
// (not the kernel's listing functions) and reports every fault it finds, each with the entity
// where it was found.
#include <string>
#include <vector>

class BODY;
class ENTITY;

namespace xtorv::test {

enum class BodyFault {
  BrokenChain,          // a lump, shell, face or loop chain runs in a circle
  BackPointer,          // a child does not point back at its owner
  LoopNotClosed,        // a coedge walk does not come back to its start
  LinkMismatch,         // next's previous (or previous' next) is not the coedge
  CoedgeEndsApart,      // a coedge does not end where its next one starts
  CoedgeWithoutEdge,
  PartnerRing,          // an edge's partner ring misses a coedge, holds a stranger, or is open
  VertexEdgeList,       // a vertex lists an edge that does not use it, or misses a fan of edges
  VertexOffCurve,       // a vertex is farther than its tolerance from its edge's curve
  EdgeEndsOffVertices,  // the curve at the ends of the edge's range is not at its vertices
  MissingPcurve,        // a coedge of a face has no parameter curve
  PcurveOffCurve,       // a parameter curve's image strays from the edge curve by over VELresfit
  PcurveShort,          // a parameter curve (not periodic) does not cover its coedge's range
  LoopTornInParameters, // a loop's parameter curves jump by a period more than once in a direction
  FaceWithoutSurface,
  OpenSolid,            // a shell of single-sided faces is not closed
  UseCount              // a geometry entity has fewer uses than the body's references to it
};

const char* faultName(BodyFault fault);

struct Fault {
  BodyFault kind;
  const ENTITY* entity;
  std::string detail;
};

struct CheckOptions {
  // Faces' coedges must have parameter curves.
  bool requirePcurves = true;
};

// The faults of the body, in the order found; empty for a sound body. A null body gives one
// BrokenChain fault.
std::vector<Fault> checkBody(const BODY* body, const CheckOptions& options = CheckOptions());
bool hasFault(const std::vector<Fault>& faults, BodyFault kind);
// One line per fault, for test messages.
std::string describe(const std::vector<Fault>& faults);

}  // namespace xtorv::test
