#pragma once
// A named handle on an observer: the object that translation code feeds with progress and entity
// callbacks. A wrapper over no observer does nothing, so code feeds wrappers without testing
// them. A plain value; the observer is borrowed and must outlive every wrapper over it.
#include "qirobase/QIROString.h"
#include "qiroovrel/qiroovrel_export.h"

class Gk_Observable;

class QIROOVREL_EXPORT Gk_ObsWraper {
public:
  Gk_ObsWraper();  // no observer, empty name
  Gk_ObsWraper(Gk_Observable* observable, const QIROString& name);

  Gk_Observable* GetObservable() const { return observable_; }
  const QIROString& GetName() const { return name_; }

  void setMax(int max) const;
  void setDone(int done) const;
  void setOver() const;
  void setEntityCallback(void* sourceObject, void* created) const;

private:
  Gk_Observable* observable_ = nullptr;
  QIROString name_;
};
