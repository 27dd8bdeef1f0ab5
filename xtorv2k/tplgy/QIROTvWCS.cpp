#include "tplgy/QIROTvWCS.h"

#include "qirobase/QIROMorph3D.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_morph.h"
#include "veltorv/WCS.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"

ENTITY* QIROTvWCS::getDef() const { return xtorv2k::detail::asEntity<ENTITY>(this); }

VELIResult QIROTvWCS::GetMorph(QIROMorph3D& out) const {
  // Only a live WCS is read: a null, deleted or foreign pointer gives the failure.
  const ENTITY* system = live_entity(getDef());
  if (system == nullptr || !is_WCS(system)) return 0x1000001;
  out = Tv_Morph(static_cast<const WCS*>(system)->to_model());
  return 0;
}

VELIResult QIROTvWCS::SetActiveState(bool active) {
  ENTITY* system = getDef();
  API_BEGIN
    // A flag that could not be set is a failure of the block, not a success.
    if (!Tv_AttribTransfer::setCurrent(system, active)) sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  return result.ok() ? 0 : 0x1000001;
}

VELIResult QIROTvWCS::GetActiveState(bool& active) const {
  active = false;
  Tv_AttribTransfer::getCurrent(getDef(), active);
  return 0;
}
