// The flat assembly importer's post-processing: the product-data callback over the assembled
// model.
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "util/QIROTorvProductDataCallback.h"

namespace {

bool optionSetAndTrue(const QIROOption* option) {
  return option != nullptr && QIROOptionUtils::GetBoolValue(option);
}

}  // namespace

VELIResult QIROFlatTorvAssemblyImporter::PostProcess() {
  if (optionSetAndTrue(Tv_OptionDoc::HealBodyPostProcessMq5) && targetDocument != nullptr &&
      QIROTorvProductDataCallback_fct != nullptr) {
    QIROString productName;
    QIROString second;
    QIROString third;
    QIROTorvProductDataCallbackWrapper(targetDocument->GetNativeEntityList(), productName, second,
                                       third, true);
  }
  if (optionSetAndTrue(Tv_OptionDoc::HealAssemBodiesAfterCompleteTranslation)) {
    return QIROResult::NotImplemented;
  }
  return QIROResult::Ok;
}
