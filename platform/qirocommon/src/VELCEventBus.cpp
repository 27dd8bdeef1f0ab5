#include "qirocommon/VELCEventBus.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "qirocommon/VELCEvent.h"
#include "qirocommon/VELCEventSubscriber.h"

namespace {
struct BusState {
  // Recursive, so that a subscriber can fire or change the subscriptions while it is called.
  std::recursive_mutex mutex;
  std::vector<VELCEventSubscriber*> subscribers;
};

// Never destroyed: events may still be fired while other static objects are torn down at exit.
BusState& busState() {
  static BusState* const state = new BusState;
  return *state;
}

bool isSubscribed(const BusState& state, const VELCEventSubscriber* subscriber) {
  return std::find(state.subscribers.begin(), state.subscribers.end(), subscriber) !=
         state.subscribers.end();
}
}  // namespace

void VELCEventBus::Subscribe(VELCEventSubscriber* subscriber) {
  if (subscriber == nullptr) return;
  BusState& state = busState();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  if (!isSubscribed(state, subscriber)) state.subscribers.push_back(subscriber);
}

void VELCEventBus::Unsubscribe(VELCEventSubscriber* subscriber) {
  BusState& state = busState();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  std::vector<VELCEventSubscriber*>& list = state.subscribers;
  list.erase(std::remove(list.begin(), list.end(), subscriber), list.end());
}

void VELCEventBus::Fire(const VELCEvent& event) {
  BusState& state = busState();
  std::lock_guard<std::recursive_mutex> lock(state.mutex);
  // Walk a snapshot, since a subscriber may change the list; skip those that left meanwhile.
  const std::vector<VELCEventSubscriber*> snapshot = state.subscribers;
  for (VELCEventSubscriber* subscriber : snapshot) {
    if (!isSubscribed(state, subscriber)) continue;
    try {
      subscriber->OnEvent(event);
    } catch (...) {
      // A faulty listener must not break the translation that reports to it.
    }
  }
}
