/*
 * Translates between records and the identifiers given to the framework. On the way out the model
 * supplies the record's address, and the kind selects both the type number and the type text. On
 * the way back only the address and the kind the caller expects are used, which needs the model to
 * have been indexed.
 */
#include "RecordIdentifiers.h"

#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

namespace occtexchange::detail {

namespace {

int frameworkType(RecordKind kind) {
  switch (kind) {
    case RecordKind::Body:
      return QIROBRepExporter::QIROBRepTypeBody;
    case RecordKind::Lump:
      return QIROBRepExporter::QIROBRepTypeLump;
    case RecordKind::Volume:
      return QIROBRepExporter::QIROBRepTypeVolume;
    case RecordKind::Shell:
      return QIROBRepExporter::QIROBRepTypeShell;
    case RecordKind::Face:
      return QIROBRepExporter::QIROBRepTypeFace;
    case RecordKind::Loop:
      return QIROBRepExporter::QIROBRepTypeLoop;
    case RecordKind::Coedge:
      return QIROBRepExporter::QIROBRepTypeCoedge;
    case RecordKind::Edge:
      return QIROBRepExporter::QIROBRepTypeEdge;
    case RecordKind::Vertex:
      return QIROBRepExporter::QIROBRepTypeVertex;
    case RecordKind::Wire:
      return QIROBRepExporter::QIROBRepTypeWire;
    case RecordKind::Surface:
      return QIROGeometryExporter::QIROGeometryTypeSurface;
    case RecordKind::Curve:
      return QIROGeometryExporter::QIROGeometryTypeCurve;
    case RecordKind::PCurve:
      return QIROGeometryExporter::QIROGeometryTypePCurve;
    case RecordKind::Point:
      return QIROGeometryExporter::QIROGeometryTypePoint;
  }
  // Reached only by a value that is none of the enumerators above.
  return 0;
}

const char* kindName(RecordKind kind) {
  // Indexed by the enumerator's value, so the names must keep the order of RecordKind: Coedge is 6
  // and finds the seventh name. A new kind needs its name at the same place.
  static const char* const kNames[] = {"Body",   "Lump",   "Volume", "Shell",   "Face",
                                       "Loop",   "Coedge", "Edge",   "Vertex",  "Wire",
                                       "Surface", "Curve", "PCurve", "Point"};
  return kNames[static_cast<int>(kind)];
}

}  // namespace

QIROIdentifier identifierOf(const RawSourceModel& model, RecordKind kind, int index,
                            QIRORepresentation* representation) {
  const void* native = model.native(kind, index);
  // An index outside the table, such as the -1 that stands for none, gives a default identifier.
  if (native == nullptr) return QIROIdentifier();
  return QIROIdentifier(const_cast<void*>(native), frameworkType(kind), representation,
                        kindName(kind), QIROIdentifierCastHandle());
}

int recordOf(const RawSourceModel& model, RecordKind kind, const QIROIdentifier& identifier) {
  // The identifier's own type is not looked at; an address of another kind gives -1 through the
  // kind check in find().
  return model.find(kind, identifier.GetNativePointer());
}

}  // namespace occtexchange::detail
