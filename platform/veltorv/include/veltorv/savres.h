#pragma once
// Saving and restoring entities as text.
//
// File format (version 1), line oriented:
//   VELTORV_SAVE <version> <units> <records> <top>
//   <record 0>
//   ...
//   END
// <units> is millimetres per model unit, <records> the number of records and <top> how many of
// the first records are the saved list itself (the rest are entities they refer to). Record i
// saves entity i of the save list and ends at the end of its line:
//   <chain> <field> <field> ... ;
// <chain> is the identification chain, most derived name first, down to level 1, joined by '-'
// (for example "my_label-my_attrib_base-attrib"); a bare ENTITY is "entity". The fields follow in
// the order the classes wrote them, each token typed:
//   int       i<decimal>              write_int / read_int
//   real      r<%.17g>                write_real / read_real (exact round trip; finite only)
//   literal   s<length>:<bytes>       write_literal / read_string (any bytes, bounded on read)
//   reference $<record index>, $-1 for null   write_ptr / read_ptr
// Readers check every token: a missing, mistyped or malformed token, an unknown type name, a
// reference outside the file's records, an over-long literal, or any text after the last field of
// a record fails the whole restore, which then leaves no entity behind. So does a file whose
// records are not all reached from its top records through their references, and one whose
// restored entities are linked as no model is (topology chains and rings that run in circles or
// are shared between owners, see check_restored_links).
#include <cstdio>
#include <string>

#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY;
class ENTITY_LIST;

// The longest literal a file may hold (bytes).
constexpr int kMaxSavedLiteral = 1 << 24;

// Writers, valid inside ENTITY::save (they raise SaveError::NotInProgress elsewhere).
VELTORV_EXPORT void write_id_level(const char* name, int level);
VELTORV_EXPORT void write_int(int value);
VELTORV_EXPORT void write_real(double value);
// length < 0: strlen(text). Null text writes an empty literal.
VELTORV_EXPORT void write_literal(const char* text, int length = -1);
// The entity's index in the save list (added when new); null writes the null reference.
VELTORV_EXPORT void write_ptr(ENTITY* entity);

// Readers, valid inside a restore function (they raise a SaveError elsewhere or on bad data).
VELTORV_EXPORT int read_int();
VELTORV_EXPORT double read_real();
// Reads a literal into buffer (capacity bytes, NUL included); answers its length. A literal
// longer than capacity - 1 raises SaveError::LiteralTooLong.
VELTORV_EXPORT int read_string(char* buffer, int capacity);
VELTORV_EXPORT std::string read_string();
// Whether the next field of the record being restored is a literal; false at the record's end or
// before a field of another type. Consumes nothing. For saved forms that end in a literal only
// when they have one to write.
VELTORV_EXPORT bool read_literal_follows();
// The stored reference: the record index cast to a pointer, (ENTITY*)-1 for null. Turn it into
// the entity with read_array in fix_pointers.
VELTORV_EXPORT ENTITY* read_ptr();
// array[index] for a stored reference or copy position; null for -1 (the null reference). While
// the kernel fixes pointers, an index outside the array raises SaveError::BadReference.
VELTORV_EXPORT ENTITY* read_array(ENTITY* array[], ENTITY* ref);

// Saves list (and every entity its members refer to) to file. Entities that are not savable()
// are written as null references.
VELTORV_EXPORT outcome api_save_entity_list(FILE* file, ENTITY_LIST& list);
// Restores a file written by api_save_entity_list, inside one API block, and appends the top
// entities to list, followed by every restored entity that none of the appended ones owns (takes
// along in a copy): an entity the saved list only referred to, such as a group that its members'
// attributes name. Deleting the list thus releases everything restored. On failure nothing is
// added and no restored entity remains. The current save-file information takes the file's
// version and units.
VELTORV_EXPORT outcome api_restore_entity_list(FILE* file, ENTITY_LIST& list);
