/*
 * Stores links from source to target identifiers in the order added and finds them by a linear
 * scan. One source may have several links; a lookup joins their targets.
 */
#include "qiroovrel/QIRORepLinker.h"

#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifiers.h"

VELIResult QIRORepLinker::AddLink(const QIRORepLink& link) {
  if (!link.GetSource().IsValid()) return QIROResult::InvalidArgument;
  links_.push_back(link);
  return QIROResult::Ok;
}

VELIResult QIRORepLinker::lookup(const QIROIdentifier& source, QIROIdentifiers& targets) const {
  // Records a matching link, not a target: a link with an empty target list still gives Ok.
  bool found = false;
  for (const QIRORepLink& link : links_) {
    if (link.GetSource() != source) continue;
    found = true;
    // Appends, so entries already in the caller's list stay in front.
    for (const QIROIdentifier& target : link.GetTargets()) targets.append(target);
  }
  return found ? VELIResult(QIROResult::Ok) : VELIResult(QIROResult::NotFound);
}

VELIResult QIRORepLinker::GetLinkAt(int i, QIRORepLink& link) const {
  if (i < 0 || i >= GetNumberOfLinks()) return QIROResult::InvalidArgument;
  link = links_[static_cast<std::size_t>(i)];
  return QIROResult::Ok;
}
