/*
 * Splits a face along the parameter lines where its surface is discontinuous at the given order,
 * first at constant u and then at constant v. Pieces found after one cut join the list that later
 * cuts work through, so the v lines cut what the u lines produced. A refused cut does not stop the
 * others: the caller gets all the pieces gathered and the last failure.
 */
#include "veltorv/heal_face_disc.h"

#include <vector>

#include "ops/ops_errors.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"
#include "veltorv/face_box.h"
#include "veltorv/sg_split_face.h"
#include "veltorv/surface.h"

using veltorv::detail::fail;

namespace {

std::vector<FACE*> shellFaces(const FACE* face) {
  std::vector<FACE*> out;
  const SHELL* shell = face->shell();
  if (shell == nullptr) return out;
  for (FACE* f = shell->face(); f != nullptr; f = f->next()) out.push_back(f);
  return out;
}

bool contains(const std::vector<FACE*>& faces, const FACE* f) {
  for (const FACE* g : faces) {
    if (g == f) return true;
  }
  return false;
}

}  // namespace

outcome api_split_face_at_disc(FACE* face, ENTITY_LIST& new_faces, int order, const void*) {
  outcome last;
  std::vector<FACE*> pieces;
  {
    API_BEGIN
      if (face == nullptr) fail(veltorv::ApiError::NullInput);
      // Liveness is tested before the type, so that a dead pointer is turned away before is_FACE
      // looks at it.
      if (live_entity(face) == nullptr) fail(veltorv::ApiError::NotLive);
      if (!is_FACE(face)) fail(veltorv::ApiError::WrongType);
      if (order < 1 || face->geometry() == nullptr) fail(veltorv::ApiError::BadArgument);
    API_END
    if (!result.ok()) return result;
  }
  pieces.push_back(face);
  const surface& sf = face->geometry()->equation();
  for (int direction : {1, 0}) {
    const std::vector<double> lines = direction == 1 ? sf.all_discontinuities_u(order) : sf.all_discontinuities_v(order);
    for (double t : lines) {
      // The count is fixed before the cuts at this line, because pieces added by them end at t and
      // need no cut there.
      const std::size_t n = pieces.size();
      for (std::size_t i = 0; i < n; ++i) {
        FACE* piece = pieces[i];
        VELpar_box box;
        if (!sg_get_face_par_box(piece, box)) continue;
        const VELinterval along = direction == 1 ? box.u_range() : box.v_range();
        // The line must lie strictly inside the piece. For a box with u in [0, 2] and lines at 0,
        // 1 and 2, only 1 cuts.
        if (!along.finite() || t <= along.start_pt() + VELresnor || t >= along.end_pt() - VELresnor) continue;
        // The new faces are found by comparing the shell's faces before and after the cut.
        const std::vector<FACE*> before = shellFaces(piece);
        // One block per cut, so that a refused cut leaves the ones made before it.
        API_BEGIN
          sg_split_face_along_line(piece, direction, t);
        API_END
        if (!result.ok()) {
          // The piece stays in the list whole, and later lines may still cut it.
          last = result;
          continue;
        }
        for (FACE* f : shellFaces(piece)) {
          if (!contains(before, f) && !contains(pieces, f)) pieces.push_back(f);
        }
      }
    }
  }
  for (FACE* f : pieces) new_faces.add(f);
  return last;
}
