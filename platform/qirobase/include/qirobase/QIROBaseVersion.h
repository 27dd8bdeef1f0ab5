#pragma once
// The version of the framework base library, for banners and logs.
#include "qirobase/qirobase_export.h"

QIROBASE_EXPORT const char* QIROBaseVersion();
