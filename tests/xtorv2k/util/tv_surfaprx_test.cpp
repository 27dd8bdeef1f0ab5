#include "util/tv_surfaprx.h"

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "qirogeometry/Gk_ApproxInfo.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/Gk_SurfApproxInfo.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/convert_spline.h"
#include "veltorv/face_box.h"
#include "veltorv/spline.h"
#include "xtorv2k/geom/geom_test_kit.h"

namespace xtorv2k::test {
namespace {

class SurfaceApproximatorTest : public NoLeakDefaultOptionsTest {};

FACE* firstFace(BODY* body) {
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  return static_cast<FACE*>(faces[0]);
}

BODY* convertedSheet() {
  BODY* body = xtorv::test::makeSquareSheet();
  API_BEGIN
    convert_face(firstFace(body));
  API_END
  EXPECT_TRUE(result.ok());
  return body;
}

bool rationalSurface(const FACE* face) {
  bs3_surface bs = static_cast<const spline&>(face->geometry()->equation()).sur();
  return bs3_surface_rational_u(bs) != 0 || bs3_surface_rational_v(bs) != 0;
}

// The largest distance between the face's surface now and the surface it had, over the face.
double deviation(FACE* face, const surface& before) {
  VELpar_box box;
  EXPECT_TRUE(sg_get_face_par_box(face, box));
  const surface& now = face->geometry()->equation();
  double worst = 0.0;
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      const VELpar_pos uv(box.u_range().interpolate(i / 8.0), box.v_range().interpolate(j / 8.0));
      worst = std::max(worst, (now.eval_position(uv) - before.eval_position(uv)).len());
    }
  }
  return worst;
}

TEST_F(SurfaceApproximatorTest, ReportsTheSplineItMade) {
  struct Case {
    const char* name;
    BODY* (*make)();
    Gk_ApproxInfo::Form asked;
    bool nonRationalMade;  // the face ends on a non-rational spline
    Gk_ApproxInfo::Form reported;
    bool givenSpanTwice;   // the record holds the given span twice (the face kept its spline)
  };
  const Case cases[] = {
      // The plane goes through a law-evaluated spline and its accurate approximation.
      {"PlaneAskedNonRational", xtorv::test::makeSquareSheet, Gk_ApproxInfo::NonRational, true,
       Gk_ApproxInfo::NonRational, false},
      {"RationalSplineAskedNonRational", xtorv::test::makeSplineBand, Gk_ApproxInfo::NonRational,
       true, Gk_ApproxInfo::NonRational, false},
      // An exact non-rational spline already is what was asked for.
      {"NonRationalSplineAskedNonRational", convertedSheet, Gk_ApproxInfo::NonRational, true,
       Gk_ApproxInfo::NonRational, true},
      // The generic path keeps a rational spline and says so.
      {"RationalSplineAskedAnything", xtorv::test::makeSplineBand, Gk_ApproxInfo::AnyForm, false,
       Gk_ApproxInfo::AnyForm, false},
  };
  const double u[2] = {-5.0, 5.0};
  const double v[2] = {-2.0, 2.0};
  const Gk_Span given(u, v);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    FACE* face = firstFace(body);
    std::unique_ptr<surface> before(face->geometry()->equation().copy_surf());
    const double tol = 1e-4;
    const Gk_ApproxInfo request(tol, c.asked);
    Gk_SurfApproxInfoHandle info;
    Tv_SurfaceApproximator approximator(face, &request);
    FACE* made = approximator.bspline(given, &info);
    ASSERT_EQ(made, face);
    ASSERT_TRUE(is_SPLINE(face->geometry()));
    if (c.nonRationalMade) {
      EXPECT_FALSE(rationalSurface(face));
    }
    ASSERT_TRUE(info.IsValid());
    EXPECT_EQ(info->getForm(), c.reported);
    EXPECT_EQ(info->getForm() == Gk_ApproxInfo::NonRational, !rationalSurface(face));
    EXPECT_LE(deviation(face, *before), info->getTolerance() + tol);
    VELpar_box box;
    ASSERT_TRUE(sg_get_face_par_box(face, box));
    const Gk_Span& first = info->getFirstSpan();
    if (c.givenSpanTwice) {
      EXPECT_DOUBLE_EQ(first.getUDomain().low(), u[0]);
      EXPECT_DOUBLE_EQ(info->getTolerance(), VELresabs);
    } else {
      // The record's first span is the face's box on its new surface.
      EXPECT_NEAR(first.getUDomain().low(), box.u_range().start_pt(), 1e-9);
      EXPECT_NEAR(first.getVDomain().high(), box.v_range().end_pt(), 1e-9);
    }
    EXPECT_DOUBLE_EQ(info->getSecondSpan().getUDomain().high(), u[1]);
    api_del_entity(body);
  }
}

TEST_F(SurfaceApproximatorTest, OtherRequestsConvertAndLeaveTheRecordAlone) {
  // Anything asked of a plane is a conversion; so is a face without a request.
  for (bool withRequest : {false, true}) {
    SCOPED_TRACE(withRequest);
    BODY* body = xtorv::test::makeSquareSheet();
    FACE* face = firstFace(body);
    const Gk_ApproxInfo request(1e-4, Gk_ApproxInfo::AnyForm);
    Gk_SurfApproxInfoHandle info;
    Tv_SurfaceApproximator approximator(face, withRequest ? &request : nullptr);
    EXPECT_EQ(approximator.bspline(Gk_Span(), &info), face);
    EXPECT_TRUE(is_SPLINE(face->geometry()));
    EXPECT_FALSE(info.IsValid());
    api_del_entity(body);
  }
  // Without a face, or for a non-rational answer without a request, nothing.
  Gk_SurfApproxInfoHandle info;
  EXPECT_EQ(Tv_SurfaceApproximator(nullptr, nullptr).bspline(Gk_Span(), &info), nullptr);
  BODY* body = xtorv::test::makeSquareSheet();
  EXPECT_EQ(Tv_SurfaceApproximator(firstFace(body), nullptr).bsplineNonrational(Gk_Span(), &info),
            nullptr);
  EXPECT_FALSE(info.IsValid());
  api_del_entity(body);
}

}  // namespace
}  // namespace xtorv2k::test
