/*
 * Supplies compile-time string constants that callers pass where an option name or key is wanted,
 * so a spelling lives in one place and a mistyped identifier fails to compile. The strings come in
 * two forms that suit different lookups. A plain name goes into an option list or is joined to a
 * document type by OptionKey, while a string starting with a slash is already a finished key for
 * the one-argument GetOption. The struct holds no values and no state; what an option is set to
 * lives in the lists and the manager.
 */
#pragma once
// The framework's named options. Each constant converts to the option's name string. Names
// that the code looks up as whole internal-option keys (QIROInternalOptionManager) carry their
// key, "/" + document type + "/" + path; every other constant is its own identifier.
struct QIROOptionName {
  // A constant says nothing about the kind of value stored under it. Reader and writer must agree
  // on that, since GetBoolValue answers false for an option that holds an integer.
  static constexpr const char* AcceptBadData = "AcceptBadData";
  static constexpr const char* ChangeVertexGeom = "ChangeVertexGeom";
  static constexpr const char* CheckBody = "CheckBody";
  static constexpr const char* ChkImprintCrvInterSection = "ChkImprintCrvInterSection";
  static constexpr const char* ChkSeam = "ChkSeam";
  static constexpr const char* CleanModel = "CleanModel";
  static constexpr const char* DefaultUnitFactor = "DefaultUnitFactor";
  static constexpr const char* DoSplineResurface = "DoSplineResurface";
  static constexpr const char* ElementNameOption = "ElementNameOption";
  static constexpr const char* EnableProceduralGeometry = "EnableProceduralGeometry";
  static constexpr const char* EnableWideCharacter = "EnableWideCharacter";
  static constexpr const char* Export_LumpSupported = "Export_LumpSupported";
  static constexpr const char* Export_SmoothenPCurve = "Export_SmoothenPCurve";
  static constexpr const char* ExposeDegeneracies = "ExposeDegeneracies";
  static constexpr const char* HealBodyPostProcess_XIsoStd = "HealBodyPostProcess_XIsoStd";
  // The lower-case f is part of the string, so code that spells the name out by hand must match
  // it.
  static constexpr const char* IgnoreInvalidfaces = "IgnoreInvalidfaces";
  static constexpr const char* Import_ExtendIfPCrvOutsideSrf = "Import_ExtendIfPCrvOutsideSrf";
  static constexpr const char* Import_Mode_Solid_Point = "Import_Mode_Solid_Point";
  static constexpr const char* Import_Mode_Solid_Tplgy = "Import_Mode_Solid_Tplgy";
  // Import_Mode_Solid_Tplgy is a prefix of this name, so the two must be told apart by the whole
  // string, not by how it begins.
  static constexpr const char* Import_Mode_Solid_Tplgy_false_Trim =
      "Import_Mode_Solid_Tplgy_false_Trim";
  static constexpr const char* Import_Mode_Solid_Trim = "Import_Mode_Solid_Trim";
  static constexpr const char* Import_Mode_Solid_Wire = "Import_Mode_Solid_Wire";
  static constexpr const char* Import_Preprocess_Split_PropEdge =
      "Import_Preprocess_Split_PropEdge";
  static constexpr const char* Import_Preprocess_Split_SplineCnt =
      "Import_Preprocess_Split_SplineCnt";
  static constexpr const char* MergeC1Edges = "MergeC1Edges";
  static constexpr const char* PreProcessGenericData = "PreProcessGenericData";
  static constexpr const char* PreprocessBodyPreProcess_XTorv = "PreprocessBodyPreProcess_XTorv";
  static constexpr const char* ReadNonBlankedParts = "ReadNonBlankedParts";
  static constexpr const char* ReadVisibleLayerOnly = "ReadVisibleLayerOnly";
  static constexpr const char* Read_MergeWireDuplVertices = "Read_MergeWireDuplVertices";
  static constexpr const char* SourceUnitAsAttrib = "SourceUnitAsAttrib";
  // The ending does not make this a key: with document type XTorv, OptionKey gives
  // "/XTorv/SplitAnalytics_XTorv".
  static constexpr const char* SplitAnalytics_XTorv = "SplitAnalytics_XTorv";
  static constexpr const char* SplitPeriodic = "SplitPeriodic";
  static constexpr const char* SplitRingEdge = "SplitRingEdge";
  static constexpr const char* System_Read = "System_Read";
  static constexpr const char* TranslateAttributePID = "TranslateAttributePID";
  static constexpr const char* TranslateAttributePName = "TranslateAttributePName";
  static constexpr const char* TranslateAttributes = "TranslateAttributes";
  static constexpr const char* TranslateFreePoints = "TranslateFreePoints";
  static constexpr const char* TranslateGroupAsAssemblies = "TranslateGroupAsAssemblies";
  static constexpr const char* TranslateLayersAndFilters = "TranslateLayersAndFilters";
  static constexpr const char* TranslateSelectionSets = "TranslateSelectionSets";
  static constexpr const char* UseAnalyticSurfaceDef = "UseAnalyticSurfaceDef";
  static constexpr const char* UseSurfaceLimits = "UseSurfaceLimits";
  static constexpr const char* VdaImport_Preprocess_Split = "VdaImport_Preprocess_Split";
  static constexpr const char* WriteProcessor = "WriteProcessor";

  // Whole internal-option keys.
  static constexpr const char* XIsoStd_Import_Explode_Class2Wires =
      "/XIsoStd/Import/Explode/Class2Wires";
  // Differs from the previous key by one digit and is a separate entry, so storing one leaves the
  // other as it was.
  static constexpr const char* XIsoStd_Import_Explode_Class3Wires =
      "/XIsoStd/Import/Explode/Class3Wires";
  static constexpr const char* XKern_Import_CallAtProductLevel = "/XKern/Import/CallAtProductLevel";
  static constexpr const char* XTorv_Export_Preprocess_CleanModel =
      "/XTorv/Export/Preprocess/CleanModel";
  // Equals OptionKey("XTorv", "TrimFace"). Passing this constant as the name there would give
  // "/XTorv//XTorv/TrimFace", a different key.
  static constexpr const char* XTorv_TrimFace = "/XTorv/TrimFace";
  static constexpr const char* XTorv_UseAttributeImporter = "/XTorv/UseAttributeImporter";
};
