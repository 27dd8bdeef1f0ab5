#include "veltorv/api_minimize.h"

#include <vector>

#include "ops/ops_errors.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/surface.h"

namespace {

// The faces of the body onto as few surface entities as their equations allow: each face takes
// the surface of the first face met before it whose equation equals its own.
void shareEqualSurfaces(BODY* body) {
  ENTITY_LIST faces;
  check_outcome(api_get_faces(body, faces));
  std::vector<SURFACE*> kept;
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    SURFACE* own = face == nullptr ? nullptr : face->geometry();
    if (own == nullptr) continue;
    SURFACE* equal = nullptr;
    for (SURFACE* candidate : kept) {
      if (candidate == own || candidate->equation() == own->equation()) {
        equal = candidate;
        break;
      }
    }
    if (equal == nullptr) {
      kept.push_back(own);
    } else if (equal != own) {
      // The face's old surface is lost with its last use.
      face->set_geometry(equal, false);
    }
  }
}

}  // namespace

outcome api_minimize_entities(const ENTITY_LIST& entities, minimize_options*, const void*) {
  API_BEGIN
  for (int i = 0; i < entities.count(); ++i) {
    if (entities[i] != nullptr && live_entity(entities[i]) == nullptr)
      veltorv::detail::fail(veltorv::ApiError::NotLive);
  }
  for (int i = 0; i < entities.count(); ++i) {
    ENTITY* entity = entities[i];
    if (entity != nullptr && is_BODY(entity)) shareEqualSurfaces(static_cast<BODY*>(entity));
  }
  API_END
  return result;
}
