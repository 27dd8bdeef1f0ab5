// The trimmed-sheet paths of the import and the free-surface entity, which build loose faces
// through the stitch creator. Until the stitch creator is part of the library, the sheet paths
// import their bodies as connected topology and free surfaces are reported as not imported.
#include "representation/QIROTorvBRepImporter.h"

#include "qirocommon/QIROWarningEvent.h"

VELIResult QIROTorvBRepImporter::ImportSolidAsTrimmedSheets(QIROBRepExporter* source, const QIROIdentifier& body,
                                                            Gk_ImportContext* context, bool) {
  return ImportSolidTopology(source, body, context);
}

VELIResult QIROTorvBRepImporter::Import2DShellsAsTrimmedSheets(QIROBRepExporter* source,
                                                               const QIROIdentifier& body,
                                                               Gk_ImportContext* context, bool) {
  return Import2DShellTopology(source, body, context);
}

VELIResult QIROTorvBRepImporter::ImportFreeSurface(QIROGeometryExporter* geometry, const QIROIdentifier&,
                                                   Gk_ImportContext*) {
  if (geometry == nullptr) return QIROResult::Failure;
  QIROWarningEvent::Fire(QIROString("Free surface not imported."));
  return QIROResult::NotImplemented;
}
