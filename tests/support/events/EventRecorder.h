#pragma once
// Records a copy of every event fired on the bus while it lives, in firing order. It subscribes
// when made and unsubscribes when destroyed; safe to fill from several threads.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qirocommon/VELCEvent.h"
#include "qirocommon/VELCEventSubscriber.h"

namespace xtorv::test {

class EventRecorder : public VELCEventSubscriber {
public:
  EventRecorder();
  ~EventRecorder() override;
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  void OnEvent(const VELCEvent& event) override;

  std::size_t size() const;
  // The i-th recorded event; i must be below size().
  const VELCEvent& at(std::size_t i) const;
  // The type names of the recorded events, in order.
  std::vector<std::string> typeNames() const;
  // The recorded events of type T (or derived from it), in order. The pointers stay valid until
  // clear() or the recorder's end.
  template <class T>
  std::vector<const T*> ofType() const;
  template <class T>
  std::size_t count() const {
    return ofType<T>().size();
  }
  void clear();

private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<VELCEvent>> events_;
};

template <class T>
std::vector<const T*> EventRecorder::ofType() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<const T*> found;
  for (const std::unique_ptr<VELCEvent>& event : events_) {
    if (const T* typed = dynamic_cast<const T*>(event.get())) found.push_back(typed);
  }
  return found;
}

}  // namespace xtorv::test
