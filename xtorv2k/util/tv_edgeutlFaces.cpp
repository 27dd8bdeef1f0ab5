// Faces whose parameter-space description is broken: spline faces whose span has collapsed split
// where their surface closes or taken out, and faces whose loops run backwards turned round.
#include "util/tv_edgeutl.h"

#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_Span.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_bodytagSplit.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_healnotices.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/point_in_loop.h"
#include "veltorv/surface.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::inApiBlock;

namespace {

// The rounds of re-splitting after a split that gave new faces; the kernel's split could in
// principle keep making faces with a collapsed span.
constexpr int kMaxSplitRounds = 8;

}  // namespace

void Tv_PostProcessUtil::removeBadUVFaces() {
  if (body_ == nullptr) Gk_ErrMgr::doAssert("tv_edgeutl", 2001);
  removeBadUVFacesOfBody(0);
}

void Tv_PostProcessUtil::removeBadUVFacesOfBody(int round) {
  for (Tv_FaceTag* face : body_->getFaces()) {
    // A split has had every face of the body judged again by a walk of its own: this walk's
    // array may hold faces that walk has deleted since.
    if (removeBadUVFace(asEntity<FACE>(face), round) == 2) return;
  }
}

int Tv_PostProcessUtil::removeBadUVFace(FACE* face, int round) {
  if (face == nullptr || face->geometry() == nullptr || !is_SPLINE(face->geometry())) return 0;
  const Gk_Span span = asTag<Tv_FaceTag>(face)->getSpan();
  if (span.getUDomain().length() > 0.0 && span.getVDomain().length() > 0.0) return 0;
  const surface& sf = face->geometry()->equation();
  const bool closedU = sf.periodic_u() || sf.closed_u();
  const bool closedV = sf.periodic_v() || sf.closed_v();
  const int before = body_->getNumberOfFaces();
  if ((closedU || closedV) && round < kMaxSplitRounds) {
    splitClosedSplineFace(face, closedU);
    if (body_->getNumberOfFaces() > before) {
      removeBadUVFacesOfBody(round + 1);
      return 2;
    }
  }
  BODY* unhooked = nullptr;
  fireFaceRemovedEvent(face);
  api_unhook_face(face, unhooked);
  if (unhooked != nullptr) api_delent(unhooked);
  return 1;
}

void Tv_PostProcessUtil::fixFaceLoops() {
  for (Tv_FaceTag* tag : body_->getFaces()) {
    FACE* face = asEntity<FACE>(tag);
    if (face == nullptr) continue;
    if (face->geometry() == nullptr || face->loop() == nullptr) return;
    if (face->loop()->next() != nullptr) {
      inApiBlock([&] {
        std::vector<LOOP*> loops;
        for (LOOP* l = face->loop(); l != nullptr; l = l->next()) loops.push_back(l);
        std::size_t failed = 0;
        for (std::size_t i = 0; i < loops.size(); ++i) {
          for (std::size_t j = i + 1; j < loops.size(); ++j) {
            if (!classifyPointInLoop(loops[i], loops[j])) ++failed;
            if (!classifyPointInLoop(loops[j], loops[i])) ++failed;
          }
        }
        if (failed == loops.size()) face->set_sense(face->sense() == FORWARD ? REVERSED : FORWARD, true);
      });
    } else {
      inApiBlock([&] {
        if (ps_polygon(face->loop(), 0).get_type() == 2) face->set_sense(face->sense() == FORWARD ? REVERSED : FORWARD, true);
      });
    }
  }
}
