#pragma once
// The conversion of a kernel body into an OCCT shape, so that tests can ask OCCT's own checker
// (BRepCheck_Analyzer) whether the body is valid and OCCT's integrators (BRepGProp) for its volume
// and area: a judgement written by nobody here. No OCCT type appears in this header.
//
// Faces become faces on OCCT surfaces built with the kernel surfaces' shapes; their parameter
// spaces are related by a fixed linear map per kind, and the parameter curves are mapped with
// it. Edges keep the kernel curves' shapes and vertices. A face on a surface periodic in one
// direction and bounded by iso-circles without a seam (and an apex or pole) gets the seam and the
// degenerate edge OCCT needs; a face without loops covers its whole surface. Solids are made from
// closed shells of single-sided faces, one solid per manifold group of faces; sheets become
// shells and wires wires.
#include <memory>
#include <string>

class BODY;

namespace xtorv::test {

class OcctBody {
public:
  explicit OcctBody(const BODY* body);
  ~OcctBody();
  OcctBody(const OcctBody&) = delete;
  OcctBody& operator=(const OcctBody&) = delete;

  // Whether the conversion succeeded; error() says why not.
  bool converted() const;
  const std::string& error() const;
  // BRepCheck_Analyzer's verdict; report, when given, receives the faulty sub-shapes.
  bool valid(std::string* report = nullptr) const;
  // The summed signed volume of the solids (an inside-out solid counts negative); NaN when OCCT
  // fails on the shape.
  double volume() const;
  // The centre of mass of the solids together; false when there is no solid of positive
  // volume or OCCT fails on the shape.
  bool centreOfMass(double centre[3]) const;
  // The summed area of all faces; NaN when OCCT fails on the shape.
  double area() const;
  int solidCount() const;
  int faceCount() const;
  int edgeCount() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace xtorv::test
