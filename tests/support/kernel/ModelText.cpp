/*
 * Both directions go through an unnamed temporary file, because the kernel saves to and restores
 * from a FILE; closing it at the end of the scope removes it.
 */
#include "support/kernel/ModelText.h"

#include <cstdio>
#include <memory>

#include "veltorv/ENTITY_LIST.h"
#include "veltorv/savres.h"

namespace xtorv::test {

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};

}  // namespace

std::string modelText(ENTITY* entity) {
  std::unique_ptr<FILE, FileCloser> file(std::tmpfile());
  if (file == nullptr) return std::string();
  ENTITY_LIST list;
  list.add(entity);
  if (!api_save_entity_list(file.get(), list).ok()) return std::string();
  std::string text;
  // Saving leaves the position at the end, so without this the loop would read nothing.
  std::rewind(file.get());
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
  return text;
}

outcome restoreModelText(const std::string& text, ENTITY_LIST& restored) {
  std::unique_ptr<FILE, FileCloser> file(std::tmpfile());
  if (file == nullptr) return outcome(-1);
  std::fwrite(text.data(), 1, text.size(), file.get());
  // C requires a repositioning between writing and reading one stream.
  std::rewind(file.get());
  return api_restore_entity_list(file.get(), restored);
}

}  // namespace xtorv::test
