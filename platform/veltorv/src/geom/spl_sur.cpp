/*
 * Supplies the defaults for surface data without an exact form: evaluation reports failure,
 * transforms do nothing and parameter lines are null.
 */
#include "veltorv/spl_sur.h"

spl_sur::~spl_sur() = default;

bool spl_sur::eval_exact(const VELpar_pos&, VELposition&, VELvector*) const { return false; }

VELpar_box spl_sur::natural_range() const { return VELpar_box(); }

void spl_sur::transform(const VELtransf&) {}

curve* spl_sur::u_param_line(double) const { return nullptr; }

curve* spl_sur::v_param_line(double) const { return nullptr; }
