/*
 * Exercises insertion, removal, indexing and copying of the dynamic array, comparing its contents
 * through a std::vector after each group of changes. Bad positions make insertAt and removeAt
 * return false, while operator[] reports to the installed error handler and still yields an
 * element.
 */
#include "qirobase/QIRODynamicArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "qirobase/Gk_ErrMgr.h"

namespace {
std::vector<int> contents(const QIRODynamicArray<int>& array) {
  return std::vector<int>(array.begin(), array.end());
}

QIRODynamicArray<int> makeArray(std::initializer_list<int> values) {
  QIRODynamicArray<int> array;
  for (int v : values) array.append(v);
  return array;
}

TEST(QIRODynamicArray, InsertAndRemoveShiftTheLaterElements) {
  QIRODynamicArray<int> array = makeArray({10, 30});
  EXPECT_TRUE(array.insertAt(1, 20));
  EXPECT_TRUE(array.insertAt(0, 5));
  EXPECT_TRUE(array.insertAt(4, 40));  // at the end: appends
  EXPECT_EQ(contents(array), (std::vector<int>{5, 10, 20, 30, 40}));
  EXPECT_TRUE(array.removeAt(0));
  // Positions refer to the array as it is now: after 5 is gone, index 2 holds 30.
  EXPECT_TRUE(array.removeAt(2));
  EXPECT_EQ(contents(array), (std::vector<int>{10, 20, 40}));
}

TEST(QIRODynamicArray, OutOfRangeIndicesChangeNothing) {
  QIRODynamicArray<int> array = makeArray({1, 2});
  EXPECT_FALSE(array.insertAt(3, 9));
  EXPECT_FALSE(array.insertAt(-1, 9));
  EXPECT_FALSE(array.removeAt(2));
  EXPECT_FALSE(array.removeAt(-1));
  EXPECT_EQ(contents(array), (std::vector<int>{1, 2}));

  int reports = 0;
  // The handler captures the local counter by reference, so the previous one must be restored
  // before this test returns.
  Gk_ErrMgr::Handler previous = Gk_ErrMgr::setHandler([&](const Gk_ErrMgr::Report&) { ++reports; });
  array[5] = 7;  // lands in the scratch element
  // Reads 0 rather than 7: what was written to the scratch element does not show in a later bad
  // read.
  EXPECT_EQ(array[5], 0);
  const QIRODynamicArray<int>& constArray = array;
  EXPECT_EQ(constArray[-1], 0);
  Gk_ErrMgr::setHandler(previous);
  // One write and two reads; the refused insertAt and removeAt calls came before the handler was
  // installed.
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(contents(array), (std::vector<int>{1, 2}));
}

TEST(QIRODynamicArray, CopiesAreIndependent) {
  QIRODynamicArray<int> original = makeArray({1, 2, 3});
  QIRODynamicArray<int> copy = original;
  original[0] = 100;
  original.append(4);
  copy.removeAt(2);
  EXPECT_EQ(contents(original), (std::vector<int>{100, 2, 3, 4}));
  EXPECT_EQ(contents(copy), (std::vector<int>{1, 2}));

  QIRODynamicArray<int> assigned;
  assigned = copy;
  copy.clear();
  EXPECT_EQ(assigned.size(), 2);
  EXPECT_TRUE(copy.isEmpty());
}
}  // namespace
