# util/ sources of loop repair: face regions with the containment of loops in a face's parameter
# space and their classification, edge curves replaced by surface intersections for the tests,
# and the repair input with the agents' interface.
list(APPEND XTORV2K_SOURCES
  util/tv_replacebysurfint.cpp
  util/tv_containmentclassifier.cpp
  util/tv_loopcontainment.cpp
  util/tv_classifyloops.cpp
  util/tv_faceregion.cpp
  util/tv_facerepairinput.cpp
)
