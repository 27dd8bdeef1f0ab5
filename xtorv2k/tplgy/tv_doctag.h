#pragma once
// Tv_DocumentTag: the kernel-side document of one translation. Here: its two process-wide
// topology caches, which the B-rep exporter fills body by body while it delivers a body and which
// the body and shell tags consult before walking the kernel.
//
// The caches take no lock. They are filled, emptied and pruned only on the thread that drives a
// translation; other threads (the workers of the multi-threaded post-processing) only read them,
// and find no record for the bodies they work on. Two translations must not run at once.
#include "tplgy/tv_cachemap.h"
#include "xtorv2k/xtorv2k_export.h"

class Tv_BodyTag;

class XTORV2K_EXPORT Tv_DocumentTag {
public:
  // Body to its faces, non-wire edges, wire edges, dot vertices and lumps; shell to its faces.
  // Built empty at load (17 slots each); every record is deleted at unload.
  static QIROTVCacheMap bodyCacheMap;
  static QIROTVShellCacheMap shellCacheMap;

  // Caches the body and each shell of its cached lumps that has no record yet. A body that has a
  // record already is left as it is, and so are its shells. Nothing for a null body.
  static void FillCache(Tv_BodyTag* body);
};
