#pragma once
// OCCT's own reading of a STEP or IGES file with its default shape fixing: the yardstick the
// import road is measured against. Faces that no solid holds (a face soup, such as IGES trimmed
// surfaces) are sewn by OCCT's sewing as well, and a sewn shell that closes is made a solid.
#include <string>

#include "occtexchange/OcctShape.h"
#include "occtexchange/occtexchange_export.h"

class OCCTEXCHANGE_EXPORT OcctFixedRead {
public:
  // One part per solid of the file, then one per sewn shell (a solid where it closes), then the
  // wires and vertices outside faces as one part; `sewn` tells whether sewing ran. A null shape
  // and a one-line `error` when OCCT cannot read the file.
  static OcctShape read(const std::string& path, std::string& error, bool* sewn = nullptr);
};
