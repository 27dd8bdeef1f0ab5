#pragma once
// The target of the export road: walks any B-rep exporter, with its geometry exporter, in the
// framework's order (bodies between PreProcessBody and PostProcessBody; lumps, volumes, shells,
// faces, loops, coedges, edges, vertices; then 2D shells, loose faces, wires and acorns) and
// builds an OCCT shape with BRep_Builder: faces on surfaces made from the surface definitions,
// edges with their 3D curves and parameter curves, tolerances as the exporter gives them. Nothing
// is repaired: what the exporter leaves out stays out, so OCCT's validity check judges what the
// exporter said. The shape is a compound with one part per body (a solid for a body of one
// volume lump and nothing else).
#include <string>
#include <vector>

#include "occtexchange/OcctShape.h"
#include "occtexchange/occtexchange_export.h"
#include "qirobase/VELIResult.h"

class QIROBRepExporter;

class OCCTEXCHANGE_EXPORT OcctTargetBuilder {
public:
  // 0 when every entity was built; 1 when some could not be (each named in `problems`, the rest
  // built); 0x1000001 when the exporter gives no geometry exporter or no body could be built.
  static VELIResult build(QIROBRepExporter& exporter, OcctShape& shape,
                          std::vector<std::string>* problems = nullptr);
};
