#pragma once
// An ordered list of identifiers, such as the entities created from one source entity.
#include "qirobase/QIRODynamicArray.h"
#include "qiroovrel/QIROIdentifier.h"

class QIROIdentifiers : public QIRODynamicArray<QIROIdentifier> {};
