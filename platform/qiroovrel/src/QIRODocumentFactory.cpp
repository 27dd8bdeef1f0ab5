/*
 * Defines the document factory's destructor, which adds no work of its own.
 */
#include "qiroovrel/QIRODocumentFactory.h"

QIRODocumentFactory::~QIRODocumentFactory() = default;
