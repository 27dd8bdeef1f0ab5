#pragma once
// The framework's import machine: which import paths an importer may take for a pair of
// document types (the target's and the source's), and the entity observers that an import
// feeds per kind of entity ("Face", "TrimBody", "WireEdge", ...). Every filter accepts unless
// it is configured otherwise, so that by default the B-rep counts of a source body alone choose
// its path; the framework (or a test) configures filters per pair of types, per target or
// source type alone, or as a new default. Process-wide and locked; a configuration change is
// seen by every import that asks afterwards.
#include "qirobase/QIROString.h"
#include "qiroovrel/Gk_ObsWraper.h"
#include "xkern2k/xkern2k_export.h"

class Gk_Observable;

class XKERN2K_EXPORT Gk_ImportMachine {
public:
  enum class Filter {
    Tplgy,               // solids as topology
    TplgyToTrimAdapter,  // solids as trimmed sheets when not as topology
    TplgyToTrimStitch,   // stitch the sheets of such solids
    Trim,                // 2D shells through the trim decision
    TrimStitch,          // stitch the sheets of 2D shells
    Wire,                // wires as wire bodies
    Point,               // acorns as point bodies
  };

  // The answer for (target, source): a rule for the exact pair first, then one for the target
  // type with any source, then one for the source type with any target, then the filter's
  // default (true unless set). A null type matches only the "any" rules.
  static bool filterForTplgy(const char* target, const char* source);
  static bool adapterForTplgyToTrim(const char* target, const char* source);
  static bool flagForTplgyToTrimStitch(const char* target, const char* source);
  static bool filterForTrim(const char* target, const char* source);
  static bool flagForTrimStitch(const char* target, const char* source);
  static bool filterForWire(const char* target, const char* source);
  static bool filterForPoint(const char* target, const char* source);
  static bool accepts(Filter filter, const char* target, const char* source);

  // The observer for entities of `kind` in an import from `source` into `target`, named by the
  // kind: the one set for the exact pair, else the one set for the kind alone, else a wrapper
  // over no observer. `flag` is passed on by callers and does not change the answer.
  static Gk_ObsWraper fetchCallbackForEntity(const char* kind, const char* target,
                                             const char* source, bool flag);

  // Configuration. A null target or source stands for any type.
  static void setFilter(Filter filter, const char* target, const char* source, bool accept);
  static void setDefault(Filter filter, bool accept);
  // A null observer removes the setting. The observer is borrowed; it must stay alive until it
  // is removed or reset.
  static void setEntityCallback(const char* kind, const char* target, const char* source,
                                Gk_Observable* observer);
  // Every filter back to accepting, no observers.
  static void reset();
};
