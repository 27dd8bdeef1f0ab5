#pragma once
// QIROTvRepairUtils: the repair of imported bodies after translation, chosen by the source
// system the options name. Static members only; it is never made.
#include "xtorv2k/xtorv2k_export.h"

class ENTITY_LIST;
class QIROTorvDocument;
class Tv_BodyTag;
class Tv_CocoonTag;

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
};
