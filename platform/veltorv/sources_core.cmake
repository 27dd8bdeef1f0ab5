# The kernel's object model: entities, registry, lists, errors, API blocks and bulletin boards,
# options, save and restore, copying, history streams and the thread pool.
list(APPEND VELTORV_SOURCES
  src/core/TORV_OBJECT.cpp
  src/core/TORV_STD_TYPE_OBJECT.cpp
  src/core/entity_registry.cpp
  src/core/EntityInternals.cpp
  src/core/ENTITY.cpp
  src/core/restore_def.cpp
  src/core/ENTITY_LIST.cpp
  src/core/VOID_LIST.cpp
  src/core/message_module.cpp
  src/core/error_info.cpp
  src/core/torv_exception.cpp
  src/core/outcome.cpp
  src/core/error_system.cpp
  src/core/problems_list_prop.cpp
  src/core/api_block.cpp
  src/core/api_block_frame.cpp
  src/core/BULLETIN.cpp
  src/core/BULLETIN_BOARD.cpp
  src/core/DELTA_STATE.cpp
  src/core/HISTORY_STREAM.cpp
  src/core/history.cpp
  src/core/option_header.cpp
  src/core/FileInfo.cpp
  src/core/savres.cpp
  src/core/api_entity.cpp
  src/core/pointer_map.cpp
  src/core/METHOD_ARGS.cpp
  src/core/METHOD_ID.cpp
  src/core/METHOD_TABLE.cpp
  src/core/DEBUG_LIST.cpp
  src/core/thread_work_base.cpp
  src/core/api_test_hooks.cpp
  src/core/veltorv_version.cpp
)
