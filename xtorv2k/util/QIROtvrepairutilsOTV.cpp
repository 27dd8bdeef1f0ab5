// Bodies whose shells or lumps meet in overlapping tolerant vertices, and their separation: the
// extra shells of the first lump moved into bodies of their own, or the lumps separated into
// bodies kept together in a marked group.
#include "util/QIROtvrepairutils.h"

#include <algorithm>

#include "qirobase/Gk_ErrMgr.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_kernelblock.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_body_class.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_topology.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/entity_registry.h"

namespace {

// Compares the vertices of a body's shells or lumps pair by pair and, where two overlap, splits
// the body along those components. The shell route relinks the kernel topology by hand and
// collects the new bodies in a separate list, which is then added to the cocoon. The lump route
// uses the kernel's separation and appends the pieces to the list it was given, so a caller finds
// them behind the original entries. Vertex tolerances are never taken below VELresabs.
double vertexTolerance(const VERTEX* v) {
  const double t = v->get_tolerance();
  return t > VELresabs ? t : VELresabs;
}

// Moves the shells after the first of the body's first lump into new bodies of one lump each,
// with copies of the body's attributes and the body's group, appended to newBodies.
void moveShellsToNewBodies(BODY*& body, ENTITY_LIST& newBodies) {
  if (body == nullptr) return;
  ENTITY_LIST shells;
  api_get_shells(body, shells);
  // Counts the shells of all lumps, while the loop below moves those of the first lump. With two
  // lumps of one shell each, moved is null and nothing changes.
  if (shells.iteration_count() == 1) return;
  LUMP* lump = body->lump();
  if (lump == nullptr || lump->shell() == nullptr) return;
  ENTITY_LIST groups;
  api_ct_return_groups(body, groups);
  // Just the first group is carried over; a body in no group gives null and the new bodies stay
  // ungrouped.
  VELGROUP* group = groups.iteration_count() > 0 ? static_cast<VELGROUP*>(groups[0]) : nullptr;
  SHELL* first = lump->shell();
  // Read before the chain is cut on the next line, or the remaining shells could not be reached.
  // For shells A, B, C the body keeps A, and B and C get bodies of their own, in that order.
  SHELL* moved = first->next();
  first->set_next(nullptr, true);
  while (moved != nullptr) {
    SHELL* following = moved->next();
    moved->set_next(nullptr, true);
    LUMP* ownLump = new LUMP();
    BODY* ownBody = new BODY();
    ownBody->set_lump(ownLump, true);
    // Owner links are set in both directions, from body to lump to shell and back, since the
    // kernel walks them either way.
    ownLump->set_body(ownBody, true);
    ownLump->set_shell(moved, true);
    moved->set_lump(ownLump, true);
    copy_attrib(body, ownBody);
    newBodies.add(ownBody);
    if (group != nullptr) api_ct_add_to_group(ownBody, group);
    moved = following;
  }
}

}  // namespace

// Level 0 compares shells and level 1 lumps; another level leaves the list empty and gives false.
// Every vertex of one component is measured against every vertex of the others, so the cost grows
// with the product of their counts.
bool QIROTvRepairUtils::HasOTVAcrossComponents(BODY* body, int level) {
  ENTITY_LIST components;
  if (level == 0) {
    api_get_shells(body, components);
  } else if (level == 1) {
    api_get_lumps(body, components);
  }
  if (components.iteration_count() < 2) return false;
  for (int i = 0; i < components.count(); ++i) {
    ENTITY_LIST first;
    api_get_vertices(components[i], first);
    for (int j = i + 1; j < components.count(); ++j) {
      ENTITY_LIST second;
      api_get_vertices(components[j], second);
      for (int a = 0; a < first.count(); ++a) {
        const VERTEX* va = static_cast<VERTEX*>(first[a]);
        for (int b = 0; b < second.count(); ++b) {
          const VERTEX* vb = static_cast<VERTEX*>(second[b]);
          // A vertex shared by both components is one entity, not an overlap.
          if (va == nullptr || vb == nullptr || va == vb) continue;
          const double d = (va->position() - vb->position()).len();
          // Coincident positions count even when neither vertex is tolerant.
          if (d < VELresabs) return true;
          const double t = std::max(vertexTolerance(va), vertexTolerance(vb));
          // The larger tolerance decides, and at least one vertex must be tolerant. A tolerant
          // vertex of 5 times VELresabs overlaps a plain one 4 times VELresabs away, but not one
          // exactly 5 times away.
          if ((is_TVERTEX(va) || is_TVERTEX(vb)) && d < t) return true;
        }
      }
    }
  }
  return false;
}

void QIROTvRepairUtils::tv_separate_shells(ENTITY_LIST& bodies, ENTITY_LIST& newBodies) {
  for (int i = 0; i < bodies.count(); ++i) {
    ENTITY* entity = bodies[i];
    // Compares the exact type, so entities of other types in the list are passed over.
    if (entity == nullptr || entity->identity(0) != BODY_TYPE) continue;
    BODY* body = static_cast<BODY*>(entity);
    if (HasOTVAcrossComponents(body, 0)) moveShellsToNewBodies(body, newBodies);
  }
}

void QIROTvRepairUtils::fixOTVRelatedToShell(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  ENTITY_LIST bodies;
  for (Tv_BodyTag* body : cocoon->getBodies()) bodies.add(xtorv2k::detail::asEntity<BODY>(body));
  ENTITY_LIST made;
  tv_separate_shells(bodies, made);
  // The original bodies are still in the cocoon with their first shell, so just the new ones are
  // added.
  for (int i = 0; i < made.count(); ++i) {
    if (made[i] != nullptr) cocoon->addBody(xtorv2k::detail::asTag<Tv_BodyTag>(made[i]));
  }
}

void QIROTvRepairUtils::SeparateLumpsIfOTV(ENTITY_LIST& bodies) {
  // Fixed before the loop, since pieces are appended to the same list and must not be tested
  // again.
  const int n = bodies.count();
  for (int i = 0; i < n; ++i) {
    ENTITY* entity = bodies[i];
    if (entity == nullptr || entity->identity(0) != BODY_TYPE) continue;
    BODY* body = static_cast<BODY*>(entity);
    if (!HasOTVAcrossComponents(body, 1)) continue;
    int count = 0;
    BODY** pieces = nullptr;
    const bool separated =
        xtorv2k::detail::inLoggingBlock([&] { check_outcome(api_separate_body(body, count, pieces)); });
    if (separated && pieces != nullptr) {
      xtorv2k::detail::inApiBlock([&] {
        VELGROUP* group = new VELGROUP();
        new ATTRIB_GEN_INTEGER(group, "ATTRIB_XTORV_SEPARATED_BODIES", 1, SplitCopy, MergeKeepKept, TransIgnore, CopyCopy);
        check_outcome(api_ct_add_to_group(body, group));
        // Starts at 1 because the body itself, the first piece, joined the group above.
        for (int k = 1; k < count; ++k) {
          // add returns the entry's position, and an entity already listed keeps its old one. With
          // n = 3 the first new piece lands at 3; a result below 3 would mean that a piece is one
          // of the original bodies, which raises the assertion.
          if (bodies.add(pieces[k]) < n) Gk_ErrMgr::doAssert("QIROtvrepairutils", 344);
          check_outcome(api_ct_add_to_group(pieces[k], group));
        }
      });
    }
    // Frees the array, not the bodies in it; it runs after a failure too, where a null pointer
    // does no harm.
    delete[] pieces;
  }
}
