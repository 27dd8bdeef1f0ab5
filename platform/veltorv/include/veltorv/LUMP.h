#pragma once
// A lump: a connected region of a body.
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

class BODY;
class SHELL;

VELTORV_EXPORT extern int LUMP_TYPE;
VELTORV_EXPORT extern restore_def_list LUMP_subclasses;
VELTORV_EXPORT int is_LUMP(const ENTITY* e);

// A lump holds a chain of shells (through SHELL::next); the lumps of a body are chained through
// next(). Set-methods back up first and change only this lump's links. Losing a lump loses its
// shells and takes it out of its body's chain.
class VELTORV_EXPORT LUMP : public ENTITY {
public:
  LUMP();
  // A lump over the shell chain starting at first, before next in the body's chain. Every shell
  // of the chain gets this lump.
  explicit LUMP(SHELL* first, LUMP* next = nullptr);

  LUMP* next() const { return next_; }
  SHELL* shell() const { return shell_; }
  BODY* body() const { return body_; }
  ENTITY* owner() const override;

  void set_next(LUMP* next, bool reset_boxes = true);
  void set_shell(SHELL* shell, bool reset_boxes = true);
  void set_body(BODY* body, bool reset_boxes = true);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Adds the next lump and the first shell.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;
  TORV_ROLL_BACK(LUMP)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const LUMP* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  LUMP* next_ = nullptr;
  SHELL* shell_ = nullptr;
  BODY* body_ = nullptr;
};
