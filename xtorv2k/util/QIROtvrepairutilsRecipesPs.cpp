// The short recipes: Ps (pole splits, small features and face senses around the standard
// repair), Step (each body through the STEP healer), and JT, Ideas and Inventor, built round the
// standard repair of the whole cocoon.
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROStepTorvHealer.h"
#include "util/QIROtvrepairutils.h"
#include "util/QIROtvrepairutilsRecipes.h"
#include "util/tv_edgeutl.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/curve_tolerance.h"
#include "veltorv/entity_registry.h"

using xtorv2k::detail::appendFrom;
using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::fireRepaired;
using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::RecipeWriteBack;

void QIROTvRepairUtils::postProcessRepairPs(Tv_BodyTag* body) {
  if (body == nullptr || !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::HealBody)) return;
  // The pole split raises its kernel errors; its block rolls a failed split back.
  inApiBlock([&] { api_split_edges_at_poles(asEntity<BODY>(body)); });
  Tv_PostProcessUtil util(body);
  body->doStandardRepair();
  util.removeSmallEdges(5e-6, false);
  util.removeSliverFaces(VELresabs, false);
  util.removeSmallTolerantEdges(true);
  util.fixCurveCntrlPntCoincidence();
  util.fixSurfCntrlPntCoincidence();
  for (Tv_FaceTag* face : body->getFaces()) {
    if (face != nullptr && face->getNumberOfLoops() == 1)
      util.correctFaceSense(asEntity<FACE>(face));
  }
}

void QIROTvRepairUtils::postProcessRepairPs(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon->getBodies();
  const int n = bodies.size();
  for (int i = 0; i < n; ++i) {
    postProcessRepairPs(bodies[i]);
    fireRepaired(i + 1);
  }
}

void QIROTvRepairUtils::PostProcessRepairStep(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon->getBodies();
  QIRODynamicArray<Tv_BodyTag*> result;
  int done = 0;
  // Ended early, the cocoon keeps what the healer gave back and every body not healed yet.
  RecipeWriteBack writeBack(cocoon, [&] {
    QIRODynamicArray<Tv_BodyTag*> all = result;
    appendFrom(all, bodies, done);
    return all;
  });
  const int n = bodies.size();
  for (int i = 0; i < n; ++i) {
    Tv_BodyTag* body = bodies[i];
    QIRODynamicArray<Tv_BodyTag*> out;
    if (QIROStepTorvHealer::xisostd_heal_body(body, out, true) == 0) out.append(body);
    bool given = false;
    for (Tv_BodyTag* healed : out) {
      result.append(healed);
      given = given || healed == body;
    }
    // A body the healer kept alive but did not give back (a wire body it was told not to
    // explode, which has no lump here) would be lost to the document: it stays.
    if (!given && body != nullptr && is_live_entity(body)) result.append(body);
    done = i + 1;
    fireRepaired(i);
  }
  writeBack.commit();
}

void QIROTvRepairUtils::postProcessRepairJT(Tv_BodyTag* body) {
  if (body == nullptr || isEmpty(asEntity<BODY>(body))) return;
  body->remDuplVerticesByChangeVertGeom();
}

void QIROTvRepairUtils::postProcessRepairJT(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  fixOTVRelatedToShell(cocoon);
  cocoon->doStandardRepair();
  const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon->getBodies();
  const int n = bodies.size();
  for (int i = 0; i < n; ++i) postProcessRepairJT(bodies[i]);
}

void QIROTvRepairUtils::postProcessRepairIdeas(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  for (Tv_BodyTag* body : cocoon->getBodies()) {
    if (body != nullptr && isOpenBody(asEntity<BODY>(body))) makeDoubleSided(asEntity<BODY>(body));
  }
  cocoon->doStandardRepair();
  const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon->getBodies();
  ENTITY_LIST result;
  int done = 0;
  auto asArray = [](const ENTITY_LIST& list) {
    QIRODynamicArray<Tv_BodyTag*> array;
    for (int i = 0; i < list.count(); ++i) {
      if (list[i] != nullptr) array.append(asTag<Tv_BodyTag>(static_cast<BODY*>(list[i])));
    }
    return array;
  };
  RecipeWriteBack writeBack(cocoon, [&] {
    QIRODynamicArray<Tv_BodyTag*> all = asArray(result);
    appendFrom(all, bodies, done);
    return all;
  });
  for (int i = 0; i < bodies.size(); ++i) {
    Tv_BodyTag* body = bodies[i];
    if (body != nullptr) {
      body->remDuplVerticesByChangeVertGeom();
      if (body->isWireBody()) {
        Tv_PostProcessUtil(body).ExplodeFaultyWireBody(result);
      } else {
        result.add(asEntity<BODY>(body));
      }
    }
    done = i + 1;
  }
  ENTITY_LIST made;
  tv_separate_shells(result, made);
  result.add(made);
  writeBack.commit();
}

void QIROTvRepairUtils::postProcessRepairInventor(Tv_CocoonTag* cocoon) {
  if (cocoon == nullptr) return;
  if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TranslateAllStates)) {
    QIRODynamicArray<Tv_BodyTag*> solids;
    for (Tv_BodyTag* body : cocoon->getBodies()) {
      if (body == nullptr || !body->isWireBody()) solids.append(body);
    }
    cocoon->setBodies(solids);
  }
  cocoon->doStandardRepair();
}
