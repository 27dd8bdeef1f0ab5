/*
 * Forwards progress figures and created-entity notices to one observable held by pointer. The
 * pointer may be null; each call then does nothing, so callers need no check of their own.
 */
#include "qiroovrel/Gk_ObsWraper.h"

#include "qiroovrel/Gk_Observable.h"

Gk_ObsWraper::Gk_ObsWraper() = default;

Gk_ObsWraper::Gk_ObsWraper(Gk_Observable* observable, const QIROString& name)
    : observable_(observable), name_(name) {}

void Gk_ObsWraper::setMax(int max) const {
  if (observable_ != nullptr) observable_->setMax(max);
}

void Gk_ObsWraper::setDone(int done) const {
  if (observable_ != nullptr) observable_->setDone(done);
}

void Gk_ObsWraper::setOver() const {
  if (observable_ != nullptr) observable_->setOver();
}

void Gk_ObsWraper::setEntityCallback(void* sourceObject, void* created) const {
  if (observable_ != nullptr) observable_->setEntityCallback(sourceObject, created);
}
