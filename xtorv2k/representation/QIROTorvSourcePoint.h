#pragma once
// Reading a point of the source (not part of the library's interface).
#include "xtorv2k/xtorv2k_export.h"

class Gk_ImportContext;
class QIROGeometryExporter;
class QIROIdentifier;
class VELposition;

namespace xtorv2k::detail {

// The source point's position in target units (through the context's morph, when there is a
// context): true with position; false, with position untouched, when the geometry exporter is
// null, does not answer, or answers coordinates that are not numbers.
bool readSourcePoint(QIROGeometryExporter* geometry, const QIROIdentifier& point,
                     const Gk_ImportContext* context, VELposition& position);

}  // namespace xtorv2k::detail
