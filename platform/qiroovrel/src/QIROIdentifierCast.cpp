/*
 * Defines the cast interface's destructor, which adds no work of its own.
 */
#include "qiroovrel/QIROIdentifierCast.h"

QIROIdentifierCast::~QIROIdentifierCast() = default;
