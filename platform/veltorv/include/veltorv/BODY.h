#pragma once
// A body: the root of one piece of model topology.
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

class LUMP;
class TRANSFORM;
class WIRE;

VELTORV_EXPORT extern int BODY_TYPE;
VELTORV_EXPORT extern restore_def_list BODY_subclasses;
VELTORV_EXPORT int is_BODY(const ENTITY* e);

// A body holds a chain of lumps (solid or sheet regions), a chain of wires hanging directly below
// it, and an optional transformation (TRANSFORM) that places its geometry: the model position of
// a point of the body is its stored position transformed. Set-methods back up first and change
// only this body's links. Losing a body loses everything below it and its transformation.
class VELTORV_EXPORT BODY : public ENTITY {
public:
  BODY();
  // A body over the lump chain starting at first; every lump of the chain gets this body.
  explicit BODY(LUMP* first);
  // A body made around a loose wire: the wire chain starting at wire gets this body.
  explicit BODY(WIRE* wire);

  LUMP* lump() const { return lump_; }
  WIRE* wire() const { return wire_; }
  TRANSFORM* transform() const { return transform_; }

  void set_lump(LUMP* lump, bool reset_boxes = true);
  void set_wire(WIRE* wire, bool reset_boxes = true);
  // Replaces the transformation link; the old TRANSFORM is the caller's to lose.
  void set_transform(TRANSFORM* transform, bool reset_boxes = true);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Adds the first lump, the first wire and the transformation.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;
  TORV_ROLL_BACK(BODY)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const BODY* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  LUMP* lump_ = nullptr;
  WIRE* wire_ = nullptr;
  TRANSFORM* transform_ = nullptr;
};
