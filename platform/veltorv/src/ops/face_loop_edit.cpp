/*
 * Unlinks a loop from its face's singly linked chain without deleting it, and tells kinds of curve
 * and surface apart by their type number, answering false for null.
 */
#include "veltorv/face_loop_edit.h"

#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/surface.h"

namespace {
// A loop chain is walked at most this far, so that a chain running in a circle ends.
constexpr int kChainGuard = 1000000;
}  // namespace

void extract_loop(LOOP* loop, int) {
  if (loop == nullptr) return;
  FACE* face = loop->face();
  if (face == nullptr) return;
  if (face->loop() == loop) {
    face->set_loop(loop->next());
  } else {
    LOOP* previous = face->loop();
    for (int guard = 0; previous != nullptr && previous->next() != loop && guard < kChainGuard; ++guard) {
      previous = previous->next();
    }
    // The loop is not in its face's chain, or the guard ran out before it was reached; nothing has
    // been changed yet.
    if (previous == nullptr || previous->next() != loop) return;
    previous->set_next(loop->next());
  }
  // Cleared last, because the relinking above still reads the loop's next.
  loop->set_next(nullptr);
  loop->set_face(nullptr);
}

bool is_straight(const curve* cu) { return cu != nullptr && cu->type() == straight_type_number; }

bool is_cylinder(const surface* sf) {
  // The type number is tested first, since the cast is valid for a cone only.
  return sf != nullptr && sf->type() == cone_type_number && static_cast<const cone*>(sf)->cylinder();
}

bool is_torus(const surface* sf) { return sf != nullptr && sf->type() == torus_type_number; }

bool is_spline(const surface* sf) { return sf != nullptr && sf->type() == spline_type_number; }
