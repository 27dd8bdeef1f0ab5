#pragma once
// A coedge: the use of an edge by a loop or a wire.
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELposition.h"
#include "veltorv/entity_macros.h"
#include "veltorv/topology_types.h"
#include "veltorv/veltorv_export.h"

class EDGE;
class LOOP;
class PCURVE;
class VERTEX;
class WIRE;

VELTORV_EXPORT extern int COEDGE_TYPE;
VELTORV_EXPORT extern restore_def_list COEDGE_subclasses;
VELTORV_EXPORT int is_COEDGE(const ENTITY* e);

// A coedge runs along its edge (FORWARD) or against it, and links to the next and previous coedge
// of its loop or wire (a coedge may be its own next and previous, as in a one-edge loop). The
// coedges of one edge form a ring through partner(); a coedge alone on its edge has no partner.
// Its owner is a LOOP or a WIRE.
//
// Its PCURVE, shared through the use count, runs in the coedge's direction: its parameter is the
// edge parameter for a forward coedge and the negated edge parameter for a reversed one, so it
// covers param_range().
//
// Set-methods back up first and change only this coedge's own links. Losing a coedge takes it
// out of its edge's partner ring (the edge goes when no coedge is left) and releases its pcurve;
// a lone coedge is also taken out of its loop's or wire's chain.
class VELTORV_EXPORT COEDGE : public ENTITY {
public:
  COEDGE();
  // A coedge on edge with the given neighbours (null: none). previous' next and next's previous
  // become this coedge; the coedge joins the edge's partner ring and becomes the edge's coedge
  // when the edge has none.
  COEDGE(EDGE* edge, REVBIT sense, COEDGE* previous, COEDGE* next);

  COEDGE* next() const { return next_; }
  COEDGE* previous() const { return previous_; }
  COEDGE* partner() const { return partner_; }
  EDGE* edge() const { return edge_; }
  REVBIT sense() const { return sense_; }
  PCURVE* geometry() const { return geometry_; }
  // The owning loop or wire (null when the owner is of the other kind or missing).
  LOOP* loop() const;
  WIRE* wire() const;
  ENTITY* owner() const override { return owner_; }
  // The vertices in the coedge's direction (the edge's start and end, swapped when reversed).
  VERTEX* start() const;
  VERTEX* end() const;
  VELposition start_pos() const;
  VELposition end_pos() const;
  // The edge's range, negated for a reversed coedge: the range of the coedge's pcurve.
  virtual VELinterval param_range() const;

  // The direction and reset arguments are accepted for callers that pass them.
  void set_next(COEDGE* next, int direction = 0, bool reset_boxes = true);
  void set_previous(COEDGE* previous, int direction = 0, bool reset_boxes = true);
  void set_partner(COEDGE* partner, bool reset_boxes = true);
  void set_edge(EDGE* edge, bool reset_boxes = true);
  void set_sense(REVBIT sense, bool reset_boxes = true);
  void set_owner(ENTITY* owner, bool reset_boxes = true);
  void set_loop(LOOP* loop, bool reset_boxes = true);
  void set_wire(WIRE* wire, bool reset_boxes = true);
  // Takes a use of the new pcurve and releases one of the old; null removes the pcurve.
  void set_geometry(PCURVE* pcurve, bool reset_boxes = true);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Adds next, previous, partner, the edge and the pcurve (the owner is reached from above).
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;
  TORV_ROLL_BACK(COEDGE)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const COEDGE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  COEDGE* next_ = nullptr;
  COEDGE* previous_ = nullptr;
  COEDGE* partner_ = nullptr;
  EDGE* edge_ = nullptr;
  REVBIT sense_ = FORWARD;
  ENTITY* owner_ = nullptr;
  PCURVE* geometry_ = nullptr;
};
