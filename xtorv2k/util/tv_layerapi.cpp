/*
 * Thin wrappers that turn the bool results of Tv_AttribTransfer into kernel outcomes and its bool
 * flags into 0 or 1. The three role queries share readRole, and each function leaves all reading
 * and writing of attributes to Tv_AttribTransfer.
 */
#include "util/tv_layerapi.h"

#include "qirotorvbase/Tv_AttribTransfer.h"
#include "veltorv/message_module.h"

namespace {

outcome result(bool succeeded) { return succeeded ? outcome() : outcome(veltorv_api_errmod.message_code(0)); }

outcome readRole(bool (*test)(const ENTITY*, bool&), ENTITY* entity, int& out) {
  bool flag = false;
  const bool succeeded = test(entity, flag);
  // Written on failure too, so callers must check the outcome before they trust a 0.
  out = flag ? 1 : 0;
  return result(succeeded);
}

}  // namespace

outcome api_is_layer_entity(ENTITY* entity, int& out) { return readRole(&Tv_AttribTransfer::isLayer, entity, out); }

outcome api_is_layer_filter_entity(ENTITY* entity, int& out) {
  return readRole(&Tv_AttribTransfer::isLayerFilter, entity, out);
}

outcome api_is_selection_set_entity(ENTITY* entity, int& out) {
  return readRole(&Tv_AttribTransfer::isSelectionSet, entity, out);
}

outcome api_set_current(ENTITY* entity, int current) {
  return result(Tv_AttribTransfer::setCurrent(entity, current == 1));
}

outcome api_get_current(ENTITY* entity, int& current) {
  bool flag = false;
  const bool succeeded = Tv_AttribTransfer::getCurrent(entity, flag);
  current = flag ? 1 : 0;
  return result(succeeded);
}

outcome api_is_all_layer_filter(ENTITY* entity, int& out) {
  bool filter = false;
  // The role is checked before the type is read, and out stays untouched on this return.
  if (!Tv_AttribTransfer::isLayerFilter(entity, filter) || !filter) return result(false);
  int type = -1;
  const bool succeeded = Tv_AttribTransfer::getLayerFilterType(entity, type);
  out = type == 0 ? 1 : 0;
  return result(succeeded);
}
