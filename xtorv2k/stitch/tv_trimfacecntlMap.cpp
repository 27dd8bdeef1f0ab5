#include "stitch/tv_trimfacecntl.h"

// The curve-source edge map stands apart from the control, so that the trimming-curve pieces that
// keep it clean of their lost curves do not need the rest of the face import.
QIROHashMap<CURVE*, QIROIdentifier> Tv_TrimFaceCntl::_torvCurveSourceEdgeMap;
