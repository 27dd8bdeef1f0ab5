#pragma once
// QIROTvRepairUtils: the repair of imported bodies after translation, chosen by the source
// system the options name. Static members only; it is never made.
#include "qirobase/QIRODynamicArray.h"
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
  // with none on, the standard repair of every body. The recipe may replace the cocoon's bodies;
  // callers read them back. A recipe that a kernel error ends early leaves the cocoon with every
  // body it had repaired, replaced or not yet reached (none it deleted), and a warning names the
  // source system and the error; a pending interruption passes on.
  static void postProcessHeal(Tv_CocoonTag* cocoon);
  // The standard repair of the body, nothing else.
  static void postProcessHeal(Tv_BodyTag* body);

  // The repair recipes by source system, over a cocoon, and the body steps some of them run on
  // each body. Each fires the progress event "ToTorvRepair" / "BRep" with a running number per
  // body (JT, Ideas and Inventor fire none), absorbs the kernel failures of its steps and goes
  // on, and writes its edited list back into the cocoon on every way out.
  // ProE: poles split, small edges, standard repair, shells and lumps apart, duplicate vertices,
  // open bodies double-sided; the connected pieces of each body follow it unrepaired; touching
  // shells separated at the end. The body form keeps the body's lumps in the body.
  static void postProcessRepairProe(Tv_CocoonTag* cocoon);
  static void postProcessRepairProe(Tv_BodyTag* body);
  // Mq4: faces trimmed, then in one logging block closed curves, small edges, standard repair,
  // small tolerant edges, duplicate vertices and loop repair; bodies that loop repair splits off
  // come into extraBodies (the cocoon form repairs them in turn at the end of its list).
  static void postProcessRepairMq4(Tv_CocoonTag* cocoon);
  static void postProcessRepairMq4(Tv_BodyTag* body, QIRODynamicArray<Tv_BodyTag*>& extraBodies);
  // Mq5: smooth spline vertices merged when MergeC1Edges is on, each body minimised around its
  // steps (small edges, standard repair, duplicate vertices, double-sided open bodies), then
  // touching shells and lumps separated.
  static void postProcessRepairMq5(Tv_CocoonTag* cocoon);
  static void postProcessRepairMq5(Tv_BodyTag* body);
  // Ug, Vda and Iges repair curve and surface forms and control points, treat wire bodies apart
  // and delete bodies the repair leaves without faces; Vda and Iges add the bodies that loop
  // repair splits off. Iges does nothing but fire its events unless HealBody is on.
  static void postProcessRepairUg(Tv_CocoonTag* cocoon);
  static void postProcessRepairVda(Tv_CocoonTag* cocoon);
  static void postProcessRepairIges(Tv_CocoonTag* cocoon);
  // Ps (with HealBody on): poles split, standard repair, small edges, slivers, small tolerant
  // edges, control points, planar face senses.
  static void postProcessRepairPs(Tv_CocoonTag* cocoon);
  static void postProcessRepairPs(Tv_BodyTag* body);
  // Step: each body through the STEP healer; the cocoon holds what the healer gave back.
  static void PostProcessRepairStep(Tv_CocoonTag* cocoon);
  // JT: touching shells separated, the standard repair, duplicate vertices of bodies not empty.
  static void postProcessRepairJT(Tv_CocoonTag* cocoon);
  static void postProcessRepairJT(Tv_BodyTag* body);
  // Ideas: open bodies double-sided, the standard repair, duplicate vertices, faulty wire bodies
  // exploded, touching shells separated.
  static void postProcessRepairIdeas(Tv_CocoonTag* cocoon);
  // Inventor: wire bodies leave the cocoon unless TranslateAllStates is on (they are not
  // deleted), then the standard repair.
  static void postProcessRepairInventor(Tv_CocoonTag* cocoon);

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
