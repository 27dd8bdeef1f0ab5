#pragma once
// Insanities: the faults that the kernel's entity checks report, each an error number of the
// insanity message module veltorv_insanity_errmod (message_code of the fault's index) with the
// entity where it was found, in a singly linked list in the order found.
//
// The entity check (api_check_entity, veltorv/api_check.h) names its faults at indices 1 to 23.
// Fault indices of the checks here (sg_check_coedge, sg_check_conical_face):
//   27  the coedge's end vertex is tolerant, but its tolerance does not cover its gap
//   38  the coedge's edge (not tolerant) strays from the coedge's face, or its parameter curve
//       from the edge, by more than VELresabs
//   41  the same as 27 for the start vertex
//   74  the coedge's end vertex is plain and its edge or face misses it by more than VELresabs
//   107 a cone face reaches its apex along an edge whose curve only approximates its true curve
//   147 the same as 74 for the start vertex
#include "veltorv/message_module.h"
#include "veltorv/veltorv_export.h"

class COEDGE;
class ENTITY;
class ENTITY_LIST;
class FACE;
class VELtransf;

VELTORV_EXPORT extern message_module veltorv_insanity_errmod;

class VELTORV_EXPORT insanity_data {
public:
  insanity_data(int insane_id, ENTITY* entity) : id_(insane_id), entity_(entity) {}
  int get_insane_id() const { return id_; }
  ENTITY* get_ent() const { return entity_; }

private:
  int id_;
  ENTITY* entity_;
};

class VELTORV_EXPORT insanity_list {
public:
  // An empty list (the arguments are the kernel's usual first entry: none).
  insanity_list(insanity_data* data = nullptr, insanity_list* next = nullptr, int unused = 0);
  ~insanity_list();
  insanity_list(const insanity_list&) = delete;
  insanity_list& operator=(const insanity_list&) = delete;

  // Appends a fault (error number, entity).
  void add_insanity(int insane_id, ENTITY* entity);
  // The first fault, or null; the count of faults.
  const insanity_data* data() const;
  int count() const;
  const insanity_data* at(int i) const;
  // Whether a fault of that error number is listed.
  bool exist(int insane_id) const;
  // Adds the entities of the faults to out, each once; kind 0 every fault (other kinds are
  // accepted and mean the same here).
  static void make_entity_list(const insanity_list* list, ENTITY_LIST& out, int kind = 0);

private:
  struct Node;
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  int count_ = 0;
};

// Checks one coedge: first its start and end vertices (fault 147 or 41, then 74 or 27), then its
// edge (fault 38), each against the geometry the coedge has (its edge curve, its face's surface
// and its parameter curve). The transform is accepted for callers that pass one. Nothing is
// changed; faults are appended to list. Null or dead input adds nothing.
VELTORV_EXPORT void sg_check_coedge(COEDGE* coedge, const VELtransf* transform, insanity_list* list);

// Checks a face on a true cone (not a cylinder) for fault 107; a new list (the caller deletes it)
// or null when the face shows none or is no such face.
VELTORV_EXPORT insanity_list* sg_check_conical_face(FACE* face);
