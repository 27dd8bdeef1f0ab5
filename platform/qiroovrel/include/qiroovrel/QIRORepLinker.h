#pragma once
// The representation linker of a document: the record of which identifiers a translation linked
// to which, for example the members of an associative group or the entities created from a
// source entity. Links are kept in the order they were added; a source may be linked more than
// once. Not safe for concurrent use.
#include <vector>

#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRORepLink.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROIdentifier;
class QIROIdentifiers;

class QIROOVREL_EXPORT QIRORepLinker {
public:
  // 0; a link whose source identifier is not valid gives 0x100000b and is not kept.
  VELIResult AddLink(const QIRORepLink& link);

  // Appends to `targets` the targets of every link of `source` (compared by native pointer), in
  // the order the links were added: 0 when at least one link was found, else 0x1000002 with
  // `targets` untouched.
  VELIResult lookup(const QIROIdentifier& source, QIROIdentifiers& targets) const;

  int GetNumberOfLinks() const { return static_cast<int>(links_.size()); }
  // Link i; an index outside 0 .. GetNumberOfLinks() - 1 gives 0x100000b with `link` untouched.
  VELIResult GetLinkAt(int i, QIRORepLink& link) const;
  void Clear() { links_.clear(); }

private:
  std::vector<QIRORepLink> links_;
};
