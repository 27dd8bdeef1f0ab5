#pragma once
// The analytic-surface attribute: a face keeps a copy of the analytic surface it had, so that the
// analytic form can still be handed out when the face's own surface is another one. The attribute
// holds one use of its surface entity. The surface is not saved (a restored attribute holds
// none); copies and splits of the owner get a copy of the surface of their own.
#include "util/tv_attframe.h"
#include "xtorv2k/xtorv2k_export.h"

XTORV2K_EXPORT extern int ATTRIB_ANALYT_SURF_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_ANALYT_SURF_subclasses;
XTORV2K_EXPORT int is_ATTRIB_ANALYT_SURF(const ENTITY* e);

// "Attrib_Analytic_Srf", level 2.
class XTORV2K_EXPORT ATTRIB_ANALYT_SURF : public ATTRIB {
public:
  // No owner, no surface.
  ATTRIB_ANALYT_SURF();
  // Attaches to owner and takes one use of surface (when it is a live entity; else holds none).
  ATTRIB_ANALYT_SURF(ENTITY* owner, ENTITY* surface);

  // The new piece of a split gets an attribute with a copy of the surface.
  void split_owner(ENTITY* new_piece) override;

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_ANALYT_SURF)
  TORV_ROLL_BACK(ATTRIB_ANALYT_SURF)

  // The held surface entity, or null. Read directly; there is no setter.
  ENTITY* surface = nullptr;
};
