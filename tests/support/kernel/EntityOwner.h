#pragma once
// Kernel entities a test made and must delete. Mixed into test fixtures, whose TearDown calls
// deleteOwned() at the point in its clean-up where the entities must go.
#include <vector>

class ENTITY;

namespace xtorv::test {

class EntityOwner {
public:
  // Deletes e with the others; returns e.
  template <class T>
  T* own(T* e) {
    owned_.push_back(e);
    return e;
  }
  // The same, but e goes after every other entity (a body that groups and collections refer to).
  template <class T>
  T* ownOldest(T* e) {
    owned_.insert(owned_.begin(), e);
    return e;
  }
  // Deletes the entities still live, newest first, and forgets them all: an entity deleted
  // already with a newer one (a loose face a body was made around) is passed over.
  void deleteOwned();

private:
  std::vector<ENTITY*> owned_;
};

}  // namespace xtorv::test
