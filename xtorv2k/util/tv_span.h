#pragma once
// Tv_Span: a framework parameter span made from a kernel parameter box, each direction by the
// Tv_Domain rule. It adds no data to its base.
#include "qirogeometry/Gk_Span.h"
#include "xtorv2k/xtorv2k_export.h"

class VELpar_box;

class XTORV2K_EXPORT Tv_Span : public Gk_Span {
public:
  Tv_Span(const Gk_Span& span);  // NOLINT: a conversion by design
  Tv_Span(const VELpar_box& box);  // NOLINT
};
