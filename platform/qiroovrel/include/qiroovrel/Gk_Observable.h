#pragma once
// What a progress or entity observer of the framework receives: the number of steps of a phase,
// the steps done, the end of the phase, and one call per finished entity pairing the source
// object with what was made from it. Observers are installed by the framework (tests install
// recorders); every operation of the base does nothing.
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT Gk_Observable {
public:
  virtual ~Gk_Observable();

  // -1 is an open-ended maximum.
  virtual void setMax(int max);
  virtual void setDone(int done);
  virtual void setOver();
  // `sourceObject` is the native object of the source entity, `created` what the importer made
  // for it (a kernel entity).
  virtual void setEntityCallback(void* sourceObject, void* created);
};
