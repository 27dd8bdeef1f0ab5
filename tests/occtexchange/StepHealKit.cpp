/*
 * Takes a file into kernel bodies, heals them, exports them to OCCT and cleans up afterwards. The
 * import converts an OCCT-backed source document into a new kernel document and collects that
 * document's bodies; these go to the healer, and a body can then go through the exporter into an
 * OCCT shape. Raw entity pointers pass between the steps, so the caller gathers them all and
 * deletes them last, when no step needs them any more.
 */
#include "StepHealKit.h"

#include <algorithm>

#include "occtexchange/OcctSourceExporter.h"
#include "occtexchange/OcctTargetBuilder.h"
#include "qirobase/QIROOptions.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIRORepType.h"
#include "representation/QIROTorvBRepExporter.h"
#include "support/import/ImportSetUp.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROStepTorvHealer.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"

namespace xtorv::test {

ImportedFile importWithoutHealing(const std::string& path) {
  resetImportState();
  ImportedFile imported;
  QIROHandle<QIRODocument> sourceDocument(new QIRODocument(QIROString("OcctFile")));
  QIROHandle<OcctSourceExporter> source = OcctSourceExporter::read(path, sourceDocument.Get(), imported.error);
  if (!source.IsValid()) {
    imported.result = QIROResult::Failure;
    return imported;
  }
  QIROConverter converter;
  QIROOptions options;
  options.AddOption(QIROString("Healing"), false);
  // Spline edge curves stay B-splines, as on the converter's road.
  options.AddOption(QIROString("CreateIntCurve"), false);
  converter.AppendOptions(options);
  // The factory hands out a plain pointer to the exporter that `source` holds, so `source` must
  // stay in scope until Convert returns.
  OcctSourceExporter* held = source.Get();
  converter.RegisterExporterFactory(QIROString("OcctFile"), QIRORepTypeBRep,
                                    [held](QIRODocument*, QIROExportRepresentation*& out) {
                                      out = held;
                                      return VELIResult(QIROResult::Ok);
                                    });
  // The factory is given this vector's address, so the vector too must outlive the conversion.
  std::vector<QIROHandle<QIROImportRepresentation>> importers;
  converter.RegisterImporterFactory(QIROString("XTorv"), QIRORepTypeBRep, brepImporterFactory(&importers));
  imported.target = QIROHandle<QIROTorvDocument>(new QIROTorvDocument());
  imported.target->SetLengthUnit(QIROUnitMillimetre);
  imported.result = converter.Convert(sourceDocument.Get(), imported.target.Get());
  const ENTITY_LIST* list = imported.target->GetNativeEntityList();
  // A missing list leaves `bodies` empty, and entities other than bodies are passed over; `result`
  // still tells how the conversion went.
  for (int i = 0; list != nullptr && i < list->count(); ++i) {
    if ((*list)[i] != nullptr && is_BODY((*list)[i])) imported.bodies.push_back(static_cast<BODY*>((*list)[i]));
  }
  return imported;
}

std::vector<BODY*> healEach(const std::vector<BODY*>& bodies) {
  std::vector<BODY*> healed;
  for (BODY* body : bodies) {
    QIRODynamicArray<Tv_BodyTag*> out;
    QIROStepTorvHealer::xisostd_heal_body(xtorv2k::detail::asTag<Tv_BodyTag>(body), out, false);
    for (int i = 0; i < out.size(); ++i) {
      BODY* made = xtorv2k::detail::asEntity<BODY>(out[i]);
      // The search covers the results of earlier bodies as well: if A gives A and B, and B gives
      // B, the list is A, B.
      if (made != nullptr && std::find(healed.begin(), healed.end(), made) == healed.end()) healed.push_back(made);
    }
  }
  return healed;
}

Exported exportToTarget(BODY* body, std::vector<ENTITY*>& made) {
  ENTITY_LIST list;
  list.add(body);
  QIROHandle<QIROTorvDocument> document(new QIROTorvDocument(QIROString("XTorv"), &list));
  Exported exported;
  QIROBRepExporter* created = nullptr;
  if (QIROCreateTorvBRepExporter(document.Get(), created) == QIROResult::Ok && created != nullptr) {
    QIROHandle<QIROTorvBRepExporter> exporter(static_cast<QIROTorvBRepExporter*>(created));
    // Pre-processing may replace the body, so it has to run before the target reads the exporter.
    exporter->DoPreProcess();
    exported.result = OcctTargetBuilder::build(*exporter, exported.shape, &exported.problems);
  }
  void* data = nullptr;
  QIROString type;
  // The list is read after the export, and also when no exporter was made, so that replacements
  // reach the caller. `made` is appended to, not cleared, and may name a body it already holds.
  if (document->GetNativeEntityList(data, type) == QIROResult::Ok && data != nullptr) {
    const ENTITY_LIST& held = *static_cast<const ENTITY_LIST*>(data);
    for (int i = 0; i < held.count(); ++i) {
      if (held[i] != nullptr && live_entity(held[i]) != nullptr) made.push_back(held[i]);
    }
  }
  return exported;
}

void deleteBodies(const std::vector<ENTITY*>& entities) {
  for (ENTITY* e : entities) {
    // Liveness is asked just before each deletion, so an entity listed twice is deleted the first
    // time and passed over the second.
    if (e != nullptr && live_entity(e) != nullptr) api_del_entity(e);
  }
  // The caches are static and would otherwise keep their entries after the bodies are gone.
  Tv_DocumentTag::bodyCacheMap.clear();
  Tv_DocumentTag::shellCacheMap.clear();
}

}  // namespace xtorv::test
