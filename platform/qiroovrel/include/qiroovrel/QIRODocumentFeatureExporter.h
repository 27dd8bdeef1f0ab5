#pragma once
// Base of the exporters of document features: working coordinate systems, selection sets,
// layer filters, layers, associative groups, notes and featured part entities. The framework type
// constants below are the types that identifiers of document features carry; other exporters use
// them too (the B-rep exporter declares the members of associative groups with them).
//
// Working coordinate systems, selection sets, their members and layer filters travel as feature
// handles: the exporter's own native identifiers (void*), meaningful only to the exporter that
// handed them out. Associative groups, their members, notes and note parameters travel as
// identifiers. Layers are named by their numbers.
//
// Every query of the base answers 0x1000002 (nothing known) and writes nothing; IsGroup answers
// false. An exporter answers what it knows and leaves the rest to the base.
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROExportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROIdentifier;
class QIROMorph3D;

// How a layer filter chooses its layers. A filter of type 0 stands for every layer; other types
// list their layers, with values the source system gives them.
enum QIRO_LayerFilterType : int {
  QIRO_LayerFilterTypeAllLayers = 0,
};

class QIROOVREL_EXPORT QIRODocumentFeatureExporter : public QIROExportRepresentation {
public:
  enum DocumentFeatureType : int {
    QIRODocumentFeatureTypeWorkingCoordinateSystem = 31,
    QIRODocumentFeatureTypeSelectionSet = 32,
    QIRODocumentFeatureTypeLayerFilter = 33,
    QIRODocumentFeatureTypeLayer = 34,
    QIRODocumentFeatureTypeAssociativeGroup = 35,
  };

  ~QIRODocumentFeatureExporter() override;

  QIRORepType GetType() const override;  // "DocumentFeature"

  // Working coordinate systems: their number, the handle of the i-th, its placement (the
  // transformation from its own coordinates to model coordinates) and whether it is the active
  // one.
  virtual VELIResult GetNumberOfWorkingCoordinateSystems(int& n);
  virtual VELIResult GetWorkingCoordinateSystemAt(int i, void*& wcs);
  virtual VELIResult GetMorphFromWorkingCoordinateSystem(void* wcs, QIROMorph3D& morph);
  virtual VELIResult GetStateFromWorkingCoordinateSystem(void* wcs, bool& active);

  // Selection sets: their number, the handle of the i-th, whether it is current, and its members
  // as feature handles.
  virtual VELIResult GetNumberOfSelectionSets(int& n);
  virtual VELIResult GetIthSelectionSet(int i, void*& set);
  virtual VELIResult GetSelectionSetState(void*& set, bool& current);
  virtual VELIResult GetNoEntitiesForSelectionSet(void* set, int& n);
  virtual VELIResult GetIthEntityFromSelectionSet(void* set, int i, void*& member);

  // Layer filters: their number, the handle of the i-th, the numbers of the layers it holds, its
  // type, name and current flag; and the document's current layer.
  virtual VELIResult GetNumberLayerFilters(int& n);
  virtual VELIResult GetIthLayerFilter(int i, void*& filter);
  virtual VELIResult GetNumberOfLayersInLayerFilter(void*& filter, int& n);
  virtual VELIResult GetIthLayerInLayerFilter(void*& filter, int i, int& layer);
  virtual VELIResult GetLayerFilterType(void*& filter, QIRO_LayerFilterType& type);
  virtual VELIResult GetLayerFilterName(void*& filter, QIROString& name);
  virtual VELIResult GetIsLayerFilterCurrent(void*& filter, bool& current);
  virtual VELIResult GetCurrentLayer(int& layer);

  // Associative groups and their members (a member may be a group itself: IsGroup).
  virtual VELIResult GetNumberOfGroups(int& n);
  virtual VELIResult GetIthGroup(int i, QIROIdentifier& group);
  virtual VELIResult GetNoEntitiesInGroup(const QIROIdentifier& group, int& n);
  virtual VELIResult GetIthEntityFromGroup(const QIROIdentifier& group, int i,
                                           QIROIdentifier& member);
  virtual bool IsGroup(const QIROIdentifier& id);

  // Notes: labelled lists of named parameters, each with a value given as text and the type of
  // that value.
  virtual VELIResult GetNumberOfNotes(int& n);
  virtual VELIResult GetIthNote(int i, QIROIdentifier& note);
  virtual VELIResult GetNameOfNote(const QIROIdentifier& note, QIROString& name);
  virtual VELIResult GetNumberOfParametersInNote(const QIROIdentifier& note, int& n);
  virtual VELIResult GetIthParameterFromNote(const QIROIdentifier& note, int i,
                                             QIROIdentifier& parameter);
  virtual VELIResult GetParameterInfo(const QIROIdentifier& parameter, QIROString& name,
                                      QIROString& value, int& valueType);

  // Entities that carry the part's features.
  virtual VELIResult GetNumberOfFeaturedPartEntities(int& n);
  virtual VELIResult GetFeaturedPartEntityAt(int i, QIROIdentifier& entity);

protected:
  explicit QIRODocumentFeatureExporter(QIRODocument* document);
};
