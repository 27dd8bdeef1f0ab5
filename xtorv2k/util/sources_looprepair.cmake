# util/ sources of loop repair: face regions with the containment of loops in a face's parameter
# space and their classification, edge curves replaced by surface intersections for the tests,
# the repair input with the agents' interface, the agents with the axon heap, the driver, and the
# direct repair of the loops of trimmed bodies.
list(APPEND XTORV2K_SOURCES
  util/tv_replacebysurfint.cpp
  util/tv_containmentclassifier.cpp
  util/tv_loopcontainment.cpp
  util/tv_classifyloops.cpp
  util/tv_faceregion.cpp
  util/tv_facerepairinput.cpp
  util/tv_repairagents.cpp
  util/tv_axonheap.cpp
  util/tv_repairloops.cpp
  util/QIROTorvLoopRepair.cpp
)
# The face-loop pass of the STEP healer.
list(APPEND XTORV2K_SOURCES
  util/QIROStepTorvHealerLoops.cpp
)
