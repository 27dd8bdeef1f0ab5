#pragma once
// QIROTvRepairUtils: the repair of imported bodies after translation, chosen by the source
// system the options name. Static members only; it is never made.
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class ENTITY_LIST;
class FACE;
class QIROTorvDocument;
class Tv_BodyTag;
class Tv_CocoonTag;
class surface;
template <class T>
class QIRODynamicArray;

class XTORV2K_EXPORT QIROTvRepairUtils {
public:
  QIROTvRepairUtils() = delete;

  // Warns when the deprecated environment variable "VEL_ExtendSplSurf" holds "1", "true" or
  // "TRUE", then runs the repair recipe of the first source-system option that is on (ProE, Mq4,
  // Mq5, Ug, Vda, Ps, Step, Iges, Ideas, Inventor, JT, in this order) over the cocoon's bodies;
  // with none on, the standard repair of every body. This library has no per-source recipe yet:
  // when one is asked for, a warning names the source system and the standard repair runs in its
  // place. The recipe may replace the cocoon's bodies; callers read them back. Reports nothing.
  static void postProcessHeal(Tv_CocoonTag* cocoon);
  // The standard repair of the body, nothing else.
  static void postProcessHeal(Tv_BodyTag* body);

  // Gathers the point bodies of the list that carry a "PSET" (or else "MDI") name into kernel
  // groups of new free vertices, one group per name: the point bodies leave the list and are
  // deleted, each vertex takes its old vertex's vector as "MDI_VECTOR", and the groups are
  // appended to the list in the order of the name index's slots.
  static void groupPSET(ENTITY_LIST& list);
  // Hands the document's entities, with the input document's file name and product name, to
  // the product-data callback when one is installed.
  static void MakeQIROTorvProductDataCallback(QIROTorvDocument* document, bool fromAssembly);

  // Bodies whose shells touch in overlapping tolerant vertices: of each such kernel body of the
  // list, the shells after the first of its first lump move into new bodies (with copies of its
  // attributes and in its group), appended to newBodies.
  static void tv_separate_shells(ENTITY_LIST& bodies, ENTITY_LIST& newBodies);
  // Of the bodies in the list on entry whose lumps touch in overlapping tolerant vertices, each is
  // separated into one body per lump; the body and its pieces share a new group marked
  // "ATTRIB_XTORV_SEPARATED_BODIES" = 1, and the pieces are appended to the list.
  static void SeparateLumpsIfOTV(ENTITY_LIST& bodies);

  // Body-level operations of the recipes. Kernel failures are absorbed unless said otherwise.
  // Faces made double-sided with both sides outside (the body's in one kernel block).
  static void makeDoubleSided(FACE* face);
  static void makeDoubleSided(BODY* body);
  // The body's faces trimmed to their loops, unless UseSurfaceLimits is on.
  static void TrimBodyFaces(Tv_BodyTag*& body);
  // Every shell of the body gets a lump of its own, and every lump after the first a body of its
  // own, in one logging kernel block: the body stays the same entity and keeps its first lump;
  // the new bodies are appended to newBodies in their order, for the caller to keep. Vertex and
  // wire bodies pass untouched (true); false for null or when the block failed, which changes
  // nothing and hands out no body.
  static bool SeparateShellsAndLumps(Tv_BodyTag*& body, QIRODynamicArray<Tv_BodyTag*>& newBodies);
  // A wire body's edges split at their discontinuities; then, when asked, duplicate vertices
  // merged (any body).
  static void splitWireBody(Tv_BodyTag* body, bool removeDuplicateVertices);
  // A wire body of one edge no longer than Gk_Def::FuzzPos.
  static bool isWireSmall(Tv_BodyTag* body);
  // No first lump, first shell, or face or wire in that shell (true for null).
  static bool isEmpty(BODY* body);
  // Some shell of some lump is open (false for null).
  static bool isOpenBody(BODY* body);
  // Whether the face is on a spline.
  static bool needsTrimming(FACE* face);
  // With the kernel option "merge_spline_vertex" switched on for the step (and back off when it
  // was off), the clean-up of every body of the cocoon; a kernel error of a clean-up passes to
  // the caller.
  static void mergeC1Edges(Tv_CocoonTag* cocoon);
  // Edges beyond VELresabs made tolerant and the vertices checked, in one kernel block.
  static void makeTolerant(BODY* body);
  // Spline faces whose surface the check finds singular get the surface cut to their parameter
  // box; a kernel error of the check passes to the caller.
  static void subsetSurfacesIfSingular(Tv_BodyTag* body);
  // Neither surface check (irregular, self-intersecting) finds a fault.
  static bool isSurfValid(const surface& sf);
  // The body's kept boxes cleared.
  static void cleanup(BODY* body);

private:
  // Whether two vertices of different shells (level 0) or lumps (level 1) lie within VELresabs,
  // or within the larger tolerance when one is tolerant.
  static bool HasOTVAcrossComponents(BODY* body, int level);
  // tv_separate_shells over the cocoon's bodies; the new bodies join the cocoon.
  static void fixOTVRelatedToShell(Tv_CocoonTag* cocoon);
};
