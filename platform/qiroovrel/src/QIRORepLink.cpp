/*
 * Pairs one source identifier with the list of its targets.
 */
#include "qiroovrel/QIRORepLink.h"

QIRORepLink::QIRORepLink(const QIROIdentifier& source, const QIROIdentifiers& targets)
    : source_(source), targets_(targets) {}
