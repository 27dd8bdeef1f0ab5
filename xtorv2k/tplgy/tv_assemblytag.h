#pragma once
// Tv_AssemblyTag: the tag of the connector's assembly entity TV_ASSEMBLY (the tag model of
// Tv_EntityTag): its parts (placements), its sub-assembly placements (sub-references), its
// transformation, and the assemblies and bodies it refers to through its whole tree.
//
// Trees restored from files may be malformed: list entries of the wrong kind or no longer alive
// are passed over (the indexers give null for them), and the tree walks remember the assemblies
// they have entered, so a cycle ends and the walk needs no stack depth proportional to the tree.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROMorph3D.h"
#include "xtorv2k/xtorv2k_export.h"

class TV_ASSEMBLY;
class Tv_BodyTag;
class Tv_FormationTag;
class Tv_PartTag;

class XTORV2K_EXPORT Tv_AssemblyTag {
public:
  Tv_AssemblyTag& operator=(const Tv_AssemblyTag&) { return *this; }

  // The entries of the part list; a missing list is an empty one. Null for an index outside
  // 0 .. count - 1.
  int getNumberOfPlacements() const;
  Tv_PartTag* getPlacement(int index) const;
  // The entries of the formation list, likewise.
  int getNumberOfSubReferences() const;
  Tv_FormationTag* getSubReference(int index) const;
  // The assembly's transformation; the identity when it has none.
  QIROMorph3D getMorph() const;

  // Appends every assembly this one refers to through sub-references, directly or not, each
  // once, in depth-first pre-order; the assembly itself is not appended. What assemblies already
  // holds is kept and not appended again. Nothing for a null assembly.
  void fetchReferredCmpnts(QIRODynamicArray<Tv_AssemblyTag*>& assemblies) const;
  // Appends every body that this assembly or one of its sub-assemblies places, each once: the
  // assembly's own parts first, then each sub-assembly's in turn. A part without a body adds null
  // (once). What bodies already holds is kept and not appended again. Nothing for a null
  // assembly.
  void fetchReferredBodies(QIRODynamicArray<Tv_BodyTag*>& bodies) const;

protected:
  Tv_AssemblyTag() {}
  Tv_AssemblyTag(const Tv_AssemblyTag&) {}
  ~Tv_AssemblyTag() {}
  TV_ASSEMBLY* getDef() const;
};
