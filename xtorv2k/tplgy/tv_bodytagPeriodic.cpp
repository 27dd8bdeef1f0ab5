// The body tag's split of periodic and closed faces and edges for export.
#include "tplgy/tv_bodytag.h"

#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROString.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytagSplit.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_edgeutl.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_split_periodic.h"
#include "veltorv/api_topology.h"
#include "veltorv/sg_pcurve.h"

using xtorv2k::detail::asEntity;

namespace {

constexpr int kEventLevel = 50;

// Fits the edges' parameter curves to the edges, then gives the coedges of spline faces the
// parameter curves they lack, face by face.
void trimAndAddPCurves(Tv_BodyTag* tag, BODY* body) {
  for (Tv_EdgeTag* edge : tag->getEdges()) trimCoedgePCurvesToEdge(asEntity<EDGE>(edge));
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    if (face == nullptr || face->geometry() == nullptr || !is_SPLINE(face->geometry())) continue;
    API_BEGIN
      // Only the missing ones: the curves trimmed to their edges stay.
      check_outcome(sg_add_pcurves_to_entity(face, false));
    API_END
  }
}

}  // namespace

void Tv_BodyTag::splitPeriodics() {
  VELCStartTaskEvent::Fire(QIROString("PreprocessSplitPeriodicStart"), QIROString("PreprocessSplitPeriodic"),
                           kEventLevel);
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::SplitPeriodicPreProcess)) {
    BODY* body = getDef();
    api_split_periodic_faces(body);
    splitBodyClosedSplineFaces(body);
    {
      API_BEGIN
        sg_split_edges_at_poles(body);
      API_END
    }
    const bool mq5 = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::PreprocessBodyPreProcessMq5);
    if (mq5) {
      splitEdgesAtCurveDiscontinuities(body);
      splitAllEdgesAtDisc(body);
    }
    trimAndSplitClosedEdges(body);
    trimAndAddPCurves(this, body);
    if (mq5) splitClosedSplineFaces(body);
  }
  QIROEndTaskEvent::Fire(0, QIROString("PreprocessSplitPeriodicEnd"), QIROString("PreprocessSplitPeriodic"),
                         kEventLevel, true);
}
