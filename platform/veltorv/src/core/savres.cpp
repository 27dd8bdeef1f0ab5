/*
 * Writes lists of entities as text and reads them back. A save numbers the entities in a growing
 * list, writes one record for each (a class chain, tagged fields, then ";") and turns pointers
 * into record indices. A restore builds the entities record by record with indices standing in for
 * pointers, and swaps those through fix_pointers once all records exist. The field writers and
 * token readers find their context in thread_state(), so they work only during one of the two api
 * calls on the same thread.
 */
#include "veltorv/savres.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core_state.h"
#include "topology/topology_restore.h"
#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FileInfo.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/restore_def.h"

using veltorv::SaveError;
using veltorv::detail::thread_state;

namespace veltorv::detail {
restore_fn_type entity_restore_fn();

struct SaveContext {
  std::string out;
  // An entity's position in this list is its record number in the file.
  ENTITY_LIST* list = nullptr;
  int current = -1;
  const ENTITY* recordEntity = nullptr;
  // The class names of the current record with their levels, the most derived first.
  std::vector<std::pair<std::string, int>> chain;
  bool inRecord = false;
  // Fields are accepted only between the moment this is set and the end of the record.
  bool chainWritten = false;
};

struct RestoreContext {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  int records = 0;
  // The record being read and, per record, the records its references name.
  int current = -1;
  std::vector<std::vector<int>> references;
};

}  // namespace veltorv::detail

namespace {

constexpr const char* kMagic = "VELTORV_SAVE";
constexpr const char* kTrailer = "END";

[[noreturn]] void fail(SaveError code) { sys_error(veltorv::error_number(code)); }

veltorv::detail::SaveContext& saving() {
  veltorv::detail::SaveContext* ctx = thread_state().save;
  if (ctx == nullptr) fail(SaveError::NotInProgress);
  return *ctx;
}

veltorv::detail::SaveContext& savingField() {
  veltorv::detail::SaveContext& ctx = saving();
  // Fields follow the identification chain, which ENTITY::save_common ends.
  if (!ctx.inRecord || !ctx.chainWritten) fail(SaveError::BadIdLevel);
  return ctx;
}

veltorv::detail::RestoreContext& restoring() {
  veltorv::detail::RestoreContext* ctx = thread_state().restore;
  if (ctx == nullptr) fail(SaveError::NotInProgress);
  return *ctx;
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The next whitespace-delimited token (not a literal); empty at the end of the data.
std::string nextToken(veltorv::detail::RestoreContext& ctx) {
  while (ctx.pos < ctx.size && isSpace(ctx.data[ctx.pos])) ++ctx.pos;
  const std::size_t start = ctx.pos;
  while (ctx.pos < ctx.size && !isSpace(ctx.data[ctx.pos])) ++ctx.pos;
  return std::string(ctx.data + start, ctx.pos - start);
}

// A field token of the given tag; a record end or the end of data where a field should be fails.
std::string fieldToken(char tag) {
  veltorv::detail::RestoreContext& ctx = restoring();
  const std::string token = nextToken(ctx);
  if (token.empty()) fail(SaveError::Truncated);
  if (token == ";") fail(SaveError::BadRecord);
  if (token[0] != tag) fail(tag == 'r' && token[0] == 'i' ? SaveError::BadRecord : SaveError::BadNumber);
  return token.substr(1);
}

bool parseInteger(const std::string& text, long long& value) {
  // The longest long long, -9223372036854775808, has 20 characters. A text that fits but is too
  // large, such as nineteen nines, is caught through errno, which is why errno is cleared first.
  if (text.empty() || text.size() > 20) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && end != nullptr && *end == '\0';
}

bool isIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void appendToken(std::string& out, const std::string& token) {
  out += ' ';
  out += token;
}

}  // namespace

// ---- record framing ---------------------------------------------------------------------

namespace veltorv::detail {

// The entity must be the one at the index the save loop has just set; otherwise the record would
// land under another entity's number.
void save_record_begin(const ENTITY* e, int) {
  SaveContext& ctx = saving();
  if (ctx.inRecord || ctx.current < 0 || (*ctx.list)[ctx.current] != e) fail(SaveError::BadRecord);
  ctx.inRecord = true;
  ctx.chainWritten = false;
  ctx.recordEntity = e;
  ctx.chain.clear();
}

// Joins the collected names with dashes: level 2 "c" followed by level 1 "b" gives "c-b", and no
// levels at all give "entity". Called once per record, before its first field.
void save_chain_end() {
  SaveContext& ctx = saving();
  if (!ctx.inRecord || ctx.chainWritten) fail(SaveError::BadIdLevel);
  std::string token;
  if (ctx.chain.empty()) {
    token = "entity";
  } else {
    // write_id_level makes the levels fall by one each time, so ending at 1 proves that no
    // ancestor was left out.
    if (ctx.chain.back().second != 1) fail(SaveError::BadIdLevel);
    for (std::size_t i = 0; i < ctx.chain.size(); ++i) {
      if (i > 0) token += '-';
      token += ctx.chain[i].first;
    }
  }
  ctx.out += token;
  ctx.chainWritten = true;
}

void save_record_end(const ENTITY* e) {
  SaveContext& ctx = saving();
  if (!ctx.inRecord || !ctx.chainWritten || ctx.recordEntity != e) fail(SaveError::BadRecord);
  ctx.out += " ;\n";
  ctx.inRecord = false;
}

}  // namespace veltorv::detail

// ---- writers ----------------------------------------------------------------------------

void write_id_level(const char* name, int level) {
  veltorv::detail::SaveContext& ctx = saving();
  if (!ctx.inRecord || ctx.chainWritten || name == nullptr || *name == '\0' || level < 1) {
    fail(SaveError::BadIdLevel);
  }
  // A dash would split the name in two when the chain is read, and a space would end the token
  // early.
  for (const char* c = name; *c != '\0'; ++c) {
    if (!isIdentifierChar(*c)) fail(SaveError::BadIdLevel);
  }
  // The first call may start at any level; after level 3 only level 2 is accepted.
  if (!ctx.chain.empty() && ctx.chain.back().second != level + 1) fail(SaveError::BadIdLevel);
  ctx.chain.emplace_back(name, level);
}

void write_int(int value) { appendToken(savingField().out, "i" + std::to_string(value)); }

void write_real(double value) {
  char buffer[40];
  // Seventeen significant digits are enough to read the same double back.
  std::snprintf(buffer, sizeof buffer, "r%.17g", value);
  appendToken(savingField().out, buffer);
}

// The byte count in front lets the text hold spaces and semicolons: "a b" becomes s3:a b. A null
// text is written as s0: and a negative length means that the text ends at its zero byte.
void write_literal(const char* text, int length) {
  veltorv::detail::SaveContext& ctx = savingField();
  if (text == nullptr) length = 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  if (length > kMaxSavedLiteral) fail(SaveError::LiteralTooLong);
  appendToken(ctx.out, "s" + std::to_string(length) + ":");
  if (length > 0) ctx.out.append(text, static_cast<std::size_t>(length));
}

// Writes the record index of the entity, or $-1 for null and for an entity that is not savable. An
// entity new to the list is appended, and the save loop reaches it later, so references may point
// forward.
void write_ptr(ENTITY* entity) {
  veltorv::detail::SaveContext& ctx = savingField();
  int index = -1;
  if (entity != nullptr) {
    // A dangling field must not be followed: only live entities are saved.
    if (live_entity(entity) == nullptr) fail(SaveError::BadReference);
    if (entity->savable()) index = ctx.list->add(entity);
  }
  appendToken(ctx.out, "$" + std::to_string(index));
}

// ---- readers ----------------------------------------------------------------------------

int read_int() {
  long long value = 0;
  if (!parseInteger(fieldToken('i'), value) || value < INT32_MIN || value > INT32_MAX) fail(SaveError::BadNumber);
  return static_cast<int>(value);
}

double read_real() {
  const std::string text = fieldToken('r');
  if (text.empty() || text.size() > 40) fail(SaveError::BadNumber);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod accepts "inf" and "nan" and turns an overflowing number into infinity; the finite test
  // refuses all of these.
  if (end == nullptr || *end != '\0' || !std::isfinite(value)) fail(SaveError::BadNumber);
  return value;
}

namespace {

// Reads a literal token and answers where its bytes start and how many there are.
std::size_t readLiteral(std::size_t& length) {
  veltorv::detail::RestoreContext& ctx = restoring();
  while (ctx.pos < ctx.size && isSpace(ctx.data[ctx.pos])) ++ctx.pos;
  if (ctx.pos >= ctx.size) fail(SaveError::Truncated);
  if (ctx.data[ctx.pos] != 's') fail(ctx.data[ctx.pos] == ';' ? SaveError::BadRecord : SaveError::BadNumber);
  ++ctx.pos;
  std::size_t digits = 0;
  std::size_t value = 0;
  while (ctx.pos < ctx.size && ctx.data[ctx.pos] >= '0' && ctx.data[ctx.pos] <= '9') {
    // Nine digits keep the value below 1000000000, so the multiplication cannot overflow before
    // the limit is tested.
    if (++digits > 9) fail(SaveError::LiteralTooLong);
    value = value * 10 + static_cast<std::size_t>(ctx.data[ctx.pos] - '0');
    ++ctx.pos;
  }
  if (ctx.pos >= ctx.size) fail(SaveError::Truncated);
  if (digits == 0 || ctx.data[ctx.pos] != ':') fail(SaveError::BadNumber);
  // Skips the colon alone, so whitespace that begins the text is kept.
  ++ctx.pos;
  if (value > static_cast<std::size_t>(kMaxSavedLiteral)) fail(SaveError::LiteralTooLong);
  // The position is never past the end here, so the subtraction cannot wrap.
  if (value > ctx.size - ctx.pos) fail(SaveError::Truncated);
  const std::size_t start = ctx.pos;
  ctx.pos += value;
  length = value;
  return start;
}

}  // namespace

// The capacity includes the closing zero: a buffer of 4 takes 3 bytes. The returned length counts
// zero bytes inside the text, so it can exceed what strlen finds.
int read_string(char* buffer, int capacity) {
  std::size_t length = 0;
  const std::size_t start = readLiteral(length);
  if (buffer == nullptr || capacity <= 0 || length > static_cast<std::size_t>(capacity - 1)) {
    fail(SaveError::LiteralTooLong);
  }
  std::memcpy(buffer, restoring().data + start, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

std::string read_string() {
  std::size_t length = 0;
  const std::size_t start = readLiteral(length);
  return std::string(restoring().data + start, length);
}

// Looks ahead on its own copy of the position, so nothing is consumed and the next reader sees the
// same token.
bool read_literal_follows() {
  const veltorv::detail::RestoreContext& ctx = restoring();
  std::size_t pos = ctx.pos;
  while (pos < ctx.size && isSpace(ctx.data[pos])) ++pos;
  return pos < ctx.size && ctx.data[pos] == 's';
}

// The result is a record index in the shape of a pointer and must not be followed until read_array
// has exchanged it. Record 0 therefore looks like a null pointer, while "no entity" is -1, so a
// null test before the fix gives the wrong meaning. The index is checked against the header's
// record count, which lets it name a record not read yet.
ENTITY* read_ptr() {
  long long index = 0;
  if (!parseInteger(fieldToken('$'), index)) fail(SaveError::BadNumber);
  veltorv::detail::RestoreContext& ctx = restoring();
  if (index < -1 || index >= ctx.records) fail(SaveError::BadReference);
  // Remembered for everyRecordReached, which cannot recover the references once they are real
  // pointers.
  if (index >= 0 && ctx.current >= 0 && ctx.current < static_cast<int>(ctx.references.size())) {
    ctx.references[static_cast<std::size_t>(ctx.current)].push_back(static_cast<int>(index));
  }
  return reinterpret_cast<ENTITY*>(static_cast<std::intptr_t>(index));
}

// Turns an index from read_ptr into the entity, and a negative one into null. The upper bound is
// known only for the array that FixGuard has announced; with another array the caller must keep
// the index in range.
ENTITY* read_array(ENTITY* array[], ENTITY* ref) {
  const std::intptr_t index = reinterpret_cast<std::intptr_t>(ref);
  if (index < 0) return nullptr;
  const veltorv::detail::ThreadState& ts = thread_state();
  if (array == nullptr || (ts.fixArray == array && index >= ts.fixCount)) fail(SaveError::BadReference);
  return array[index];
}

// ---- whole files ------------------------------------------------------------------------

namespace {

// Clears the thread's save or restore context however the operation ends.
struct ContextGuard {
  explicit ContextGuard(veltorv::detail::SaveContext* s) { thread_state().save = s; }
  explicit ContextGuard(veltorv::detail::RestoreContext* r) { thread_state().restore = r; }
  ~ContextGuard() {
    // Clearing both is right because neither operation starts while either context is set.
    thread_state().save = nullptr;
    thread_state().restore = nullptr;
  }
  ContextGuard(const ContextGuard&) = delete;
  ContextGuard& operator=(const ContextGuard&) = delete;
};

// Announces the array and its size to read_array for the length of the fix pass, and withdraws
// them even when that pass throws.
struct FixGuard {
  FixGuard(ENTITY** array, int count) {
    thread_state().fixArray = array;
    thread_state().fixCount = count;
  }
  ~FixGuard() {
    thread_state().fixArray = nullptr;
    thread_state().fixCount = -1;
  }
  FixGuard(const FixGuard&) = delete;
  FixGuard& operator=(const FixGuard&) = delete;
};

std::string readWholeFile(FILE* file) {
  std::string data;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, got);
  return data;
}

// Whether every record is reached from the first `top` ones through the references the records
// hold. A save writes the listed entities and what they refer to, so a record that no listed
// entity reaches cannot come from one, and nothing would ever free it.
bool everyRecordReached(const std::vector<std::vector<int>>& references, int top) {
  std::vector<char> reached(references.size(), 0);
  std::vector<int> work;
  for (int i = 0; i < top; ++i) {
    reached[static_cast<std::size_t>(i)] = 1;
    work.push_back(i);
  }
  while (!work.empty()) {
    const int from = work.back();
    work.pop_back();
    for (int to : references[static_cast<std::size_t>(from)]) {
      if (reached[static_cast<std::size_t>(to)] == 0) {
        // Marked before it is pushed, so a record enters the work list once and reference cycles
        // come to an end.
        reached[static_cast<std::size_t>(to)] = 1;
        work.push_back(to);
      }
    }
  }
  for (char r : reached) {
    if (r == 0) return false;
  }
  return true;
}

// The restore function for a chain token, after checking the chain against the registered tree.
restore_fn_type resolveChain(const std::string& chain) {
  if (chain == "entity") return veltorv::detail::entity_restore_fn();
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dash = chain.find('-', start);
    names.push_back(chain.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  for (const std::string& name : names) {
    // Two dashes in a row give an empty name; 63 is the limit that registration sets too.
    if (name.empty() || name.size() > 63) fail(SaveError::UnknownType);
    for (char c : name) {
      if (!isIdentifierChar(c)) fail(SaveError::UnknownType);
    }
  }
  const restore_def* def = restore_def::find(names.front().c_str());
  if (def == nullptr) fail(SaveError::UnknownType);
  // The rest of the chain must be the class's ancestors, down to level 1.
  const restore_def* step = def;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (step == nullptr || names[i] != step->name()) fail(SaveError::UnknownType);
    step = step->parent();
  }
  // A chain that stops early leaves step on an ancestor. The level test also refuses a class whose
  // line of parents does not end at ENTITY_subclasses.
  if (step != nullptr || def->level() != static_cast<int>(names.size())) fail(SaveError::UnknownType);
  return def->restore_fn();
}

}  // namespace

// Records are collected in memory and the file is written last. The header needs the final record
// count, and a save that fails while walking the entities has not touched the file.
outcome api_save_entity_list(FILE* file, ENTITY_LIST& list) {
  API_BEGIN
    if (file == nullptr) fail(SaveError::NoFile);
    if (thread_state().save != nullptr || thread_state().restore != nullptr) fail(SaveError::NotInProgress);
    veltorv::detail::SaveContext ctx;
    ENTITY_LIST saveList;
    ctx.list = &saveList;
    // Declared after the context, so the thread's pointer is cleared before the context is
    // destroyed.
    ContextGuard guard(&ctx);
    for (int i = 0; i < list.count(); ++i) {
      ENTITY* e = list[i];
      if (e == nullptr) continue;
      if (live_entity(e) == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::NotLive));
      if (e->savable()) saveList.add(e);
    }
    // Taken before references extend the list: the first top records are the caller's entities,
    // the later ones were only referred to.
    const int top = saveList.count();
    // The list grows while it is walked: each record adds the entities it refers to.
    for (int i = 0; i < saveList.count(); ++i) {
      ctx.current = i;
      saveList[i]->save(saveList);
      // An entity's save must have closed its record, or the next one would run into it.
      if (ctx.inRecord || !ctx.chainWritten) fail(SaveError::BadRecord);
    }
    char header[128];
    std::snprintf(header, sizeof header, "%s %d %.17g %d %d\n", kMagic, current_save_version(), save_info()->units(),
                  saveList.count(), top);
    const std::string trailer = std::string(kTrailer) + "\n";
    if (std::fputs(header, file) == EOF || std::fwrite(ctx.out.data(), 1, ctx.out.size(), file) != ctx.out.size() ||
        std::fputs(trailer.c_str(), file) == EOF || std::fflush(file) != 0) {
      fail(SaveError::WriteFailed);
    }
  API_END
  return result;
}

// Nothing reaches the caller until the whole file has been read, fixed and checked. The results
// are declared outside the API block because they are handed over after it.
outcome api_restore_entity_list(FILE* file, ENTITY_LIST& list) {
  ENTITY_LIST restored;
  double units = 0;
  int version = 0;
  API_BEGIN
    if (file == nullptr) fail(SaveError::NoFile);
    if (thread_state().save != nullptr || thread_state().restore != nullptr) fail(SaveError::NotInProgress);
    const std::string data = readWholeFile(file);
    veltorv::detail::RestoreContext ctx;
    ctx.data = data.data();
    ctx.size = data.size();
    ContextGuard guard(&ctx);

    if (nextToken(ctx) != kMagic) fail(SaveError::BadHeader);
    long long number = 0;
    if (!parseInteger(nextToken(ctx), number)) fail(SaveError::BadHeader);
    if (number != current_save_version()) fail(SaveError::UnsupportedVersion);
    version = static_cast<int>(number);
    {
      const std::string unitText = nextToken(ctx);
      char* end = nullptr;
      units = std::strtod(unitText.c_str(), &end);
      if (unitText.empty() || end == nullptr || *end != '\0' || !std::isfinite(units)) fail(SaveError::BadHeader);
    }
    long long records = 0;
    long long top = 0;
    if (!parseInteger(nextToken(ctx), records) || !parseInteger(nextToken(ctx), top)) fail(SaveError::BadHeader);
    // Every record takes at least a few bytes, so a larger count cannot be true.
    if (records < 0 || top < 0 || top > records || records > static_cast<long long>(data.size() / 4 + 1)) {
      fail(SaveError::BadHeader);
    }
    ctx.records = static_cast<int>(records);
    ctx.references.resize(static_cast<std::size_t>(records));

    // The spare slot gives even a file without records a real array, and leaves a null behind the
    // last entity.
    std::vector<ENTITY*> array(static_cast<std::size_t>(records) + 1, nullptr);
    for (int i = 0; i < ctx.records; ++i) {
      const std::string chain = nextToken(ctx);
      if (chain.empty()) fail(SaveError::Truncated);
      // The trailer at this point means that the header promised more records than there are.
      if (chain == kTrailer || chain == ";") fail(SaveError::BadRecord);
      restore_fn_type fn = resolveChain(chain);
      // Set only while the restore function runs, so that read_ptr credits each reference to the
      // record that holds it.
      ctx.current = i;
      ENTITY* made = fn();
      ctx.current = -1;
      if (made == nullptr) sys_error(veltorv::out_of_memory_error());
      array[static_cast<std::size_t>(i)] = made;
      const std::string end = nextToken(ctx);
      if (end.empty()) fail(SaveError::Truncated);
      if (end != ";") fail(SaveError::BadRecord);
    }
    const std::string trailer = nextToken(ctx);
    if (trailer.empty()) fail(SaveError::Truncated);
    // Anything behind the trailer is refused, which also catches a header count that is too low.
    if (trailer != kTrailer || !nextToken(ctx).empty()) fail(SaveError::BadRecord);

    {
      FixGuard fix(array.data(), ctx.records);
      // Waits until every record has its entity, since an index may name a later record.
      for (int i = 0; i < ctx.records; ++i) array[static_cast<std::size_t>(i)]->fix_pointers(array.data(), SCAN_RESTORE);
    }
    if (!everyRecordReached(ctx.references, static_cast<int>(top))) fail(SaveError::UnreachedRecord);
    // Follows the fix pass because it needs real pointers in the entities.
    veltorv::detail::check_restored_links(array.data(), ctx.records);
    // The saved list, then every restored entity that none of them owns (an entity owns what its
    // copy takes along): a group that only its members' attributes name, say. Deleting what the
    // restore hands out then releases all of it.
    ENTITY_LIST owned;
    // Adds the entity and then scans everything added since, so ownership is followed through any
    // depth while the list grows.
    auto own = [&owned](ENTITY* e) {
      const int from = owned.count();
      owned.add(e);
      for (int k = from; k < owned.count(); ++k) owned[k]->copy_scan(owned, SCAN_COPY, false);
    };
    for (int i = 0; i < static_cast<int>(top); ++i) {
      restored.add(array[static_cast<std::size_t>(i)]);
      own(array[static_cast<std::size_t>(i)]);
    }
    for (int i = static_cast<int>(top); i < ctx.records; ++i) {
      ENTITY* e = array[static_cast<std::size_t>(i)];
      // Something already handed out owns this entity; listing it as well would have the caller
      // delete it twice.
      if (owned.lookup(e) >= 0) continue;
      restored.add(e);
      // Done at once, so that later records owned by this entity are skipped in their turn.
      own(e);
    }
  API_END
  if (result.ok()) {
    // A failed restore leaves the caller's list, the units and the file version as they were.
    list.add(restored);
    save_info()->set_units(units);
    save_info()->set_file_version(version);
  }
  return result;
}
