// Identifiers are the keys of every cache and catalogue of a translation: they must name an
// object by its native pointer alone, and keep their cast alive exactly as long as a copy
// exists.
#include "qiroovrel/QIROIdentifier.h"

#include <gtest/gtest.h>

#include "qirobase/QIROHashMap.h"
#include "qiroovrel/QIROIdentifierCast.h"
#include "qiroovrel/QIROIdentifiers.h"

namespace {
// A cast that answers a fixed object and tells when it is destroyed.
class FixedCast : public QIROIdentifierCast {
public:
  FixedCast(void* answer, bool& destroyed) : answer_(answer), destroyed_(destroyed) {}
  ~FixedCast() override { destroyed_ = true; }
  void* operator()(const QIROIdentifier&) const override { return answer_; }

private:
  void* answer_;
  bool& destroyed_;
};

int objects[3];

TEST(QIROIdentifier, DefaultIsInvalidAndAnyNativePointerMakesItValid) {
  const QIROIdentifier none;
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.GetNativePointer(), nullptr);
  EXPECT_EQ(none.GetType(), 0);
  EXPECT_EQ(none.GetRepresentation(), nullptr);
  EXPECT_TRUE(none.GetTypeName().IsEmpty());
  EXPECT_FALSE(none.GetCastHandle().IsValid());
  EXPECT_EQ(none.Cast(), nullptr);

  QIROIdentifier made;
  made.SetNativePointer(&objects[0]);
  EXPECT_TRUE(made.IsValid());
}

TEST(QIROIdentifier, NamesTheSameObjectWhenNativePointersAreEqual) {
  const QIROIdentifier face(&objects[0], 5, nullptr, "Tv_FaceTag", QIROIdentifierCastHandle());
  const QIROIdentifier sameAsEntity(&objects[0], 35, nullptr, "ENTITY", QIROIdentifierCastHandle());
  const QIROIdentifier other(&objects[1], 5, nullptr, "Tv_FaceTag", QIROIdentifierCastHandle());
  EXPECT_EQ(face, sameAsEntity);
  EXPECT_NE(face, other);
  EXPECT_EQ(QIROHashTraits<QIROIdentifier>::hash(face), QIROPointerHash(&objects[0]));
  EXPECT_TRUE(QIROHashTraits<QIROIdentifier>::equal(face, sameAsEntity));
}

TEST(QIROIdentifier, HashMapKeysMeetByNativePointerWhateverTheirOtherFields) {
  QIROHashMap<QIROIdentifier, int> cache;
  cache.insert(QIROIdentifier(&objects[0], 5, nullptr, "Tv_FaceTag", QIROIdentifierCastHandle()),
               1);
  cache.insert(QIROIdentifier(&objects[1], 8, nullptr, "Tv_EdgeTag", QIROIdentifierCastHandle()),
               2);
  // The same face reached through another query: another type text, the same entry.
  const QIROIdentifier viaLoop(&objects[0], 5, nullptr, "ENTITY", QIROIdentifierCastHandle());
  EXPECT_FALSE(cache.insertIfAbsent(viaLoop, 9));
  EXPECT_EQ(cache.count(), 2);
  EXPECT_EQ(cache.get(viaLoop), 1);
}

TEST(QIROIdentifier, CastLivesAsLongAsTheLastCopyOfTheIdentifier) {
  bool destroyed = false;
  QIROIdentifiers list;
  {
    const QIROIdentifier original(&objects[0], 9, nullptr, "Tv_VertexTag",
                                  QIROIdentifierCastHandle(new FixedCast(&objects[2], destroyed)));
    EXPECT_EQ(original.Cast(), &objects[2]);
    list.append(original);
  }
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(list[0].Cast(), &objects[2]);
  list.clear();
  EXPECT_TRUE(destroyed);
}

TEST(QIROIdentifier, SettersChangeOnlyTheirField) {
  QIROIdentifier id(&objects[0], 5, nullptr, "Tv_FaceTag", QIROIdentifierCastHandle());
  id.SetType(8);
  EXPECT_EQ(id.GetType(), 8);
  EXPECT_EQ(id.GetNativePointer(), &objects[0]);
  EXPECT_EQ(id.GetTypeName(), QIROString("Tv_FaceTag"));
  id.SetTypeName("FACE");
  EXPECT_EQ(id.GetTypeName(), QIROString("FACE"));
  EXPECT_EQ(id.GetType(), 8);
}
}  // namespace
