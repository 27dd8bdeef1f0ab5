#pragma once
// One link of a representation linker: an identifier and the identifiers it is linked to. A
// plain value.
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT QIRORepLink {
public:
  QIRORepLink() = default;
  QIRORepLink(const QIROIdentifier& source, const QIROIdentifiers& targets);

  const QIROIdentifier& GetSource() const { return source_; }
  const QIROIdentifiers& GetTargets() const { return targets_; }

private:
  QIROIdentifier source_;
  QIROIdentifiers targets_;
};
