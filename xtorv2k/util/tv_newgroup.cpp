/*
 * Makes kernel objects inside an API block and hands out the pointer only when the block's result
 * is good.
 */
#include "util/tv_newgroup.h"

#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_block.h"
#include "veltorv/error_system.h"

VELGROUP* newRoleGroup(Tv_AttribTransfer::QIROTorvGroupType role) {
  // Declared outside the block so that it outlives it; after a failure it may still hold an
  // address, hence the test of the result before returning it.
  VELGROUP* made = nullptr;
  API_BEGIN
    made = new VELGROUP();
    if (made == nullptr) sys_error(veltorv::out_of_memory_error());
    // A group without its role would be taken for something else by every later reader.
    if (!Tv_AttribTransfer::setGroupType(made, role)) {
      sys_error(veltorv::error_number(veltorv::ApiError::Failed));
    }
  API_END
  return result.ok() ? made : nullptr;
}

VELCOLLECTION* newCollection(int saveBehaviour) {
  VELCOLLECTION* made = nullptr;
  API_BEGIN
    made = new VELCOLLECTION();
    if (made == nullptr) sys_error(veltorv::out_of_memory_error());
    made->set_collection_save_behavior(saveBehaviour);
  API_END
  return result.ok() ? made : nullptr;
}
