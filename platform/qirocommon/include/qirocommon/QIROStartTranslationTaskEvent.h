#pragma once
// The start of a nested translation: the source and target system names, the firer's flag, an
// optional output stream for its messages (not owned; may be null) and two file paths, which the
// connector leaves empty.
#include <iosfwd>
#include <memory>

#include "qirobase/QIROString.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT QIROStartTranslationTaskEvent : public VELCEvent {
public:
  QIROStartTranslationTaskEvent(const QIROString& sourceName, const QIROString& targetName,
                                bool flag, std::ostream* output, const QIROString& sourcePath,
                                const QIROString& targetPath);

  // Makes the event and fires it on the bus.
  static void Fire(const QIROString& sourceName, const QIROString& targetName, bool flag,
                   std::ostream* output, const QIROString& sourcePath,
                   const QIROString& targetPath);

  const QIROString& GetSourceName() const { return sourceName_; }
  const QIROString& GetTargetName() const { return targetName_; }
  bool GetFlag() const { return flag_; }
  std::ostream* GetOutputStream() const { return output_; }
  const QIROString& GetSourcePath() const { return sourcePath_; }
  const QIROString& GetTargetPath() const { return targetPath_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  QIROString sourceName_;
  QIROString targetName_;
  bool flag_;
  std::ostream* output_;
  QIROString sourcePath_;
  QIROString targetPath_;
};
