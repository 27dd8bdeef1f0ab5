#include "tplgy/tv_vertextag.h"

#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifierCastHandle.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_pt3.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/entity_registry.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

// Tells the framework that the tolerant vertex stands where the plain one stood.
void announceReplacement(VERTEX* old, VERTEX* tolerant) {
  const QIROIdentifier before(old, QIROBRepExporter::QIROBRepTypeVertex, nullptr, "VERTEX",
                              QIROIdentifierCastHandle());
  const QIROIdentifier after(tolerant, QIROBRepExporter::QIROBRepTypeVertex, nullptr, "TVERTEX",
                             QIROIdentifierCastHandle());
  QIROEndTranslateEntityEvent::Fire(VELIResult(0), before, after);
}

// Whether a face at the vertex lies farther than VELresabs from point.
bool aFaceMisses(const QIRODynamicArray<Tv_FaceTag*>& faces, const QIROPoint3D& point) {
  for (Tv_FaceTag* face : faces) {
    if (face->getDistance(point, nullptr, nullptr) > VELresabs) return true;
  }
  return false;
}

// Replaces vertex by a tolerant vertex in one block and announces it. A kernel failure fails the
// block, so that a vertex left as it was is never reported as made tolerant.
bool replaceAndAnnounce(VERTEX* vertex) {
  API_BEGIN
    TVERTEX* tolerant = nullptr;
    check_outcome(api_replace_vertex_with_tvertex(vertex, tolerant));
    if (tolerant != nullptr) announceReplacement(vertex, tolerant);
  API_END
  return result.ok();
}

}  // namespace

bool Tv_VertexTag::setTolerance(bool useNew) { return useNew ? setTolerance_New() : setTolerance_Old(); }

bool Tv_VertexTag::setTolerance_Old() {
  if (xtorv2k::detail::isNullTag(this)) return false;
  VERTEX* vertex = getDef();
  if (is_TVERTEX(vertex)) return true;
  if (!aFaceMisses(getFaces(), getPoint())) return false;
  return replaceAndAnnounce(vertex);
}

bool Tv_VertexTag::setTolerance_New() {
  if (xtorv2k::detail::isNullTag(this)) return false;
  VERTEX* vertex = getDef();
  if (is_TVERTEX(vertex)) return true;
  ENTITY_LIST made;
  {
    API_BEGIN
      ENTITY_LIST checked;
      checked.add(vertex);
      ENTITY_LIST bad;
      ENTITY* worst = nullptr;
      double worstError = -1.0;
      check_outcome(api_check_vertex_errors(checked, bad, worst, worstError, VELresabs, false, made));
    API_END
    // A failed check leaves the vertex as it was; the face test below still runs on it.
    if (!result.ok()) made.clear();
  }
  VERTEX* replaced = static_cast<VERTEX*>(made[0]);
  if (replaced != nullptr && is_TVERTEX(replaced)) {
    // The check replaced the vertex (which is gone now): the framework must hear of it.
    announceReplacement(vertex, replaced);
    return true;
  }
  if (!aFaceMisses(getFaces(), getPoint())) return false;
  return replaceAndAnnounce(vertex);
}
