#pragma once
// The target of the export road: walks any B-rep exporter, with its geometry exporter, in the
// framework's order (bodies between PreProcessBody and PostProcessBody; lumps, volumes, shells,
// faces, loops, coedges, edges, vertices; then 2D shells, loose faces, wires and acorns) and
// builds an OCCT shape with BRep_Builder: faces on surfaces made from the surface definitions,
// edges with their 3D curves and parameter curves, tolerances as the exporter gives them. Nothing
// is repaired: what the exporter leaves out stays out, so OCCT's validity check judges what the
// exporter said. Two things OCCT needs are made as any consumer of such an exporter makes them:
// - on a face whose exporter prefers 3D curves (curve preference 2), a parameter curve left out
//   (kernels make those on analytic surfaces on demand) is OCCT's projection of the edge's curve,
//   moved by whole periods to join its loop; the two curves of a projected seam go to the sides
//   that make the loop run as OCCT wants;
// - parameter curves are fits: an edge (and its vertices) takes the deviation of its curves from
//   each other as OCCT measures it, after OCCT's same-parameter form where they run at another
//   pace, up to a fit tolerance of 0.001; a curve farther off is named as a problem.
// The shape is a compound with one part per body (a solid for a body of one volume lump and
// nothing else).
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
