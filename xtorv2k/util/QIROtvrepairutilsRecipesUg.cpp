// The recipes that repair curve and surface geometry, treat wire bodies apart and delete the
// bodies that their repair leaves without faces: Ug, Vda and Iges; Vda and Iges also add the
// bodies that the face-loop repair of single-face bodies splits off.
#include <cstdio>
#include <mutex>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvLoopRepair.h"
#include "util/QIROtvrepairutils.h"
#include "util/QIROtvrepairutilsRecipes.h"
#include "util/tv_edgeutl.h"
#include "util/tv_kernelblock.h"
#include "util/tv_repairloops.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/error_system.h"
#include "veltorv/point_in_loop.h"

using xtorv2k::detail::appendFrom;
using xtorv2k::detail::asEntity;
using xtorv2k::detail::fireRepaired;
using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::inExceptionBlock;
using xtorv2k::detail::liveBodies;
using xtorv2k::detail::RecipeWriteBack;
using xtorv2k::detail::walkChain;

namespace {

// The form fixes raise their kernel errors; in a block of their own a failure rolls them back
// and the recipe goes on.
void fixForms(Tv_PostProcessUtil& util, bool surfacesToo) {
  inApiBlock([&] { util.fixCurveForms(); });
  if (surfacesToo) inApiBlock([&] { util.fixSurfaceForms(); });
}

void deleteBody(Tv_BodyTag* body) {
  asEntity<BODY>(body)->lose();
}

// Whether some shell of the body holds a face, by a walk of the body's own links: a body is
// deleted on this answer, and a kernel query that failed would answer none.
bool hasFaces(Tv_BodyTag* body) {
  bool found = false;
  walkChain(
      asEntity<BODY>(body)->lump(), [](LUMP* l) { return l->next(); },
      [&](LUMP* lump) {
        walkChain(
            lump->shell(), [](SHELL* s) { return s->next(); },
            [&](SHELL* shell) {
              found = shell->face() != nullptr;
              return !found;
            });
        return !found;
      });
  return found;
}

// The face-loop repair of a trimmed body; the bodies it splits off (announced in a warning) are
// appended to the list. Their number.
int repairFaceLoops(Tv_BodyTag* body, QIRODynamicArray<Tv_BodyTag*>& bodies) {
  QIRODynamicArray<Tv_BodyTag*> made;
  inApiBlock([&] {
    QIROTorvLoopRepair repair(body);
    repair.repair();
    made = repair.getNewBodies();
  });
  int added = 0;
  for (Tv_BodyTag* piece : liveBodies(made)) {
    if (piece == nullptr) continue;
    bodies.append(piece);
    ++added;
  }
  if (added > 0) {
    char text[64];
    std::snprintf(text, sizeof text, "%d new body[ies] created in loop repair", added);
    QIROWarningEvent::Fire(QIROString(text));
  }
  return added;
}

// The loop repair through face regions, for a body the driver accepts.
void repairLoopsByRegions(Tv_BodyTag* body) {
  inApiBlock([&] {
    Tv_RepairLoops loops(body);
    if (!loops.canBeRepaired()) return;
    Tv_FaceRepairInput input;
    loops.classify(input);
    loops.repair(input);
  });
}

bool oneFaceOfOneLoop(Tv_BodyTag* body, FACE*& face) {
  ENTITY_LIST faces;
  api_get_faces(asEntity<BODY>(body), faces);
  if (faces.iteration_count() != 1) return false;
  face = static_cast<FACE*>(faces[0]);
  ENTITY_LIST loops;
  api_get_loops(face, loops);
  return loops.iteration_count() == 1;
}

// TrimSurfsWithoutErr is one process-wide option: the Iges standard repairs of documents on
// other threads must not see each other's setting.
std::mutex& trimOptionLock() {
  static std::mutex lock;
  return lock;
}

// The standard repair with TrimSurfsWithoutErr on, the option put back to its previous value
// afterwards, also when the repair raised a kernel error, which then passes to the caller.
void standardRepairTrimmingWithoutError(Tv_BodyTag* body) {
  int error = 0;
  {
    std::lock_guard<std::mutex> hold(trimOptionLock());
    QIROOption* option = Tv_OptionDoc::TrimSurfsWithoutErr;
    QIROValue previous;
    if (option != nullptr) {
      option->GetValue(previous);
      option->SetValue(true);
    }
    error = inExceptionBlock([&] { body->doStandardRepair(); });
    if (option != nullptr) option->SetValue(previous);
  }
  if (error != 0) sys_error(error);
}

}  // namespace

void QIROTvRepairUtils::postProcessRepairUg(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon->getBodies();
  QIRODynamicArray<Tv_BodyTag*> kept;
  int done = 0;
  // Ended early, the cocoon keeps what was kept and every body not finished yet.
  RecipeWriteBack writeBack(cocoon, [&] {
    QIRODynamicArray<Tv_BodyTag*> all = kept;
    appendFrom(all, bodies, done);
    return all;
  });
  for (int i = 0; i < bodies.size(); ++i) {
    Tv_BodyTag* body = bodies[i];
    if (body == nullptr) {
      done = i + 1;
      fireRepaired(i + 1);
      continue;
    }
    if (body->isVertexBody()) {
      kept.append(body);
      done = i + 1;
      fireRepaired(i + 1);
      continue;
    }
    if (body->isWireBody()) splitWireBody(body, false);
    Tv_PostProcessUtil util(body);
    fixForms(util, false);
    util.removeSmallEdges(0.0, false);
    body->doStandardRepair();
    util.removeSmallTolerantEdges(true);
    util.removeSliverFaces(VELresabs, false);
    for (Tv_FaceTag* face : body->getFaces()) {
      FACE* kernelFace = asEntity<FACE>(face);
      if (kernelFace == nullptr || kernelFace->geometry() != nullptr) continue;
      BODY* own = nullptr;
      // The face has left the body: its own body goes, also when the kernel refuses the deletion.
      if (api_unhook_face(kernelFace, own).ok() && own != nullptr && !api_delent(own).ok())
        own->lose();
    }
    if (body->isWireBody()) body->remDuplVerticesByReplaceVert();
    if (!hasFaces(body) && !body->isWireBody()) {
      done = i + 1;
      deleteBody(body);
      continue;
    }
    kept.append(body);
    done = i + 1;
    fireRepaired(i + 1);
  }
  writeBack.commit();
}

void QIROTvRepairUtils::postProcessRepairVda(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  const bool repairGeometry = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::RepairGeometry);
  QIRODynamicArray<Tv_BodyTag*> bodies = cocoon->getBodies();
  RecipeWriteBack writeBack(cocoon, [&] { return bodies; });
  int i = 0;
  while (i < bodies.size()) {
    Tv_BodyTag* body = bodies[i];
    if (body == nullptr || body->isVertexBody()) {
      fireRepaired(++i);
      continue;
    }
    const bool wire = body->isWireBody();
    if (wire) {
      if (isWireSmall(body)) {
        bodies.removeAt(i);
        deleteBody(body);
        continue;
      }
      splitWireBody(body, true);
    }
    {
      Tv_PostProcessUtil util(body);
      if (repairGeometry) {
        fixForms(util, !wire);
        if (!wire) util.removeSmallEdges(5.0 * Gk_Def::FuzzPos, true);
      }
    }
    body->doStandardRepair();
    const bool trim = body->isTrimBody();
    if (trim) {
      repairFaceLoops(body, bodies);
      Tv_PostProcessUtil(body).fixLeftOverCurveSelfIntTrim();
      body->remDuplVerticesByChangeVertGeom();
    }
    if (repairGeometry && !wire) {
      Tv_PostProcessUtil util(body);
      int edges = body->getNumberOfEdges();
      util.removeSmallTolerantEdges(true);
      while (body->getNumberOfEdges() < edges) {
        edges = body->getNumberOfEdges();
        util.removeSmallTolerantEdges(true);
      }
    }
    if (trim) {
      Tv_PostProcessUtil(body).removeSliverFaces(1.5e-5, false);
      if (!hasFaces(body)) {
        bodies.removeAt(i);
        deleteBody(body);
        continue;
      }
    }
    FACE* face = nullptr;
    if (oneFaceOfOneLoop(body, face)) {
      // The check writes five counts; the second is the number of holes.
      int counts[5] = {0, 0, 0, 0, 0};
      if (!api_check_face_loops(face, counts).ok() && counts[1] == 1) {
        Tv_PostProcessUtil(body).removeSmallEdges(5e-5, true);
      }
    }
    fireRepaired(++i);
  }
  writeBack.commit();
}

void QIROTvRepairUtils::postProcessRepairIges(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  QIRODynamicArray<Tv_BodyTag*> bodies = cocoon->getBodies();
  if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::HealBody)) {
    for (int i = 0; i < bodies.size(); ++i) fireRepaired(i + 1);
    return;
  }
  const int onEntry = bodies.size();
  // Positions of the deleted bodies, taken out of the list when the recipe ends, however it ends.
  QIRODynamicArray<int> deleted;
  RecipeWriteBack writeBack(cocoon, [&] {
    QIRODynamicArray<Tv_BodyTag*> left;
    int next = 0;
    for (int i = 0; i < bodies.size(); ++i) {
      if (next < deleted.size() && deleted[next] == i) {
        ++next;
        continue;
      }
      left.append(bodies[i]);
    }
    return left;
  });
  const bool acceptBadData = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::AcceptBadData);
  int n = onEntry;
  for (int i = 0; i < n; ++i) {
    Tv_BodyTag* body = bodies[i];
    if (body == nullptr) continue;
    const bool wire = body->isWireBody();
    const bool trim = body->isTrimBody();
    if (wire) splitWireBody(body, false);
    Tv_PostProcessUtil util(body);
    fixForms(util, !wire);
    if (!wire) util.removeSmallEdges(5.0 * Gk_Def::FuzzPos, true);
    standardRepairTrimmingWithoutError(body);
    if (!wire) {
      util.removeSmallTolerantEdges(true);
      if (trim) {
        n += repairFaceLoops(body, bodies);
      } else {
        repairLoopsByRegions(body);
      }
    }
    if (trim) body->remDuplVerticesByChangeVertGeom();
    util.removeSingleVertexSmallLinearEdge(5.0 * Gk_Def::FuzzPos);
    if (wire) {
      util.fixfreeCurveIrregularity();
      util.fixfreeCurveSelfInterxn();
    }
    util.fixCurveCntrlPntCoincidence();
    util.fixSurfCntrlPntCoincidence();
    for (Tv_FaceTag* face : body->getFaces()) {
      if (face != nullptr && face->getNumberOfLoops() == 1)
        util.correctLoopSense(asEntity<FACE>(face));
    }
    if (trim && !acceptBadData) {
      util.removeBadUVFaces();
      if (!hasFaces(body)) {
        QIROWarningEvent::Fire(QIROString("1 body containing degenerate face(s) removed"));
        deleted.append(i);
        deleteBody(body);
        continue;
      }
    }
    util.fixLeftOverCurveIrreg();
    util.fixLeftOverCurveSelfInt();
    if (i < onEntry) fireRepaired(i + 1);
  }
  writeBack.commit();
}
