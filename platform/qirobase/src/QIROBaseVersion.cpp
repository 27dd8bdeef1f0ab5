/*
 * Returns the version text that was fixed by a macro at compile time.
 */
#include "qirobase/QIROBaseVersion.h"

const char* QIROBaseVersion() { return QIROBASE_VERSION_TEXT; }
