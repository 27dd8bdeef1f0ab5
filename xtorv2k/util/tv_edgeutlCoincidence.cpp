// Coincident control points of edge intcurves removed by the kernel's fix, the edges tolerized
// again afterwards; and those of spline face surfaces, where the surface can stay in place.
#include "util/tv_edgeutl.h"

#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_kernelblock.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/bs3_surface_check.h"
#include "veltorv/bs3_surface_repair.h"
#include "veltorv/check_status.h"
#include "veltorv/curve_check.h"
#include "veltorv/intcurve.h"
#include "veltorv/spline.h"

using xtorv2k::detail::asEntity;

namespace {

// The kernel's fix of one spline face's net, in a kernel block of its own (a failed one rolled
// back). It works on a copy, which replaces the face's surface only when rows or columns went.
void fixFaceNet(FACE* face, bs3_surface bs, const check_fix& input, check_fix& output) {
  API_BEGIN
    bs3_surface copy = bs3_surface_copy(bs);
    // The return value counts what was removed, so a positive one means the copy now differs from
    // the face's net. set_sur then takes the copy over, which is why only the other branch deletes
    // it.
    if (bs3_surface_fix_degeneracy(copy, input, output) > 0) {
      static_cast<spline&>(face->geometry()->equation_for_update()).set_sur(copy, -1.0);
    } else {
      bs3_surface_delete(copy);
    }
  API_END
}

}  // namespace

bool Tv_PostProcessUtil::fixCurveCntrlPntCoincidence() {
  // The pointer is tested first because the option may not exist; in that case setTolerance gets
  // false.
  const bool useNew = Tv_OptionDoc::CheckTorvTolerizeUsability != nullptr &&
                      QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CheckTorvTolerizeUsability);
  for (Tv_EdgeTag* tag : body_->getEdges()) {
    EDGE* edge = asEntity<EDGE>(tag);
    if (edge == nullptr || edge->geometry() == nullptr || !is_INTCURVE(edge->geometry())) continue;
    bool fixed = false;
    xtorv2k::detail::inApiBlock([&] {
      intcurve& ic = static_cast<intcurve&>(static_cast<INTCURVE*>(edge->geometry())->equation_for_update());
      bs3_curve bs = ic.cur(-1.0, false);
      // The list names the one condition to look for, so the first entry of the returned list is
      // enough to decide. It is freed below whether or not that condition was found.
      check_status_list* wanted = new check_status_list(check_coincident_ctrlpts);
      check_fix input, result;
      check_status_list* found = nullptr;
      // If the check raises an error, found stays null, the curve counts as having no coincident
      // points and the walk goes on to the next edge.
      xtorv2k::detail::inExceptionBlock([&] { found = bs3_curve_check(bs, &ic, input, result, wanted); });
      const bool coincident = found != nullptr && found->status() == check_coincident_ctrlpts;
      check_status_list::delete_list(found);
      check_status_list::delete_list(wanted);
      if (!coincident) return;
      fixed = xtorv2k::detail::inLoggingBlock([&] {
        // bs still belongs to the intcurve, so the repair runs on a copy that is swapped in
        // afterwards; an error during the repair leaves the old curve in place.
        bs3_curve copy = bs3_curve_copy(bs);
        check_fix fix(1), done(0);
        bs3_curve_fix_coi_verts(copy, fix, done);
        ic.set_cur(copy, -1.0, true, false);
      });
    });
    // This waits until the kernel block has closed and touches just the edges whose curve was
    // replaced, since the new curve may run differently from the one the old tolerance belonged
    // to.
    if (fixed) tag->setTolerance(nullptr, useNew);
  }
  return true;
}

bool Tv_PostProcessUtil::fixSurfCntrlPntCoincidence() {
  constexpr int kTaskLevel = 50;
  // Once reading a surface fails this stays false and the remaining faces are skipped: a failure
  // at the third of ten faces leaves faces three to ten untouched, while repairs to the first two
  // stand.
  bool goOn = true;
  for (Tv_FaceTag* tag : body_->getFaces()) {
    FACE* face = asEntity<FACE>(tag);
    if (face == nullptr || face->geometry() == nullptr || face->geometry()->identity(2) != SPLINE_TYPE) continue;
    bs3_surface bs = nullptr;
    if (xtorv2k::detail::inExceptionBlock([&] { bs = static_cast<const spline&>(face->geometry()->equation()).sur(-1.0); }) != 0) {
      goOn = false;
    }
    if (!goOn) continue;
    check_fix input(1), output(0);
    check_status_list* wanted = new check_status_list(check_coincident_ctrlpts);
    VELCStartTaskEvent::Fire("SplineSurfaceCheck", "SplineSurfaceCheck", kTaskLevel);
    check_status_list* found = nullptr;
    xtorv2k::detail::inExceptionBlock(
        [&] { found = bs3_surface_check(bs, &face->geometry()->equation(), input, output, wanted); });
    // Fired outside the exception block, so the start event gets its matching end even when the
    // check raises an error.
    QIROEndTaskEvent::Fire(0, "SplineSurfaceCheck", "SplineSurfaceCheck", kTaskLevel, true);
    const bool coincident = found != nullptr && found->status() == check_coincident_ctrlpts;
    check_status_list::delete_list(found);
    check_status_list::delete_list(wanted);
    if (!coincident) continue;
    // bs still points into the face's own surface, so it is not freed here; fixFaceNet copies it
    // before changing anything.
    fixFaceNet(face, bs, input, output);
  }
  return true;
}
