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

struct Recipe {
  QIROOption* const* option;
  const char* source;
};

// In the order the options are tested.
const Recipe kRecipes[] = {
    {&Tv_OptionDoc::HealBodyPostProcessProE, "ProE"},   {&Tv_OptionDoc::HealBodyPostProcessMq4, "Mq4"},
    {&Tv_OptionDoc::HealBodyPostProcessMq5, "Mq5"},     {&Tv_OptionDoc::HealBodyPostProcessUg, "Ug"},
    {&Tv_OptionDoc::HealBodyPostProcessVda, "Vda"},     {&Tv_OptionDoc::HealBodyPostProcessPs, "Ps"},
    {&Tv_OptionDoc::HealBodyPostProcessStep, "Step"},   {&Tv_OptionDoc::HealBodyPostProcessIges, "Iges"},
    {&Tv_OptionDoc::HealBodyPostProcessIdeas, "Ideas"}, {&Tv_OptionDoc::HealBodyPostProcessInventor, "Inventor"},
    {&Tv_OptionDoc::HealBodyPostProcessJT, "JT"},
};

}  // namespace

void QIROTvRepairUtils::postProcessHeal(Tv_CocoonTag* cocoon) {
  warnOfDeprecatedVariable();
  if (cocoon == nullptr) return;
  for (const Recipe& recipe : kRecipes) {
    if (!QIROOptionUtils::GetBoolValue(*recipe.option)) continue;
    QIROWarningEvent::Fire(QIROString(std::string("No repair recipe for ") + recipe.source +
                                      " data is available: the bodies get the standard repair only."));
    break;
  }
  cocoon->doStandardRepair();
}

void QIROTvRepairUtils::postProcessHeal(Tv_BodyTag* body) {
  if (body != nullptr) body->doStandardRepair();
}
