// The face tag's splitting of a face along the seams of its periodic surface.
#include "tplgy/tv_facetag.h"

#include "tplgy/tv_surfacetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/api_block.h"
#include "veltorv/face_box.h"
#include "veltorv/sg_split_face.h"
#include "veltorv/surface.h"

using xtorv2k::detail::isNullTag;

void Tv_FaceTag::processForPeriodicity(bool splitAnalytic) {
  if (isNullTag(this)) return;
  FACE* face = getDef();
  Tv_SurfaceTag* surfaceTag = getSurface();
  if (surfaceTag == nullptr) return;
  if (surfaceTag->isAnalytic() && !splitAnalytic) return;
  const surface& sf = face->geometry()->equation();
  const bool periodicU = sf.periodic_u();
  const bool periodicV = sf.periodic_v();
  if (!periodicU && !periodicV) return;

  VELpar_box box;
  bool found = false;
  {
    API_BEGIN
      found = sg_get_face_par_box(face, box);
    API_END
    if (!result.ok() || !found) box = sf.param_range();
  }
  // Both splits work from the box read before either; a failed split leaves the face as it was
  // and does not stop the other.
  if (periodicV) {
    API_BEGIN
      sg_split_face_at_parameter(face, 0, box.high().v);
    API_END
  }
  if (periodicU) {
    API_BEGIN
      sg_split_face_at_parameter(face, 1, box.mid().u);
    API_END
  }
}
