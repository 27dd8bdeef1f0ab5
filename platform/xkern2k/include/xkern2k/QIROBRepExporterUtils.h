#pragma once
// Questions the framework asks of any B-rep exporter through its queries alone.
#include "qirobase/VELIResult.h"
#include "xkern2k/xkern2k_export.h"

class QIROBRepExporter;
class QIROIdentifier;

class XKERN2K_EXPORT QIROBRepExporterUtils {
public:
  // The number of faces over all 2D shells of the body; queries that fail count nothing, and
  // a null exporter gives 0.
  static int GetNumberOfFacesIn2DShellsFromBody(QIROBRepExporter* exporter,
                                                const QIROIdentifier& body);
  // Lets the exporter release the geometry of the body's 2D shells: for every face of every 2D
  // shell, the parameter curve of each coedge, the curve of its edge and the points of the
  // edge's two vertices; with `level` 2 or more also the face's surface. A null exporter does
  // nothing. Always 0: what the exporter answers does not matter to the caller.
  static VELIResult ReleaseGeometryOf2DShells(QIROBRepExporter* exporter,
                                              const QIROIdentifier& body, int level);
};
