/*
 * Keeps a cocoon's body list valid however a repair recipe ends, through a guard that asks the
 * recipe for its current list and stores it without dead bodies.
 */
#include <utility>

#include "qirobase/QIROString.h"
#include "qirocommon/QIROStartTranslateRepairEvent.h"
#include "tplgy/tv_cocoontag.h"
#include "util/QIROtvrepairutilsRecipes.h"
#include "veltorv/entity_registry.h"

namespace xtorv2k::detail {

// Null entries are kept, so callers still test each body.
QIRODynamicArray<Tv_BodyTag*> liveBodies(const QIRODynamicArray<Tv_BodyTag*>& bodies) {
  QIRODynamicArray<Tv_BodyTag*> live;
  for (Tv_BodyTag* body : bodies) {
    if (body == nullptr || is_live_entity(body)) live.append(body);
  }
  return live;
}

RecipeWriteBack::RecipeWriteBack(Tv_CocoonTag* cocoon,
                                 std::function<QIRODynamicArray<Tv_BodyTag*>()> current)
    : cocoon_(cocoon), current_(std::move(current)) {}

RecipeWriteBack::~RecipeWriteBack() {
  commit();
}

// The flag is set before the list is built, so the destructor does not write again after an
// explicit commit.
void RecipeWriteBack::commit() {
  if (done_ || cocoon_ == nullptr) return;
  done_ = true;
  cocoon_->setBodies(liveBodies(current_()));
}

void fireRepaired(int number) {
  QIROStartTranslateRepairEvent::Fire(QIROString("ToTorvRepair"), QIROString("BRep"), number);
}

// With five bodies and first = 3, bodies 3 and 4 are appended.
void appendFrom(QIRODynamicArray<Tv_BodyTag*>& to, const QIRODynamicArray<Tv_BodyTag*>& from,
                int first) {
  for (int i = first < 0 ? 0 : first; i < from.size(); ++i) to.append(from[i]);
}

}  // namespace xtorv2k::detail
