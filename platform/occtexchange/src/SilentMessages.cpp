/*
 * Provides one process-wide mutex for callers to hold, and removes the stream printers from OCCT's
 * default messenger a single time.
 */
#include "SilentMessages.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

namespace occtexchange::detail {

std::mutex& translatorLock() {
  static std::mutex lock;
  return lock;
}

void silenceTranslators() {
  static std::once_flag once;
  std::call_once(once, [] {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  });
}

}  // namespace occtexchange::detail
