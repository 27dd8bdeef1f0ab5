/*
 * Answers for a document without features: queries about coordinate systems, selection sets, layer
 * filters, groups, notes and featured parts return NotFound and leave their outputs as they were.
 * The queries come in families, a count first, then an item by index, then details of that item.
 * Callers must look at the result before they use an output.
 */
#include "qiroovrel/QIRODocumentFeatureExporter.h"

QIRODocumentFeatureExporter::QIRODocumentFeatureExporter(QIRODocument* document)
    : QIROExportRepresentation(document) {}

QIRODocumentFeatureExporter::~QIRODocumentFeatureExporter() = default;

QIRORepType QIRODocumentFeatureExporter::GetType() const {
  return QIRORepTypeDocumentFeature;
}

// The count is not set to zero: a variable that held 5 still holds 5, so a loop up to it must
// first check the result.
VELIResult QIRODocumentFeatureExporter::GetNumberOfWorkingCoordinateSystems(int&) {
  return QIROResult::NotFound;
}

// Coordinate systems are opaque pointers, which the morph and state queries below take as their
// first argument.
VELIResult QIRODocumentFeatureExporter::GetWorkingCoordinateSystemAt(int, void*&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetMorphFromWorkingCoordinateSystem(void*, QIROMorph3D&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetStateFromWorkingCoordinateSystem(void*, bool&) {
  return QIROResult::NotFound;
}

// A missing answer is NotFound and not Ok with a count of 0, so callers must treat both as nothing
// to export.
VELIResult QIRODocumentFeatureExporter::GetNumberOfSelectionSets(int&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetIthSelectionSet(int, void*&) {
  return QIROResult::NotFound;
}

// The set is taken as a reference to a pointer, so the caller must pass a void* variable; a
// temporary does not compile.
VELIResult QIRODocumentFeatureExporter::GetSelectionSetState(void*&, bool&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetNoEntitiesForSelectionSet(void*, int&) {
  return QIROResult::NotFound;
}

// Entities of a selection set come as bare pointers, while those of a group come as identifiers.
VELIResult QIRODocumentFeatureExporter::GetIthEntityFromSelectionSet(void*, int, void*&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetNumberLayerFilters(int&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetIthLayerFilter(int, void*&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetNumberOfLayersInLayerFilter(void*&, int&) {
  return QIROResult::NotFound;
}

// A layer is a plain int, whereas the filter that contains it is an opaque pointer.
VELIResult QIRODocumentFeatureExporter::GetIthLayerInLayerFilter(void*&, int, int&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetLayerFilterType(void*&, QIRO_LayerFilterType&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetLayerFilterName(void*&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetIsLayerFilterCurrent(void*&, bool&) {
  return QIROResult::NotFound;
}

// No current layer shows as NotFound, not as layer 0, which callers could take for a real number.
VELIResult QIRODocumentFeatureExporter::GetCurrentLayer(int&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetNumberOfGroups(int&) {
  return QIROResult::NotFound;
}

// Groups and notes are named by QIROIdentifier, unlike the pointers used for selection sets and
// layer filters.
VELIResult QIRODocumentFeatureExporter::GetIthGroup(int, QIROIdentifier&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetNoEntitiesInGroup(const QIROIdentifier&, int&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetIthEntityFromGroup(const QIROIdentifier&, int,
                                                              QIROIdentifier&) {
  return QIROResult::NotFound;
}

// The only query here without a result code; false agrees with GetIthGroup, which hands out no
// group.
bool QIRODocumentFeatureExporter::IsGroup(const QIROIdentifier&) {
  return false;
}

VELIResult QIRODocumentFeatureExporter::GetNumberOfNotes(int&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetIthNote(int, QIROIdentifier&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetNameOfNote(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetNumberOfParametersInNote(const QIROIdentifier&, int&) {
  return QIROResult::NotFound;
}

// Parameters are identifiers in their own right, to be passed on to GetParameterInfo.
VELIResult QIRODocumentFeatureExporter::GetIthParameterFromNote(const QIROIdentifier&, int,
                                                                QIROIdentifier&) {
  return QIROResult::NotFound;
}

// Three outputs share one result code, so after NotFound none of them may be read.
VELIResult QIRODocumentFeatureExporter::GetParameterInfo(const QIROIdentifier&, QIROString&,
                                                         QIROString&, int&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetNumberOfFeaturedPartEntities(int&) {
  return QIROResult::NotFound;
}

VELIResult QIRODocumentFeatureExporter::GetFeaturedPartEntityAt(int, QIROIdentifier&) {
  return QIROResult::NotFound;
}
