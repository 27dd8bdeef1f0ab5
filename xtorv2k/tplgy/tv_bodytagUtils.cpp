/*
 * Asks the kernel for a body's connected pieces and appends their tags, or the body's own tag
 * otherwise.
 */
#include "tplgy/tv_bodytagUtils.h"

#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/api_block.h"
#include "veltorv/api_body_class.h"

using xtorv2k::detail::asTag;

void separateBody(BODY* body, QIRODynamicArray<Tv_BodyTag*>& pieces) {
  int count = 0;
  BODY** bodies = nullptr;
  API_BEGIN
    check_outcome(api_separate_body(body, count, bodies));
  API_END
  if (result.ok() && bodies != nullptr) {
    for (int i = 0; i < count; ++i) pieces.append(asTag<Tv_BodyTag>(bodies[i]));
    // Only the array goes; the bodies it lists live on behind the tags.
    delete[] bodies;
    return;
  }
  delete[] bodies;
  pieces.append(asTag<Tv_BodyTag>(body));
}
