#pragma once
// Shared parts of the attribute tests: a fixture that checks that every entity a test made is
// gone again, chain readers, and save/restore through text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "veltorv/ATTRIB.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_block.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/entity_registry.h"
#include "veltorv/savres.h"

namespace attrib_test {

// Entities handed to keep() are lost at the end of the test (when still alive); afterwards the
// number of live entities must be what it was before the test, so copies, attributes and members
// made along the way must have gone with them.
class KernelTest : public ::testing::Test {
protected:
  void SetUp() override {
    test_hook_clear_failures();
    liveAtStart_ = live_entity_count();
  }
  void TearDown() override {
    for (ENTITY* e : made_) {
      if (ENTITY* live = live_entity(e)) live->lose();
    }
    test_hook_clear_failures();
    EXPECT_EQ(api_block_depth(), 0);
    EXPECT_EQ(live_entity_count(), liveAtStart_) << "entities left behind";
  }
  template <typename T>
  T* keep(T* e) {
    made_.push_back(e);
    return e;
  }

private:
  std::vector<ENTITY*> made_;
  int liveAtStart_ = 0;
};

// The attributes of e, head first.
inline std::vector<ATTRIB*> chainOf(const ENTITY* e) {
  std::vector<ATTRIB*> chain;
  for (ATTRIB* a = e->attrib(); a != nullptr; a = a->next()) chain.push_back(a);
  return chain;
}

inline std::vector<std::string> chainTypes(const ENTITY* e) {
  std::vector<std::string> types;
  for (ATTRIB* a : chainOf(e)) types.push_back(a->type_name());
  return types;
}

// Walks the chain both ways and checks the links agree and every attribute names e as owner.
inline void expectWellLinked(const ENTITY* e) {
  ATTRIB* previous = nullptr;
  for (ATTRIB* a = e->attrib(); a != nullptr; a = a->next()) {
    EXPECT_EQ(a->owner(), e);
    EXPECT_EQ(a->previous(), previous);
    previous = a;
  }
}

inline outcome saveToText(ENTITY_LIST& list, std::string& text) {
  FILE* file = std::tmpfile();
  if (file == nullptr) return outcome(-1);
  outcome result = api_save_entity_list(file, list);
  std::rewind(file);
  text.clear();
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return result;
}

inline outcome restoreFromText(const std::string& text, ENTITY_LIST& list) {
  FILE* file = std::tmpfile();
  if (file == nullptr) return outcome(-1);
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  outcome result = api_restore_entity_list(file, list);
  std::fclose(file);
  return result;
}

// The text with the first occurrence of from replaced by to (a failure when from is absent).
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "fixture text lacks " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

}  // namespace attrib_test
