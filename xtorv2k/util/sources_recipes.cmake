# The repair recipes by source system, which the repair dispatch runs over a cocoon.
list(APPEND XTORV2K_SOURCES
  util/QIROtvrepairutilsRecipesShared.cpp
  util/QIROtvrepairutilsRecipesProe.cpp
  util/QIROtvrepairutilsRecipesUg.cpp
  util/QIROtvrepairutilsRecipesPs.cpp
)
