/*
 * Clones each event the bus delivers and keeps the clones in one mutex-guarded vector, which the
 * queries read.
 */
#include "support/events/EventRecorder.h"

#include "qirocommon/VELCEventBus.h"

namespace xtorv::test {

EventRecorder::EventRecorder() { VELCEventBus::Subscribe(this); }

EventRecorder::~EventRecorder() { VELCEventBus::Unsubscribe(this); }

void EventRecorder::OnEvent(const VELCEvent& event) {
  // Cloned before the lock is taken, so copying an event does not hold up other threads.
  std::unique_ptr<VELCEvent> copy = event.Clone();
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(std::move(copy));
}

std::size_t EventRecorder::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_.size();
}

const VELCEvent& EventRecorder::at(std::size_t i) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The vector owns pointers, so events recorded later do not move this one; an index out of range
  // throws.
  return *events_.at(i);
}

std::vector<std::string> EventRecorder::typeNames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> names;
  names.reserve(events_.size());
  for (const std::unique_ptr<VELCEvent>& event : events_) names.emplace_back(event->GetTypeName());
  return names;
}

void EventRecorder::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.clear();
}

}  // namespace xtorv::test
