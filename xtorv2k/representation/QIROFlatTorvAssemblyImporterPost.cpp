// The flat assembly importer's post-processing: the product-data callback over the assembled
// model and the repair of the assembled bodies once the whole assembly is translated.
#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROStartTranslateRepairEvent.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "tplgy/tv_cocoontag.h"
#include "util/QIROtvrepairutils.h"
#include "util/tv_kernelblock.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY.h"
#include "veltorv/entity_registry.h"

namespace {

// A null option pointer counts as off, so callers can pass the option globals without testing them
// first.
bool optionSetAndTrue(const QIROOption* option) {
  return option != nullptr && QIROOptionUtils::GetBoolValue(option);
}

}  // namespace

VELIResult QIROFlatTorvAssemblyImporter::PostProcess() {
  // The flag marks the call as coming from the assembly import.
  if (optionSetAndTrue(Tv_OptionDoc::HealBodyPostProcessMq5)) {
    QIROTvRepairUtils::MakeQIROTorvProductDataCallback(targetDocument, true);
  }
  VELIResult result = QIROResult::Ok;
  // The result stays Ok when this option is off. When it is on, the repair's answer becomes the
  // answer of the whole step, and the entities in preexistingEntities are passed as the ones to
  // leave alone.
  if (optionSetAndTrue(Tv_OptionDoc::HealAssemBodiesAfterCompleteTranslation)) {
    result = HealAssembledBodies(targetDocument, &preexistingEntities);
  }
  return result;
}

VELIResult QIROFlatTorvAssemblyImporter::HealAssembledBodies(QIROTorvDocument* document,
                                                             ENTITY_LIST* excluded) {
  if (document == nullptr) return QIROResult::Failure;
  void* data = nullptr;
  if (document->GetNativeData(data, QIROString("ENTITY_LIST")) != QIROResult::Ok || data == nullptr) {
    return QIROResult::Failure;
  }
  // This is a reference into the document's own list, so the assignment at the end of the method
  // changes the document. The two failure returns above leave that list as it was.
  ENTITY_LIST& entities = *static_cast<ENTITY_LIST*>(data);
  ENTITY_LIST healed;
  QIROConversionStageEvent stage(QIROString("ToTorvRepairAssembly"), entities.iteration_count(),
                                 0.4, false);
  stage.Fire();
  // The document's list is replaced at the end; walk a copy of it.
  const ENTITY_LIST walked = entities;
  int k = 0;
  for (ENTITY* e = (walked.init(), walked.next()); e != nullptr; e = walked.next()) {
    ++k;
    // An excluded entity is carried over unrepaired rather than dropped, because the new list
    // replaces the old one completely.
    if (excluded != nullptr && excluded->lookup(e) >= 0) {
      healed.add(e);
    } else if (is_live_entity(e) && is_BODY(e)) {
      QIROConversionStageEvent bodyStage(QIROString("ToTorvRepair"), 1, 1.0, true);
      bodyStage.Fire();
      ENTITY_LIST repaired;
      HealAssembledBody(e, &repaired);
      bodyStage.SetFinished();
      bodyStage.Fire();
      // One body may come back as several pieces or none. With A, B and C in the list, B excluded
      // and A split in two, the additions are A1, A2, B, then whatever C gives.
      healed.add(repaired);
    } else {
      healed.add(e);
    }
    // k counts from 1 and includes excluded and non-body entities, so it follows the position in
    // the walked list, not the number of repairs.
    QIROStartTranslateRepairEvent::Fire(QIROString("ToTorvRepairAssembly"), QIROString("BRep"), k);
  }
  stage.SetFinished();
  stage.Fire();
  entities = healed;
  return QIROResult::Ok;
}

void QIROFlatTorvAssemblyImporter::HealAssembledBody(ENTITY* body, ENTITY_LIST* output) {
  if (body == nullptr || output == nullptr) return;
  Tv_CocoonTag cocoon;
  cocoon.addBody(reinterpret_cast<Tv_BodyTag*>(body));
  // With HealBody off, the body only goes into the cocoon and its contents are read back.
  if (optionSetAndTrue(Tv_OptionDoc::HealBody)) {
    xtorv2k::detail::inApiBlock([&] { QIROTvRepairUtils::postProcessHeal(&cocoon); });
  }
  for (Tv_BodyTag* piece : cocoon.getBodies()) {
    ENTITY* entity = reinterpret_cast<ENTITY*>(piece);
    // Healing can leave pieces that are no longer live entities. They are filtered out here, since
    // the output ends up in the document's list.
    if (entity != nullptr && is_live_entity(entity)) output->add(entity);
  }
}
