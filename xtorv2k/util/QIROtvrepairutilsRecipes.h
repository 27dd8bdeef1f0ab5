#pragma once
// What the repair recipes share (not part of the library's interface): the working list of a
// cocoon's bodies, written back on every way out of a recipe, the progress event, and the
// bodies of a list that are still alive.
#include <functional>

#include "qirobase/QIRODynamicArray.h"

class Tv_BodyTag;
class Tv_CocoonTag;

namespace xtorv2k::detail {

// The entries of the list that name live entities, nulls kept, in order: a body deleted by a
// repair (or rolled back with its failed block) drops out.
QIRODynamicArray<Tv_BodyTag*> liveBodies(const QIRODynamicArray<Tv_BodyTag*>& bodies);

// Hands the list that `current` gives, its deleted bodies dropped, to the cocoon when it goes
// out of scope: when the recipe ends, and also when a kernel error ends it early, so that the
// cocoon keeps every body repaired, replaced or not reached yet and none that was deleted.
class RecipeWriteBack {
 public:
  RecipeWriteBack(Tv_CocoonTag* cocoon, std::function<QIRODynamicArray<Tv_BodyTag*>()> current);
  RecipeWriteBack(const RecipeWriteBack&) = delete;
  RecipeWriteBack& operator=(const RecipeWriteBack&) = delete;
  ~RecipeWriteBack();
  // Writes back now, once; the destructor then does nothing.
  void commit();

 private:
  Tv_CocoonTag* cocoon_;
  std::function<QIRODynamicArray<Tv_BodyTag*>()> current_;
  bool done_ = false;
};

// The progress event of a repaired body: "ToTorvRepair", "BRep" and the running number.
void fireRepaired(int number);

// The bodies of `from` from position `first` on, appended to `to`.
void appendFrom(QIRODynamicArray<Tv_BodyTag*>& to, const QIRODynamicArray<Tv_BodyTag*>& from,
                int first);

}  // namespace xtorv2k::detail
