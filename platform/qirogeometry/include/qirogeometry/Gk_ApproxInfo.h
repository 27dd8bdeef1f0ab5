#pragma once
// A request for, or the record of, a B-spline approximation: the tolerance and the form.
// Reference counted, so that an approximation's record can be handed on through handles.
#include "qirobase/QIROReferenceCount.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_ApproxInfo : public QIROReferenceCount {
public:
  // 0 any B-spline, 1 a non-rational one.
  enum Form : int { AnyForm = 0, NonRational = 1 };

  Gk_ApproxInfo(double tolerance, Form form);
  ~Gk_ApproxInfo() override;

  double getTolerance() const { return tolerance_; }
  Form getForm() const { return form_; }

private:
  double tolerance_;
  Form form_;
};
