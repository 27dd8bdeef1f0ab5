#pragma once
// OCCT's translators share process-wide parameters and print through a process-wide messenger:
// one lock serialises every read and write, and their messages are silenced once.
#include <mutex>

namespace occtexchange::detail {

std::mutex& translatorLock();
void silenceTranslators();

}  // namespace occtexchange::detail
