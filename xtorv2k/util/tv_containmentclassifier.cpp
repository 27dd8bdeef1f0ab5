/*
 * Sorts loops into a forest of siblings and children according to the answers of the subclass's
 * compare. insert goes down one child list at a time while compare answers 2, and an element whose
 * comparison failed goes to the separate list at unclassified_. The code here keeps an element on
 * exactly one next or child link and gives the siblings of a list the same parent; the walks,
 * searches and deletion all rely on that. hasProblem then reads the finished shape together with
 * the misoriented marks, which are not set here.
 */
#include "util/tv_containmentclassifier.h"

#include <vector>

#include "qirobase/QIROHashList.h"

namespace {

// The records are copied in and the links stay null, so the caller must hang the element into a
// list at once; from then on the destructor frees it.
Tv_ContainmentSetElement* newElement(const Tv_LoopRecord& first, const Tv_LoopRecord& second) {
  auto* e = new Tv_ContainmentSetElement;
  e->first = first;
  e->second = second;
  return e;
}

// Deletes the elements reachable from head through next and child links, without recursion.
void deleteAll(Tv_ContainmentSetElement* head) {
  std::vector<Tv_ContainmentSetElement*> pending;
  if (head != nullptr) pending.push_back(head);
  while (!pending.empty()) {
    Tv_ContainmentSetElement* e = pending.back();
    pending.pop_back();
    // Both links are read before the delete. Since an element hangs on only one next or child
    // link, it is queued once and deleted once; parent links are not followed.
    if (e->next != nullptr) pending.push_back(e->next);
    if (e->child != nullptr) pending.push_back(e->child);
    delete e;
  }
}

// The child goes to the end of the list, which keeps the order of arrival. Its next link is
// cleared, so a caller moving it out of another list must have read that link and closed the gap
// first.
void appendChild(Tv_ContainmentSetElement* parent, Tv_ContainmentSetElement* child) {
  child->parent = parent;
  child->next = nullptr;
  Tv_ContainmentSetElement** slot = &parent->child;
  while (*slot != nullptr) slot = &(*slot)->next;
  *slot = child;
}

// An empty second record must not match, hence its null test. The first record has no such test;
// findElement turns a null loop away before the search gets here.
bool holds(const Tv_ContainmentSetElement* e, const LOOP* loop) {
  return e->first.loop == loop || (e->second.loop != nullptr && e->second.loop == loop);
}

// Looks along one sibling list only; the descent to the children is left to findBelow.
Tv_ContainmentSetElement* find(Tv_ContainmentSetElement* e, const LOOP* loop) {
  // Later siblings iteratively, children recursively: sibling lists may be long, trees are not.
  for (; e != nullptr; e = e->next) {
    if (holds(e, loop)) return e;
  }
  return nullptr;
}

Tv_ContainmentSetElement* findBelow(Tv_ContainmentSetElement* start, const LOOP* loop) {
  // The order of the walk: an element, its later siblings, then the children of each in turn.
  if (start == nullptr) return nullptr;
  if (Tv_ContainmentSetElement* found = find(start, loop); found != nullptr) return found;
  for (Tv_ContainmentSetElement* e = start; e != nullptr; e = e->next) {
    if (Tv_ContainmentSetElement* found = findBelow(e->child, loop); found != nullptr) return found;
  }
  return nullptr;
}

}  // namespace

Tv_ContainmentClassifier::~Tv_ContainmentClassifier() {
  deleteAll(root_);
  deleteAll(unclassified_);
}

bool Tv_ContainmentClassifier::insert(const Tv_LoopRecord& first, const Tv_LoopRecord& second,
                                      Tv_ContainmentSetElement* start) {
  if (root_ == nullptr) {
    root_ = newElement(first, second);
    ++elementCount_;
    return true;
  }
  Tv_ContainmentSetElement* head = start != nullptr ? start : root_;
  // The probe lives on the stack, so nothing is allocated until the place of the new element is
  // known. compare sees it without parent, next or child.
  Tv_ContainmentSetElement probe;
  probe.first = first;
  probe.second = second;
  QIROHashList<Tv_ContainmentSetElement*> enclosed;
  for (Tv_ContainmentSetElement* current = head; current != nullptr; current = current->next) {
    switch (compare(probe, *current)) {
      // Siblings found enclosed so far were only noted, not moved, so a failure here leaves the
      // tree exactly as it was.
      case 3: {
        Tv_ContainmentSetElement* e = newElement(first, second);
        e->next = unclassified_;
        unclassified_ = e;
        ++elementCount_;
        return false;
      }
      case 2:
        if (current->child == nullptr) {
          appendChild(current, newElement(first, second));
          ++elementCount_;
          return true;
        }
        // The new element lies inside this one, so the remaining siblings are not compared and the
        // search starts afresh among the children.
        return insert(first, second, current->child);
      case 0:
        enclosed.insert(current);
        break;
      default:
        break;
    }
  }
  // Read before the move, because head itself may be enclosed and would then have the new element
  // as its parent.
  Tv_ContainmentSetElement* parent = head->parent;
  Tv_ContainmentSetElement* added = newElement(first, second);
  added->parent = parent;
  // The enclosed elements move below the new one, keeping their order.
  Tv_ContainmentSetElement* previous = nullptr;
  for (Tv_ContainmentSetElement* current = head; current != nullptr;) {
    // Must be read first, since appendChild clears the link. With top-level A, B, C and a new
    // element around A and C, root_ moves on to B, B's next becomes null, and the new element gets
    // the children A, C; it is then appended after B.
    Tv_ContainmentSetElement* next = current->next;
    if (!enclosed.contains(current)) {
      previous = current;
      current = next;
      continue;
    }
    if (parent != nullptr && parent->child == current) parent->child = next;
    if (previous != nullptr) previous->next = next;
    if (root_ == current) root_ = next;
    if (head == current) head = next;
    appendChild(added, current);
    current = next;
  }
  if (parent != nullptr) {
    appendChild(parent, added);
  } else if (root_ == nullptr) {
    // Every top-level element was enclosed, so the new one is the whole top level.
    root_ = added;
  } else {
    Tv_ContainmentSetElement* last = root_;
    while (last->next != nullptr) last = last->next;
    last->next = added;
  }
  while (root_->parent != nullptr) root_ = root_->parent;
  ++elementCount_;
  return true;
}

bool Tv_ContainmentClassifier::visit(Tv_ContainmentSetElementVisitor& visitor, Tv_ContainmentSetElement* element,
                                     int depth) {
  if (element == nullptr) {
    // The unclassified elements are walked at the depth passed in, as if they were siblings of the
    // top level.
    if (unclassified_ != nullptr && !visit(visitor, unclassified_, depth)) return false;
    element = root_;
    if (element == nullptr) return true;
  }
  // Siblings are taken in a loop and their children afterwards, in the same order as the walk
  // that recurses into each later sibling before the element's own children: the element, then
  // every later sibling (with its subtree), then the element's children.
  std::vector<Tv_ContainmentSetElement*> siblings;
  for (Tv_ContainmentSetElement* e = element; e != nullptr; e = e->next) siblings.push_back(e);
  for (Tv_ContainmentSetElement* e : siblings) {
    if (!visitor.visit(e, depth)) return false;
  }
  // Going backwards gives the order described above: for siblings A and B with children a and b,
  // the visits are A, B, b, a. The list holds plain pointers, so a visitor must not delete a
  // sibling that is still in it.
  for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
    if ((*it)->child != nullptr && !visit(visitor, (*it)->child, depth + 1)) return false;
  }
  return true;
}

// When the loop is not found, out keeps its old value. The record it points at belongs to the
// tree.
bool Tv_ContainmentClassifier::findLoop(const LOOP* loop, Tv_LoopRecord*& out, Tv_ContainmentSetElement* start) {
  Tv_ContainmentSetElement* e = findElement(loop, start);
  if (e == nullptr) return false;
  out = &e->first;
  return true;
}

Tv_ContainmentSetElement* Tv_ContainmentClassifier::findElement(const LOOP* loop, Tv_ContainmentSetElement* start) {
  if (loop == nullptr) return nullptr;
  if (start != nullptr) return findBelow(start, loop);
  if (Tv_ContainmentSetElement* found = findBelow(unclassified_, loop); found != nullptr) return found;
  return findBelow(root_, loop);
}

bool Tv_ContainmentClassifier::hasProblem() const {
  if (unclassified_ != nullptr) return true;
  if (root_ == nullptr) return false;
  if (root_->next != nullptr) return true;
  struct Item {
    const Tv_ContainmentSetElement* element;
    int depth;
  };
  std::vector<Item> pending{{root_, 0}};
  while (!pending.empty()) {
    const Item item = pending.back();
    pending.pop_back();
    for (const Tv_ContainmentSetElement* e = item.element; e != nullptr; e = e->next) {
      // One outer loop with two holes has depths 0 and 1 and passes; a further loop inside one of
      // the holes is at depth 2 and is reported.
      if (item.depth >= 2) return true;
      if (e->second.loop != nullptr || e->first.misoriented || e->second.misoriented) return true;
      if (e->child != nullptr) pending.push_back({e->child, item.depth + 1});
    }
  }
  return false;
}
