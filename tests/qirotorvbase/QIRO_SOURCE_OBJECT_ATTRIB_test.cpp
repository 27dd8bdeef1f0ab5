// The importers leave on every entity they make a pointer to its source object; copies of the
// entity must carry it (later passes ask the source about the copy), a failed block must put it
// back, and a saved model must not carry a pointer into a process that is gone.
#include "qirotorvbase/QIRO_SOURCE_OBJECT_ATTRIB.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "veltorv/APOINT.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/savres.h"

namespace {

// Looks the attribute up by name and checks its class before the cast, because any kind of generic
// attribute may carry that name. Null means missing, of another class, or a failed search.
QIRO_SOURCE_OBJECT_ATTRIB* sourceOf(ENTITY* e) {
  ATTRIB_GEN_NAME* found = nullptr;
  if (!api_find_named_attribute(e, "entity source", found).ok()) return nullptr;
  return is_QIRO_SOURCE_OBJECT_ATTRIB(found) ? static_cast<QIRO_SOURCE_OBJECT_ATTRIB*>(found)
                                             : nullptr;
}

TEST(QIRO_SOURCE_OBJECT_ATTRIB, IsAGenericNamedAttributeHoldingThePointer) {
  int sourceObject = 0;
  APOINT* point = new APOINT();
  // The result of new is not kept: the constructor attaches the attribute to the point, and the
  // test then finds it through its owner.
  new QIRO_SOURCE_OBJECT_ATTRIB(point, "entity source", &sourceObject, SplitKeep, MergeKeepKept,
                                TransIgnore, CopyCopy);
  QIRO_SOURCE_OBJECT_ATTRIB* found = sourceOf(point);
  ASSERT_NE(found, nullptr);
  // Being a generic named attribute as well is what lets the ordinary search by name find it.
  EXPECT_TRUE(is_ATTRIB_GEN_NAME(found));
  EXPECT_EQ(found->value(), &sourceObject);
  EXPECT_STREQ(found->type_name(), "qiro_source_object_attrib");
  EXPECT_EQ(found->entity(), point);
  api_del_entity(point);
}

TEST(QIRO_SOURCE_OBJECT_ATTRIB, CopiesOfTheOwnerCarryTheSamePointer) {
  int sourceObject = 0;
  APOINT* point = new APOINT(1, 2, 3);
  new QIRO_SOURCE_OBJECT_ATTRIB(point, "entity source", &sourceObject, SplitKeep, MergeKeepKept,
                                TransIgnore, CopyCopy);
  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(point, copy).ok());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(sourceOf(copy), nullptr);
  // Each entity has its own attribute object, and only the stored address is shared. The source
  // object itself is not copied.
  EXPECT_NE(sourceOf(copy), sourceOf(point));
  EXPECT_EQ(sourceOf(copy)->value(), &sourceObject);
  api_del_entity(copy);
  api_del_entity(point);
}

TEST(QIRO_SOURCE_OBJECT_ATTRIB, AFailedBlockRestoresThePointer) {
  int first = 0;
  int second = 0;
  APOINT* point = new APOINT();
  // The short constructor leaves the split, merge, move and copy actions at their defaults; they
  // play no part in this test.
  QIRO_SOURCE_OBJECT_ATTRIB* attribute =
      new QIRO_SOURCE_OBJECT_ATTRIB(point, "entity source", &first);
  // The value is changed and then an error is raised in the same block. The block ends with a
  // failed result and the change must be undone, so set_value has to take part in roll-back; a
  // bare write to the member would leave &second behind.
  API_BEGIN
  attribute->set_value(&second);
  sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(attribute->value(), &first);
  api_del_entity(point);
}

TEST(QIRO_SOURCE_OBJECT_ATTRIB, SavedAndRestoredItKeepsItsNameButNotThePointer) {
  int sourceObject = 0;
  APOINT* point = new APOINT(4, 5, 6);
  new QIRO_SOURCE_OBJECT_ATTRIB(point, "entity source", &sourceObject, SplitKeep, MergeKeepKept,
                                TransIgnore, CopyCopy);
  // The temporary file disappears when it is closed, so nothing is left on disk.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ENTITY_LIST saved;
  saved.add(point);
  ASSERT_TRUE(api_save_entity_list(file, saved).ok());
  // The same stream is written and then read. C requires a repositioning between the two, and
  // reading has to start at the first byte anyway.
  std::rewind(file);
  ENTITY_LIST restored;
  ASSERT_TRUE(api_restore_entity_list(file, restored).ok());
  std::fclose(file);

  // Only the point counts as a restored entity; its attribute comes back attached to it and not as
  // an entry of its own.
  ASSERT_EQ(restored.iteration_count(), 1);
  QIRO_SOURCE_OBJECT_ATTRIB* back = sourceOf(restored[0]);
  ASSERT_NE(back, nullptr);
  // The attribute must survive with a null value, so code that finds it after a restore has to
  // check the pointer before use.
  EXPECT_EQ(back->value(), nullptr);
  // The copy action is saved along with the name, so later copies of the restored entity still
  // carry the attribute.
  EXPECT_EQ(back->get_copy_action(), CopyCopy);
  api_del_entity(restored[0]);
  api_del_entity(point);
}

}  // namespace
