// The body tag's check for a body that is inside out.
#include "tplgy/tv_bodytag.h"

#include "veltorv/BODY.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_block.h"
#include "veltorv/api_body_sense.h"
#include "veltorv/api_box.h"

namespace {

// How far beyond the high corner of the body's box the test point lies.
const VELvector kBeyondBox(1.2345, 2.3456, 3.4567);

}  // namespace

point_containment Tv_BodyTag::CheckContainmentOf() {
  BODY* body = getDef();
  if (body == nullptr) return point_unknown;
  VELbox box;
  int err = 0;
  EXCEPTION_BEGIN
    const VELtransf* placement = body->transform() != nullptr ? &body->transform()->transform() : nullptr;
    box = get_body_box(body, placement, 0);
  EXCEPTION_END(err)
  if (err != 0) return point_unknown;
  point_containment containment = point_unknown;
  // The box shortcut would call the far point outside whatever the body is.
  api_point_in_body(box.high() + kBeyondBox, body, containment, false);
  return containment;
}

void Tv_BodyTag::CheckAndFixReverseBody() {
  if (CheckContainmentOf() == point_inside) api_reverse_body(getDef());
}
