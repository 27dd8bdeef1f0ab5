#pragma once
// QIROFlatTorvAssemblyAttribTransfer writes the attributes that the flat assembly import gives
// placed entities: the instance name in front of the name a body already carries, and the mark
// of an assembly cut tool. Static operations only; no state.
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class QIROString;

class XTORV2K_EXPORT QIROFlatTorvAssemblyAttribTransfer {
public:
  QIROFlatTorvAssemblyAttribTransfer() {}

  // Puts `name` in front of the entity's "ATTRIB_XTORV_NAME" (wide or narrow, as it is) with "|"
  // after a sub-assembly's component name and ";" after a part's; an entity without a name gets
  // one. Nothing for a null entity or an empty name.
  static void SetInstanceName(ENTITY* entity, const QIROString& name, bool assembly);
  // Marks the entity with "VELATTRIB_ASSY_CUT_TOOL" = 1; whether it could.
  static bool SetAssemblyCutToolAttrib(ENTITY* entity);
  // Whether the entity carries that mark; false for null.
  static bool IsAssemblyCutTool(ENTITY* entity);
};
