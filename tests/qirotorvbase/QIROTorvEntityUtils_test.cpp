// Identifiers outlive the entities they name: an exporter's consumer may hand back an identifier
// after the entity was deleted, or a pointer that never was an entity. Those must come back as
// null, never as a dangling entity.
#include "qirotorvbase/QIROTorvEntityUtils.h"

#include <gtest/gtest.h>

#include <thread>

#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifierCastHandle.h"
#include "qirotorvbase/QIROTorvIdentifierCast.h"
#include "veltorv/APOINT.h"
#include "veltorv/HISTORY_STREAM.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/history.h"

namespace {

// Builds an identifier whose cast object is tied to a stream. A null stream means that an entity
// of any stream is accepted.
QIROIdentifier identifierOf(ENTITY* entity, const HISTORY_STREAM* stream) {
  return QIROIdentifier(QIROTorvEntityUtils::GetIdentifier(entity), 0, nullptr, "ENTITY",
                        QIROIdentifierCastHandle(new QIROTorvIdentifierCast(stream)));
}

TEST(QIROTorvEntityUtils, IdentifierOfALiveEntityLeadsBackToIt) {
  APOINT* point = new APOINT(1.0, 2.0, 3.0);
  void* native = QIROTorvEntityUtils::GetIdentifier(point);
  // The identifier is the address of the ENTITY part. The cast matters because a derived pointer
  // turned straight into void* need not have the same value under every class layout.
  EXPECT_EQ(native, static_cast<ENTITY*>(point));
  EXPECT_EQ(QIROTorvEntityUtils::GetEntity(native), point);
  // Naming the stream the entity belongs to gives the same answer as naming none.
  EXPECT_EQ(QIROTorvEntityUtils::GetEntity(native, point->history()), point);
  api_del_entity(point);
}

TEST(QIROTorvEntityUtils, IdentifierOfADeletedEntityResolvesToNull) {
  APOINT* point = new APOINT();
  const QIROIdentifier identifier = identifierOf(point, point->history());
  // Establishes that the cast works while the entity lives. The same constant identifier gives
  // null after the deletion, so the answer must be looked up on every cast and not remembered.
  ASSERT_EQ(identifier.Cast(), static_cast<ENTITY*>(point));
  api_del_entity(point);
  EXPECT_EQ(QIROTorvEntityUtils::GetEntity(identifier.GetNativePointer()), nullptr);
  EXPECT_EQ(identifier.Cast(), nullptr);
  // Liveness is checked in this direction too: a dangling pointer does not become an identifier.
  EXPECT_EQ(QIROTorvEntityUtils::GetIdentifier(point), nullptr);
}

// Inside a block a lost entity is kept for roll-back, but it is no longer part of the model.
TEST(QIROTorvEntityUtils, EntityLostInsideABlockResolvesToNullAtOnce) {
  APOINT* point = new APOINT();
  const void* native = QIROTorvEntityUtils::GetIdentifier(point);
  // Starts non-null, so a null later can only come from the lookup inside the block.
  ENTITY* seenInside = point;
  // API_BEGIN and API_END enclose the block and supply the result that is tested after it.
  API_BEGIN
  point->lose();
  // The lookup runs after the loss but before the block ends, while the memory may still hold a
  // plausible entity. Being readable is therefore no proof of being alive.
  seenInside = QIROTorvEntityUtils::GetEntity(native);
  API_END
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(seenInside, nullptr);
  EXPECT_EQ(QIROTorvEntityUtils::GetEntity(native), nullptr);
}

TEST(QIROTorvEntityUtils, PointersThatNeverNamedAnEntityResolveToNull) {
  int notAnEntity = 0;
  double alsoNot[4] = {};
  EXPECT_EQ(QIROTorvEntityUtils::GetEntity(&notAnEntity), nullptr);
  // An address in the middle of an array is well aligned and readable, yet still no entity.
  EXPECT_EQ(QIROTorvEntityUtils::GetEntity(alsoNot + 1), nullptr);
  EXPECT_EQ(QIROTorvEntityUtils::GetEntity(nullptr), nullptr);
  EXPECT_EQ(QIROTorvEntityUtils::GetIdentifier(nullptr), nullptr);
  const QIROIdentifier bogus(&notAnEntity, 0, nullptr, "ENTITY",
                             QIROIdentifierCastHandle(new QIROTorvIdentifierCast()));
  EXPECT_EQ(bogus.Cast(), nullptr);
}

TEST(QIROTorvEntityUtils, AStreamAcceptsOnlyItsOwnEntities) {
  APOINT* here = new APOINT();
  HISTORY_STREAM* otherStream = nullptr;
  // Each thread has a default stream of its own, so a second thread is a simple way to get a
  // foreign one. The join comes first because the thread writes into a local variable of this
  // test.
  std::thread([&otherStream] { otherStream = get_default_stream(true); }).join();
  ASSERT_NE(otherStream, nullptr);
  // Guards the premise: if both threads shared a stream, the refusals below would prove nothing.
  ASSERT_NE(otherStream, here->history());

  // The entity is alive, but a lookup limited to another stream must not return it.
  EXPECT_EQ(QIROTorvEntityUtils::GetEntity(here, otherStream), nullptr);
  EXPECT_EQ(identifierOf(here, otherStream).Cast(), nullptr);
  EXPECT_EQ(identifierOf(here, here->history()).Cast(), static_cast<ENTITY*>(here));
  EXPECT_EQ(identifierOf(here, nullptr).Cast(), static_cast<ENTITY*>(here));
  api_del_entity(here);
}

}  // namespace
