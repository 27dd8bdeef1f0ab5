#pragma once
// The framework's process-wide progress observers. Each starts over no observer; the framework
// (or a test) installs one by assigning a wrapper. Shared by every translation of the process.
#include "qiroovrel/Gk_ObsWraper.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT Gk_ObserverUtil {
public:
  // Progress of copying native bodies across in a translation between documents of one kind.
  static Gk_ObsWraper CoreTplgyBodyTransPhase;
};
