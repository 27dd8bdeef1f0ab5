/*
 * Gives each module of messages its own range of error numbers and maps a number back to its
 * identifier and text. A module's constructor counts its table, takes the next free range and
 * links the module into a global list; find walks that list for the range that holds a number. An
 * error number is thus base plus table index, and the base depends on the order in which modules
 * are constructed.
 */
#include "veltorv/message_module.h"

#include <mutex>

namespace {

// Constant-initialised registry, so modules of any library may register during start-up.
std::mutex registryMutex;
message_module* firstModule = nullptr;
// Moves on by each module's span and is not wound back when a module goes, so its numbers are not
// given to another module.
int nextBase = 1000;
// Each module gets a block of numbers of at least this size, rounded up to whole blocks.
constexpr int kBlock = 1000;

// A row's position is the index given to message_code: a row inserted in the middle renumbers
// those after it.
const char* const apiMessages[][2] = {
    {"API_FAILED", "the API call failed"},
    {"NULL_INPUT", "a required entity is null"},
    {"NOT_LIVE", "a pointer names no live entity"},
    {"WRONG_TYPE", "an entity has the wrong type"},
    {"BAD_ARGUMENT", "an argument is out of range"},
    {"NOT_IMPLEMENTED", "the operation is not implemented"},
    {nullptr, nullptr}};

const char* const mmgrMessages[][2] = {
    {"MMGR_RESERVED_0", "reserved"}, {"MMGR_RESERVED_1", "reserved"}, {"MMGR_RESERVED_2", "reserved"},
    {"MMGR_RESERVED_3", "reserved"}, {"MMGR_RESERVED_4", "reserved"}, {"MMGR_RESERVED_5", "reserved"},
    {"MMGR_RESERVED_6", "reserved"}, {"MMGR_RESERVED_7", "reserved"}, {"NO_MEMORY", "out of memory"},
    {nullptr, nullptr}};

const char* const kernelMessages[][2] = {
    {"INTERRUPT", "the operation was interrupted"},
    {"ENTITY_LOST", "an entity was changed after it was lost"},
    {"UNEXPECTED", "an unexpected exception ended the operation"},
    {"NO_BLOCK", "the operation needs an open API block"},
    {"BAD_OPTION_VALUE", "the value does not suit the option"},
    {nullptr, nullptr}};

const char* const saveMessages[][2] = {
    {"NO_FILE", "no file was given"},
    {"BAD_HEADER", "the file has no valid header"},
    {"UNSUPPORTED_VERSION", "the file's save version is not supported"},
    {"TRUNCATED", "the file ends in the middle of the data"},
    {"UNKNOWN_TYPE", "a record names an unknown entity type"},
    {"BAD_REFERENCE", "a reference names no record of the file"},
    {"LITERAL_TOO_LONG", "a literal is longer than allowed"},
    {"BAD_NUMBER", "a field is not a valid number of its kind"},
    {"BAD_RECORD", "a record does not have the fields its type reads"},
    {"NOT_IN_PROGRESS", "no save or restore is in progress"},
    {"WRITE_FAILED", "the file could not be written"},
    {"BAD_ID_LEVEL", "an identification chain is out of order"},
    {"NOT_SAVABLE", "an entity cannot be saved"},
    {"UNREACHED_RECORD", "a record is reached from none of the saved entities"},
    {"BAD_LINK", "the records are linked as no model is (a chain in a circle, an entity in two chains)"},
    {nullptr, nullptr}};

}  // namespace

// Constructed in this order, so their bases rise from one to the next.
message_module veltorv_api_errmod("veltorv/api", apiMessages);
message_module veltorv_mmgr_errmod("veltorv/mmgr", mmgrMessages);
message_module veltorv_kernel_errmod("veltorv/kernel", kernelMessages);
message_module veltorv_save_errmod("veltorv/save", saveMessages);

message_module::message_module(const char* module_name, const char* const list[][2])
    : name_(module_name), list_(list) {
  if (list != nullptr) {
    while (list[count_][0] != nullptr) ++count_;
  }
  // Rounds up: 6 messages give (6 + 999) / 1000 * 1000 = 1000, and 1001 give 2000. An empty table
  // gives 0, which is then raised to one block.
  span_ = ((count_ + kBlock - 1) / kBlock) * kBlock;
  if (span_ == 0) span_ = kBlock;
  std::lock_guard<std::mutex> lock(registryMutex);
  base_ = nextBase;
  nextBase += span_;
  next_ = firstModule;
  firstModule = this;
}

message_module::~message_module() {
  std::lock_guard<std::mutex> lock(registryMutex);
  // Walks the links rather than the modules, so that the head is unlinked like the others.
  for (message_module** link = &firstModule; *link != nullptr; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

int message_module::message_code(int index) const { return base_ + index; }

const message_module* message_module::find(int err) {
  std::lock_guard<std::mutex> lock(registryMutex);
  for (const message_module* m = firstModule; m != nullptr; m = m->next_) {
    if (err >= m->base_ && err < m->base_ + m->span_) return m;
  }
  return nullptr;
}

const char* message_module::ident(int err) {
  const message_module* m = find(err);
  // The range is wider than the table: with base 1000 and six messages, 1005 is the last row, and
  // 1006 answers null although find returns the module.
  if (m == nullptr || err - m->base_ >= m->count_) return nullptr;
  return m->list_[err - m->base_][0];
}

const char* message_module::text(int err) {
  const message_module* m = find(err);
  if (m == nullptr || err - m->base_ >= m->count_) return nullptr;
  return m->list_[err - m->base_][1];
}
