#pragma once
// The placement of an assembly component as a source exporter hands it out: twelve numbers
// (elements 0 to 8 the rows of the 3 x 3 matrix, 9 to 11 the translation) and a scale. A plain
// value.
#include "qiroassemblyrep/qiroassemblyrep_export.h"

class QIROASSEMBLYREP_EXPORT QIROAssemblyComponentTransform {
public:
  // The identity with scale 1.
  QIROAssemblyComponentTransform();
  // A null array gives the identity with the given scale.
  QIROAssemblyComponentTransform(const double elements[12], double scale);

  // Copies the twelve numbers into `elements`.
  void Get(double elements[12]) const;
  double GetScale() const { return scale_; }

private:
  double elements_[12];
  double scale_;
};
