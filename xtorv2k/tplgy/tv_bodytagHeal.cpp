// The body tag's clean-ups that the healing utilities do: redundant and duplicate vertices,
// sliver faces, and the edges of cone faces that miss their apex.
#include "tplgy/tv_bodytag.h"

#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "util/tv_edgeutl.h"
#include "util/tv_vertexutil.h"
#include "veltorv/VELtolerance.h"

namespace {
// Shared by the start and the end event of a task, so that both report the same level.
constexpr int kTaskLevel = 50;
}

// The helper is a temporary bound to the kernel body for this one call; Tv_PostProcessUtil below
// takes the tag instead.
void Tv_BodyTag::remDuplVerticesByReplaceVert() { Tv_VertexUtil(getDef()).remDuplVerticesByReplaceVert(); }

void Tv_BodyTag::remDuplVerticesByChangeVertGeom() { Tv_VertexUtil(getDef()).remDuplVerticesByChangeVertGeom(); }

void Tv_BodyTag::mergeVertices() { Tv_VertexUtil(getDef()).removeRedundantVertices(); }

void Tv_BodyTag::CheckAndFixNullEdgeAtConicalApex() { Tv_PostProcessUtil(this).CheckAndFixNullEdgeAtApexProb(); }

void Tv_BodyTag::RemoveSliverFacesAndRedundantVertices() {
  VELCStartTaskEvent::Fire("RemoveSliverFacesAndRedundantVerticesStart", "RemoveSliverFacesAndRedundantVertices",
                           kTaskLevel);
  // Vertices go before slivers, so the sliver search sees edges already merged.
  Tv_VertexUtil(getDef()).removeRedundantVertices();
  Tv_PostProcessUtil util(this);
  const double option = QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::RemoveSliverFaceTolerance);
  // An option of 0.01 is used as it stands, while 0 or -1 falls back to VELresabs, so the
  // tolerance passed on does not come from a switched-off option.
  util.removeSliverFaces(option > 0.0 ? option : VELresabs, false);
  // Nothing returns between the two events; an early exit added above would have to fire this one
  // too.
  QIROEndTaskEvent::Fire(0, "RemoveSliverFacesAndRedundantVerticesEnd", "RemoveSliverFacesAndRedundantVertices",
                         kTaskLevel, true);
}
