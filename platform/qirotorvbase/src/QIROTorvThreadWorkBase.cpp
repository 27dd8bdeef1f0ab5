#include "qirotorvbase/QIROTorvThreadWorkBase.h"

QIROTorvThreadWorkBase::QIROTorvThreadWorkBase() = default;

QIROTorvThreadWorkBase::~QIROTorvThreadWorkBase() = default;

bool QIROTorvThreadWorkBase::InitializeThreadWorkBase() {
  initialized_ = true;
  return thread_count() > 0;
}

bool QIROTorvThreadWorkBase::TerminateThreadWorkBase() {
  sync();
  const bool wasOpen = initialized_;
  initialized_ = false;
  return wasOpen;
}
