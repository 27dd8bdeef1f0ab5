#pragma once
// The Vardo attribute family: the base ATTRIB_VARDO_GEOMETRIC and the intermediate AttDW_Vardo,
// below which the entity marks (tv_attmark.h) sit. Neither has fields of its own; both follow the
// scheme of tv_attframe.h and keep the kernel's owner notifications.
#include "util/tv_attframe.h"
#include "xtorv2k/xtorv2k_export.h"

XTORV2K_EXPORT extern int ATTRIB_VARDO_GEOMETRIC_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_VARDO_GEOMETRIC_subclasses;
XTORV2K_EXPORT int is_ATTRIB_VARDO_GEOMETRIC(const ENTITY* e);

// "Attrib_Vardo_Geometric", level 2.
class XTORV2K_EXPORT ATTRIB_VARDO_GEOMETRIC : public ATTRIB {
public:
  explicit ATTRIB_VARDO_GEOMETRIC(ENTITY* owner = nullptr);
  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_VARDO_GEOMETRIC)
};

XTORV2K_EXPORT extern int AttDW_Vardo_TYPE;
XTORV2K_EXPORT extern restore_def_list AttDW_Vardo_subclasses;
XTORV2K_EXPORT int is_AttDW_Vardo(const ENTITY* e);

// "AttDW_Vardo", level 3.
class XTORV2K_EXPORT AttDW_Vardo : public ATTRIB_VARDO_GEOMETRIC {
public:
  explicit AttDW_Vardo(ENTITY* owner = nullptr);
  TV_ATTRIB_FRAME_MEMBERS(AttDW_Vardo)
};
