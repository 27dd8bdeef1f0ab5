/*
 * Stores the exception's message, turning a null pointer into empty text.
 */
#include "qirobase/Gk_Exception.h"

Gk_Exception::Gk_Exception(const char* text) : text_(text ? text : "") {}
