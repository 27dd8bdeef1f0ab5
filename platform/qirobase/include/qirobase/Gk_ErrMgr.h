#pragma once
// The framework's error manager: internal assertions, raised framework errors and the abort
// check. Reports go to one process-wide handler; the default handler prints the report to
// stderr and lets the caller go on, and tests install a recorder in its place. Safe to call
// from several threads: the handler runs on the reporting thread, outside any lock.
#include <functional>
#include <string>

#include "qirobase/qirobase_export.h"

class Gk_Exception;

class QIROBASE_EXPORT Gk_ErrMgr {
public:
  struct Report {
    enum class Kind { Assertion, Error, Trap };
    Kind kind = Kind::Assertion;
    std::string file;  // source file name without extension (assertions)
    int line = 0;      // (assertions)
    std::string text;  // error text (raised errors)
  };
  using Handler = std::function<void(const Report&)>;

  // Reports a broken internal invariant at a source location; the caller goes on.
  static void doAssert(const char* file, int line);
  // Reports a framework error such as "Unknown_Error"; the caller goes on with a neutral value.
  static void raise(const Gk_Exception& error);
  // Reports a condition worth stopping at in a debugger; the caller goes on.
  static void trap();

  // Throws QIROAbortException when an abort has been requested; otherwise does nothing.
  static void checkAbort();
  // The abort flag, set by the framework (or a test) and kept until cleared.
  static void requestAbort();
  static void clearAbort();
  static bool isAbortRequested();

  // Installs a handler and answers the previous one; an empty handler restores the default.
  static Handler setHandler(Handler handler);
  // Number of reports made since load, whatever handler received them.
  static int reportCount();
};
