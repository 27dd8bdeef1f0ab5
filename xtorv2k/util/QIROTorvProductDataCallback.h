#pragma once
// The process-wide product-data callback that a host program may install and that the importers
// call at the end of a translation. Not locked: install it before translations start.
#include "qirobase/VELIResult.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY_LIST;
class QIROString;

using QIROTorvProductDataCallback = void (*)(ENTITY_LIST* entities, const char* first, const char* second,
                                             const char* third, bool flag);

// Null until a callback is installed.
XTORV2K_EXPORT extern QIROTorvProductDataCallback QIROTorvProductDataCallback_fct;

// Installs the callback (null removes it); 0.
XTORV2K_EXPORT VELIResult QIROTorvSetProductDataCallback(QIROTorvProductDataCallback callback);
// Calls the installed callback once, an empty string passed as null; nothing without one. 0.
XTORV2K_EXPORT VELIResult QIROTorvProductDataCallbackWrapper(ENTITY_LIST* entities, QIROString& first,
                                                             QIROString& second, QIROString& third, bool flag);
