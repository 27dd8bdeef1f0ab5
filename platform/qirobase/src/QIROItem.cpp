/*
 * Defines the item's destructor out of line with the default behaviour.
 */
#include "qirobase/QIROItem.h"

QIROItem::~QIROItem() = default;
