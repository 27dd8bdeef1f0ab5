#pragma once
// Test-only hooks that make kernel work fail on purpose, to reach callers' failure roads.
// Production code never calls these.
#include "veltorv/veltorv_export.h"

// The n-th API block opened from now on (1 = the next one, on any thread) fails with err at its
// start, before its work runs.
VELTORV_EXPORT void test_hook_fail_nth_api_block(int n, int err);
// Every API block opened by the function named name (as __func__ gives it, "api_copy_entity")
// fails with err at its start. One name at a time; a null name clears it.
VELTORV_EXPORT void test_hook_fail_api_function(const char* name, int err);
// The n-th kernel allocation from now on (1 = the next one) gives null.
VELTORV_EXPORT void test_hook_fail_nth_allocation(int n);
// Clears every hook above.
VELTORV_EXPORT void test_hook_clear_failures();
// API blocks opened so far in the process.
VELTORV_EXPORT long test_hook_api_block_count();
