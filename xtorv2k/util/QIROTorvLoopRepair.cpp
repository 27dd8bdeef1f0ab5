/*
 * Repairs the loop orientation of a body one face at a time. For each face, repair builds a record
 * that classifies the loops, then orients them round a separation loop or a chosen periphery, or
 * splits the face. The record's counts and types are kept in step by hand as loops are reversed,
 * while splitFace asks the kernel afresh. Faces split off a body of one face are wrapped in new
 * bodies inside the same kernel block, and their tags are published only once that block has
 * succeeded.
 */
#include "util/QIROTorvLoopRepair.h"

#include <vector>

#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_vertextag.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/error_system.h"
#include "veltorv/LOOP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VELposition.h"
#include "veltorv/api_topology.h"
#include "veltorv/ent_area.h"
#include "veltorv/loop_ops.h"
#include "veltorv/point_in_loop.h"
#include "veltorv/topology_edit.h"

namespace {

// Loop and face chains are walked at most this far, so that a broken one ends.
constexpr int kChainGuard = 1000000;
constexpr double kAreaAccuracy = 0.001;

bool isSeparation(int type) { return type >= 3 && type <= 6; }

Tv_BodyTag* tagOf(BODY* body) { return reinterpret_cast<Tv_BodyTag*>(body); }

}  // namespace

QIROTorvLoopEntry::QIROTorvLoopEntry(LOOP* loop) : loop_(loop), type_(get_loop_type(loop)) {}

QIROTorvFaceLoops::QIROTorvFaceLoops(FACE* face, bool multiFace) : face_(face), multiFace_(multiFace) {
  int guard = 0;
  for (LOOP* l = face != nullptr ? face->loop() : nullptr; l != nullptr && guard < kChainGuard; l = l->next(), ++guard) {
    const QIROTorvLoopEntry entry(l);
    loops_.append(entry);
    switch (entry.getType()) {
      case 0:
        ++unclassifiedCount_;
        break;
      case 1:
        ++peripheryCount_;
        break;
      case 2:
        ++holeCount_;
        break;
      default:
        if (isSeparation(entry.getType())) {
          // The first separation loop is the one the others are oriented around; later ones are
          // only counted.
          if (separation_.getLoop() == nullptr) separation_ = entry;
          ++separationCount_;
        }
        break;
    }
  }
  loopCount_ = loops_.size();
}

// Moves one loop between the two counts but leaves the entry's type alone, so the caller must set
// the type afterwards.
void QIROTorvFaceLoops::reverse(QIROTorvLoopEntry& entry, bool toHole) {
  reverse_loop(entry.getLoop());
  holeCount_ += toHole ? 1 : -1;
  peripheryCount_ += toHole ? -1 : 1;
}

bool QIROTorvFaceLoops::orientLoops() {
  if (separation_.getLoop() != nullptr) return orientAroundSeparation();

  // Containment between pairs of loops: a loop that holds another and runs as a periphery, or
  // one that another lies outside of and runs as a hole, is the periphery.
  xtorv2k::detail::inApiBlock([&] {
    // A kernel error in a test ends the whole search with no periphery chosen, so a face of
    // several loops goes on to splitFace.
    bool failed = false;
    // The kernel answers against the area a loop encloses, whichever way it runs; the choice
    // below reads the answer against the side the loop bounds, which for a hole is the outside
    // of what it encloses.
    auto test = [&](const VELposition& p, const QIROTorvLoopEntry& entry) {
      int c = point_unknown_loop;
      if (xtorv2k::detail::inExceptionBlock([&] { c = point_in_loop(p, entry.getLoop()); }) != 0) failed = true;
      if (entry.getType() == 2 && c == point_inside_loop) return static_cast<int>(point_outside_loop);
      if (entry.getType() == 2 && c == point_outside_loop) return static_cast<int>(point_inside_loop);
      return c;
    };
    for (int i = 0; i + 1 < loopCount_ && periphery_.getLoop() == nullptr && !failed; ++i) {
      // One start point stands for the whole loop, which holds as long as the loops do not cross.
      // Example: loop j is a 10 by 10 square running as a hole and p is (5, 5). The kernel answers
      // inside, test turns that into outside, and type 2 with outside makes j the periphery, to be
      // reversed below.
      const VELposition p = coedge_start_pos(loops_[i].getLoop()->start());
      for (int j = i + 1; j < loopCount_; ++j) {
        int c = test(p, loops_[j]);
        if (failed) break;
        if ((c == point_inside_loop && loops_[j].getType() == 1) || (c == point_outside_loop && loops_[j].getType() == 2)) {
          periphery_ = loops_[j];
          break;
        }
        const VELposition q = coedge_start_pos(loops_[j].getLoop()->start());
        c = test(q, loops_[i]);
        if (failed) break;
        if ((c == point_inside_loop && loops_[i].getType() == 1) || (c == point_outside_loop && loops_[i].getType() == 2)) {
          periphery_ = loops_[i];
          break;
        }
      }
    }
  });

  // A single loop has no partner to be tested against, so it is the periphery by default. On a
  // planar face the sign of the area decides its direction: an area of -25 sets type 2, which gets
  // the loop reversed below. If the area call fails, the kernel's type stands.
  if (loopCount_ == 1) {
    periphery_ = loops_[0];
    if (is_planar_face(face_)) {
      double area = 0.0, achieved = 0.0;
      if (api_ent_area(face_, kAreaAccuracy, area, achieved).ok()) periphery_.setType(area > 0.0 ? 1 : 2);
    }
  }

  if (periphery_.getLoop() != nullptr) {
    if (periphery_.getType() == 2) {
      reverse(periphery_, false);
      periphery_.setType(1);
    }
    // periphery_ is a copy, so its entry in loops_ may still carry the old type; the loop pointer
    // is what keeps it from being treated as a hole here.
    for (QIROTorvLoopEntry& entry : loops_) {
      if (entry.getLoop() != periphery_.getLoop() && entry.getType() == 1) {
        reverse(entry, true);
        entry.setType(2);
      }
    }
    if (face_->loop() != periphery_.getLoop()) set_periphery_first_loop(face_);
    // With three loops, two holes beside the periphery pass (2 == 3 - 1). One hole and one
    // unclassified loop do not, and the face is split unless the body has several faces.
    if (holeCount_ == loopCount_ - 1 || multiFace_) return true;
  }
  return splitFace();
}

bool QIROTorvFaceLoops::orientAroundSeparation() {
  if (separation_.getLoop() == nullptr) return false;
  for (QIROTorvLoopEntry& entry : loops_) {
    if (entry.getLoop() != separation_.getLoop() && entry.getType() == 1) {
      reverse(entry, true);
      entry.setType(2);
    }
  }
  return true;
}

bool QIROTorvFaceLoops::splitFace() {
  if (face_ == nullptr || face_->loop() == nullptr) return false;
  // Asked of the kernel rather than read from loops_, since orientLoops may have reversed loops
  // before coming here.
  const bool firstIsPeriphery = face_->loop()->get_classification() == loop_periphery;
  if (firstIsPeriphery) {
    // Each loop is to bound a face of its own, so holes are turned into peripheries. The reversed
    // ones are remembered so that an unclassified loop further along can undo them before anything
    // is split.
    std::vector<LOOP*> reversed;
    int walked = 0;
    for (LOOP* l = face_->loop(); l != nullptr && walked < loopCount_; l = l->next(), ++walked) {
      if (l->get_classification() == loop_hole) {
        reverse_loop(l);
        reversed.push_back(l);
      }
      if (l->get_classification() == loop_unknown) {
        for (LOOP* back : reversed) reverse_loop(back);
        return false;
      }
    }
  }
  // Each pass hands the head loop to a new face. With loops A, B and C, the first pass takes A,
  // the second takes B, and C stays on the original face.
  for (int k = 0; k + 1 < loopCount_; ++k) {
    LOOP* first = face_->loop();
    LOOP* second = first != nullptr ? first->next() : nullptr;
    if (second == nullptr) break;
    FACE* made = new FACE(nullptr, nullptr, face_->geometry(), face_->sense());
    if (made == nullptr) sys_error(veltorv::out_of_memory_error());
    // A part of a double-sided sheet stays double-sided.
    made->set_sides(face_->sides());
    made->set_cont(face_->cont());
    if (!firstIsPeriphery && second->get_classification() == loop_hole) reverse_loop(second);
    face_->set_loop(second);
    made->set_loop(first);
    first->set_next(nullptr);
    first->set_face(made);
    // In a body of several faces the new face joins the end of the shell's face chain; otherwise
    // repair gives it a body.
    if (multiFace_) {
      SHELL* shell = face_->shell();
      made->set_shell(shell);
      if (shell != nullptr && shell->face_list() != nullptr) {
        FACE* last = shell->face_list();
        for (int guard = 0; last->next() != nullptr && guard < kChainGuard; ++guard) last = last->next();
        last->set_next(made);
      }
    }
    newFaces_.append(made);
  }
  return true;
}

QIROTorvLoopRepair::QIROTorvLoopRepair(Tv_BodyTag* body) : body_(body) {}

bool QIROTorvLoopRepair::repair() {
  BODY* body = reinterpret_cast<BODY*>(body_);
  if (body == nullptr) return true;
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  // Counted before any split, so the mode stays the same for the whole body, and faces added to
  // the shell later are not in this list and are not repaired again.
  multiFace_ = faces.count() > 1;
  bool split = false;
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    // Each face in a block of its own, together with the bodies its split-off faces become (a
    // body of one face has only the one): a face the kernel fails on is left as it was, with
    // nothing split off and no face left outside every body.
    QIRODynamicArray<Tv_BodyTag*> bodies;
    QIRODynamicArray<FACE*> madeFaces;
    const bool done = xtorv2k::detail::inApiBlock([&] {
      QIROTorvFaceLoops record(face, multiFace_);
      // The answer is not read: a false from splitFace still ends the block normally, and only a
      // kernel error abandons the face.
      record.orientLoops();
      madeFaces = record.getNewFaces();
      if (multiFace_) return;
      for (FACE* f : madeFaces) {
        BODY* single = nullptr;
        FACE* one[1] = {f};
        const outcome made = api_mk_by_faces(nullptr, 1, one, single);
        // Raising an error, rather than returning, makes the block fail and so undoes the split;
        // success without a body counts as a failure too.
        if (!made.ok() || single == nullptr) {
          sys_error(made.ok() ? veltorv::error_number(veltorv::ApiError::Failed) : made.error_number());
        }
        minimizeBodyVertexReferals(single);
        bodies.append(tagOf(single));
      }
    });
    if (!done) continue;
    // Copied only after the block has succeeded, so newBodies_ never holds the tag of a body that
    // was rolled back.
    for (Tv_BodyTag* b : bodies) newBodies_.append(b);
    split = split || !madeFaces.isEmpty();
  }
  // Done once after all faces, as every split changed this same body; bodies made from single
  // faces were minimised in the block.
  if (multiFace_ && split) minimizeBodyVertexReferals(body);
  return true;
}

void minimizeBodyVertexReferals(BODY* body) {
  if (body == nullptr) return;
  for (Tv_VertexTag* vertex : tagOf(body)->getVertices()) {
    if (vertex != nullptr) vertex->minimizeReferals();
  }
}
