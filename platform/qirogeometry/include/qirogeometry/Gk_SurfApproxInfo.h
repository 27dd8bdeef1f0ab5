#pragma once
// The record of a surface approximation: the parameter span of the result and the span it was
// asked for, whether parameter curves are still to be made on it, the tolerance and the form.
#include "qirogeometry/Gk_ApproxInfo.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_SurfApproxInfo : public Gk_ApproxInfo {
public:
  // State 1 tells a consumer that the surface needs no parameter curves of its own.
  enum Enum : int { PCurvesNeeded = 0, PCurvesNotNeeded = 1 };

  Gk_SurfApproxInfo(const Gk_Span& first, const Gk_Span& second, Enum pcurveState, double tolerance,
                    Form form);
  ~Gk_SurfApproxInfo() override;

  const Gk_Span& getFirstSpan() const { return first_; }
  const Gk_Span& getSecondSpan() const { return second_; }
  Enum getPCurveState() const { return pcurveState_; }

private:
  Gk_Span first_;
  Gk_Span second_;
  Enum pcurveState_;
};
