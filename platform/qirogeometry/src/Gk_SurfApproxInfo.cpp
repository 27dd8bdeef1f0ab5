/*
 * Adds two parameter spans and a pcurve state to the tolerance and form kept by Gk_ApproxInfo,
 * storing them unchecked.
 */
#include "qirogeometry/Gk_SurfApproxInfo.h"

Gk_SurfApproxInfo::Gk_SurfApproxInfo(const Gk_Span& first, const Gk_Span& second, Enum pcurveState,
                                     double tolerance, Form form)
    : Gk_ApproxInfo(tolerance, form), first_(first), second_(second), pcurveState_(pcurveState) {}

Gk_SurfApproxInfo::~Gk_SurfApproxInfo() = default;
