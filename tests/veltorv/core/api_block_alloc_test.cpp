// API blocks that change nothing allocate nothing, also nested and in the logging form. The
// allocations are counted by this program's own operator new; sanitized builds keep their
// allocator and leave the case out.
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "veltorv/api_block.h"

#if !defined(__SANITIZE_ADDRESS__)

namespace {
thread_local long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

outcome innerBlock() {
  API_BEGIN
  API_END
  return result;
}

outcome nestedBlocks(int depth) {
  API_BEGIN
    if (depth > 1) check_outcome(nestedBlocks(depth - 1));
  API_END
  return result;
}

outcome loggingBlock() {
  API_LOGGING_BEGIN
    check_outcome(innerBlock());
  API_LOGGING_END
  return result;
}

TEST(api_block_frame, BlocksThatChangeNothingAllocateNothing) {
  // The thread's first blocks make its state and spare boards.
  ASSERT_TRUE(nestedBlocks(4).ok());
  ASSERT_TRUE(loggingBlock().ok());
  const long before = allocations;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(innerBlock().ok());
    ASSERT_TRUE(nestedBlocks(4).ok());
    ASSERT_TRUE(loggingBlock().ok());
  }
  EXPECT_EQ(allocations, before);
}

}  // namespace

#endif
