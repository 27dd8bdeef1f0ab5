#pragma once
// The cast that kernel identifiers carry: it turns an identifier back into the kernel entity it
// names, within the history stream the cast was made over (QIROTorvEntityUtils::GetEntity).
// Reference counted; identifiers hold it through QIROIdentifierCastHandle.
#include "qiroovrel/QIROIdentifierCast.h"
#include "qirotorvbase/qirotorvbase_export.h"

class HISTORY_STREAM;

class QIROTORVBASE_EXPORT QIROTorvIdentifierCast : public QIROIdentifierCast {
public:
  // A null stream accepts entities of every stream. The stream is not owned.
  explicit QIROTorvIdentifierCast(const HISTORY_STREAM* stream = nullptr);
  ~QIROTorvIdentifierCast() override;

  // The live ENTITY* the identifier's native pointer names, or null.
  void* operator()(const QIROIdentifier& identifier) const override;
  const HISTORY_STREAM* GetHistoryStream() const { return stream_; }

private:
  const HISTORY_STREAM* stream_;
};
