#include "tplgy/tv_bodycntl.h"

#include <unordered_set>
#include <vector>

#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/api_block.h"
#include "veltorv/api_separate_shells.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// The place of the depth-first walk in one face: the loop, the coedge of its ring and the
// partner of that coedge's ring to look at next.
struct WalkFrame {
  FACE* face;
  LOOP* loop;
  COEDGE* coedge;
  COEDGE* partner;
  // Guards of the rings walked from this frame, so that a broken ring cannot hold the walk.
  std::unordered_set<const LOOP*> loops;
  std::unordered_set<const COEDGE*> coedges;
  std::unordered_set<const COEDGE*> partners;
};

WalkFrame frameOf(FACE* face) {
  WalkFrame frame{face, face->loop(), nullptr, nullptr, {}, {}, {}};
  if (frame.loop != nullptr) {
    frame.loops.insert(frame.loop);
    frame.coedge = frame.loop->start();
    if (frame.coedge != nullptr) frame.coedges.insert(frame.coedge);
  }
  if (frame.coedge != nullptr) frame.partner = frame.coedge->partner();
  return frame;
}

// Moves the frame on to the next coedge of the loop's ring, or the next loop; false past the
// last loop.
bool nextCoedge(WalkFrame& frame) {
  while (frame.loop != nullptr) {
    COEDGE* next = frame.coedge != nullptr ? frame.coedge->next() : nullptr;
    if (next != nullptr && next != frame.loop->start() && frame.coedges.insert(next).second) {
      frame.coedge = next;
      frame.partner = next->partner();
      frame.partners.clear();
      return true;
    }
    LOOP* loop = frame.loop->next();
    frame.loop = loop != nullptr && frame.loops.insert(loop).second ? loop : nullptr;
    frame.coedges.clear();
    frame.partners.clear();
    frame.coedge = frame.loop != nullptr ? frame.loop->start() : nullptr;
    if (frame.coedge != nullptr) {
      frame.coedges.insert(frame.coedge);
      frame.partner = frame.coedge->partner();
      return true;
    }
  }
  return false;
}

}  // namespace

Tv_BodyCntl::Tv_BodyCntl() : cocoon_(new Tv_CocoonTag()) {}

Tv_BodyCntl::Tv_BodyCntl(Tv_CocoonTagHandle& cocoon) : cocoon_(cocoon) {}

Tv_BodyCntl::Tv_BodyCntl(const Tv_BodyCntl& other) = default;

Tv_BodyCntl& Tv_BodyCntl::operator=(const Tv_BodyCntl& other) = default;

Tv_BodyCntl::~Tv_BodyCntl() = default;

Tv_CocoonTagHandle Tv_BodyCntl::getCocoon() const { return cocoon_; }

void Tv_BodyCntl::minimizeVertexReferals(Tv_VertexTag* vertex) {
  if (vertex != nullptr) vertex->minimizeReferals();
}

void Tv_BodyCntl::collectConnectedFaces(FACE* face, FACE*& last, SHELL* shell) {
  // Depth first without recursion: a face reached through a partner is walked whole before the
  // walk goes on with the next partner of the face it was reached from.
  std::vector<WalkFrame> stack;
  stack.push_back(frameOf(face));
  while (!stack.empty()) {
    WalkFrame& top = stack.back();
    if (top.coedge == nullptr) {
      if (!nextCoedge(top)) stack.pop_back();
      continue;
    }
    COEDGE* partner = top.partner;
    if (partner == nullptr || partner == top.coedge || !top.partners.insert(partner).second) {
      if (!nextCoedge(top)) stack.pop_back();
      continue;
    }
    top.partner = partner->partner();
    LOOP* loop = partner->loop();
    FACE* reached = loop != nullptr ? loop->face() : nullptr;
    if (reached == nullptr || reached->shell() == shell) continue;
    reached->set_next(nullptr);
    reached->set_shell(shell);
    last->set_next(reached);
    last = reached;
    stack.push_back(frameOf(reached));
  }
}

void Tv_BodyCntl::createFromFaceData(const QIRODynamicArray<Tv_FaceTag*>& faces, bool separate) {
  SHELL* first = nullptr;
  SHELL* previous = nullptr;
  for (Tv_FaceTag* tag : faces) {
    FACE* seed = asEntity<FACE>(tag);
    if (seed == nullptr || seed->shell() != nullptr) continue;
    SHELL* shell = new SHELL();
    if (shell == nullptr) continue;
    shell->set_face(seed);
    seed->set_next(nullptr);
    seed->set_shell(shell);
    FACE* last = seed;
    collectConnectedFaces(seed, last, shell);
    if (previous != nullptr) {
      previous->set_next(shell);
    } else {
      first = shell;
    }
    previous = shell;
  }
  if (first == nullptr) return;

  BODY* body = new BODY();
  LUMP* lump = new LUMP();
  if (body == nullptr || lump == nullptr) return;
  lump->set_shell(first);
  for (SHELL* s = first; s != nullptr; s = s->next()) s->set_lump(lump);
  lump->set_body(body);
  lump->set_next(body->lump());
  body->set_lump(lump);

  QIRODynamicArray<Tv_BodyTag*> bodies;
  bodies.append(asTag<Tv_BodyTag>(body));
  if (separate) {
    ENTITY_LIST further;
    API_BEGIN
      check_outcome(separate_body_shells(body));
      check_outcome(separate_body_lumps(body, further));
    API_END
    for (int i = 0; i < further.count(); ++i) {
      if (further[i] != nullptr) bodies.append(asTag<Tv_BodyTag>(static_cast<BODY*>(further[i])));
    }
  }
  cocoon_->setBodies(bodies);
}
