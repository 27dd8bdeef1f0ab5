#pragma once
// The block each translated entity of the import's stages runs in (not part of the library's
// interface): the kernel's exception block, without bulletin board.
#include <new>

#include "qirobase/QIROAbortException.h"
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/QIROAllocException.h"
#include "veltorv/api_block.h"
#include "veltorv/error_system.h"
#include "veltorv/torv_exception.h"

namespace xtorv2k::detail {

// Runs work under the kernel's error mark. A kernel error fails this entity only (0x1000001),
// and so does any other exception, with a warning, since whatever the entity gave is lost. An
// abort, the kernel's interruption (taken as the user's abort) and a failed allocation end the
// import: they leave as QIROAbortException and QIROAllocException.
template <class Work>
VELIResult translateEntity(Work work) {
  VELIResult result = QIROResult::Ok;
  {
    veltorv::detail::ErrorMark mark;
    try {
      result = work();
    } catch (const QIROAbortException&) {
      throw;
    } catch (const QIROAllocException&) {
      throw;
    } catch (const torv_exception& error) {
      if (error.error_number() == veltorv::out_of_memory_error()) throw QIROAllocException();
      if (torv_interrupted()) throw QIROAbortException();
      if (error.error_number() != 0) result = QIROResult::Failure;
    } catch (const std::bad_alloc&) {
      throw QIROAllocException();
    } catch (...) {
      QIROWarningEvent::Fire(QIROString("An entity could not be translated."));
      result = QIROResult::Failure;
    }
  }
  if (torv_interrupted()) throw QIROAbortException();
  return result;
}

}  // namespace xtorv2k::detail
