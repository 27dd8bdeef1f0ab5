/*
 * Reads the body and the placement of a part entity through its tag.
 */
#include "tplgy/tv_parttag.h"

#include "tplgy/tv_tagwalk.h"
#include "util/tv_morph.h"
#include "util/tv_part.h"
#include "veltorv/TRANSFORM.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

TV_PART* Tv_PartTag::getDef() const { return asEntity<TV_PART>(this); }

Tv_BodyTag* Tv_PartTag::getSolid() const { return asTag<Tv_BodyTag>(getDef()->getSolid()); }

QIROMorph3D Tv_PartTag::getMorph() const {
  const TRANSFORM* transform = getDef()->getTransform();
  // A part without a TRANSFORM gets a default VELtransf, so callers receive a usable morph either
  // way.
  return Tv_Morph(transform != nullptr ? transform->transform() : VELtransf());
}
