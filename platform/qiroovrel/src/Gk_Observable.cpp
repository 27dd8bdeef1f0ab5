/*
 * Empty bodies for the observable's notifications: a call that ends here has no effect.
 */
#include "qiroovrel/Gk_Observable.h"

Gk_Observable::~Gk_Observable() = default;

void Gk_Observable::setMax(int) {}

void Gk_Observable::setDone(int) {}

void Gk_Observable::setOver() {}

void Gk_Observable::setEntityCallback(void*, void*) {}
