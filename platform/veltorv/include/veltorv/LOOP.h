#pragma once
// A loop: one closed boundary of a face.
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

class COEDGE;
class FACE;

VELTORV_EXPORT extern int LOOP_TYPE;
VELTORV_EXPORT extern restore_def_list LOOP_subclasses;
VELTORV_EXPORT int is_LOOP(const ENTITY* e);

// What a loop bounds, once somebody has classified it. The numbers are stable.
enum loop_type {
  loop_unknown = 0,
  loop_periphery = 1,
  loop_hole = 2,
  loop_u_separation = 3,
  loop_v_separation = 4,
  loop_uv_separation = 5,
  loop_unknown_separation = 6
};

// A loop is a ring of coedges entered at start() and walked through COEDGE::next; the loops of a
// face are chained through next(). Set-methods back up first and change only this loop's links.
// Losing a loop loses its coedges and takes it out of its face's loop chain.
class VELTORV_EXPORT LOOP : public ENTITY {
public:
  LOOP();
  // A loop over the coedge ring starting at start, before next in the face's chain; every coedge
  // of the ring gets this loop as owner.
  LOOP(COEDGE* start, LOOP* next);

  COEDGE* start() const { return start_; }
  // The argument is accepted for callers that pass it.
  LOOP* next(int unused = 0) const;
  FACE* face() const { return face_; }
  ENTITY* owner() const override;
  loop_type get_classification() const { return classification_; }

  void set_start(COEDGE* start, bool reset_boxes = true);
  void set_next(LOOP* next, bool reset_boxes = true);
  void set_face(FACE* face, bool reset_boxes = true);
  void set_classification(loop_type kind);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Adds the next loop and the start coedge.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;
  TORV_ROLL_BACK(LOOP)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const LOOP* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  COEDGE* start_ = nullptr;
  LOOP* next_ = nullptr;
  FACE* face_ = nullptr;
  loop_type classification_ = loop_unknown;
};
