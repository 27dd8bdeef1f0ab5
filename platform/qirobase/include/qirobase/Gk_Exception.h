#pragma once
// A framework error raised through Gk_ErrMgr::raise, such as "Unknown_Error".
#include <string>

#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT Gk_Exception {
public:
  explicit Gk_Exception(const char* text);  // null gives the empty text

  const char* GetText() const { return text_.c_str(); }

private:
  std::string text_;
};
