#pragma once
// Body-level helpers of the body tag that are not members of it.
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class Tv_BodyTag;

// Appends to pieces the connected pieces of body as the kernel separates them (the body itself
// first), or the body itself when the kernel fails or hands back nothing, so that none of the
// body's material is lost. Runs in a kernel API block.
XTORV2K_EXPORT void separateBody(BODY* body, QIRODynamicArray<Tv_BodyTag*>& pieces);
