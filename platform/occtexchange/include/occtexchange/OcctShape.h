#pragma once
// An OCCT shape held by value without OCCT in sight: what the target builds from a B-rep
// exporter, and what a source can present again. OCCT's own judgement of it is at hand: its
// validity check (BRepCheck_Analyzer), volume and area (BRepGProp), counts, and a STEP writer.
// Copies share the shape. Reading from several threads is safe.
#include <memory>
#include <string>

#include "occtexchange/occtexchange_export.h"

class OCCTEXCHANGE_EXPORT OcctShape {
public:
  enum class Kind { Solid, Shell, Face, Wire, Edge, Vertex };

  // The null shape.
  OcctShape();
  ~OcctShape();
  OcctShape(const OcctShape&);
  OcctShape& operator=(const OcctShape&);

  bool isNull() const;
  // Distinct sub-shapes of the kind.
  int count(Kind kind) const;
  // BRepCheck_Analyzer's verdict; `report`, when given, names the kinds of the faulty
  // sub-shapes. A null shape is not valid.
  bool isValid(std::string* report = nullptr) const;
  // The summed volume of the solids and the summed area of the faces; NaN when OCCT fails.
  // Without an accuracy OCCT's plain Gauss measure, which is fast but can be off by 1e-5 to 1e-2
  // on rational spline faces, by amounts that depend on how the boundary curves are represented;
  // with one (relative, > 0) OCCT's adaptive measure to that accuracy, much slower on large
  // spline models.
  double volume(double accuracy = 0.0) const;
  double area(double accuracy = 0.0) const;
  // The shape's parts as the target made them: one per body of the exporter.
  int partCount() const;
  OcctShape part(int i) const;
  // Writes the shape as STEP (AP214); false with a one-line reason, also for a shape with an edge
  // of a face that has no parameter curve on it (OCCT's writer cannot take one).
  bool writeStep(const std::string& path, std::string& error) const;

  // The TopoDS_Shape behind it, for code that sees OCCT (the target, the source, tests).
  const void* nativeShape() const;
  static OcctShape fromNative(const void* topoShape);

private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};
