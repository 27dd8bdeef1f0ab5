#include "util/tv_replacebysurfint.h"

#include <algorithm>

#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VELpar_transf.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"
#include "veltorv/exact_int_cur.h"
#include "veltorv/fit_pcurve.h"
#include "veltorv/int_cur.h"
#include "veltorv/intcurve.h"

namespace {

// The intersection curve on sf that stands in for the edge's curve, or null.
CURVE* replacementCurve(const EDGE* edge, const surface& sf) {
  const curve& eq = edge->geometry()->equation();
  VELinterval range = edge->param_range();
  if (edge->sense() == REVERSED) range.negate();
  if (!range.finite() || range.empty()) return nullptr;
  double approxFit = 0.0;
  bs3_curve bs = bs3_curve_make_cur(eq, range.start_pt(), range.end_pt(), VELresabs, &approxFit);
  if (bs == nullptr) return nullptr;
  double fit = VELresfit;
  double second = 0.0;
  VELpar_vec offset;
  bs2_curve pcur = fit_pcurve_bs2(eq, range, sf, VELresfit, fit, second, offset);
  if (pcur == nullptr) {
    bs3_curve_delete(bs);
    return nullptr;
  }
  const bool identity = offset.du == 0.0 && offset.dv == 0.0;
  bs2_curve_par_trans(pcur, VELpar_transf(identity, 1.0, 1.0, offset.du, offset.dv));
  const double fitol = std::max(VELresfit, fit);
  const intcurve replacement(bs, fitol, &sf, nullptr, pcur, nullptr, nullptr, true, false);
  return make_curve(replacement);
}

}  // namespace

Tv_ReplaceBySurfInt::Tv_ReplaceBySurfIntWorker::Tv_ReplaceBySurfIntWorker(EDGE* edge, const surface& sf)
    : edge_(edge) {
  if (edge == nullptr || edge->geometry() == nullptr) return;
  const curve& eq = edge->geometry()->equation();
  if (eq.type() == intcurve_type_number) {
    const int_cur* data = static_cast<const intcurve&>(eq).get_int_cur();
    if (data == nullptr || data->type() != exact_int_cur::id()) return;
  }
  CURVE* replacement = replacementCurve(edge, sf);
  if (replacement == nullptr) return;
  oldCurve_ = edge->geometry();
  oldCurve_->add();
  oldRange_ = edge->param_range();
  oldRangeStored_ = edge->has_stored_range();
  edge->set_geometry(replacement);
  // The range is kept stored while the stand-in is there: derived from the vertices it could
  // differ on a curve that is not periodic where the edge's own one is.
  edge->set_param_range(&oldRange_);
}

Tv_ReplaceBySurfInt::Tv_ReplaceBySurfIntWorker::~Tv_ReplaceBySurfIntWorker() {
  if (oldCurve_ == nullptr) return;
  edge_->set_geometry(oldCurve_);
  // An edge whose range was derived gets it derived again, so that the edge ends as it was.
  edge_->set_param_range(oldRangeStored_ ? &oldRange_ : nullptr);
  oldCurve_->remove(1);
}

void Tv_ReplaceBySurfInt::workerForEdge(EDGE* edge, const surface& sf, WorkerMap& map) {
  if (edge == nullptr || map.contains(edge)) return;
  map.insert(edge, Tv_ReplaceBySurfIntWorkerHandle(new Tv_ReplaceBySurfIntWorker(edge, sf)));
}

void Tv_ReplaceBySurfInt::emptyWorkerMap(WorkerMap& map) { map = WorkerMap(); }
