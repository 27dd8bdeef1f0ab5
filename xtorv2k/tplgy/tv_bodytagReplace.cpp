// Spline surface replacement: procedural spline surfaces of a body's faces become their B-spline
// approximations, and truly rational exact ones non-rational fits.
#include <cmath>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_healnotices.h"
#include "util/tv_surfutl.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/FileInfo.h"
#include "veltorv/LOOP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/error_system.h"
#include "veltorv/exact_spl_sur.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

namespace {

// Caps the tolerance asked of an approximation: a fit tolerance of 0.5 is lowered to 0.1, while
// 0.001 is used as it is.
constexpr double kMostApproximationTolerance = 0.1;
constexpr int kOldestVersionWithFitPcurves = 1600;

// Rational in the kernel's marking and with a weight that is not 1.
bool trulyRational(bs3_surface b) {
  // The kernel's flag alone is not enough, since a surface can be marked rational with all weights
  // equal to 1. A null surface counts as not rational.
  if (b == nullptr || (!bs3_surface_rational_u(b) && !bs3_surface_rational_v(b))) return false;
  int dim = 0, ru = 0, rv = 0, fu = 0, fv = 0, pu = 0, pv = 0, nu = 0, nv = 0, du = 0, nku = 0, dv = 0, nkv = 0;
  VELposition* points = nullptr;
  double* weights = nullptr;
  double* ku = nullptr;
  double* kv = nullptr;
  // The four arrays belong to this function once the call has filled them, hence the deletes
  // below. Without a weight array the loop does not run and the answer is false.
  bs3_surface_to_array(b, dim, ru, rv, fu, fv, pu, pv, nu, nv, points, weights, du, nku, ku, dv, nkv, kv);
  bool rational = false;
  for (int i = 0; weights != nullptr && i < nu * nv && !rational; ++i) {
    rational = !Gk_Func::equal(weights[i], 1.0, Gk_Def::FuzzReal);
  }
  delete[] points;
  delete[] weights;
  delete[] ku;
  delete[] kv;
  return rational;
}

bool optionOn(const QIROOption* option) { return option != nullptr && QIROOptionUtils::GetBoolValue(option); }

// The pointer refers into the face's own surface entity, so it must not be used after the face is
// given other geometry. Null means no surface or one that is not a spline.
const spline* faceSpline(const FACE* face) {
  if (face->geometry() == nullptr || face->geometry()->equation().type() != spline_type_number) return nullptr;
  return &static_cast<const spline&>(face->geometry()->equation());
}

bool isExact(const spline& sp) { return sp.get_spl_sur().type() == exact_spl_sur::id(); }

// Gives the face a new surface fitted from its spline.
void fitInto(FACE* face, const spline& old) {
  // The fit works on two copies, so the face's spline is untouched and stays in place when the fit
  // fails.
  spline copy(old);
  spline source(old);
  if (Tv_SurfApproxUtil::fitSplineSurface(&source, copy, face)) face->set_geometry(make_surface(copy), true);
}

// The old parameter curves are removed first because they were made for the surface the face had
// before.
void remakePcurves(FACE* face, int flag) {
  sg_rm_pcurves_from_entity(face, 0, flag, 1);
  sg_add_pcurves_to_entity(face, true);
}

// Takes the face out of its shell's face chain and deletes it.
void unhookAndLose(FACE* face) {
  // The chain is singly linked, so the predecessor has to be found. With faces A, B and C, losing
  // A makes B the head, and losing B links A to C. This must happen before lose, while the face's
  // next pointer can still be read.
  SHELL* shell = face->shell();
  if (shell != nullptr) {
    if (shell->face() == face) {
      shell->set_face(face->next());
    } else {
      for (FACE* f = shell->face(); f != nullptr; f = f->next()) {
        if (f->next() == face) {
          f->set_next(face->next());
          break;
        }
      }
    }
  }
  face->lose();
}

}  // namespace

// Takes each face whose spline is not exact and asks for its B-spline approximation. That becomes
// the new surface, unless it is missing or is rational where rational splines are not wanted; then
// a fit is used.
void Tv_BodyTag::replaceInexactSurf() {
  ENTITY_LIST faces;
  api_get_faces(getDef(), faces);
  faces.init();
  for (ENTITY* e = faces.next(); e != nullptr; e = faces.next()) {
    FACE* face = static_cast<FACE*>(e);
    const spline* old = faceSpline(face);
    if (old == nullptr || isExact(*old)) continue;
    const double tolerance = old->fitol() < kMostApproximationTolerance ? old->fitol() : kMostApproximationTolerance;
    bs3_surface approximation = nullptr;
    {
      // The block keeps a failed approximation local to this face, which then goes to the fit
      // instead of ending the loop.
      API_BEGIN
        approximation = old->sur(tolerance);
      API_END
      if (!result.ok()) approximation = nullptr;
    }
    const bool rational = trulyRational(approximation);
    const bool fitInstead = rational && !optionOn(Tv_OptionDoc::SplineAsRational);
    if (approximation == nullptr || fitInstead) {
      fitInto(face, *old);
    } else {
      spline replacement(bs3_surface_copy(approximation), old->fitol());
      // Everything needed from the old spline, including its reversed v direction, is read before
      // set_geometry replaces it.
      if (old->reverse_v()) replacement.set_reverse_v(1);
      face->set_geometry(make_surface(replacement), true);
    }
    FileInfo info;
    api_get_file_info(info);
    // Parameter curves are remade for files below the version limit and for faces whose
    // approximation was rational, whether it was kept or fitted.
    if (info.file_version() < kOldestVersionWithFitPcurves || rational) {
      remakePcurves(face, Tv_OptionDoc::ConicAsNUBS != nullptr && optionOn(Tv_OptionDoc::ConicAsNUBS) ? 1 : 0);
    }
  }
}

// Fits a new surface to faces on exact splines with real weights, then rebuilds what depends on
// the surface: parameter curves first, then the edge check, then the tolerances.
void Tv_BodyTag::replaceRationalSurf() {
  ENTITY_LIST faces;
  api_get_faces(getDef(), faces);
  std::vector<FACE*> list;
  faces.init();
  // The faces are copied to a plain vector because the loop below may delete some of them.
  for (ENTITY* e = faces.next(); e != nullptr; e = faces.next()) list.push_back(static_cast<FACE*>(e));
  for (FACE* face : list) {
    const spline* old = faceSpline(face);
    if (old == nullptr || !isExact(*old) || !trulyRational(old->sur(-1.0))) continue;
    fitInto(face, *old);
    // A face without any loop has no boundary left, like one whose first loop has no coedge.
    if (face->loop() != nullptr && face->loop()->start() != nullptr) {
      remakePcurves(face, 1);
      ENTITY_LIST edges;
      api_get_edges(face, edges);
      ENTITY_LIST bad;
      ENTITY_LIST made;
      ENTITY* worst = nullptr;
      double worstError = 0.0;
      // Edges are measured against the new surface with VELresabs, and the replacements are
      // announced only when the check succeeded.
      if (api_check_edge_errors(edges, bad, worst, worstError, VELresabs, false, made).ok()) {
        fireReplacedEvents(bad, made);
      }
      update_tolerance(face, true);
    } else {
      unhookAndLose(face);
    }
  }
}
