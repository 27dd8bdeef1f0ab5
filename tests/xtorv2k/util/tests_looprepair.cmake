# util/ tests of loop repair: classification and containment of loops in face regions, the
# repair input and the agents, over faces drawn in parameter space on every kind of surface.
list(APPEND XTORV2K_TEST_SOURCES
  util/loop_repair_test_kit.cpp
  util/tv_loopclassification_test.cpp
  util/tv_repairloops_test.cpp
  util/QIROStepTorvHealerLoops_test.cpp
)
