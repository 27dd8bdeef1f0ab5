// Whether a lump belongs to a closed solid.
#include "tplgy/tv_lumptag.h"

#include "tplgy/tv_tagwalk.h"
#include "veltorv/LUMP.h"
#include "veltorv/api_topology.h"

bool Tv_LumpTag::isSolid() const {
  if (xtorv2k::detail::isNullTag(this)) return false;
  // The body decides: a lump of a body with wires or sheet faces is not part of a solid.
  const BODY* body = getDef()->body();
  return body != nullptr && is_closed_solid_body(body) != 0;
}
