// The surface importer's procedural kinds: revolved, extruded and offset surfaces. Until they are
// built each is refused, so that CreateSurface asks the source for the surface's NURBS form.
#include "representation/QIROTorvSurfaceImporter.h"

VELIResult QIROTorvSurfaceImporter::CreateRevolvedSurface() { return QIROResult::Failure; }

VELIResult QIROTorvSurfaceImporter::CreateExtrudedSurface() { return QIROResult::Failure; }

VELIResult QIROTorvSurfaceImporter::CreateOffsetSurface() { return QIROResult::Failure; }
