/*
 * Converts a kernel box by building the base from its two ranges, u first.
 */
#include "util/tv_span.h"

#include "util/tv_domain.h"
#include "veltorv/VELpar_box.h"

Tv_Span::Tv_Span(const Gk_Span& span) : Gk_Span(span) {}

Tv_Span::Tv_Span(const VELpar_box& box) : Gk_Span(Tv_Domain(box.u_range()), Tv_Domain(box.v_range())) {}
