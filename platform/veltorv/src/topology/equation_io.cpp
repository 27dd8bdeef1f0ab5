/*
 * Turns curve, surface and pcurve equations into flat sequences of fields and builds new objects
 * from them. Each writer is paired with a reader that takes the same fields in the same order, so
 * the two have to change together. Curves and pcurves share the templated B-spline code and the
 * surface code, which they use for their support surfaces. Readers test counts and kinds before
 * using them and report bad data through badRecord(), while owning wrappers hold the parts built
 * so far.
 */
#include "equation_io.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "veltorv/VELpar_box.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/degenerate_curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/error_system.h"
#include "veltorv/int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/savres.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/torus.h"

namespace veltorv::detail {

namespace {

// Counts beyond these are taken for a corrupt file (no allocation is made from them first).
constexpr int kMaxControlPoints = 1 << 22;
// Also widens the knot limit in the readers, because the usual knot vector for n points of degree
// d has n + d + 1 entries.
constexpr int kMaxDegree = 25;
// Surfaces nest inside intcurves and pcurves only one level deep in a sound file.
constexpr int kMaxNesting = 4;

// Being noreturn, it can end a branch that has no value to give, such as an unknown kind in
// readSurface, where the code below would otherwise use a null pointer.
[[noreturn]] void badRecord() { sys_error(veltorv::error_number(veltorv::SaveError::BadRecord)); }

// Owns a B-spline read from the file until it is handed on, so that a later bad field frees it.
template <class Handle, void (*Delete)(Handle&)>
class Owned {
public:
  explicit Owned(Handle h = nullptr) : h_(h) {}
  ~Owned() {
    // Runs only while the handle is still owned; after release() or a move it is null.
    if (h_ != nullptr) Delete(h_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  // The source is emptied so that just one wrapper frees the handle.
  Owned(Owned&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
  Handle get() const { return h_; }
  // Ends the ownership: whoever receives the handle has to free it or pass it on. get() only lends
  // it.
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

private:
  Handle h_;
};
using OwnedBs3Curve = Owned<bs3_curve, bs3_curve_delete>;
using OwnedBs2Curve = Owned<bs2_curve, bs2_curve_delete>;
using OwnedBs3Surface = Owned<bs3_surface, bs3_surface_delete>;

void writePosition(const VELposition& p) {
  write_real(p.x());
  write_real(p.y());
  write_real(p.z());
}

VELposition readPosition() {
  // Separate statements fix the reading order. Calls written as constructor arguments could run in
  // any order and swap the coordinates.
  const double x = read_real();
  const double y = read_real();
  const double z = read_real();
  return VELposition(x, y, z);
}

void writeVector(const VELvector& v) {
  write_real(v.x());
  write_real(v.y());
  write_real(v.z());
}

VELvector readVector() {
  const double x = read_real();
  const double y = read_real();
  const double z = read_real();
  return VELvector(x, y, z);
}

void writeInterval(const VELinterval& range) {
  // Both ends are written whatever the kind, so the reader can take three fields each time.
  write_int(range.type());
  write_real(range.start_pt());
  write_real(range.end_pt());
}

VELinterval readInterval() {
  const int kind = read_int();
  const double low = read_real();
  const double high = read_real();
  // The number has to be a known kind before it is cast to the enum.
  if (kind < interval_unknown || kind > interval_infinite) badRecord();
  return VELinterval(static_cast<interval_type>(kind), low, high);
}

int readCount(int limit) {
  const int n = read_int();
  // Zero and the limit itself are accepted. The sign test matters because callers use the result
  // as a loop bound and array size.
  if (n < 0 || n > limit) badRecord();
  return n;
}

std::vector<double> readReals(int n) {
  std::vector<double> values;
  for (int i = 0; i < n; ++i) values.push_back(read_real());
  return values;
}

// --- B-splines ---------------------------------------------------------------------------

// What the records of the two kinds of B-spline curve differ in: the control points' type and the
// kernel functions that take a curve apart and build it again.
struct Bs3CurveIo {
  using Handle = bs3_curve;
  using Point = VELposition;
  // Hands back arrays that the caller must free with delete[], as writeBsCurve does.
  static void toArray(bs3_curve cur, int& dim, int& degree, int& rational, int& numPts, Point*& pts,
                      double*& weights, int& numKnots, double*& knots) {
    bs3_curve_to_array(cur, dim, degree, rational, numPts, pts, weights, numKnots, knots);
  }
  static bs_form form(bs3_curve cur) { return bs3_curve_form(cur); }
  static void writePoint(const Point& p) { writePosition(p); }
  static Point readPoint() { return readPosition(); }
  static bs3_curve make(int degree, int rational, int closed, int periodic, int numPts,
                        const Point pts[], const double weights[], int numKnots,
                        const double knots[]) {
    // The tolerances are not part of the record; the values in force at restore time are used.
    return bs3_curve_from_ctrlpts(degree, rational, closed, periodic, numPts, pts, weights,
                                  VELresabs, numKnots, knots, bs3_curve_knottol());
  }
};

struct Bs2CurveIo {
  using Handle = bs2_curve;
  using Point = VELpar_pos;
  static void toArray(bs2_curve cur, int& dim, int& degree, int& rational, int& numPts, Point*& pts,
                      double*& weights, int& numKnots, double*& knots) {
    bs2_curve_to_array(cur, dim, degree, rational, numPts, pts, weights, numKnots, knots);
  }
  static bs_form form(bs2_curve cur) { return bs2_curve_form(cur); }
  // A parameter-space point takes two reals, against three for a point in space, so the template
  // leaves the point layout to these traits.
  static void writePoint(const Point& p) {
    write_real(p.u);
    write_real(p.v);
  }
  static Point readPoint() {
    const double u = read_real();
    const double v = read_real();
    return VELpar_pos(u, v);
  }
  static bs2_curve make(int degree, int rational, int closed, int periodic, int numPts,
                        const Point pts[], const double weights[], int numKnots,
                        const double knots[]) {
    return bs2_curve_from_par_pos(degree, rational, closed, periodic, numPts, pts, weights,
                                  VELresabs, numKnots, knots, bs3_curve_knottol());
  }
};

template <class Io>
void writeBsCurve(typename Io::Handle cur) {
  int dim = 0, degree = 0, rational = 0, numPts = 0, numKnots = 0;
  typename Io::Point* pts = nullptr;
  double* weights = nullptr;
  double* knots = nullptr;
  Io::toArray(cur, dim, degree, rational, numPts, pts, weights, numKnots, knots);
  // A non-rational cubic in space with 4 points is written as 3, 0, its form, 4, then 12 reals,
  // the knot count and the knots.
  write_int(degree);
  write_int(rational);
  // One number tells open, closed and periodic apart; readBsCurve splits it into two flags again.
  write_int(Io::form(cur));
  write_int(numPts);
  for (int i = 0; i < numPts; ++i) Io::writePoint(pts[i]);
  if (rational != 0) {
    // A rational curve without a weight array gets weights of 1.0, so the record still has the
    // numPts weights that the reader expects.
    for (int i = 0; i < numPts; ++i) write_real(weights != nullptr ? weights[i] : 1.0);
  }
  write_int(numKnots);
  for (int i = 0; i < numKnots; ++i) write_real(knots[i]);
  // toArray allocated these for the caller, so they are freed once the last knot is written.
  delete[] pts;
  delete[] weights;
  delete[] knots;
}

template <class Io>
typename Io::Handle readBsCurve() {
  const int degree = read_int();
  const int rational = read_int();
  const int form = read_int();
  // Degree and form are tested before the points are read, so a bad header stops the read early.
  if (degree < 1 || degree > kMaxDegree || form < bs_open || form > bs_periodic) badRecord();
  const int numPts = readCount(kMaxControlPoints);
  std::vector<typename Io::Point> pts;
  // The vector grows as points arrive; a false count reserves no memory in advance.
  for (int i = 0; i < numPts; ++i) pts.push_back(Io::readPoint());
  std::vector<double> weights;
  if (rational != 0) weights = readReals(numPts);
  // The limit leaves room for the extra knots of a curve that has the maximum number of points and
  // the maximum degree.
  const int numKnots = readCount(kMaxControlPoints + kMaxDegree + 1);
  const std::vector<double> knots = readReals(numKnots);
  typename Io::Handle made =
      Io::make(degree, rational != 0, form == bs_closed, form == bs_periodic, numPts, pts.data(),
               rational != 0 ? weights.data() : nullptr, numKnots, knots.data());
  // Fields can each be in range and still make no valid curve, for instance when the knots do not
  // fit the points. A null result is therefore treated as a bad record.
  if (made == nullptr) badRecord();
  return made;
}

void writeBs3Surface(bs3_surface sur) {
  int dim = 0, ratU = 0, ratV = 0, formU = 0, formV = 0, poleU = 0, poleV = 0, numU = 0, numV = 0;
  int degU = 0, degV = 0, nku = 0, nkv = 0;
  VELposition* pts = nullptr;
  double* weights = nullptr;
  double* knotsU = nullptr;
  double* knotsV = nullptr;
  bs3_surface_to_array(sur, dim, ratU, ratV, formU, formV, poleU, poleV, numU, numV, pts, weights, degU, nku,
                       knotsU, degV, nkv, knotsV);
  // Five values for u and then five for v, in the order in which readBs3Surface unpacks its array.
  for (int value : {degU, ratU, formU, poleU, numU, degV, ratV, formV, poleV, numV}) write_int(value);
  const int n = numU * numV;
  for (int i = 0; i < n; ++i) writePosition(pts[i]);
  // One rational direction is enough to store weights for the whole net: with 4 by 3 points, 12
  // positions are followed by 12 weights.
  const bool rational = ratU != 0 || ratV != 0;
  if (rational) {
    for (int i = 0; i < n; ++i) write_real(weights != nullptr ? weights[i] : 1.0);
  }
  write_int(nku);
  for (int i = 0; i < nku; ++i) write_real(knotsU[i]);
  write_int(nkv);
  for (int i = 0; i < nkv; ++i) write_real(knotsV[i]);
  delete[] pts;
  delete[] weights;
  delete[] knotsU;
  delete[] knotsV;
}

bs3_surface readBs3Surface() {
  int fields[10];
  // The header is read in one sweep, since the points that follow cannot be counted until numU and
  // numV are both known.
  for (int& f : fields) f = read_int();
  const int degU = fields[0], ratU = fields[1], formU = fields[2], poleU = fields[3], numU = fields[4];
  const int degV = fields[5], ratV = fields[6], formV = fields[7], poleV = fields[8], numV = fields[9];
  // The product is formed in long long because int could overflow: 65536 by 65536 passes the
  // separate limits of 4194304 but makes 4294967296. The sign tests are needed as well, since -2
  // times -3 would give a harmless-looking 6.
  if (degU < 1 || degU > kMaxDegree || degV < 1 || degV > kMaxDegree || numU < 0 || numV < 0 ||
      numU > kMaxControlPoints || numV > kMaxControlPoints ||
      static_cast<long long>(numU) * numV > kMaxControlPoints) {
    badRecord();
  }
  const int n = numU * numV;
  std::vector<VELposition> pts;
  for (int i = 0; i < n; ++i) pts.push_back(readPosition());
  const bool rational = ratU != 0 || ratV != 0;
  std::vector<double> weights;
  // Must use the same condition as the writer, or the knot counts would be read from the wrong
  // place.
  if (rational) weights = readReals(n);
  const int nku = readCount(kMaxControlPoints + kMaxDegree + 1);
  const std::vector<double> knotsU = readReals(nku);
  const int nkv = readCount(kMaxControlPoints + kMaxDegree + 1);
  const std::vector<double> knotsV = readReals(nkv);
  bs3_surface made = bs3_surface_from_ctrlpts(degU, ratU, formU, poleU, numU, degV, ratV, formV, poleV, numV,
                                              pts.data(), rational ? weights.data() : nullptr, VELresabs, nku,
                                              knotsU.data(), nkv, knotsV.data(), bs3_surface_knottol());
  if (made == nullptr) badRecord();
  return made;
}

// --- Surfaces ----------------------------------------------------------------------------

void writeSurface(const surface& s);
surface* readSurface(int depth);

// The leading 0 or 1 lets the reader tell a missing surface from one that follows.
void writeOptionalSurface(const surface* s) {
  write_int(s != nullptr ? 1 : 0);
  if (s != nullptr) writeSurface(*s);
}

std::unique_ptr<surface> readOptionalSurface(int depth) {
  if (read_int() == 0) return nullptr;
  // Curve and pcurve readers pass 0, so their support surfaces are read at depth 1, within the
  // limit of 4.
  return std::unique_ptr<surface>(readSurface(depth + 1));
}

void writeSurface(const surface& s) {
  // The name selects the branch in readSurface, so type_name() has to match the strings compared
  // there.
  write_literal(s.type_name());
  switch (s.type()) {
    case plane_type_number: {
      const plane& p = static_cast<const plane&>(s);
      writePosition(p.root_point());
      writeVector(p.normal());
      writeVector(p.u_deriv());
      write_int(p.reverse_v());
      break;
    }
    case cone_type_number: {
      const cone& c = static_cast<const cone&>(s);
      writePosition(c.base_centre());
      writeVector(c.base_normal());
      writeVector(c.base_major_axis());
      write_real(c.base_radius_ratio());
      write_real(c.sine_angle());
      write_real(c.cosine_angle());
      write_real(c.u_param_scale());
      write_int(c.cylinder());
      write_int(c.reverse_u());
      break;
    }
    case sphere_type_number: {
      const sphere& sp = static_cast<const sphere&>(s);
      writePosition(sp.centre());
      write_real(sp.radius());
      writeVector(sp.uv_oridir());
      writeVector(sp.pole_dir());
      write_int(sp.reverse_v());
      break;
    }
    case torus_type_number: {
      const torus& t = static_cast<const torus&>(s);
      writePosition(t.centre());
      writeVector(t.normal());
      write_real(t.major_radius());
      write_real(t.minor_radius());
      writeVector(t.uv_oridir());
      break;
    }
    case spline_type_number: {
      const spline& sp = static_cast<const spline&>(s);
      // A spline may have no B-spline; the flag records that, and the tolerance and sense are
      // written in either case.
      const bs3_surface b = sp.sur();
      write_int(b != nullptr ? 1 : 0);
      if (b != nullptr) writeBs3Surface(b);
      write_real(sp.fitol());
      write_int(sp.reverse_v());
      break;
    }
    default:
      // A kind without a case has no branch in readSurface either, so it is refused.
      sys_error(veltorv::error_number(veltorv::SaveError::NotSavable));
  }
  // Limits close the record for each kind, which lets the reader build the whole surface first and
  // then restrict it.
  write_int(s.subsetted() ? 1 : 0);
  if (s.subsetted()) {
    writeInterval(s.param_range_u());
    writeInterval(s.param_range_v());
  }
}

surface* readSurface(int depth) {
  if (depth > kMaxNesting) badRecord();
  char kind[32];
  read_string(kind, static_cast<int>(sizeof kind));
  std::unique_ptr<surface> made;
  if (std::strcmp(kind, "plane") == 0) {
    const VELposition root = readPosition();
    const VELvector normal = readVector();
    const VELvector uDeriv = readVector();
    const int reverseV = read_int();
    made.reset(new plane(root, VELunit_vector(normal), uDeriv, reverseV));
  } else if (std::strcmp(kind, "cone") == 0) {
    const VELposition centre = readPosition();
    const VELvector normal = readVector();
    const VELvector major = readVector();
    const double ratio = read_real();
    const double sine = read_real();
    const double cosine = read_real();
    const double scale = read_real();
    const int cylinder = read_int();
    const int reverseU = read_int();
    auto c = std::make_unique<cone>(centre, VELunit_vector(normal), major, ratio, sine, cosine, scale);
    // These two flags are not among the constructor arguments and are set afterwards.
    c->set_cylinder(cylinder);
    c->set_reverse_u(reverseU);
    made = std::move(c);
  } else if (std::strcmp(kind, "sphere") == 0) {
    const VELposition centre = readPosition();
    const double radius = read_real();
    const VELvector oridir = readVector();
    const VELvector pole = readVector();
    const int reverseV = read_int();
    auto sp = std::make_unique<sphere>(centre, radius);
    // The record holds the uv origin direction before the pole, while the pole is set first here;
    // the reading order must stay as written.
    sp->set_pole_dir(VELunit_vector(pole));
    sp->set_uv_oridir(VELunit_vector(oridir));
    sp->set_reverse_v(reverseV);
    made = std::move(sp);
  } else if (std::strcmp(kind, "torus") == 0) {
    const VELposition centre = readPosition();
    const VELvector normal = readVector();
    const double major = read_real();
    const double minor = read_real();
    const VELvector oridir = readVector();
    auto t = std::make_unique<torus>(centre, VELunit_vector(normal), major, minor);
    t->set_uv_oridir(VELunit_vector(oridir));
    made = std::move(t);
  } else if (std::strcmp(kind, "spline") == 0) {
    OwnedBs3Surface b(read_int() != 0 ? readBs3Surface() : nullptr);
    const double fitol = read_real();
    const int reverseV = read_int();
    // The spline takes the B-spline over through release(). Without one, fitol has still been
    // read, which keeps the later fields in step.
    auto sp = b.get() != nullptr ? std::make_unique<spline>(b.release(), fitol) : std::make_unique<spline>();
    sp->set_reverse_v(reverseV);
    made = std::move(sp);
  } else {
    badRecord();
  }
  // Applied after the branches because limit() needs the finished surface.
  if (read_int() != 0) {
    const VELinterval u = readInterval();
    const VELinterval v = readInterval();
    made->limit(VELpar_box(u, v));
  }
  return made.release();
}

// --- Curves ------------------------------------------------------------------------------

void writeCurve(const curve& c) {
  write_literal(c.type_name());
  switch (c.type()) {
    case straight_type_number: {
      const straight& s = static_cast<const straight&>(c);
      writePosition(s.root_point());
      writeVector(s.direction());
      write_real(s.param_scale());
      break;
    }
    case ellipse_type_number: {
      const ellipse& e = static_cast<const ellipse&>(c);
      writePosition(e.centre());
      writeVector(e.normal());
      writeVector(e.major_axis());
      write_real(e.radius_ratio());
      write_real(e.param_off());
      break;
    }
    case degenerate_curve_type_number: {
      const degenerate_curve& d = static_cast<const degenerate_curve&>(c);
      writePosition(d.root_point());
      // The natural range is what an unlimited copy covers.
      std::unique_ptr<curve> whole(d.copy_curve());
      // The work is done on a copy because the curve is const and its own limits are written at
      // the end. A natural range of 0 to 10 limited to 2 to 5 writes 0 to 10 here and 2 to 5
      // below.
      whole->unlimit();
      writeInterval(whole->param_range());
      break;
    }
    case intcurve_type_number: {
      const intcurve& ic = static_cast<const intcurve&>(c);
      // Can be null, hence the tests below; absent surfaces and parameter curves are written as 0,
      // so the layout does not change.
      const int_cur* data = ic.get_int_cur();
      write_int(ic.reversed() ? 1 : 0);
      const bs3_curve b = ic.cur();
      write_int(b != nullptr ? 1 : 0);
      if (b != nullptr) writeBsCurve<Bs3CurveIo>(b);
      write_real(ic.fitol());
      writeOptionalSurface(data != nullptr ? data->surf1() : nullptr);
      writeOptionalSurface(data != nullptr ? data->surf2() : nullptr);
      // The two parameter curves are written in turn, each behind its own flag, as p1 and p2 are
      // read back.
      for (bs2_curve p : {data != nullptr ? data->pcur1() : nullptr, data != nullptr ? data->pcur2() : nullptr}) {
        write_int(p != nullptr ? 1 : 0);
        if (p != nullptr) writeBsCurve<Bs2CurveIo>(p);
      }
      break;
    }
    default:
      sys_error(veltorv::error_number(veltorv::SaveError::NotSavable));
  }
  // The range is asked of the curve as it stands, reversal included.
  write_int(c.subsetted() ? 1 : 0);
  if (c.subsetted()) writeInterval(c.param_range());
}

curve* readCurve() {
  char kind[32];
  read_string(kind, static_cast<int>(sizeof kind));
  std::unique_ptr<curve> made;
  if (std::strcmp(kind, "straight") == 0) {
    const VELposition root = readPosition();
    const VELvector dir = readVector();
    const double scale = read_real();
    made.reset(new straight(root, VELunit_vector(dir), scale));
  } else if (std::strcmp(kind, "ellipse") == 0) {
    const VELposition centre = readPosition();
    const VELvector normal = readVector();
    const VELvector major = readVector();
    const double ratio = read_real();
    const double offset = read_real();
    made.reset(new ellipse(centre, VELunit_vector(normal), major, ratio, offset));
  } else if (std::strcmp(kind, "degenerate_curve") == 0) {
    const VELposition root = readPosition();
    const VELinterval range = readInterval();
    // A degenerate curve is a single point, so its range cannot come from the geometry; an
    // unbounded one is rejected.
    if (!range.finite()) badRecord();
    made.reset(new degenerate_curve(root, range));
  } else if (std::strcmp(kind, "intcurve") == 0) {
    const bool reversed = read_int() != 0;
    OwnedBs3Curve b(read_int() != 0 ? readBsCurve<Bs3CurveIo>() : nullptr);
    const double fitol = read_real();
    // Support surfaces are read before the parameter curves, as they were written, and stay owned
    // here.
    std::unique_ptr<surface> s1 = readOptionalSurface(0);
    std::unique_ptr<surface> s2 = readOptionalSurface(0);
    OwnedBs2Curve p1(read_int() != 0 ? readBsCurve<Bs2CurveIo>() : nullptr);
    OwnedBs2Curve p2(read_int() != 0 ? readBsCurve<Bs2CurveIo>() : nullptr);
    // Without a B-spline the result is an empty intcurve, and the surfaces and parameter curves
    // already read are freed by their owners.
    if (b.get() == nullptr) {
      made.reset(new intcurve());
    } else {
      // Ownership differs by argument: the B-splines are handed over with release(), while the
      // surfaces are lent through get() and freed when this branch ends.
      made.reset(new intcurve(b.release(), fitol, s1.get(), s2.get(), p1.release(), p2.release()));
    }
    // The sense has to be restored before the limits below, because those were written from the
    // curve with its reversal applied.
    if (reversed) made->negate();
  } else {
    badRecord();
  }
  if (read_int() != 0) made->limit(readInterval());
  return made.release();
}

}  // namespace

void write_curve_equation(const curve& c) { writeCurve(c); }

curve* read_curve_equation() { return readCurve(); }

void write_surface_equation(const surface& s) { writeSurface(s); }

// A surface restored on its own starts at depth 0.
surface* read_surface_equation() { return readSurface(0); }

void write_pcurve_equation(const pcurve& p) {
  // An empty pcurve is just this 0, with nothing after it.
  write_int(p.empty() ? 0 : 1);
  if (p.empty()) return;
  writeBsCurve<Bs2CurveIo>(p.cur());
  write_real(p.fitol());
  write_int(p.reversed() ? 1 : 0);
  write_real(p.offset().du);
  write_real(p.offset().dv);
  writeOptionalSurface(p.surf());
}

void read_pcurve_equation(pcurve& into) {
  if (read_int() == 0) {
    // Assigning an empty pcurve clears whatever the target held before.
    into = pcurve();
    return;
  }
  // The wrapper holds the B-spline while the remaining fields are read.
  OwnedBs2Curve b(readBsCurve<Bs2CurveIo>());
  const double fitol = read_real();
  const bool reversed = read_int() != 0;
  const double du = read_real();
  const double dv = read_real();
  std::unique_ptr<surface> s = readOptionalSurface(0);
  // The surface is kept for reference only; a pcurve saved without one gets a plane.
  if (s == nullptr) s = std::make_unique<plane>();
  // Takes over the B-spline, but s is passed by reference and freed on return.
  pcurve made(b.release(), fitol, *s);
  if (reversed) made.negate();
  made.set_offset(VELpar_vec(du, dv));
  // Assigned last, so a read that fails partway leaves the caller's pcurve as it was.
  into = made;
}

}  // namespace veltorv::detail
