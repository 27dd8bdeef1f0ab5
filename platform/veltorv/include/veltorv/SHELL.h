#pragma once
// A shell: a connected set of faces (and wires) of a lump.
#include <cstddef>
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

class FACE;
class LUMP;
class WIRE;

VELTORV_EXPORT extern int SHELL_TYPE;
VELTORV_EXPORT extern restore_def_list SHELL_subclasses;
VELTORV_EXPORT int is_SHELL(const ENTITY* e);

// A shell holds a chain of faces (through FACE::next) and a chain of wires (through WIRE::next);
// the shells of a lump are chained through next(). Set-methods back up first and change only this
// shell's links. Losing a shell loses its faces and wires and takes it out of its lump's chain.
class VELTORV_EXPORT SHELL : public ENTITY {
public:
  SHELL();
  // A shell over the face chain starting at first (no subshells), before next in the lump's
  // chain. Every face of the chain gets this shell.
  SHELL(FACE* first, std::nullptr_t subshell, SHELL* next);
  explicit SHELL(FACE* first, SHELL* next = nullptr);

  SHELL* next() const { return next_; }
  FACE* face() const { return face_; }
  FACE* face_list() const { return face_; }
  WIRE* wire() const { return wire_; }
  LUMP* lump() const { return lump_; }
  ENTITY* owner() const override;
  // Topologically closed: every edge of the shell's faces has as many coedges of the shell
  // running with it as against it, and the shell has at least one face. Degenerate edges
  // (no curve, one coedge that is its own loop) do not count.
  bool is_closed() const;

  void set_next(SHELL* next, bool reset_boxes = true);
  void set_face(FACE* face, bool reset_boxes = true);
  void set_wire(WIRE* wire, bool reset_boxes = true);
  void set_lump(LUMP* lump, bool reset_boxes = true);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Adds the next shell, the first face and the first wire.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;
  TORV_ROLL_BACK(SHELL)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const SHELL* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  SHELL* next_ = nullptr;
  FACE* face_ = nullptr;
  WIRE* wire_ = nullptr;
  LUMP* lump_ = nullptr;
};
