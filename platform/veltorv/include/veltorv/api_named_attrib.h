#pragma once
// Generic named attributes through the API (ATTRIB_GEN_NAME.h gives the kinds and actions). Each
// call runs in its own API block; a failure changes nothing.
// Errors: ApiError::NullInput for a null entity, NotLive for a dead one, BadArgument for a null or
// empty name, an action outside 0 to 2, a null text or a non-finite number.
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY;
class VELvector;

// Appends a new attribute of that name and value to entity's chain. An attribute of the same name
// is never looked for: a second one is added beside it. The value's type chooses the kind:
// ATTRIB_GEN_INTEGER, _REAL, _STRING, _WSTRING or _VECTOR.
VELTORV_EXPORT outcome api_add_generic_named_attribute(ENTITY* entity, const char* name, int value,
                                                       split_action split = SplitKeep,
                                                       merge_action merge = MergeKeepKept,
                                                       trans_action trans = TransIgnore,
                                                       copy_action copy = CopyCopy);
VELTORV_EXPORT outcome api_add_generic_named_attribute(ENTITY* entity, const char* name,
                                                       double value, split_action split = SplitKeep,
                                                       merge_action merge = MergeKeepKept,
                                                       trans_action trans = TransIgnore,
                                                       copy_action copy = CopyCopy);
VELTORV_EXPORT outcome api_add_generic_named_attribute(ENTITY* entity, const char* name,
                                                       const char* value,
                                                       split_action split = SplitKeep,
                                                       merge_action merge = MergeKeepKept,
                                                       trans_action trans = TransIgnore,
                                                       copy_action copy = CopyCopy);
VELTORV_EXPORT outcome api_add_generic_named_attribute(ENTITY* entity, const char* name,
                                                       const wchar_t* value,
                                                       split_action split = SplitKeep,
                                                       merge_action merge = MergeKeepKept,
                                                       trans_action trans = TransIgnore,
                                                       copy_action copy = CopyCopy);
VELTORV_EXPORT outcome api_add_generic_named_attribute(ENTITY* entity, const char* name,
                                                       const VELvector& value,
                                                       split_action split = SplitKeep,
                                                       merge_action merge = MergeKeepKept,
                                                       trans_action trans = TransIgnore,
                                                       copy_action copy = CopyCopy);

// attribute := the first generic named attribute of that name on entity, in chain order. A name
// that entity does not carry is not an error: the outcome is good and attribute is null.
VELTORV_EXPORT outcome api_find_named_attribute(ENTITY* entity, const char* name,
                                                ATTRIB_GEN_NAME*& attribute);

// Loses every generic named attribute of that name on entity (none is not an error).
VELTORV_EXPORT outcome api_remove_generic_named_attribute(ENTITY* entity, const char* name);
