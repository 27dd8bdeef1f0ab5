#pragma once
// What the healing tells the framework about the faces it changes: a face cut into pieces, a face
// taken out of its body. The notices are end-of-translation events from a kernel face (no
// representation, kernel type "FACE") to what became of it: the face itself and the faces cut off
// it, or nothing for a face that went. Readers of the event stream (the converter's healing report)
// tell from them which body changed and how.
#include <vector>

#include "xtorv2k/xtorv2k_export.h"

class ENTITY_LIST;
class FACE;
class SHELL;

// The kernel's replacement lists after its check-and-mend block has ended (the bad entities, and
// the tolerant ones made for those it replaced, in order): each edge or vertex replaced is
// announced with its replacement. Bad entities still standing were mended in place; the others
// serve as names only and are never read. Nothing is fired when the counts do not agree.
XTORV2K_EXPORT void fireReplacedEvents(const ENTITY_LIST& replaced, const ENTITY_LIST& replacements);

// Fired while the face is still in its body, right before it is taken out.
XTORV2K_EXPORT void fireFaceRemovedEvent(FACE* face);
// The face and the pieces cut off it; nothing is fired without pieces.
XTORV2K_EXPORT void fireFaceSplitEvent(FACE* face, const std::vector<FACE*>& pieces);

// Watches one face through a cut whose pieces the cut does not hand back: the faces of its shell
// are listed when the notice is made, and announce() names the faces the shell has gained since.
class XTORV2K_EXPORT FaceSplitNotice {
 public:
  explicit FaceSplitNotice(FACE* face);
  void announce();

 private:
  FACE* face_;
  SHELL* shell_;
  std::vector<FACE*> before_;
};
