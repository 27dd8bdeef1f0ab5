// The recipes whose bodies each get one fixed sequence of repairs and whose touching shells are
// separated at the end: ProE and Mq4 (which also take every body apart into its connected
// pieces; Mq4 repairs face loops, which can give further bodies) and Mq5.
#include <utility>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvLoopRepair.h"
#include "util/QIROtvrepairutils.h"
#include "util/QIROtvrepairutilsRecipes.h"
#include "util/tv_edgeutl.h"
#include "util/tv_kernelblock.h"
#include "util/tv_repairloops.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_body_class.h"
#include "veltorv/api_minimize.h"
#include "veltorv/api_separate_shells.h"
#include "veltorv/curve_tolerance.h"
#include "veltorv/topology_edit.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::fireRepaired;
using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::inLoggingBlock;
using xtorv2k::detail::liveBodies;
using xtorv2k::detail::RecipeWriteBack;

namespace {

// Step 4 of the ProE body steps. With a list: the shells and lumps apart, the bodies that the
// lumps after the first move into handed back in made, which the cocoon recipe puts right after
// the body. Without one (the body form): only the shells move into lumps of their own and the
// lumps stay in the body, since nobody would keep bodies made of them.
void separateShellsAndLumps(Tv_BodyTag* body, QIRODynamicArray<Tv_BodyTag*>* made) {
  if (made != nullptr) {
    QIROTvRepairUtils::SeparateShellsAndLumps(body, *made);
    return;
  }
  if (body->isVertexBody() || body->isWireBody()) return;
  inLoggingBlock([&] { check_outcome(separate_body_shells(asEntity<BODY>(body))); });
}

void proeBodySteps(Tv_BodyTag* body, QIRODynamicArray<Tv_BodyTag*>* made) {
  if (body == nullptr) return;
  // The pole split raises its kernel errors; its block rolls a failed split back.
  inApiBlock([&] { api_split_edges_at_poles(asEntity<BODY>(body)); });
  Tv_PostProcessUtil(body).removeSmallEdges(1000.0 * VELresabs, false);
  body->doStandardRepair();
  separateShellsAndLumps(body, made);
  body->remDuplVerticesByChangeVertGeom();
  if (QIROTvRepairUtils::isOpenBody(asEntity<BODY>(body)))
    QIROTvRepairUtils::makeDoubleSided(asEntity<BODY>(body));
}

// The connected pieces of the body after the first (the body itself), inserted into the list
// right after position p; their number. Vertex bodies are not taken apart.
int insertPieces(QIRODynamicArray<Tv_BodyTag*>& bodies, int p, int already) {
  Tv_BodyTag* body = bodies[p];
  if (body == nullptr || body->isVertexBody()) return 0;
  int count = 0;
  BODY** pieces = nullptr;
  api_separate_body(asEntity<BODY>(body), count, pieces);
  int inserted = 0;
  for (int k = 1; pieces != nullptr && k < count; ++k) {
    if (pieces[k] == nullptr) continue;
    bodies.insertAt(p + 1 + already + inserted, asTag<Tv_BodyTag>(pieces[k]));
    ++inserted;
  }
  delete[] pieces;
  return inserted;
}

// The cocoon loop of ProE and Mq4, over the cocoon's list, written back when it ends: each body
// gets its steps, which answer how many bodies they put right after it; its connected pieces
// follow those, unrepaired; the progress event gives the position of the last entry covered, and
// the loop goes on past it.
template <class Steps>
void eachBodyThenItsPieces(Tv_CocoonTag* cocoon, Steps steps) {
  QIRODynamicArray<Tv_BodyTag*> bodies = cocoon->getBodies();
  RecipeWriteBack writeBack(cocoon, [&] { return bodies; });
  int p = 0;
  while (p < bodies.size()) {
    int inserted = 0;
    if (bodies[p] != nullptr) {
      inserted = steps(bodies, p);
      inserted += insertPieces(bodies, p, inserted);
    }
    fireRepaired(p + 1 + inserted);
    p += 1 + inserted;
  }
}

}  // namespace

void QIROTvRepairUtils::postProcessRepairProe(Tv_BodyTag* body) {
  proeBodySteps(body, nullptr);
}

void QIROTvRepairUtils::postProcessRepairProe(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  eachBodyThenItsPieces(cocoon, [](QIRODynamicArray<Tv_BodyTag*>& bodies, int p) {
    QIRODynamicArray<Tv_BodyTag*> made;
    proeBodySteps(bodies[p], &made);
    int inserted = 0;
    for (Tv_BodyTag* piece : liveBodies(made)) {
      if (piece != nullptr) bodies.insertAt(p + 1 + inserted++, piece);
    }
    return inserted;
  });
  fixOTVRelatedToShell(cocoon);
}

void QIROTvRepairUtils::postProcessRepairMq4(Tv_BodyTag* body,
                                             QIRODynamicArray<Tv_BodyTag*>& extraBodies) {
  if (body == nullptr) return;
  TrimBodyFaces(body);
  QIRODynamicArray<Tv_BodyTag*> split;
  inLoggingBlock([&] {
    Tv_PostProcessUtil util(body);
    util.MakeCurvesClosed();
    util.removeSmallEdges(1e-5, true);
    body->doStandardRepair();
    util.removeSmallTolerantEdges(false);
    body->remDuplVerticesByChangeVertGeom();
    if (!body->isTrimBody()) {
      Tv_RepairLoops loops(body);
      if (loops.canBeRepaired()) {
        Tv_FaceRepairInput input;
        loops.classify(input);
        loops.repair(input);
      }
    } else {
      QIROTorvLoopRepair repair(body);
      repair.repair();
      split = repair.getNewBodies();
    }
  });
  // Bodies made in a block that then failed went with its roll-back.
  QIRODynamicArray<Tv_BodyTag*> live = liveBodies(split);
  if (!live.isEmpty()) extraBodies = live;
}

void QIROTvRepairUtils::postProcessRepairMq4(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  eachBodyThenItsPieces(cocoon, [](QIRODynamicArray<Tv_BodyTag*>& bodies, int p) {
    QIRODynamicArray<Tv_BodyTag*> extra;
    postProcessRepairMq4(bodies[p], extra);
    // At the end of the list: they come up later in this loop and get the steps themselves.
    for (Tv_BodyTag* more : extra) {
      if (more != nullptr) bodies.append(more);
    }
    return 0;
  });
  fixOTVRelatedToShell(cocoon);
}

void QIROTvRepairUtils::postProcessRepairMq5(Tv_BodyTag* body) {
  if (body == nullptr) return;
  Tv_PostProcessUtil(body).removeSmallEdges(5.0 * Gk_Def::FuzzPos, true);
  body->doStandardRepair();
  BODY* kernelBody = asEntity<BODY>(body);
  if (isEmpty(kernelBody)) return;
  body->remDuplVerticesByChangeVertGeom();
  if (isOpenBody(kernelBody)) makeDoubleSided(kernelBody);
  api_reset_boxes(kernelBody);
}

void QIROTvRepairUtils::postProcessRepairMq5(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::MergeC1Edges))
    inApiBlock([&] { mergeC1Edges(cocoon); });
  const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon->getBodies();
  const int n = bodies.size();
  for (int i = 0; i < n; ++i) {
    Tv_BodyTag* body = bodies[i];
    ENTITY_LIST one;
    one.add(asEntity<BODY>(body));
    api_minimize_entities(one);
    inLoggingBlock([&] { postProcessRepairMq5(body); });
    api_minimize_entities(one);
    fireRepaired(i + 1);
  }
  fixOTVRelatedToShell(cocoon);
  ENTITY_LIST all;
  for (Tv_BodyTag* body : cocoon->getBodies()) all.add(asEntity<BODY>(body));
  const int k = all.count();
  SeparateLumpsIfOTV(all);
  for (int j = k; j < all.count(); ++j) {
    if (all[j] != nullptr) cocoon->addBody(asTag<Tv_BodyTag>(static_cast<BODY*>(all[j])));
  }
  api_minimize_entities(all);
}
