#pragma once
// A face: a bounded piece of a surface.
#include <cstdio>
#include <memory>

#include "veltorv/ENTITY.h"
#include "veltorv/VELbox.h"
#include "veltorv/entity_macros.h"
#include "veltorv/topology_types.h"
#include "veltorv/veltorv_export.h"

class LOOP;
class SHELL;
class SURFACE;

VELTORV_EXPORT extern int FACE_TYPE;
VELTORV_EXPORT extern restore_def_list FACE_subclasses;
VELTORV_EXPORT int is_FACE(const ENTITY* e);

// A face lies on its SURFACE (shared through the use count; null while a face is being built) and
// faces the way of the surface's true normal (FORWARD) or against it. Its loops are chained
// through LOOP::next; a face of a periodic or closed surface may have no loop at all (the whole
// surface). Loops run with the material on their left when seen from the face's outside.
// A face is single-sided (it bounds material) or double-sided (a sheet; cont() says what is on
// its sides). It may keep a box (bound) that the kernel recomputes when it is cleared.
//
// Set-methods back up first and change only this face's own links. Losing a face loses its loops,
// releases its surface and takes it out of its shell's face chain.
class VELTORV_EXPORT FACE : public ENTITY {
public:
  FACE();
  // A face over the loop chain starting at first, before next in the shell's chain, on surface
  // (takes a use of it). Every loop of the chain gets this face.
  FACE(LOOP* first, FACE* next, SURFACE* surface, REVBIT sense);
  FACE(const FACE&) = delete;
  FACE& operator=(const FACE& other);
  ~FACE() override;

  FACE* next() const { return next_; }
  LOOP* loop() const { return loop_; }
  SHELL* shell() const { return shell_; }
  ENTITY* owner() const override;
  SURFACE* geometry() const { return geometry_; }
  REVBIT sense() const { return sense_; }
  int sides() const { return sides_; }
  int cont() const { return cont_; }
  // The kept box, null when there is none.
  const VELbox* bound() const { return bound_.get(); }

  void set_next(FACE* next, bool reset_boxes = true);
  void set_loop(LOOP* loop, bool reset_boxes = true);
  void set_shell(SHELL* shell, bool reset_boxes = true);
  // Takes a use of the new surface and releases one of the old.
  void set_geometry(SURFACE* surface, bool reset_boxes = true);
  void set_sense(REVBIT sense, bool reset_boxes = true);
  // SINGLE_SIDED or DOUBLE_SIDED (any other value counts as double-sided).
  void set_sides(int sides, bool reset_boxes = true);
  void set_cont(int cont, bool reset_boxes = true);
  // Takes over a box allocated with new; null clears the kept box.
  void set_bound(VELbox* box);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Adds the next face, the first loop and the surface.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;
  TORV_ROLL_BACK(FACE)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const FACE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  FACE* next_ = nullptr;
  LOOP* loop_ = nullptr;
  SHELL* shell_ = nullptr;
  SURFACE* geometry_ = nullptr;
  REVBIT sense_ = FORWARD;
  int sides_ = SINGLE_SIDED;
  int cont_ = BOTH_OUTSIDE;
  std::unique_ptr<VELbox> bound_;
};
