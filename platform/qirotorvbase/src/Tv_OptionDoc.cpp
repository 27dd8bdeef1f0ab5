/*
 * Keeps the translation options as one process-wide set of static pointers and gives access to
 * them by name. A single macro list produces both the pointer definitions and the name table, so
 * the two stay in step. Set, Clear, Get and IsMember all resolve a name through findSlot, which
 * knows member names, underscore members without their underscore, and a few aliases. Set creates
 * an option on first use; Clear and Reset delete it, and a null pointer means that the option is
 * not set.
 */
#include "qirotorvbase/Tv_OptionDoc.h"

#include <cctype>
#include <cstring>
#include <string>

#include "qirobase/QIROOption.h"

// Every member once; the table below and the definitions are both made from this list, so that a
// name can never point at another member's object.
#define TV_OPTION_DOC_MEMBERS(X)             \
  X(AcceptBadData)                           \
  X(AcceptPCurvesForAnalytics)               \
  X(AllSheetsInSingleBody)                   \
  X(AllowNonManiVertex)                      \
  X(ApproximateSurf)                         \
  X(AttachSrcFileUnitAsAttrib)               \
  X(ChangeVertexGeom)                        \
  X(CheckAndFixG13dCrv)                      \
  X(CheckBody)                               \
  X(CheckConeAxisDirection)                  \
  X(CheckTorvTolerizeUsability)              \
  X(ChkForSmallEdges)                        \
  X(ConicAsNUBS)                             \
  X(ConvertSpline)                           \
  X(CreateExactCurve)                        \
  X(CreateIntCurve)                          \
  X(CreateIntersectionCurve)                 \
  X(CreateSeparateWireBodies)                \
  X(CreateSingleEdgeWires)                   \
  X(DoSplineResurface)                       \
  X(EnableCurveSimplification)               \
  X(EnableDebugPrintfs)                      \
  X(EnableSurfaceSimplification)             \
  X(ExportSplineOnly)                        \
  X(ExtendIfPCrvOutsideSrf)                  \
  X(FixBadSurfaceClosure)                    \
  X(FixCntrlPtCoincidence)                   \
  X(FixCrvSelfIntxn)                         \
  X(FixCtrlPtCoinOfPCurve)                   \
  X(FixCurveSense)                           \
  X(FixNullEdgeAtApex)                       \
  X(GetCorrectSurfaceSpan)                   \
  X(HealAssemBodiesAfterCompleteTranslation) \
  X(HealBody)                                \
  X(HealBodyPostProcessIdeas)                \
  X(HealBodyPostProcessIges)                 \
  X(HealBodyPostProcessInventor)             \
  X(HealBodyPostProcessJT)                   \
  X(HealBodyPostProcessMq4)                  \
  X(HealBodyPostProcessMq5)                  \
  X(HealBodyPostProcessProE)                 \
  X(HealBodyPostProcessPs)                   \
  X(HealBodyPostProcessStep)                 \
  X(HealBodyPostProcessUg)                   \
  X(HealBodyPostProcessVda)                  \
  X(ImportMultipleFaces2DShellAsTrim)        \
  X(ImportSingleFace2DShellAsTopology)       \
  X(KnotTol)                                 \
  X(LinearityTolforG1)                       \
  X(MakeBs3CrvPeriodic)                      \
  X(MakeG13dCrvAlways)                       \
  X(MergeC1Edges)                            \
  X(NeedAnalyticWhileSplining)               \
  X(OutputAcornBodyAsVERTEX)                 \
  X(OverridePCurvesOnScarEdges)              \
  X(PlaneBound)                              \
  X(PreprocessBodyPreProcessCompare)         \
  X(PreprocessBodyPreProcessGeneric)         \
  X(PreprocessBodyPreProcessIdeas)           \
  X(PreprocessBodyPreProcessIges)            \
  X(PreprocessBodyPreProcessMq4)             \
  X(PreprocessBodyPreProcessMq5)             \
  X(PreprocessBodyPreProcessProperties)      \
  X(PreprocessBodyPreProcessStep)            \
  X(PreprocessBodyPreProcessVda)             \
  X(PropEdgeReqd)                            \
  X(PsetToPolyline)                          \
  X(RemoveSliverFaceTolerance)               \
  X(RemoveSmallEdgeTolerance)                \
  X(RepairGeometry)                          \
  X(RepairTrim)                              \
  X(ScaleBndBoxCnvrtToSpline)                \
  X(SearchLayersThruMultipleLevels)          \
  X(SplineAsRational)                        \
  X(SplitAllNonG1ContinuousFaces)            \
  X(SplitAtG1Disc)                           \
  X(SplitBody)                               \
  X(SplitEdgesAtPoles)                       \
  X(SplitPeriodic)                           \
  X(SplitPeriodicPreProcess)                 \
  X(TransferAttribute)                       \
  X(TransferAttributePID)                    \
  X(TransferAttributePName)                  \
  X(TransferLayer)                           \
  X(TransferOldIgesHuskAsAttribs)            \
  X(TransferSelectionSets)                   \
  X(TranslateAllStates)                      \
  X(TranslateGroupAsAssemblies)              \
  X(TranslateOldTorvGenericAttributes)       \
  X(TrimAllEdgesAfterSplit)                  \
  X(TrimCurveGapTolerance)                   \
  X(TrimSurfsWithoutErr)                     \
  X(UnstitchNMEdge)                          \
  X(UnstitchNMVertex)                        \
  X(UseDefaultGeomImporter)                  \
  X(UseDifferentKnotTol)                     \
  X(UseNewApi)                               \
  X(UseSurfaceLimits)                        \
  X(_checkAndFixReverseBody)                 \
  X(_exportFreePoints)                       \
  X(_fitTolForSplineApprox)                  \
  X(_loopsRepairLimit)                       \
  X(_setSpherePoleAndUVDir)                  \
  X(_transferWorkPlanes)                     \
  X(_translateAssemblyFeatures)

// Options start out null and are created by the first Set, so code that reads a member directly
// must test the pointer.
#define TV_OPTION_DOC_DEFINE(name) QIROOption* Tv_OptionDoc::name = nullptr;
TV_OPTION_DOC_MEMBERS(TV_OPTION_DOC_DEFINE)
#undef TV_OPTION_DOC_DEFINE

Gk_ObsWraper Tv_OptionDoc::ImportPhase;
Gk_ObsWraper Tv_OptionDoc::ImportSurfacePhase;
Gk_ObsWraper Tv_OptionDoc::ImportCurvePhase;

namespace {

// The slot is the address of the static pointer rather than its value, so the table can stay
// constant while options come and go.
struct Member {
  const char* name;
  QIROOption** slot;
};

// The # operator turns the member into its own text: KnotTol yields {"KnotTol",
// &Tv_OptionDoc::KnotTol}.
#define TV_OPTION_DOC_ENTRY(name) {#name, &Tv_OptionDoc::name},
const Member kMembers[] = {TV_OPTION_DOC_MEMBERS(TV_OPTION_DOC_ENTRY)};
#undef TV_OPTION_DOC_ENTRY

// Derived from the table, so adding a member to the list updates Count and the bounds in NameAt by
// itself.
constexpr int kMemberCount = static_cast<int>(sizeof(kMembers) / sizeof(kMembers[0]));

// Names under which the import stores an option that is a member under another name.
struct Alias {
  const char* name;
  QIROOption** slot;
};
// Aliases share the slots of members, so Set under "PID" and Get under "TransferAttributePID"
// reach the same option. They are not part of Count or NameAt.
const Alias kAliases[] = {
    {"PID", &Tv_OptionDoc::TransferAttributePID},
    {"PName", &Tv_OptionDoc::TransferAttributePName},
    {"Import_ExtendIfPCrvOutsideSrf", &Tv_OptionDoc::ExtendIfPCrvOutsideSrf},
};

// "_loopsRepairLimit" -> "LoopsRepairLimit"; other names give the empty text.
std::string withoutUnderscore(const char* member) {
  // A lone underscore is excluded too, so there is always a first letter to capitalise below.
  if (member[0] != '_' || member[1] == '\0') return std::string();
  std::string name(member + 1);
  // The cast to unsigned char is required because toupper is undefined for negative character
  // values.
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

// Works in two passes over the whole table so that an exact name always wins over one derived from
// an underscore member. "LoopsRepairLimit" misses in the first pass and finds _loopsRepairLimit in
// the second.
const Member* findMember(const QIROString& name) {
  if (name.IsEmpty()) return nullptr;
  for (const Member& member : kMembers) {
    if (name.str() == member.name) return &member;
  }
  for (const Member& member : kMembers) {
    // The underscore is tested first, which spares building a string for the many members without
    // one.
    if (member.name[0] == '_' && name.str() == withoutUnderscore(member.name)) return &member;
  }
  return nullptr;
}

// Null means an unknown name; a known option that is not set gives a valid slot holding null.
// Callers depend on that difference.
QIROOption** findSlot(const QIROString& name) {
  if (const Member* member = findMember(name)) return member->slot;
  for (const Alias& alias : kAliases) {
    if (name.str() == alias.name) return alias.slot;
  }
  return nullptr;
}

// Lets an option created through an alias carry its member name: Set with "PName" creates an
// option named TransferAttributePName.
const char* memberNameOf(QIROOption** slot) {
  for (const Member& member : kMembers) {
    if (member.slot == slot) return member.name;
  }
  return "";
}

}  // namespace

// The answer is false only for a name that findSlot does not know. An existing option object is
// kept and given the new value, so pointers obtained from Get stay valid across Set.
bool Tv_OptionDoc::Set(const QIROString& name, const QIROValue& value) {
  QIROOption** slot = findSlot(name);
  if (slot == nullptr) return false;
  if (*slot == nullptr) {
    *slot = new QIROOption(memberNameOf(slot), value);
    return true;
  }
  // An equal value is left alone: the nested translations of a threaded assembly pass set the
  // same options again while the pool still reads them for the earlier ones.
  QIROValue current;
  // If the current value cannot be read, the comparison is skipped and the new value is written.
  if ((*slot)->GetValue(current) == QIROResult::Ok && current == value) return true;
  (*slot)->SetValue(value);
  return true;
}

// True means that the name is known, even when the option was not set; deleting a null pointer
// does nothing.
bool Tv_OptionDoc::Clear(const QIROString& name) {
  QIROOption** slot = findSlot(name);
  if (slot == nullptr) return false;
  // The slot must be nulled along with the delete, since Get hands out its content and Set takes a
  // non-null slot for a live object.
  delete *slot;
  *slot = nullptr;
  return true;
}

// The document keeps ownership, and the pointer is dead after Clear or Reset. Null stands for both
// an unknown name and an option not set; IsMember tells them apart.
QIROOption* Tv_OptionDoc::Get(const QIROString& name) {
  QIROOption** slot = findSlot(name);
  return slot != nullptr ? *slot : nullptr;
}

bool Tv_OptionDoc::IsMember(const QIROString& name) {
  return findSlot(name) != nullptr;
}

// Walking the member table is enough, because each alias refers to a slot that is in it. Every
// option pointer held elsewhere becomes invalid here.
void Tv_OptionDoc::Reset() {
  for (const Member& member : kMembers) {
    delete *member.slot;
    *member.slot = nullptr;
  }
  // The three phase wrappers are objects rather than options, outside the name table, so they are
  // put back to their default state one by one.
  ImportPhase = Gk_ObsWraper();
  ImportSurfacePhase = Gk_ObsWraper();
  ImportCurvePhase = Gk_ObsWraper();
}

int Tv_OptionDoc::Count() {
  return kMemberCount;
}

// Index 0 gives "AcceptBadData", and an index of Count() or below zero gives null. The order is
// that of the macro list, and the text is a literal that needs no freeing.
const char* Tv_OptionDoc::NameAt(int index) {
  return index >= 0 && index < kMemberCount ? kMembers[index].name : nullptr;
}
