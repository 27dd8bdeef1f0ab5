#include "qirotorvbase/QIROTorvIdentifierCast.h"

#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"

QIROTorvIdentifierCast::QIROTorvIdentifierCast(const HISTORY_STREAM* stream) : stream_(stream) {}

QIROTorvIdentifierCast::~QIROTorvIdentifierCast() = default;

void* QIROTorvIdentifierCast::operator()(const QIROIdentifier& identifier) const {
  return QIROTorvEntityUtils::GetEntity(identifier.GetNativePointer(), stream_);
}
