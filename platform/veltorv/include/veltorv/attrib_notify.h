#pragma once
// Owner notifications: what every kernel operation calls when it splits, merges, copies,
// transforms, reverses or replaces entities, so that their attributes follow (ATTRIB.h).
//
// Each function first takes a snapshot of the entity's chain and then walks it from the head, in
// chain order, calling the notification on each attribute of the snapshot that is still alive and
// still on that entity when its turn comes. Attributes that a notification attaches or moves are
// therefore not notified again by the same call, and an attribute may lose itself safely.
// Null or dead entities make a call do nothing. None of them opens an API block: they run inside
// the block of the operation that calls them.
//
// Copies: api_copy_entity finishes the attributes of its copies itself (the copy carries the
// copyable attributes; copy_owner runs for the others). notify_copy is for copies made by other
// means (a hand-built copy of an edge, a replacement vertex): it gives the copy what a copy made
// by api_copy_entity would have. Calling it after api_copy_entity would double the attributes.
#include "veltorv/veltorv_export.h"

class ENTITY;
class ENTITY_LIST;
class VELtransf;

// original was split; new_piece is the part made for the rest (split_owner on original's chain).
VELTORV_EXPORT void notify_split(ENTITY* original, ENTITY* new_piece);

// keep and old are merged into keep. keep's attributes get merge_owner(old, false), then old's
// get merge_owner(keep, old_deleted). Both chains are taken before any call, so an attribute
// moved or copied from one entity to the other is not notified twice.
VELTORV_EXPORT void notify_merge(ENTITY* keep, ENTITY* old, bool old_deleted = true);
inline void merge_attrib(ENTITY* keep, ENTITY* old) {
  notify_merge(keep, old, true);
}

// e was transformed by transform (trans_owner on e's chain). With a done list, attributes already
// in it are skipped and each one notified is added, so an operation that reaches an entity twice
// transforms its attributes once.
VELTORV_EXPORT void trans_attrib(ENTITY* e, const VELtransf& transform,
                                 ENTITY_LIST* done = nullptr);
inline void notify_transform(ENTITY* e, const VELtransf& transform) {
  trans_attrib(e, transform, nullptr);
}

// e's sense was reversed (reverse_owner on e's chain).
VELTORV_EXPORT void notify_reverse(ENTITY* e);

// copy is a copy of original made without api_copy_entity: every copyable attribute of original
// gets a copy on copy (appended in chain order), then copy_owner(copy) runs for the others.
VELTORV_EXPORT void notify_copy(ENTITY* original, ENTITY* copy);
// Gives to the attributes a copy of from would get; used when one entity takes over another's
// attributes (a free vertex made for a single-vertex body).
inline void copy_attrib(ENTITY* from, ENTITY* to) {
  notify_copy(from, to);
}

// old is being replaced by replacement (replace_owner on old's chain); the tolerant conversions
// call to_tolerant_owner and from_tolerant_owner instead.
VELTORV_EXPORT void notify_replace(ENTITY* old, ENTITY* replacement);
VELTORV_EXPORT void notify_to_tolerant(ENTITY* plain, ENTITY* tolerant);
VELTORV_EXPORT void notify_from_tolerant(ENTITY* tolerant, ENTITY* plain);
