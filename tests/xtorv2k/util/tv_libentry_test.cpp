// What loading the library registers with the kernel: the connector's nineteen saved type names,
// each under its parent class, in the library's order.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "util/tv_assembly.h"
#include "util/tv_attdwtl.h"
#include "util/tv_attmark.h"
#include "util/tv_attsrf.h"
#include "util/tv_attvardo.h"
#include "veltorv/restore_def.h"

namespace {

struct Registration {
  const char* name;
  const char* parent;  // null: directly below the kernel's ENTITY
  int level;
  const int* typeVariable;  // null where the library does not export the type number
};

// In registration order.
const Registration kRegistrations[] = {
    {"attrib_dwtl_iges", "attrib", 2, &ATTRIB_DWTL_IGES_TYPE},
    {"attrib_dwtl_iges_layer", "attrib_dwtl_iges", 3, &ATTRIB_DWTL_IGES_LAYER_TYPE},
    {"attrib_dwtl_iges_label", "attrib_dwtl_iges", 3, &ATTRIB_DWTL_IGES_LABEL_TYPE},
    {"attrib_dwtl_iges_color", "attrib_dwtl_iges", 3, &ATTRIB_DWTL_IGES_COLOR_TYPE},
    {"attrib_dwtl_iges_LINEWEIGHT", "attrib_dwtl_iges", 3, &ATTRIB_DWTL_IGES_LINEWEIGHT_TYPE},
    {"attrib_dwtl_iges_de_entry", "attrib_dwtl_iges", 3, &ATTRIB_DWTL_IGES_DE_ENTRY_TYPE},
    {"attrib_dwtl_iges_linefont", "attrib_dwtl_iges", 3, &ATTRIB_DWTL_IGES_LINEFONT_TYPE},
    {"attrib_dwtl_iges_torv_surf_range", "attrib_dwtl_iges", 3, &ATTRIB_DWTL_IGES_TORV_SURF_RANGE_TYPE},
    {"attrib_dwtl_iges_surf_range", "attrib_dwtl_iges", 3, &ATTRIB_DWTL_IGES_SURF_RANGE_TYPE},
    {"attrib_dwtl_iges_srfmap", "attrib_dwtl_iges", 3, &ATTRIB_DWTL_IGES_SRFMAP_TYPE},
    {"attrib_dwtl_vda", "attrib", 2, &ATTRIB_DWTL_VDA_TYPE},
    {"attrib_vda", "attrib_dwtl_vda", 3, &ATTRIB_VDA_TYPE},
    {"tv_assembly", nullptr, 1, &TV_ASSEMBLY_TYPE},
    {"tv_formation", nullptr, 1, nullptr},
    {"tv_part", nullptr, 1, nullptr},
    {"Attrib_Vardo_Geometric", "attrib", 2, &ATTRIB_VARDO_GEOMETRIC_TYPE},
    {"AttDW_Mark", "AttDW_Vardo", 4, &AttDW_Mark_TYPE},
    {"Attrib_Analytic_Srf", "attrib", 2, &ATTRIB_ANALYT_SURF_TYPE},
    {"AttDW_Vardo", "Attrib_Vardo_Geometric", 3, &AttDW_Vardo_TYPE},
};

TEST(XtorvLibraryLoad, RegistersEveryTypeNameUnderItsParentInTheLibraryOrder) {
  int previous = 0;
  for (const Registration& r : kRegistrations) {
    SCOPED_TRACE(r.name);
    const restore_def* def = restore_def::find(r.name);
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def->name(), r.name);
    EXPECT_EQ(def->level(), r.level);
    if (r.parent == nullptr) {
      EXPECT_EQ(def->parent(), nullptr);
    } else {
      ASSERT_NE(def->parent(), nullptr);
      EXPECT_STREQ(def->parent()->name(), r.parent);
    }
    // Type numbers are handed out in registration order.
    EXPECT_GT(def->type_number(), previous);
    previous = def->type_number();
    if (r.typeVariable != nullptr) {
      EXPECT_EQ(*r.typeVariable, def->type_number());
    }
    EXPECT_EQ(restore_def::find_type(def->type_number()), def);
  }
}

// A mark registers into its parent's list before the parent itself registers; the kernel's tree
// must still lead from the family base down to it.
TEST(XtorvLibraryLoad, MarkIsReachableBelowTheVardoFamilyBase) {
  const restore_def* base = restore_def::find("Attrib_Vardo_Geometric");
  ASSERT_NE(base, nullptr);
  const restore_def* vardo = base->subclasses().first();
  ASSERT_NE(vardo, nullptr);
  EXPECT_STREQ(vardo->name(), "AttDW_Vardo");
  EXPECT_EQ(vardo->next_sibling(), nullptr);
  const restore_def* mark = vardo->subclasses().first();
  ASSERT_NE(mark, nullptr);
  EXPECT_STREQ(mark->name(), "AttDW_Mark");
  EXPECT_EQ(mark->subclasses().first(), nullptr);
}

TEST(XtorvLibraryLoad, IgesChildrenAreListedInRegistrationOrder) {
  const restore_def* base = restore_def::find("attrib_dwtl_iges");
  ASSERT_NE(base, nullptr);
  std::string names;
  for (const restore_def* d = base->subclasses().first(); d != nullptr; d = d->next_sibling()) {
    names += std::string(d->name()) + " ";
  }
  EXPECT_EQ(names,
            "attrib_dwtl_iges_layer attrib_dwtl_iges_label attrib_dwtl_iges_color "
            "attrib_dwtl_iges_LINEWEIGHT attrib_dwtl_iges_de_entry attrib_dwtl_iges_linefont "
            "attrib_dwtl_iges_torv_surf_range attrib_dwtl_iges_surf_range attrib_dwtl_iges_srfmap ");
}

}  // namespace
