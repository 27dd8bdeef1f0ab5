#pragma once
// The framework's growable array.
#include <utility>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"

// An ordered array of T. Copies duplicate the elements (not what pointer elements point to), so
// an array handed out by value is the receiver's own. Indices outside 0 .. size() - 1 never
// touch memory: operations report them and change nothing.
template <class T>
class QIRODynamicArray {
public:
  QIRODynamicArray() = default;

  int size() const { return static_cast<int>(items_.size()); }
  bool isEmpty() const { return items_.empty(); }

  void append(const T& item) { items_.push_back(item); }
  void append(T&& item) { items_.push_back(std::move(item)); }
  // Inserts before `index`; `index` == size() appends. False for any other index.
  bool insertAt(int index, const T& item) {
    if (index < 0 || index > size()) return false;
    items_.insert(items_.begin() + index, item);
    return true;
  }
  // Removes the element at `index`; the later ones move down by one. False when out of range.
  bool removeAt(int index) {
    if (index < 0 || index >= size()) return false;
    items_.erase(items_.begin() + index);
    return true;
  }
  void clear() { items_.clear(); }

  // An out-of-range index is reported as an assertion and answers a scratch element that is
  // reset to T() on every such call.
  T& operator[](int index) {
    if (index >= 0 && index < size()) return items_[static_cast<std::size_t>(index)];
    return outOfRange();
  }
  const T& operator[](int index) const {
    if (index >= 0 && index < size()) return items_[static_cast<std::size_t>(index)];
    return outOfRange();
  }

  typename std::vector<T>::iterator begin() { return items_.begin(); }
  typename std::vector<T>::iterator end() { return items_.end(); }
  typename std::vector<T>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T>::const_iterator end() const { return items_.end(); }

  friend bool operator==(const QIRODynamicArray& a, const QIRODynamicArray& b) {
    return a.items_ == b.items_;
  }
  friend bool operator!=(const QIRODynamicArray& a, const QIRODynamicArray& b) {
    return !(a == b);
  }

private:
  static T& outOfRange() {
    Gk_ErrMgr::doAssert("QIRODynamicArray", __LINE__);
    thread_local T scratch{};
    scratch = T();
    return scratch;
  }

  std::vector<T> items_;
};
