#pragma once
// Tv_EntityTag: the tag of any kernel entity. Like every tag it is the kernel entity pointer
// itself under another type: no data, no base, no virtual operations; it owns nothing and is
// valid as long as its entity. Tags are made only by converting a kernel pointer.
#include "qirobase/VELIResult.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class QIROBox3D;
class Tv_BodyTag;

class XTORV2K_EXPORT Tv_EntityTag {
public:
  Tv_EntityTag& operator=(const Tv_EntityTag&) { return *this; }

  // The body that owns the entity, found by climbing the owner links: lump to body, shell to
  // lump, face to shell, loop to face, coedge to its loop or wire, edge to its first coedge,
  // vertex to its first edge, wire to its body (or its shell's lump's body). Entities are
  // classified by their kind, so tolerant edges, coedges and vertices find their body too. Null
  // for a null entity, for an entity of any other kind and where a link is missing.
  Tv_BodyTag* getBody() const;

  // The entity's axis-aligned box with the tolerance Gk_Def::FuzzKnot; 0 or the box's own Set
  // result. When the kernel cannot box the entity the failure is reported as an assertion
  // (tv_entitytag, 92), the box is the degenerate box at the origin and the result 0x1000001.
  VELIResult GetBoundingBox(QIROBox3D& box) const;

protected:
  Tv_EntityTag() {}
  Tv_EntityTag(const Tv_EntityTag&) {}
  ~Tv_EntityTag() {}
  ENTITY* getDef() const;
};
