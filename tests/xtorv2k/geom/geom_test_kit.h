#pragma once
// Shared pieces of the geometry-wrapper tests: a recorder of the framework's assertion reports
// (the tag tests use it too), an independent evaluation of framework B-spline definitions (de Boor on the full knot vector,
// in homogeneous form for rational curves), a numeric arc length and fixtures that check the
// kernel registry is back where it started, one also resetting the document options.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROPoint3D.h"

class QIROBSplineDef2D;
class QIROBSplineDef3D;

namespace xtorv2k::test {

// Collects the assertion reports made while it lives.
class AssertionRecorder {
public:
  AssertionRecorder();
  ~AssertionRecorder();
  AssertionRecorder(const AssertionRecorder&) = delete;
  AssertionRecorder& operator=(const AssertionRecorder&) = delete;
  // The source files of the assertions reported so far, in order.
  const std::vector<std::string>& files() const { return files_; }
  // The same reports as "file:line", for tests that tell apart two checks in one file.
  const std::vector<std::string>& sites() const { return sites_; }

private:
  std::vector<std::string> files_;
  std::vector<std::string> sites_;
  Gk_ErrMgr::Handler previous_;
};

// The point of a framework B-spline definition at t (t inside its knot range).
QIROPoint3D evalDef(const QIROBSplineDef3D& def, double t);
QIROPoint2D evalDef(const QIROBSplineDef2D& def, double t);

// The integral of |d(t)| over [a, b] by composite Simpson with n (even) panels.
double arcLength(const std::function<QIROPoint3D(double)>& d, double a, double b, int n = 2000);

void expectPoint(const QIROPoint3D& p, const QIROPoint3D& q, double tol);
void expectPoint(const QIROPoint2D& p, const QIROPoint2D& q, double tol);

// Each test leaves the kernel registry with as many live entities as it found.
class NoLeakTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

private:
  int liveBefore_ = 0;
};

// The same, with the document options back at their defaults before and after each test.
class NoLeakDefaultOptionsTest : public NoLeakTest {
protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace xtorv2k::test
