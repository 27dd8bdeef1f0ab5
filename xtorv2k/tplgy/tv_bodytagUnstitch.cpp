// The body tag's unstitching of non-manifold bodies into manifold ones.
#include "tplgy/tv_bodytag.h"

#include "tplgy/tv_bodytagUtils.h"
#include "tplgy/tv_entitytag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/api_block.h"
#include "veltorv/api_clean.h"
#include "veltorv/api_unstitch.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

QIRODynamicArray<Tv_EntityTag*> Tv_BodyTag::unstitchNonManifold() {
  QIRODynamicArray<Tv_EntityTag*> found;
  BODY* body = getDef();
  BODY* out[4] = {nullptr, nullptr, nullptr, nullptr};
  bool unstitched = false;
  {
    API_LOGGING_BEGIN
      outcome flattened = api_flatten_body(body);
      if (flattened.ok()) {
        unstitch_nm_options options;
        options.set_unstitch_option(1);
        check_outcome(api_unstitch_nonmani(body, out[0], out[1], out[2], out[3], &options));
      } else {
        check_outcome(flattened);
      }
    API_LOGGING_END
    unstitched = result.ok();
  }
  if (!unstitched) {
    found.append(asTag<Tv_EntityTag>(body));
  } else {
    for (int k = 0; k < 3; ++k) {
      if (out[k] == nullptr) continue;
      QIRODynamicArray<Tv_BodyTag*> pieces;
      separateBody(out[k], pieces);
      for (Tv_BodyTag* piece : pieces) found.append(asTag<Tv_EntityTag>(asEntity<BODY>(piece)));
    }
    if (out[3] != nullptr) found.append(asTag<Tv_EntityTag>(out[3]));
    // Nothing came back (a body without faces or wires): the body itself stays, so that the
    // caller, which replaces the body by the result, does not lose it.
    if (found.isEmpty()) found.append(asTag<Tv_EntityTag>(body));
  }
  for (Tv_EntityTag* element : found) {
    Tv_BodyTag* piece = asTag<Tv_BodyTag>(asEntity<BODY>(element));
    if (unstitched && piece->isNonManifold() == Manifold) {
      for (Tv_FaceTag* face : piece->getFaces()) face->makeSingleSided();
    }
    API_BEGIN
      check_outcome(api_clean_body(asEntity<BODY>(piece)));
    API_END
  }
  return found;
}
