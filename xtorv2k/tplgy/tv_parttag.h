#pragma once
// Tv_PartTag: the tag of the connector's part entity TV_PART (the tag model of Tv_EntityTag): a
// body placed by a transformation.
#include "qirobase/QIROMorph3D.h"
#include "xtorv2k/xtorv2k_export.h"

class TV_PART;
class Tv_BodyTag;

class XTORV2K_EXPORT Tv_PartTag {
public:
  Tv_PartTag& operator=(const Tv_PartTag&) { return *this; }

  // The part's body; may be null.
  Tv_BodyTag* getSolid() const;
  // The part's transformation; the identity when it has none.
  QIROMorph3D getMorph() const;

protected:
  Tv_PartTag() {}
  Tv_PartTag(const Tv_PartTag&) {}
  ~Tv_PartTag() {}
  TV_PART* getDef() const;
};
