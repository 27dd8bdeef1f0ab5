/*
 * Checks coedges and conical faces and collects the faults in a linked list of message code and
 * entity. The checks measure gaps in space, pick a fault position and have the message module turn
 * it into the code that is stored. sg_check_coedge appends to a list the caller supplies, while
 * sg_check_conical_face makes a list when it has something to report. The message table is built
 * once, when the module object is constructed.
 */
#include "veltorv/insanity_list.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ops/insanity_codes.h"
#include "topology/topology_walk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/exact_int_cur.h"
#include "veltorv/int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace {

using namespace veltorv::insanity;

// The module's table: every position has an entry, the faults the kernel's checks report their
// own text.
const char* const (*insanityMessages())[2] {
  static std::vector<std::string> names;
  static std::vector<std::string> texts;
  static std::vector<const char*> table;
  // The table is filled on the first call and reused after that.
  if (table.empty()) {
    for (int i = 0; i < kFaultCount; ++i) {
      names.push_back("INSANITY_" + std::to_string(i));
      texts.push_back("entity check fault " + std::to_string(i));
    }
    const std::pair<int, const char*> named[] = {
        {kFaceWithoutSurface, "face has no surface"},
        {kVertexWithoutPoint, "vertex has no point"},
        {kCoedgeWithoutEdge, "coedge has no edge"},
        {kEdgeWithoutVertex, "edge lacks a vertex"},
        {kChainInACircle, "chain of entities runs in a circle"},
        {kOwnerNotPointedBack, "entity does not point back at its owner"},
        {kLoopWithoutCoedges, "loop has no coedges"},
        {kLoopNotClosed, "loop's coedges do not come back to its start"},
        {kNeighbourNotPointingBack, "coedge's next or previous does not point back at it"},
        {kCoedgeEndsApart, "coedge does not meet its neighbour"},
        {kPartnerRingBroken, "edge's partner ring is open, runs in a circle, misses a coedge or holds a stranger"},
        {kVertexListsForeignEdge, "vertex lists an edge that does not use it"},
        {kVertexMissesEdges, "vertex's edge list does not reach every edge at it"},
        {kVertexOffCurve, "vertex lies off the curve of its edge"},
        {kEdgeRangeNotFinite, "edge has no finite range"},
        {kEdgeEndsOffVertices, "edge's curve ends away from its vertices"},
        {kPcurveOffEdge, "parameter curve strays from its edge"},
        {kPcurveShort, "parameter curve does not cover its coedge"},
        {kLoopTornInParameters, "loop is torn apart in the face's parameters"},
        {kShellNotClosed, "shell of single-sided faces is not closed"},
        {kGeometryUseCount, "geometry has fewer uses than references"},
        {kVertexNotFinite, "vertex lies at a position that is not finite"},
        {kEdgeOffSurface, "coedge's edge strays from the surface of its face"},
        {kEndVertexTolerance, "coedge's end vertex tolerance does not cover its gap"},
        {kEdgeOffFace, "edge strays from its face or parameter curve"},
        {kStartVertexTolerance, "coedge's start vertex tolerance does not cover its gap"},
        {kEndVertexOff, "coedge's end vertex lies off its edge or face"},
        {kApexEdgeApproximate, "null edge at the apex of a cone face"},
        {kStartVertexOff, "coedge's start vertex lies off its edge or face"},
    };
    // Faults named here replace the numbered default text; the rest keep it.
    for (const auto& [at, text] : named) texts[static_cast<std::size_t>(at)] = text;
    // Pointers are taken only now that both string vectors have their final size, since growing a
    // vector can move the characters of short strings. Name and text alternate, so fault 3 sits at
    // positions 6 and 7.
    for (int i = 0; i < kFaultCount; ++i) {
      table.push_back(names[static_cast<std::size_t>(i)].c_str());
      table.push_back(texts[static_cast<std::size_t>(i)].c_str());
    }
    // A pair of null pointers closes the table.
    table.push_back(nullptr);
    table.push_back(nullptr);
  }
  return reinterpret_cast<const char* const(*)[2]>(table.data());
}

// A tolerant vertex may widen the allowance but not narrow it below VELresabs.
double ownTolerance(const VERTEX* v) { return is_TVERTEX(v) ? std::max(v->get_tolerance(), VELresabs) : VELresabs; }

// How far the coedge's edge strays from its face's surface and its parameter curve from the
// edge, at samples inside the edge's range.
double edgeFaceGap(const COEDGE* coedge) {
  const EDGE* edge = coedge->edge();
  const LOOP* loop = coedge->loop();
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  // Zero stands for nothing to measure, so an incomplete coedge is not reported as straying.
  if (edge == nullptr || edge->geometry() == nullptr || face == nullptr || face->geometry() == nullptr) return 0.0;
  const VELinterval range = edge->param_range();
  if (!range.finite() || !(range.length() > 0.0)) return 0.0;
  const curve& cu = edge->geometry()->equation();
  const surface& sf = face->geometry()->equation();
  const pcurve* pc = coedge->geometry() != nullptr && !coedge->geometry()->equation().empty()
                         ? &coedge->geometry()->equation()
                         : nullptr;
  constexpr int kSamples = 9;
  double worst = 0.0;
  // The ends are left out here: a range of [0, 9] is sampled at 1 to 8.
  for (int i = 1; i < kSamples; ++i) {
    const double e = range.interpolate(static_cast<double>(i) / kSamples);
    const VELposition p = cu.eval_position(edge->curve_param(e));
    VELposition foot;
    // A sample that cannot be projected onto the surface adds nothing to the result.
    if (sf.point_perp(p, foot, nullptr, nullptr, nullptr)) worst = std::max(worst, (foot - p).len());
    if (pc != nullptr) {
      // The parameter curve uses the coedge's parameter, which is negated on a reversed coedge:
      // edge parameter 3 is looked up at -3.
      const double s = coedge->sense() == FORWARD ? e : -e;
      worst = std::max(worst, (sf.eval_position(pc->eval_position(s)) - p).len());
    }
  }
  return worst;
}

void checkVertex(const VERTEX* v, bool atStart, ENTITY* where, insanity_list* list) {
  if (v == nullptr) return;
  const double gap = vertex_gap(v);
  if (!(gap > ownTolerance(v))) return;
  // The same gap is a tolerance fault on a tolerant vertex and a position fault on a plain one.
  // The caller says which end it is, because start and end have separate codes.
  const int fault = is_TVERTEX(v) ? (atStart ? kStartVertexTolerance : kEndVertexTolerance)
                                  : (atStart ? kStartVertexOff : kEndVertexOff);
  list->add_insanity(veltorv_insanity_errmod.message_code(fault), where);
}

// True for an intcurve whose data is of a type other than exact_int_cur. Straight lines, other
// analytic curves and an intcurve without data give false.
bool approximate(const EDGE* edge) {
  if (edge == nullptr || edge->geometry() == nullptr) return false;
  const curve& cu = edge->geometry()->equation();
  if (cu.type() != intcurve_type_number) return false;
  const int_cur* data = static_cast<const intcurve&>(cu).get_int_cur();
  return data != nullptr && data->type() != exact_int_cur::id();
}

}  // namespace

// The strings behind the table are static locals finished before this object is constructed, so
// they are also destroyed after it.
message_module veltorv_insanity_errmod("veltorv/insanity", insanityMessages());

// The list owns its nodes but not the entities they mention.
struct insanity_list::Node {
  insanity_data data;
  Node* next;
};

// Starts the list with a copy of the given record's id and entity, or empty when the record is
// null.
insanity_list::insanity_list(insanity_data* data, insanity_list*, int) {
  if (data != nullptr) add_insanity(data->get_insane_id(), data->get_ent());
}

insanity_list::~insanity_list() {
  for (Node* n = first_; n != nullptr;) {
    // The link is read before the node that holds it is deleted.
    Node* next = n->next;
    delete n;
    n = next;
  }
}

// Appends at the tail, so records keep the order in which they were found. The same fault may be
// added more than once.
void insanity_list::add_insanity(int insane_id, ENTITY* entity) {
  Node* n = new Node{insanity_data(insane_id, entity), nullptr};
  if (last_ != nullptr) last_->next = n;
  else first_ = n;
  last_ = n;
  ++count_;
}

const insanity_data* insanity_list::data() const { return first_ != nullptr ? &first_->data : nullptr; }

int insanity_list::count() const { return count_; }

const insanity_data* insanity_list::at(int i) const {
  Node* n = first_;
  for (int k = 0; n != nullptr && k < i; ++k) n = n->next;
  // A negative index leaves the walk at the first node, so it has to be refused here; an index
  // past the end has already run to null.
  return i >= 0 && n != nullptr ? &n->data : nullptr;
}

bool insanity_list::exist(int insane_id) const {
  for (Node* n = first_; n != nullptr; n = n->next) {
    if (n->data.get_insane_id() == insane_id) return true;
  }
  return false;
}

void insanity_list::make_entity_list(const insanity_list* list, ENTITY_LIST& out, int) {
  if (list == nullptr) return;
  for (Node* n = list->first_; n != nullptr; n = n->next) {
    // Records without an entity are skipped, so the result can be shorter than the list.
    if (n->data.get_ent() != nullptr) out.add(n->data.get_ent());
  }
}

// One call can add up to three records, all naming the coedge: one for each end vertex and one for
// the edge. A null, dead or wrongly typed coedge adds none.
void sg_check_coedge(COEDGE* coedge, const VELtransf*, insanity_list* list) {
  if (coedge == nullptr || list == nullptr || live_entity(coedge) == nullptr || !is_COEDGE(coedge)) return;
  checkVertex(coedge->start(), true, coedge, list);
  checkVertex(coedge->end(), false, coedge, list);
  const EDGE* edge = coedge->edge();
  // A TEDGE is not held to VELresabs, so its gap is not measured here.
  if (edge != nullptr && !is_TEDGE(edge) && edgeFaceGap(coedge) > VELresabs) {
    list->add_insanity(veltorv_insanity_errmod.message_code(kEdgeOffFace), coedge);
  }
}

// The caller owns the returned list. Null means that no fault was found or that the face is not
// one this check applies to.
insanity_list* sg_check_conical_face(FACE* face) {
  if (face == nullptr || live_entity(face) == nullptr || !is_FACE(face) || face->geometry() == nullptr) return nullptr;
  if (!is_CONE(face->geometry())) return nullptr;
  const cone& cn = static_cast<const cone&>(face->geometry()->equation());
  // A cylinder is stored as a cone too, but it has no apex to test.
  if (cn.cylinder() != 0) return nullptr;
  const VELposition apex = cn.get_apex();
  insanity_list* list = nullptr;
  for (LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
    std::vector<COEDGE*> coedges;
    veltorv::detail::ring_coedges(loop->start(), coedges);
    for (const COEDGE* c : coedges) {
      const EDGE* e = c->edge();
      if (!approximate(e)) continue;
      // Touching the apex with either end is enough.
      const bool atApex = (e->start_pos() - apex).len() <= VELresabs || (e->end_pos() - apex).len() <= VELresabs;
      if (!atApex) continue;
      if (list == nullptr) list = new insanity_list();
      // The record names the face, not the edge. The search stops at the first such edge, so the
      // list holds one record.
      list->add_insanity(veltorv_insanity_errmod.message_code(kApexEdgeApproximate), face);
      return list;
    }
  }
  return list;
}
