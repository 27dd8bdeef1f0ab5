/*
 * Defines one default-constructed static wrapper that its users share.
 */
#include "qiroovrel/Gk_ObserverUtil.h"

Gk_ObsWraper Gk_ObserverUtil::CoreTplgyBodyTransPhase;
