#include "util/QIROtvrepairutils.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROString.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "util/tv_kernelblock.h"

namespace {

// The warning ends with a closing double quotation mark in the Windows-1252 code page and a line
// feed, as the text has always been written.
const char kDeprecatedVariable[] =
    "The deprecated environment variable VEL_ExtendSplSurf has been omitted. Please use "
    "'DoSplineResurface'  option or API to set spline resurface option instead\x94\n";

void warnOfDeprecatedVariable() {
  const char* value = std::getenv("VEL_ExtendSplSurf");
  if (value == nullptr) return;
  if (std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0 || std::strcmp(value, "TRUE") == 0) {
    QIROWarningEvent::Fire(QIROString(kDeprecatedVariable));
  }
}

// The recipes in the order their options are tested.
struct Recipe {
  QIROOption* const* option;
  const char* source;
  void (*run)(Tv_CocoonTag*);
};

const Recipe kRecipes[] = {
    {&Tv_OptionDoc::HealBodyPostProcessProE, "ProE", &QIROTvRepairUtils::postProcessRepairProe},
    {&Tv_OptionDoc::HealBodyPostProcessMq4, "Mq4", &QIROTvRepairUtils::postProcessRepairMq4},
    {&Tv_OptionDoc::HealBodyPostProcessMq5, "Mq5", &QIROTvRepairUtils::postProcessRepairMq5},
    {&Tv_OptionDoc::HealBodyPostProcessUg, "Ug", &QIROTvRepairUtils::postProcessRepairUg},
    {&Tv_OptionDoc::HealBodyPostProcessVda, "Vda", &QIROTvRepairUtils::postProcessRepairVda},
    {&Tv_OptionDoc::HealBodyPostProcessPs, "Ps", &QIROTvRepairUtils::postProcessRepairPs},
    {&Tv_OptionDoc::HealBodyPostProcessStep, "Step", &QIROTvRepairUtils::PostProcessRepairStep},
    {&Tv_OptionDoc::HealBodyPostProcessIges, "Iges", &QIROTvRepairUtils::postProcessRepairIges},
    {&Tv_OptionDoc::HealBodyPostProcessIdeas, "Ideas", &QIROTvRepairUtils::postProcessRepairIdeas},
    {&Tv_OptionDoc::HealBodyPostProcessInventor, "Inventor", &QIROTvRepairUtils::postProcessRepairInventor},
    {&Tv_OptionDoc::HealBodyPostProcessJT, "JT", &QIROTvRepairUtils::postProcessRepairJT},
};

}  // namespace

void QIROTvRepairUtils::postProcessHeal(Tv_CocoonTag* cocoon) {
  warnOfDeprecatedVariable();
  if (cocoon == nullptr) return;
  for (const Recipe& recipe : kRecipes) {
    if (!QIROOptionUtils::GetBoolValue(*recipe.option)) continue;
    // A recipe that a kernel error ends has written its bodies back into the cocoon; the
    // document goes on with them.
    const int error = xtorv2k::detail::inExceptionBlock([&] { recipe.run(cocoon); });
    if (error != 0) {
      QIROWarningEvent::Fire(QIROString(std::string("The repair of ") + recipe.source +
                                        " data ended early on kernel error " + std::to_string(error) +
                                        ": the bodies stay as far as it had come."));
    }
    return;
  }
  cocoon->doStandardRepair();
}

void QIROTvRepairUtils::postProcessHeal(Tv_BodyTag* body) {
  if (body != nullptr) body->doStandardRepair();
}
