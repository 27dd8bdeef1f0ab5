/*
 * Implements the exception that signals an aborted translation, with a fixed message.
 */
#include "qirobase/QIROAbortException.h"

QIROAbortException::QIROAbortException() = default;

const char* QIROAbortException::GetText() const { return "translation aborted"; }
