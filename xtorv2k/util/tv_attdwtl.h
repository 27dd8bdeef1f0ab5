#pragma once
// Kernel attributes carried over from IGES and VDA sources. They arrive on the entities of kernel
// models that an IGES or VDA translation made; the connector registers them so that such models
// restore, copy, split, merge and save without losing them, and reads the IGES ones when it turns
// them into named attributes. Every class follows the scheme of tv_attframe.h.
//
// Fields that are public data are filled by the translator that attaches the attribute, right
// after construction; code that changes an attached attribute later calls backup() first.
#include <cstdint>

#include "util/tv_attframe.h"
#include "veltorv/VELinterval.h"
#include "xtorv2k/xtorv2k_export.h"


// ---- the IGES family ------------------------------------------------------------------------

// The IGES surface-mapping code of a surface; the values are the IGES translator's, this system
// stores, copies and returns them.
enum IGES_SRF_MAPPING : std::int32_t {};

XTORV2K_EXPORT extern int ATTRIB_DWTL_IGES_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_IGES_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_IGES(const ENTITY* e);

// The base of the IGES family ("attrib_dwtl_iges", level 2). No fields of its own.
class XTORV2K_EXPORT ATTRIB_DWTL_IGES : public ATTRIB {
public:
  explicit ATTRIB_DWTL_IGES(ENTITY* owner = nullptr);
  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_IGES)
};

XTORV2K_EXPORT extern int ATTRIB_DWTL_IGES_LAYER_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_IGES_LAYER_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_IGES_LAYER(const ENTITY* e);

// The IGES level of an entity: one layer number, or up to ten of them. For a single-valued layer
// (type 0) layer_size is the layer number; for a multi-valued one (type 1) it is the number of
// valid entries of the values, never more than ten. Owner splits, merges and copies leave it alone.
class XTORV2K_EXPORT ATTRIB_DWTL_IGES_LAYER : public ATTRIB_DWTL_IGES {
public:
  static constexpr int kMaxValues = 10;

  explicit ATTRIB_DWTL_IGES_LAYER(ENTITY* owner = nullptr);

  // A single-valued layer; the stored values are left as they are.
  void set_single_layer(int layer);
  // A multi-valued layer of min(count, 10) values taken from values (none for a count of 0 or
  // less, or null values); layer_size becomes count when it is at most 10, else 10.
  void set_mult_layer(const int& count, int* values);
  int get_layer_size() const { return layer_size_; }
  int get_layer_type() const { return layer_type_; }
  // False for a single-valued layer; else copies the valid entries into values (which holds ten).
  int get_mult_layer(int*& values) const;
  // Same type and size, and for a multi-valued layer the same valid entries.
  int operator==(const ATTRIB_DWTL_IGES_LAYER& other) const;

  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;
  void copy_owner(ENTITY* copy) override;

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_IGES_LAYER)
  TORV_ROLL_BACK(ATTRIB_DWTL_IGES_LAYER)

private:
  // The entries a save writes and a copy takes: layer_size of them, at most ten, for a
  // multi-valued layer; none otherwise.
  int validValueCount() const;

  int layer_size_ = 0;
  int layer_values_[kMaxValues] = {};
  int layer_type_ = 0;
};

XTORV2K_EXPORT extern int ATTRIB_DWTL_IGES_LABEL_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_IGES_LABEL_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_IGES_LABEL(const ENTITY* e);

// The IGES entity label (at most 15 characters) and its subscript.
class XTORV2K_EXPORT ATTRIB_DWTL_IGES_LABEL : public ATTRIB_DWTL_IGES {
public:
  explicit ATTRIB_DWTL_IGES_LABEL(ENTITY* owner = nullptr);

  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;
  void copy_owner(ENTITY* copy) override;

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_IGES_LABEL)
  TORV_ROLL_BACK(ATTRIB_DWTL_IGES_LABEL)

  int subscript = 0;
  char label[16] = {};  // NUL-terminated; a save writes at most 15 characters
};

XTORV2K_EXPORT extern int ATTRIB_DWTL_IGES_COLOR_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_IGES_COLOR_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_IGES_COLOR(const ENTITY* e);

// The IGES colour: its number, red/green/blue components in [0, 1] and a name (at most 31
// characters). Numbers 1 to 8 are the IGES standard colours, whose components a restore sets.
class XTORV2K_EXPORT ATTRIB_DWTL_IGES_COLOR : public ATTRIB_DWTL_IGES {
public:
  explicit ATTRIB_DWTL_IGES_COLOR(ENTITY* owner = nullptr);

  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;
  void copy_owner(ENTITY* copy) override;

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_IGES_COLOR)
  TORV_ROLL_BACK(ATTRIB_DWTL_IGES_COLOR)

  int color_number = 0;
  double rgb[3] = {0.0, 0.0, 0.0};
  char color_name[32] = {};  // NUL-terminated; a save writes at most 31 characters
};

XTORV2K_EXPORT extern int ATTRIB_DWTL_IGES_LINEWEIGHT_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_IGES_LINEWEIGHT_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_IGES_LINEWEIGHT(const ENTITY* e);

// The IGES line weight.
class XTORV2K_EXPORT ATTRIB_DWTL_IGES_LINEWEIGHT : public ATTRIB_DWTL_IGES {
public:
  explicit ATTRIB_DWTL_IGES_LINEWEIGHT(ENTITY* owner = nullptr);

  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;
  void copy_owner(ENTITY* copy) override;

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_IGES_LINEWEIGHT)
  TORV_ROLL_BACK(ATTRIB_DWTL_IGES_LINEWEIGHT)

  double weight = 1.0;
};

XTORV2K_EXPORT extern int ATTRIB_DWTL_IGES_DE_ENTRY_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_IGES_DE_ENTRY_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_IGES_DE_ENTRY(const ENTITY* e);

// The IGES directory-entry number of the source entity. Every piece and copy of the owner, and
// an entity merged with it, gets one with the same number. It reaches a copy of its owner through
// copy_owner (it is not copyable), so a copy carries exactly one.
class XTORV2K_EXPORT ATTRIB_DWTL_IGES_DE_ENTRY : public ATTRIB_DWTL_IGES {
public:
  explicit ATTRIB_DWTL_IGES_DE_ENTRY(ENTITY* owner = nullptr, int de_entry = 0);

  void set_de_entry(int de_entry);
  int get_de_entry() const { return de_entry_; }
  void debug(FILE* file) const;

  bool copyable() const override;
  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;
  void copy_owner(ENTITY* copy) override;

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_IGES_DE_ENTRY)
  TORV_ROLL_BACK(ATTRIB_DWTL_IGES_DE_ENTRY)

private:
  int de_entry_ = 0;
};

XTORV2K_EXPORT extern int ATTRIB_DWTL_IGES_LINEFONT_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_IGES_LINEFONT_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_IGES_LINEFONT(const ENTITY* e);

// The IGES line-font pattern.
class XTORV2K_EXPORT ATTRIB_DWTL_IGES_LINEFONT : public ATTRIB_DWTL_IGES {
public:
  explicit ATTRIB_DWTL_IGES_LINEFONT(ENTITY* owner = nullptr);

  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;
  void copy_owner(ENTITY* copy) override;

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_IGES_LINEFONT)
  TORV_ROLL_BACK(ATTRIB_DWTL_IGES_LINEFONT)

  int pattern = 1;
};

XTORV2K_EXPORT extern int ATTRIB_DWTL_IGES_TORV_SURF_RANGE_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_IGES_TORV_SURF_RANGE_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_IGES_TORV_SURF_RANGE(const ENTITY* e);

// The parameter ranges of the kernel surface made from an IGES surface. The ranges are not saved.
// Every piece and copy of the owner, and an entity merged with it, gets one with both ranges; it
// reaches a copy of its owner through copy_owner (it is not copyable).
class XTORV2K_EXPORT ATTRIB_DWTL_IGES_TORV_SURF_RANGE : public ATTRIB_DWTL_IGES {
public:
  explicit ATTRIB_DWTL_IGES_TORV_SURF_RANGE(ENTITY* owner = nullptr);

  bool copyable() const override;
  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;
  void copy_owner(ENTITY* copy) override;

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_IGES_TORV_SURF_RANGE)
  TORV_ROLL_BACK(ATTRIB_DWTL_IGES_TORV_SURF_RANGE)

  VELinterval u_range;
  VELinterval v_range;
};

XTORV2K_EXPORT extern int ATTRIB_DWTL_IGES_SURF_RANGE_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_IGES_SURF_RANGE_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_IGES_SURF_RANGE(const ENTITY* e);

// The parameter ranges of the IGES source surface; otherwise as the kernel-surface ranges.
class XTORV2K_EXPORT ATTRIB_DWTL_IGES_SURF_RANGE : public ATTRIB_DWTL_IGES {
public:
  explicit ATTRIB_DWTL_IGES_SURF_RANGE(ENTITY* owner = nullptr);

  bool copyable() const override;
  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;
  void copy_owner(ENTITY* copy) override;

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_IGES_SURF_RANGE)
  TORV_ROLL_BACK(ATTRIB_DWTL_IGES_SURF_RANGE)

  VELinterval u_range;
  VELinterval v_range;
};

XTORV2K_EXPORT extern int ATTRIB_DWTL_IGES_SRFMAP_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_IGES_SRFMAP_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_IGES_SRFMAP(const ENTITY* e);

// The IGES surface mapping. Not saved (a restored attribute holds 0); copies take it.
class XTORV2K_EXPORT ATTRIB_DWTL_IGES_SRFMAP : public ATTRIB_DWTL_IGES {
public:
  explicit ATTRIB_DWTL_IGES_SRFMAP(ENTITY* owner = nullptr,
                                   IGES_SRF_MAPPING mapping = IGES_SRF_MAPPING(0));

  void set_srf_mapping(IGES_SRF_MAPPING mapping);
  IGES_SRF_MAPPING get_srf_mapping() const { return srf_mapping_; }
  void debug(FILE* file) const;

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_IGES_SRFMAP)
  TORV_ROLL_BACK(ATTRIB_DWTL_IGES_SRFMAP)

private:
  IGES_SRF_MAPPING srf_mapping_ = IGES_SRF_MAPPING(0);
};

// ---- the VDA family -------------------------------------------------------------------------

XTORV2K_EXPORT extern int ATTRIB_DWTL_VDA_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_DWTL_VDA_subclasses;
XTORV2K_EXPORT int is_ATTRIB_DWTL_VDA(const ENTITY* e);

// The base of the VDA family ("attrib_dwtl_vda", level 2). No fields of its own.
class XTORV2K_EXPORT ATTRIB_DWTL_VDA : public ATTRIB {
public:
  explicit ATTRIB_DWTL_VDA(ENTITY* owner = nullptr);
  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_DWTL_VDA)
};

XTORV2K_EXPORT extern int ATTRIB_VDA_TYPE;
XTORV2K_EXPORT extern restore_def_list ATTRIB_VDA_subclasses;
XTORV2K_EXPORT int is_ATTRIB_VDA(const ENTITY* e);

// A VDA path name (any length, owned by the attribute, or null) and a serial number. Every
// attribute owns its own copy of the text, copies included.
class XTORV2K_EXPORT ATTRIB_VDA : public ATTRIB_DWTL_VDA {
public:
  explicit ATTRIB_VDA(ENTITY* owner = nullptr, const char* path = nullptr, int number = 0);
  ~ATTRIB_VDA() override;
  // A copy made by construction would share the path text; copies come from the kernel's copy
  // operations.
  ATTRIB_VDA(const ATTRIB_VDA&) = delete;
  // Copies the text, so that each attribute keeps its own (roll-back assigns through this).
  ATTRIB_VDA& operator=(const ATTRIB_VDA& other);

  char* pathname() const { return pathname_; }
  int number() const { return number_; }

  TV_ATTRIB_FRAME_MEMBERS(ATTRIB_VDA)
  TORV_ROLL_BACK(ATTRIB_VDA)

private:
  void takePath(const char* path);

  char* pathname_ = nullptr;
  int number_ = 0;
};
