// The body tag's clean-ups: scribe edges and copies of analytic face surfaces.
#include "tplgy/tv_bodytag.h"

#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_removescribes.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/surface.h"


void Tv_BodyTag::removeScribes(bool all) { removeScribeEdges(this, all); }

void Tv_BodyTag::attachAnalyticSurfaceAsAttribOnFaces() {
  ENTITY_LIST faces;
  api_get_faces(getDef(), faces);
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    // The surface must be checked first, because the type is read through geometry() on the next
    // line.
    if (face == nullptr || face->geometry() == nullptr) continue;
    const int type = face->geometry()->equation().type();
    // Any other type, such as a spline surface, gets no attribute here.
    if (type != plane_type_number && type != cone_type_number && type != sphere_type_number &&
        type != torus_type_number) {
      continue;
    }
    ENTITY* copy = nullptr;
    // The attribute gets a surface entity of its own instead of sharing the face's, so replacing
    // the face's surface later leaves the stored one as it was.
    api_copy_entity(face->geometry(), copy);
    QIROTorvBRepAttribTransfer::setAnalyticSurface(face, copy);
  }
}
