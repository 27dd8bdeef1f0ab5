// The post-process utility's coedge tolerance pass: coedges out of tolerance by the kernel's
// coedge check get tolerant vertices, fresh vertex tolerances or tolerant edges.
#include "util/tv_edgeutl.h"
#include "util/QIROTorvBRepAttribTransfer.h"

#include "tplgy/tv_tagwalk.h"
#include "util/tv_kernelblock.h"
#include "util/tv_kerneloption.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/insanity_list.h"
#include "veltorv/tolerant_check.h"

using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::inExceptionBlock;

namespace {

enum class CoedgeRepair { None, StartTolerant, EndTolerant, StartUpdate, EndUpdate, EdgeTolerant };

// The repair that the first fault of the list asks for; the codes are compared in this order.
CoedgeRepair repairFor(int code) {
  // The fault numbers are not compared directly: each goes through message_code first. A code
  // equal to message_code(74) but not to message_code(147) misses the first row, matches the
  // second and gives EndTolerant.
  const struct {
    int fault;
    CoedgeRepair repair;
  } kOrder[] = {{147, CoedgeRepair::StartTolerant}, {74, CoedgeRepair::EndTolerant}, {41, CoedgeRepair::StartUpdate},
                {27, CoedgeRepair::EndUpdate}, {38, CoedgeRepair::EdgeTolerant}};
  for (const auto& entry : kOrder) {
    if (code == veltorv_insanity_errmod.message_code(entry.fault)) return entry.repair;
  }
  return CoedgeRepair::None;
}

}  // namespace

// Makes one pass over the body's coedges with at most one repair for each, chosen from the first
// fault the check lists. The kernel calls of a repair run in blocks of their own, so one that
// fails does not end the pass.
void Tv_PostProcessUtil::removeCoedgeTolErrors() {
  ENTITY* body = xtorv2k::detail::asEntity<ENTITY>(body_);
  {
    // The option is put back also when a step raises.
    xtorv2k::detail::KernelOptionOverride checkLevel("check_level", 30);
    ENTITY_LIST coedges;
    if (inApiBlock([&] { check_outcome(api_get_coedges(body, coedges)); }) && coedges.iteration_count() > 0) {
      for (int i = 0; i < coedges.count(); ++i) {
        COEDGE* coedge = static_cast<COEDGE*>(coedges[i]);
        if (coedge == nullptr) continue;
        insanity_list faults;
        inApiBlock([&] { sg_check_coedge(coedge, nullptr, &faults); });
        const insanity_data* first = faults.data();
        // An empty fault list is passed on as -1. A code that matches no row of the table gives
        // None, which leaves the coedge alone.
        switch (repairFor(first != nullptr ? first->get_insane_id() : -1)) {
          case CoedgeRepair::StartTolerant:
          case CoedgeRepair::EndTolerant: {
            // Both vertex cases share this block, so the code is looked up again to tell which end
            // is meant.
            const bool atStart = repairFor(first->get_insane_id()) == CoedgeRepair::StartTolerant;
            VERTEX* vertex = atStart ? coedge->start() : coedge->end();
            TVERTEX* made = nullptr;
            // The event depends on the block's success, so no replacement is reported that did not
            // go through.
            if (inApiBlock([&] { check_outcome(api_replace_vertex_with_tvertex(vertex, made)); })) {
              fireVertexReplacedEvent(vertex, made);
            }
            break;
          }
          case CoedgeRepair::StartUpdate:
            inApiBlock([&] { update_vertex_tolerance(coedge->start(), false); });
            break;
          case CoedgeRepair::EndUpdate:
            inApiBlock([&] { update_vertex_tolerance(coedge->end(), false); });
            break;
          case CoedgeRepair::EdgeTolerant: {
            EDGE* edge = coedge->edge();
            ENTITY_LIST ofEdge;
            TEDGE* made = nullptr;
            // The coedges are collected before the edge is replaced, and in the same block: if
            // collecting them fails, the replacement is not tried.
            const bool done = inApiBlock([&] {
              check_outcome(api_get_coedges(edge, ofEdge));
              check_outcome(api_replace_edge_with_tedge(edge, made));
            });
            if (done) fireEdgeReplacedEvent(edge, made);
            // The edge's coedges are the tolerant edge's now: none is examined again.
            if (done) {
              for (int k = 0; k < ofEdge.count(); ++k) coedges.remove(ofEdge[k]);
            }
            break;
          }
          case CoedgeRepair::None:
            break;
        }
      }
    }
  }
  // Runs after the scope above has put check_level back, and also when the coedges could not be
  // collected. An error raised here is caught and not passed on to the caller.
  inExceptionBlock([&] { check_outcome(stch_check_and_fix_tedges_in_entity(body)); });
}
