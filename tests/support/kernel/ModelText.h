#pragma once
// A kernel model as its save text, for tests: the saved form of an entity and everything it
// refers to is a fingerprint of the model (two models with the same text are equal), and text
// can be corrupted by hand and restored to reach the restore's failure roads.
#include <string>

#include "veltorv/outcome.h"

class ENTITY;
class ENTITY_LIST;

namespace xtorv::test {

// The save text of entity and its closure; empty when the save fails.
std::string modelText(ENTITY* entity);
// Restores text (as written by modelText) and appends the top entities to restored.
outcome restoreModelText(const std::string& text, ENTITY_LIST& restored);

}  // namespace xtorv::test
