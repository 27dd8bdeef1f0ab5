#pragma once
// Positions of the kernel's entity-check faults in its insanity message module
// (veltorv_insanity_errmod): the error number of a fault is message_code of its position. The
// coedge and cone checks (sg_check_coedge, sg_check_conical_face) report the geometric faults at
// their fixed positions; the entity check (api_check_entity) reports the faults of structure and
// of the geometry's fit at the low positions. The texts are in insanity_check.cpp.
namespace veltorv::insanity {

// Entity check.
constexpr int kFaceWithoutSurface = 1;
constexpr int kVertexWithoutPoint = 2;
constexpr int kCoedgeWithoutEdge = 3;
constexpr int kEdgeWithoutVertex = 4;
constexpr int kChainInACircle = 5;
constexpr int kOwnerNotPointedBack = 6;
constexpr int kLoopWithoutCoedges = 7;
constexpr int kLoopNotClosed = 8;
constexpr int kNeighbourNotPointingBack = 9;
constexpr int kCoedgeEndsApart = 10;
constexpr int kPartnerRingBroken = 11;
constexpr int kVertexListsForeignEdge = 12;
constexpr int kVertexMissesEdges = 13;
constexpr int kVertexOffCurve = 14;
constexpr int kEdgeRangeNotFinite = 15;
constexpr int kEdgeEndsOffVertices = 16;
constexpr int kPcurveOffEdge = 17;
constexpr int kPcurveShort = 18;
constexpr int kLoopTornInParameters = 19;
constexpr int kShellNotClosed = 20;
constexpr int kGeometryUseCount = 21;
constexpr int kVertexNotFinite = 22;
constexpr int kEdgeOffSurface = 23;

// Coedge and cone checks.
constexpr int kEndVertexTolerance = 27;
constexpr int kEdgeOffFace = 38;
constexpr int kStartVertexTolerance = 41;
constexpr int kEndVertexOff = 74;
constexpr int kApexEdgeApproximate = 107;
constexpr int kStartVertexOff = 147;

// Positions in the module.
constexpr int kFaultCount = 148;

}  // namespace veltorv::insanity
