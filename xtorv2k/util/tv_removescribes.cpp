#include "util/tv_removescribes.h"

#include "qirobase/QIROHashList.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/api_clean.h"

using xtorv2k::detail::asEntity;

namespace {

// The worker holds only the body.
class ScribeRemover {
public:
  explicit ScribeRemover(Tv_BodyTag* body) : body_(body) {}

  void run(bool wholeBody) const {
    if (body_ == nullptr) return;
    if (wholeBody) {
      ENTITY_LIST edges;
      for (Tv_EdgeTag* edge : body_->getEdges()) edges.add(asEntity<ENTITY>(edge));
      api_remove_no_merge_attrib(edges);
      api_clean_entity(asEntity<BODY>(body_));
      return;
    }
    QIRODynamicArray<Tv_FaceTag*> faces;
    QIROHashList<Tv_FaceTag*> seen;
    for (Tv_VertexTag* vertex : body_->getVertices()) {
      if (vertex->getNumberOfEdges() != 1) continue;
      for (Tv_FaceTag* face : vertex->getFaces()) {
        if (!seen.contains(face)) {
          seen.insert(face);
          faces.append(face);
        }
      }
    }
    for (Tv_FaceTag* face : faces) {
      ENTITY_LIST edges;
      for (Tv_EdgeTag* edge : face->getEdges()) edges.add(asEntity<ENTITY>(edge));
      api_remove_no_merge_attrib(edges);
    }
    // Only once the marks of every face are gone. A face that an earlier clean merged away is
    // no longer live, and the kernel refuses it without touching it.
    for (Tv_FaceTag* face : faces) api_clean_entity(asEntity<FACE>(face));
  }

private:
  Tv_BodyTag* body_;
};

}  // namespace

void removeScribeEdges(Tv_BodyTag* body, bool wholeBody) { ScribeRemover(body).run(wholeBody); }
