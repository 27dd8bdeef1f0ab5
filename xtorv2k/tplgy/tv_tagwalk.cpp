/*
 * Tells whether a tag pointer is null, by plain comparison.
 */
#include "tplgy/tv_tagwalk.h"

namespace xtorv2k::detail {

bool isNullTag(const void* tag) { return tag == nullptr; }

}  // namespace xtorv2k::detail
