# util/ sources of body repair: the removal of scribe edges and the repair of imported bodies
# chosen by their source system.
list(APPEND XTORV2K_SOURCES
  util/tv_removescribes.cpp
  util/QIROtvrepairutils.cpp
)
