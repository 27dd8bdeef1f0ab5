// The option set-up of translations: the settings for the source exporter of an import, the
// options the connector requires, and the user's parameter-curve options in the kernel.
#include "tplgy/tv_doctag.h"

#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptions.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROExportRepresentation.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "veltorv/option_header.h"

namespace {

using N = QIROOptionName;

// One table can mix flags, numbers and texts because QIROValue is built from each of them.
struct Setting {
  const char* name;
  QIROValue value;
};

// The order matters: some names come twice and the later value stands.
const Setting kExporterSettings[] = {
    {"ExportPcurveAsPcurve", false},
    {"ExportBlendAsBlend", false},
    {N::Export_LumpSupported, false},
    {N::System_Read, true},
    {N::Export_SmoothenPCurve, false},
    {"UsePCurvesOnSurfaceType", 2},
    {"ShareGeometry", true},
    {"ShareTopology", false},
    {N::Read_MergeWireDuplVertices, false},
    {"OptionProductID", false},
    {N::VdaImport_Preprocess_Split, false},
    {N::SplitAnalytics_XTorv, false},
    {N::Import_Preprocess_Split_PropEdge, true},
    {N::ChkSeam, false},
    {N::SplitRingEdge, false},
    {N::Import_Preprocess_Split_SplineCnt, true},
    {N::ChkImprintCrvInterSection, true},
    {N::IgnoreInvalidfaces, true},
    {"ReadProcessor", "TORV"},
    {N::ReadVisibleLayerOnly, true},
    {N::ReadNonBlankedParts, true},
    {N::PreProcessGenericData, true},
    {N::Import_Preprocess_Split_PropEdge, true},
    {N::ExposeDegeneracies, true},
    {N::SplitAnalytics_XTorv, false},
    {N::SplitRingEdge, false},
    {"SplitinBothParams", false},
    {N::ChkSeam, false},
    {N::Import_Preprocess_Split_PropEdge, true},
    {N::Import_Preprocess_Split_SplineCnt, true},
    {N::ChkImprintCrvInterSection, false},
    {"CheckOffsetBeforeTrimming", true},
    {N::PreprocessBodyPreProcess_XTorv, true},
};

// GetRequiredOptions hands these over one by one, in this order.
const Setting kRequiredOptions[] = {
    {N::Import_Mode_Solid_Point, true},
    {N::WriteProcessor, "TORV/IGES"},
    {"WriteTolInMm", 1e-6},
    {"DefaultWriteScaleFactor", 1.0},
    {N::DefaultUnitFactor, 1.0},
    {"HealByLoftingSurf", true},
    {"HealBodyPostProcess|XTorv", true},
    {"TranslateOldTorvGenericAttributes", true},
    {N::SplitPeriodic, true},
    {"ManageExoticTopology", true},
    {"StitchSheetBodies", true},
    {"ImportSingleFace2DShellAsTopology", true},
    {"Import/Mode/Point", true},
};

void set(QIROExportRepresentation* source, const char* name, const QIROValue& value) {
  source->SetOption(QIROString(name), value);
}

// Procedural geometry arrives as intersection curves with the connector's own spans.
void useProceduralGeometry() {
  // These two go to the connector's own options, not to the source exporter.
  // CreateIntersectionCurve is therefore set twice by the callers, once on each side.
  Tv_OptionDoc::Set(QIROString("CreateIntersectionCurve"), QIROValue(true));
  Tv_OptionDoc::Set(QIROString("GetCorrectSurfaceSpan"), QIROValue(true));
}

}  // namespace

// Works in two layers: the table gives every source the same base, then procedural geometry
// overrides parts of it for certain source systems. The table must come first, or it would undo
// the overrides. A null source gives a nonzero result and sets nothing.
VELIResult Tv_DocumentTag::SetExporterOptions(QIROExportRepresentation* source) {
  if (source == nullptr) return 0x1000001;
  for (const Setting& setting : kExporterSettings) set(source, setting.name, setting.value);

  // Without a document the name stays empty, so neither system branch below applies.
  QIROString system;
  if (QIRODocument* document = source->GetDocument()) system = document->GetSourceSystem();
  bool procedural = false;
  QIROOption* option = nullptr;
  // These calls return 0 for success. A missing or unreadable user option leaves procedural
  // geometry off, and the base settings stand alone.
  if (source->GetUserOption(QIROString(N::EnableProceduralGeometry), option) == 0 && option != nullptr) {
    bool value = false;
    if (option->GetValue(value) == 0) procedural = value;
  }
  if (!procedural) return 0;
  // compareTo gives 0 for equal texts.
  if (system.compareTo(QIROString("GENERIC")) == 0 || system.compareTo(QIROString("KESTRELCAD")) == 0) {
    set(source, "SplitPeriodic", false);
    set(source, "UseGenericPCurves", false);
    set(source, "CreateIntersectionCurve", true);
    useProceduralGeometry();
  }
  // Differs from the branch above in also switching PreProcessGenericData off, which the table has
  // just set to true.
  if (system.compareTo(QIROString("UG")) == 0) {
    set(source, N::PreProcessGenericData, false);
    set(source, "SplitPeriodic", false);
    set(source, "UseGenericPCurves", false);
    set(source, "CreateIntersectionCurve", true);
    useProceduralGeometry();
  }
  return 0;
}

VELIResult Tv_DocumentTag::GetRequiredOptions(QIROOptions& options) {
  for (const Setting& setting : kRequiredOptions) options.AddOption(QIROString(setting.name), setting.value);
  return 0;
}

// Overwrites the kernel options without saving them. A document tag puts the earlier values back
// in its destructor only if it was constructed before this call, because its constructor is what
// reads them.
VELIResult Tv_DocumentTag::SetRequiredOptionsOfKernel(const QIROOptions& options) {
  // Rewinds the enumeration, so that GetNext starts at the first option even if the set was walked
  // before.
  options.InitEnumeration();
  for (const QIROOption* option = options.GetNext(); option != nullptr; option = options.GetNext()) {
    QIROString name;
    // Options without a readable name, and names other than the two below, are passed over without
    // an error.
    if (option->GetName(name) != 0) continue;
    const char* kernelName = nullptr;
    if (name.compareTo(QIROString("UseNewPCurve")) == 0) {
      kernelName = "new_pcurve";
    } else if (name.compareTo(QIROString("NewPCurveFit")) == 0) {
      kernelName = "new_pcurve_fit";
    } else {
      continue;
    }
    option_header* kernelOption = find_option(kernelName);
    // A kernel that does not know the option is no failure; the rest are still mapped.
    if (kernelOption == nullptr) continue;
    bool value = false;
    // An unreadable value counts as off, and the kernel option is still written. UseNewPCurve with
    // true sets new_pcurve to 1; with false or no readable flag it sets it to 0. If a name comes
    // twice, the later one stands.
    if (option->GetValue(value) != 0) value = false;
    kernelOption->set(value ? 1 : 0);
  }
  return 0;
}
