#pragma once
// The process-wide option objects through which the translation code reads its switches and
// tolerances. Each member is an option object that is null until the option is set; readers use
// QIROOptionUtils, for which a null object reads as false, 0 or 0.0, and test the pointer when
// "absent" must differ from "off". Set gives a member its value by name (making its object on
// first use) and Reset deletes every object again, so that each translation, and each test,
// starts from "nothing set". The objects belong to this class: a member assigned directly must
// hold an object made with new.
//
// The three progress observers are wrappers that the import feeds with progress; they hold no
// observer until one is installed, and Reset takes it away again.
//
// Not locked: the members are shared by every translation of the process and are meant to be
// set on the calling thread before work is handed to other threads. Setting a member to the
// value it holds writes nothing, so that a translation may set again what earlier ones, whose
// work other threads still do, have set.
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/Gk_ObsWraper.h"
#include "qirotorvbase/qirotorvbase_export.h"

class QIROOption;

class QIROTORVBASE_EXPORT Tv_OptionDoc {
public:
  // Gives the member of that name the value: its option object is made (named as the member) when
  // the member is null, otherwise its value is replaced. The name is the member's own spelling;
  // a member whose name starts with an underscore also answers to the name without it and with a
  // capital first letter ("_loopsRepairLimit" and "LoopsRepairLimit"), and the option names
  // under which the import stores two of them are understood too ("PID" for
  // TransferAttributePID, "PName" for TransferAttributePName, "Import_ExtendIfPCrvOutsideSrf" for
  // ExtendIfPCrvOutsideSrf). False, changing nothing, for a name that is no member.
  static bool Set(const QIROString& name, const QIROValue& value);
  // Makes the member of that name (same names as Set) absent again, deleting its object; false,
  // changing nothing, for a name that is no member.
  static bool Clear(const QIROString& name);
  // The member of that name (same names as Set), null when it is not set or is no member.
  static QIROOption* Get(const QIROString& name);
  // Whether a name (same names as Set) is a member.
  static bool IsMember(const QIROString& name);
  // Deletes every option object (the members become null) and takes the observers away from the
  // three progress wrappers.
  static void Reset();
  // The members' own names, in alphabetical order: index 0 to Count() - 1; null out of range.
  static int Count();
  static const char* NameAt(int index);

  static QIROOption* AcceptBadData;
  static QIROOption* AcceptPCurvesForAnalytics;
  static QIROOption* AllSheetsInSingleBody;
  static QIROOption* AllowNonManiVertex;
  static QIROOption* ApproximateSurf;
  static QIROOption* AttachSrcFileUnitAsAttrib;
  static QIROOption* ChangeVertexGeom;
  static QIROOption* CheckAndFixG13dCrv;
  static QIROOption* CheckBody;
  static QIROOption* CheckConeAxisDirection;
  static QIROOption* CheckTorvTolerizeUsability;
  static QIROOption* ChkForSmallEdges;
  static QIROOption* ConicAsNUBS;
  static QIROOption* ConvertSpline;
  static QIROOption* CreateExactCurve;
  static QIROOption* CreateIntCurve;
  static QIROOption* CreateIntersectionCurve;
  static QIROOption* CreateSeparateWireBodies;
  static QIROOption* CreateSingleEdgeWires;
  static QIROOption* DoSplineResurface;
  static QIROOption* EnableCurveSimplification;
  static QIROOption* EnableDebugPrintfs;
  static QIROOption* EnableSurfaceSimplification;
  static QIROOption* ExportSplineOnly;
  static QIROOption* ExtendIfPCrvOutsideSrf;
  static QIROOption* FixBadSurfaceClosure;
  static QIROOption* FixCntrlPtCoincidence;
  static QIROOption* FixCrvSelfIntxn;
  static QIROOption* FixCtrlPtCoinOfPCurve;
  static QIROOption* FixCurveSense;
  static QIROOption* FixNullEdgeAtApex;
  static QIROOption* GetCorrectSurfaceSpan;
  static QIROOption* HealAssemBodiesAfterCompleteTranslation;
  static QIROOption* HealBody;
  static QIROOption* HealBodyPostProcessIdeas;
  static QIROOption* HealBodyPostProcessIges;
  static QIROOption* HealBodyPostProcessInventor;
  static QIROOption* HealBodyPostProcessJT;
  static QIROOption* HealBodyPostProcessMq4;
  static QIROOption* HealBodyPostProcessMq5;
  static QIROOption* HealBodyPostProcessProE;
  static QIROOption* HealBodyPostProcessPs;
  static QIROOption* HealBodyPostProcessStep;
  static QIROOption* HealBodyPostProcessUg;
  static QIROOption* HealBodyPostProcessVda;
  static QIROOption* ImportMultipleFaces2DShellAsTrim;
  static QIROOption* ImportSingleFace2DShellAsTopology;
  static QIROOption* KnotTol;
  static QIROOption* LinearityTolforG1;
  static QIROOption* MakeBs3CrvPeriodic;
  static QIROOption* MakeG13dCrvAlways;
  static QIROOption* MergeC1Edges;
  static QIROOption* NeedAnalyticWhileSplining;
  static QIROOption* OutputAcornBodyAsVERTEX;
  static QIROOption* OverridePCurvesOnScarEdges;
  static QIROOption* PlaneBound;
  static QIROOption* PreprocessBodyPreProcessCompare;
  static QIROOption* PreprocessBodyPreProcessGeneric;
  static QIROOption* PreprocessBodyPreProcessIdeas;
  static QIROOption* PreprocessBodyPreProcessIges;
  static QIROOption* PreprocessBodyPreProcessMq4;
  static QIROOption* PreprocessBodyPreProcessMq5;
  static QIROOption* PreprocessBodyPreProcessProperties;
  static QIROOption* PreprocessBodyPreProcessStep;
  static QIROOption* PreprocessBodyPreProcessVda;
  static QIROOption* PropEdgeReqd;
  static QIROOption* PsetToPolyline;
  static QIROOption* RemoveSliverFaceTolerance;
  static QIROOption* RemoveSmallEdgeTolerance;
  static QIROOption* RepairGeometry;
  static QIROOption* RepairTrim;
  static QIROOption* ScaleBndBoxCnvrtToSpline;
  static QIROOption* SearchLayersThruMultipleLevels;
  static QIROOption* SplineAsRational;
  static QIROOption* SplitAllNonG1ContinuousFaces;
  static QIROOption* SplitAtG1Disc;
  static QIROOption* SplitBody;
  static QIROOption* SplitEdgesAtPoles;
  static QIROOption* SplitPeriodic;
  static QIROOption* SplitPeriodicPreProcess;
  static QIROOption* TransferAttribute;
  static QIROOption* TransferAttributePID;
  static QIROOption* TransferAttributePName;
  static QIROOption* TransferLayer;
  static QIROOption* TransferOldIgesHuskAsAttribs;
  static QIROOption* TransferSelectionSets;
  static QIROOption* TranslateAllStates;
  static QIROOption* TranslateGroupAsAssemblies;
  static QIROOption* TranslateOldTorvGenericAttributes;
  static QIROOption* TrimAllEdgesAfterSplit;
  static QIROOption* TrimCurveGapTolerance;
  static QIROOption* TrimSurfsWithoutErr;
  static QIROOption* UnstitchNMEdge;
  static QIROOption* UnstitchNMVertex;
  static QIROOption* UseDefaultGeomImporter;
  static QIROOption* UseDifferentKnotTol;
  static QIROOption* UseNewApi;
  static QIROOption* UseSurfaceLimits;
  static QIROOption* _checkAndFixReverseBody;
  static QIROOption* _exportFreePoints;
  static QIROOption* _fitTolForSplineApprox;
  static QIROOption* _loopsRepairLimit;
  static QIROOption* _setSpherePoleAndUVDir;
  static QIROOption* _transferWorkPlanes;
  static QIROOption* _translateAssemblyFeatures;

  // Progress of the import: the whole build of one body, its faces and its edges.
  static Gk_ObsWraper ImportPhase;
  static Gk_ObsWraper ImportSurfacePhase;
  static Gk_ObsWraper ImportCurvePhase;
};
