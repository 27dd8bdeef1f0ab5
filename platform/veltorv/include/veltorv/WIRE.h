#pragma once
// A wire: a chain of coedges that bounds no face.
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

class BODY;
class COEDGE;
class SHELL;

VELTORV_EXPORT extern int WIRE_TYPE;
VELTORV_EXPORT extern restore_def_list WIRE_subclasses;
VELTORV_EXPORT int is_WIRE(const ENTITY* e);

// A wire is entered at coedge() and walked through COEDGE::next (and previous, for an open
// chain entered in the middle). It hangs below a shell (the usual place, in wire bodies) or
// directly below a body; wires of one owner are chained through next(). Set-methods back up
// first and change only this wire's links. Losing a wire loses its coedges and takes it out of
// its owner's chain.
class VELTORV_EXPORT WIRE : public ENTITY {
public:
  WIRE();
  // A wire over the coedge chain through first, before next; every coedge of the chain gets this
  // wire as owner.
  WIRE(COEDGE* first, WIRE* next);

  WIRE* next() const { return next_; }
  COEDGE* coedge() const { return coedge_; }
  BODY* body() const { return body_; }
  SHELL* shell() const { return shell_; }
  // The body when set, else the shell.
  ENTITY* owner() const override;

  void set_next(WIRE* next, bool reset_boxes = true);
  void set_coedge(COEDGE* coedge, bool reset_boxes = true);
  void set_body(BODY* body, bool reset_boxes = true);
  void set_shell(SHELL* shell, bool reset_boxes = true);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Adds the next wire and the first coedge.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;
  TORV_ROLL_BACK(WIRE)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const WIRE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  WIRE* next_ = nullptr;
  COEDGE* coedge_ = nullptr;
  BODY* body_ = nullptr;
  SHELL* shell_ = nullptr;
};
