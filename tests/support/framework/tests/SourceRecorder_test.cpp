// A recorded source stands in for the exporter it was recorded from; every answer an importer
// can get must come out the same, failures included. The oracle is a description written here
// through the exporter interfaces alone, identifiers replaced by the order of their discovery.
#include "support/framework/SourceRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "qirogeometry/Gk_Domain.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "support/framework/SourceFixtures.h"
#include "support/framework/TableBRepExporter.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

namespace xtorv::test {
namespace {

// Seventeen significant digits tell any two different doubles apart, so comparing the texts is as
// strict as comparing the values.
std::string number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// With n = 0 the pointer is not read and the text is "()", so a null array of no entries is
// allowed.
std::string numbers(const double* x, int n) {
  std::string text = "(";
  for (int i = 0; i < n; ++i) text += (i > 0 ? " " : "") + number(x[i]);
  return text + ")";
}

// Success prints as plain 0 and a failure with its prefix, such as 0x1000001, so a failure code
// cannot be taken for a flag or a label.
std::string code(VELIResult r) {
  char text[24];
  std::snprintf(text, sizeof text, "%#x", static_cast<unsigned>(r));
  return text;
}

// Walks an exporter the way consumers do and writes down every answer.
class Describer {
public:
  // The exporter is held by reference and both helper exporters come from it, so it must outlive
  // the Describer.
  explicit Describer(QIROBRepExporter& brep) : brep_(brep) {
    brep_.GetGeometryExporter(geometry_);
    brep_.GetAttributeExporter(attributes_);
  }

  // Bodies are visited first, then the free geometry, and the queue is worked off last. Since
  // visit only labels and queues, the free surfaces and curves get the first G and K numbers,
  // before those reached through faces and edges. The queue runs first in, first out, so the
  // numbering depends on the structure and not on addresses.
  std::vector<std::string> describe() {
    int bodies = 0;
    line("bodies " + code(brep_.GetNumberOfBodies(bodies)) + " " + std::to_string(bodies));
    for (int i = 0; i < bodies; ++i) {
      QIROIdentifier body;
      brep_.GetBodyAt(i, body);
      brep_.PreProcessBody(body);
      visit('B', body);
      brep_.PostProcessBody(body);
    }
    freeGeometry();
    while (!pending_.empty()) {
      // Copied before the erase, and it has to stay a copy: describeOne queues newly found
      // entities, which may move the vector's contents.
      const auto next = pending_.front();
      pending_.erase(pending_.begin());
      describeOne(next.first, next.second);
    }
    // Starts at -1 to include an index that can name no layer, and ends at 5, the layer that
    // richModel fills. A layer above that would not be compared unless the bound is raised.
    for (int layer = -1; layer < 6; ++layer) {
      QIROString name;
      double rgba[4] = {0, 0, 0, 0};
      bool current = false;
      // The three queries run before the line is put together, because the operands of + are
      // evaluated in no fixed order and the text needs the filled values.
      const VELIResult n = attributes_->GetLayerName(layer, name);
      const VELIResult c = attributes_->GetLayerColor(layer, rgba);
      const VELIResult s = attributes_->GetLayerState(layer, current);
      line("layer " + std::to_string(layer) + " " + code(n) + " " + name.str() + " " + code(c) +
           " " + numbers(rgba, 4) + " " + code(s) + " " + std::to_string(current));
    }
    return lines_;
  }

private:
  void line(const std::string& text) { lines_.push_back(text); }

  // The label of an identifier, numbered per kind in the order met; a new one is queued.
  std::string visit(char kind, const QIROIdentifier& id) {
    // An invalid identifier gets "-" and is not queued, so a missing link can be told from a
    // failed query, which shows its code.
    if (!id.IsValid()) return "-";
    // The kind is part of the key, so two entities of different kinds keep separate labels even if
    // their native pointers are equal. Queueing a key only once is also what ends the walk, as
    // loops, coedges and partners refer to each other in circles.
    const auto key = std::make_pair(kind, id.GetNativePointer());
    const auto found = labels_.find(key);
    if (found != labels_.end()) return found->second;
    // A new kind starts at 0 because the map creates its counter as zero; the first face is F0,
    // the next F1.
    const std::string label = std::string(1, kind) + std::to_string(counts_[kind]++);
    labels_[key] = label;
    pending_.push_back({kind, id});
    return label;
  }

  template <class Count, class Item>
  std::string listOf(char kind, Count count, Item item) {
    // Stays 0 if the count query fails without writing it, which leaves the failure code followed
    // by empty brackets. An item that fails puts its code in the list at its own place, so the
    // entries after it keep their positions.
    int n = 0;
    std::string text = code(count(n)) + "[";
    for (int i = 0; i < n; ++i) {
      QIROIdentifier id;
      const VELIResult r = item(i, id);
      text += (i > 0 ? " " : "") + (r == 0u ? visit(kind, id) : code(r));
    }
    return text + "]";
  }

  // For queries that lead to one entity. The identifier is labelled only on success; after a
  // failure its content is not looked at.
  template <class Ask>
  std::string linkOf(char kind, Ask ask) {
    QIROIdentifier id;
    const VELIResult r = ask(id);
    return r == 0u ? visit(kind, id) : code(r);
  }

  template <class Ask>
  static std::string flagOf(Ask ask) {
    // The value is written only on success, so the false set here does not pass for an answer.
    bool value = false;
    const VELIResult r = ask(value);
    return r == 0u ? std::to_string(value) : code(r);
  }

  template <class Ask>
  static std::string domainOf(Ask ask) {
    // Low and high are read only after a success; an edge without a domain shows the code instead.
    Gk_Domain d;
    const VELIResult r = ask(d);
    return r == 0u ? number(d.low()) + ".." + number(d.high()) : code(r);
  }

  // Writes the lines of one entity. Links back to entities already met, such as a loop's face or a
  // coedge's loop, print the known label, so a reversed or broken link changes the text. Whatever
  // is met for the first time joins the queue and is described later.
  void describeOne(char kind, const QIROIdentifier& id) {
    // The entry exists already, since visit stores the label before it queues the identifier;
    // operator[] would otherwise create an empty one.
    const std::string me = labels_[std::make_pair(kind, id.GetNativePointer())];
    QIROBRepExporter& b = brep_;
    switch (kind) {
      case 'B':
        line(me + " lumps " +
             listOf(
                 'L', [&](int& n) { return b.GetNumberOfLumpsFromBody(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetLumpFromBody(id, i, o); }) +
             " shells2D " +
             listOf(
                 'S', [&](int& n) { return b.GetNumberOf2DShellsFromBody(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.Get2DShellFromBody(id, i, o); }) +
             " wires " +
             listOf(
                 'W', [&](int& n) { return b.GetNumberOfWiresFromBody(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetWireFromBody(id, i, o); }) +
             " acorns " +
             listOf(
                 'W', [&](int& n) { return b.GetNumberOfAcornsFromBody(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetAcornFromBody(id, i, o); }) +
             " faces " +
             listOf(
                 'F', [&](int& n) { return b.GetNumberOfFacesFromBody(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetFaceFromBody(id, i, o); }));
        break;
      case 'L':
        line(me + " volumes " +
             listOf(
                 'V', [&](int& n) { return b.GetNumberOfVolumesFromLump(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetVolumeFromLump(id, i, o); }));
        break;
      case 'V':
        line(me + " shells " +
             listOf(
                 'S', [&](int& n) { return b.GetNumberOfShellsFromVolume(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetShellFromVolume(id, i, o); }));
        break;
      case 'S':
        line(me + " faces " +
             listOf(
                 'F', [&](int& n) { return b.GetNumberOfFacesFromShell(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetFaceFromShell(id, i, o); }) +
             " open " + flagOf([&](bool& v) { return b.IsShellOpen(id, v); }));
        break;
      case 'F': {
        double u[2] = {0, 0};
        double v[2] = {0, 0};
        const VELIResult span = b.GetFaceSpan(id, u, v);
        // Starts at a value that stands out, so an answer that was not written can be told from a
        // written 0.
        int preference = -1;
        const VELIResult p = b.GetFaceCurvePreference(id, preference);
        const std::string surface =
            linkOf('G', [&](QIROIdentifier& o) { return b.GetSurfaceFromFace(id, o); });
        line(me + " surface " + surface + " forward " +
             flagOf([&](bool& x) { return b.IsFaceForward(id, x); }) + " correct " +
             flagOf([&](bool& x) { return b.IsFaceOrientationCorrect(id, x); }) + " span " +
             code(span) + numbers(u, 2) + numbers(v, 2) + " preference " + code(p) +
             std::to_string(preference) + " loops " +
             listOf(
                 'O', [&](int& n) { return b.GetNumberOfLoopsFromFace(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetLoopFromFace(id, i, o); }));
        break;
      }
      case 'O':
        line(me + " coedges " +
             listOf(
                 'C', [&](int& n) { return b.GetNumberOfCoedgesFromLoop(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetCoedgeFromLoop(id, i, o); }) +
             " face " + linkOf('F', [&](QIROIdentifier& o) { return b.GetFaceFromLoop(id, o); }) +
             " vertex " +
             linkOf('X', [&](QIROIdentifier& o) { return b.GetVertexFromLoop(id, o); }) +
             " degenerate " + flagOf([&](bool& x) { return b.IsLoopDegenerate(id, x); }) +
             " outer " + flagOf([&](bool& x) { return b.IsOuterLoop(id, x); }));
        break;
      case 'C':
        line(me + " edge " +
             linkOf('E', [&](QIROIdentifier& o) { return b.GetEdgeFromCoedge(id, o); }) + " loop " +
             linkOf('O', [&](QIROIdentifier& o) { return b.GetLoopFromCoedge(id, o); }) +
             " partner " +
             linkOf('C', [&](QIROIdentifier& o) { return b.GetPartnerFromCoedge(id, o); }) +
             " pcurve " +
             linkOf('P', [&](QIROIdentifier& o) { return b.GetPCurveFromCoedge(id, o); }) +
             " forward " + flagOf([&](bool& x) { return b.IsCoedgeForward(id, x); }) + " precise " +
             flagOf([&](bool& x) { return b.IsPCurvePrecise(id, x); }) + " domain " +
             domainOf([&](Gk_Domain& d) { return b.GetCoedgeDomain(id, d); }));
        break;
      case 'E': {
        bool precise = false;
        // -1 stands for "not written", as a tolerance is not negative.
        double tolerance = -1.0;
        const VELIResult p = b.IsEdgePrecise(id, precise, tolerance);
        line(me + " start " +
             linkOf('X', [&](QIROIdentifier& o) { return b.GetStartVertexFromEdge(id, o); }) +
             " end " +
             linkOf('X', [&](QIROIdentifier& o) { return b.GetEndVertexFromEdge(id, o); }) +
             " curve " + linkOf('K', [&](QIROIdentifier& o) { return b.GetCurveFromEdge(id, o); }) +
             " forward " + flagOf([&](bool& x) { return b.IsEdgeForward(id, x); }) + " domain " +
             domainOf([&](Gk_Domain& d) { return b.GetEdgeDomain(id, d); }) + " precise " +
             code(p) + std::to_string(precise) + number(tolerance) + " coedges " +
             listOf(
                 'C', [&](int& n) { return b.GetNumberOfCoedgesFromEdge(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetCoedgeFromEdge(id, i, o); }));
        break;
      }
      case 'X': {
        bool precise = false;
        double tolerance = -1.0;
        const VELIResult p = b.IsVertexPrecise(id, precise, tolerance);
        line(me + " point " +
             linkOf('Q', [&](QIROIdentifier& o) { return b.GetPointFromVertex(id, o); }) +
             " precise " + code(p) + std::to_string(precise) + number(tolerance) + " edges " +
             listOf(
                 'E', [&](int& n) { return b.GetNumberOfEdgesFromVertex(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetEdgeFromVertex(id, i, o); }));
        break;
      }
      case 'W':
        line(me + " edges " +
             listOf(
                 'E', [&](int& n) { return b.GetNumberOfEdgesFromWire(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetEdgeFromWire(id, i, o); }) +
             " vertices " +
             listOf(
                 'X', [&](int& n) { return b.GetNumberOfVerticesFromWire(id, n); },
                 [&](int i, QIROIdentifier& o) { return b.GetVertexFromWire(id, i, o); }));
        break;
      case 'G':
        describeSurface(me, id);
        break;
      case 'K':
        describeCurve(me, id);
        break;
      case 'P':
        describePCurve(me, id);
        break;
      case 'Q': {
        double xyz[3] = {0, 0, 0};
        line(me + " point " + code(geometry_->GetCartesianPointData(id, xyz)) + numbers(xyz, 3));
        break;
      }
      default:
        break;
    }
    // Surfaces, curves, parameter curves and points are left out of the box query. The attribute
    // queries after it are asked for all kinds.
    if (kind != 'G' && kind != 'K' && kind != 'P' && kind != 'Q') {
      double low[3] = {0, 0, 0};
      double high[3] = {0, 0, 0};
      const VELIResult r = b.GetBoundingBox(id, low, high);
      line(me + " box " + code(r) + numbers(low, 3) + numbers(high, 3));
    }
    describeAttributes(me, id);
  }

  // Asks for the data of several shapes whatever the type says, so the refusals are compared as
  // well as the answers. The arrays and radii are reused from query to query without being reset:
  // where a refused query leaves them alone, its line shows earlier values. That does no harm to
  // the comparison, as both descriptions ask in the same order.
  void describeSurface(const std::string& me, const QIROIdentifier& id) {
    QIROGeometryExporter& g = *geometry_;
    int type = -1;
    double d[6] = {0, 0, 0, 0, 0, 0};
    bool forward = false;
    double u[2] = {0, 0};
    double v[2] = {0, 0};
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, c[3] = {0, 0, 0};
    double r1 = 0, r2 = 0, r3 = 0;
    int torusType = 0;
    line(me + " type " + code(g.GetSurfaceType(id, type)) + std::to_string(type));
    line(me + " map " +
         code(g.GetSurfaceParameterization(id, d[0], d[1], d[2], d[3], d[4], d[5], forward)) +
         numbers(d, 6) + std::to_string(forward));
    line(me + " span " + code(g.GetSurfaceSpan(id, u, v)) + numbers(u, 2) + numbers(v, 2));
    line(me + " plane " + code(g.GetPlanarSurfaceData(id, a, b, c)) + numbers(a, 3) +
         numbers(b, 3) + numbers(c, 3));
    line(me + " sphere " + code(g.GetSphericalSurfaceData(id, r1, a, b, c)) + number(r1) +
         numbers(a, 3) + numbers(b, 3) + numbers(c, 3));
    line(me + " cylinder " + code(g.GetCylindricalSurfaceData(id, r1, a, b, c)) + number(r1) +
         numbers(a, 3) + numbers(b, 3) + numbers(c, 3));
    line(me + " cone " + code(g.GetConicalSurfaceData(id, r1, r2, r3, a, b, c)) + number(r1) +
         number(r2) + number(r3) + numbers(a, 3) + numbers(b, 3) + numbers(c, 3));
    line(me + " torus " + code(g.GetToroidalSurfaceData(id, r1, r2, torusType, a, b, c)) +
         number(r1) + number(r2) + std::to_string(torusType) + numbers(a, 3) + numbers(b, 3) +
         numbers(c, 3));
    int ud = 0, vd = 0, nu = 0, nv = 0, nuk = 0, nvk = 0, uc = 0, vc = 0;
    double* points = nullptr;
    double* weights = nullptr;
    double* uk = nullptr;
    double* vk = nullptr;
    int* um = nullptr;
    int* vm = nullptr;
    // Sizes and arrays are used only after a success. The result is taken first because the text
    // below depends on it.
    const VELIResult nurbs = g.GetNurbsSurfaceData(id, ud, vd, nu, nv, points, weights, nuk, uk, um,
                                                   nvk, vk, vm, uc, vc);
    std::string text = me + " nurbs " + code(nurbs);
    if (nurbs == 0u) {
      // Control points are read as one run of 3 * nu * nv doubles. Of the weights only their
      // presence is written, since the pointer may be null for a surface without them.
      text += std::to_string(ud) + " " + std::to_string(vd) + numbers(points, 3 * nu * nv) +
              numbers(uk, nuk) + numbers(vk, nvk) + std::to_string(weights != nullptr);
      g.DeleteNurbsSurfaceData(points, weights, uk, um, vk, vm);
    }
    line(text);
    // visit is called whatever the query answered: an untouched identifier is invalid and gives
    // "-", while a valid one is queued, so the profile curve gets its own description.
    QIROIdentifier profile;
    line(me + " revolved " + code(g.GetRevolvedSurfaceData(id, a, b, c, profile)) +
         visit('K', profile));
    double distance = 0;
    QIROIdentifier base;
    line(me + " offset " + code(g.GetOffsetSurfaceData(id, distance, base)) + visit('G', base));
    double position[3] = {0, 0, 0};
    double normal[3] = {0, 0, 0};
    // One fixed parameter pair for all surfaces. For the cylinder of richModel the crossed map
    // turns (0.25, -0.5) into the data parameters -0.5 and 2 * 0.25 + 1 = 1.5, so a map lost in
    // recording would move the point.
    line(me + " eval " + code(g.GetSurfaceEvalAtParam(id, 0.25, -0.5, position, normal)) +
         numbers(position, 3) + numbers(normal, 3));
  }

  // Serves both kinds of curve, which differ in the query, the matching Delete and the doubles per
  // point: 2 for (u, v), 3 for space. The arrays are copied into the text before they are freed,
  // and after a failure they are neither read nor freed.
  std::string curveNurbs(const QIROIdentifier& id, bool pcurve) {
    int degree = 0, n = 0, nKnots = 0, closure = 0;
    double* points = nullptr;
    double* knots = nullptr;
    int* multiplicities = nullptr;
    double* weights = nullptr;
    const int dimension = pcurve ? 2 : 3;
    const VELIResult r = pcurve
                             ? geometry_->GetNurbsPCurveData(id, degree, n, points, nKnots, knots,
                                                             multiplicities, weights, closure)
                             : geometry_->GetNurbsCurveData(id, degree, n, points, nKnots, knots,
                                                            multiplicities, weights, closure);
    std::string text = code(r);
    if (r == 0u) {
      text += std::to_string(degree) + numbers(points, dimension * n) + numbers(knots, nKnots) +
              std::to_string(closure);
      for (int i = 0; i < nKnots; ++i) text += " m" + std::to_string(multiplicities[i]);
      if (pcurve) {
        geometry_->DeleteNurbsPCurveData(points, knots, multiplicities, weights);
      } else {
        geometry_->DeleteNurbsCurveData(points, knots, multiplicities, weights);
      }
    }
    return text;
  }

  void describeCurve(const std::string& me, const QIROIdentifier& id) {
    QIROGeometryExporter& g = *geometry_;
    int type = -1;
    double scale = 0, offset = 0, low = 0, high = 0, r1 = 0, r2 = 0;
    bool reversed = false;
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, c[3] = {0, 0, 0};
    line(me + " type " + code(g.GetCurveType(id, type)) + std::to_string(type));
    line(me + " map " + code(g.GetCurveParameterization(id, scale, offset, reversed)) +
         number(scale) + number(offset) + std::to_string(reversed));
    // Kept in a variable because the choice of the evaluation parameter below depends on it.
    const VELIResult domain = g.GetCurveDomain(id, low, high);
    line(me + " domain " + code(domain) + number(low) + number(high));
    line(me + " line " + code(g.GetLinearCurveData(id, a, b)) + numbers(a, 3) + numbers(b, 3));
    line(me + " circle " + code(g.GetCircularCurveData(id, r1, a, b, c)) + number(r1) +
         numbers(a, 3) + numbers(b, 3) + numbers(c, 3));
    line(me + " ellipse " + code(g.GetEllipticalCurveData(id, r1, r2, a, b, c)) + number(r1) +
         number(r2) + numbers(a, 3) + numbers(b, 3) + numbers(c, 3));
    line(me + " nurbs " + curveNurbs(id, false));
    double position[3] = {0, 0, 0};
    double derivative[3] = {0, 0, 0};
    // The middle of the domain if there is one: 1.5 for the circle of richModel with its domain
    // 0..3. Without a domain low and high mean nothing, so a fixed 0.5 is used and the evaluation
    // is still asked.
    const double mid = domain == 0u ? 0.5 * (low + high) : 0.5;
    line(me + " eval " + code(g.GetCurveEvalAtParam(id, mid, position, derivative)) +
         numbers(position, 3) + numbers(derivative, 3));
  }

  void describePCurve(const std::string& me, const QIROIdentifier& id) {
    int type = -1;
    double scale = 0, offset = 0;
    bool reversed = false;
    line(me + " type " + code(geometry_->GetPCurveType(id, type)) + std::to_string(type));
    line(me + " map " + code(geometry_->GetPCurveParameterization(id, scale, offset, reversed)) +
         number(scale) + number(offset) + std::to_string(reversed));
    line(me + " nurbs " + curveNurbs(id, true));
  }

  void describeAttributes(const std::string& me, const QIROIdentifier& id) {
    QIROAttributeExporter& a = *attributes_;
    double rgba[4] = {0, 0, 0, 0};
    // -9 marks the integers as not yet written; a 0 here could not be told from an answer of 0.
    int layer = -9, identity = -9, lineType = -9, count = 0;
    QIROString name, pid, pname, pset, mdi;
    bool show = false, pick = false, plane = false, surface = false;
    double thickness = -9;
    QIROIdentifier context, component;
    QIROString* aliases = nullptr;
    std::string text =
        me + " attributes " + code(a.GetColor(id, rgba)) + numbers(rgba, 4) +
        code(a.GetLayer(id, layer)) + std::to_string(layer) + code(a.GetName(id, name)) +
        name.str() + code(a.GetShow(id, show)) + std::to_string(show) + code(a.GetPick(id, pick)) +
        std::to_string(pick) + code(a.GetThickness(id, thickness)) + number(thickness) +
        code(a.GetID(id, identity)) + std::to_string(identity) + code(a.GetLineType(id, lineType)) +
        std::to_string(lineType) + code(a.GetPlaneUnboundedness(id, plane)) +
        std::to_string(plane) + code(a.GetSurfaceUnboundedness(id, surface)) +
        std::to_string(surface) + code(a.GetPID(id, pid)) + pid.str() +
        code(a.GetPName(id, pname)) + pname.str() + code(a.GetVdaPSETIdentifier(id, pset)) +
        pset.str() + code(a.GetVdaMDIIdentifier(id, mdi)) + mdi.str();
    text += " aliases " + code(a.GetAlias(id, context, component, count, aliases));
    // The null check guards against a count without an array. The strings are copied into the text
    // before ReleaseAlias, which is called whatever GetAlias answered.
    for (int i = 0; i < count && aliases != nullptr; ++i) text += " " + aliases[i].str();
    a.ReleaseAlias(count, aliases);
    line(text);
  }

  // Lists the geometry that no body refers to. Each entry goes through visit, so it is described
  // in full from the queue.
  void freeGeometry() {
    QIROBRepExporter& b = brep_;
    line("free surfaces " +
         listOf(
             'G', [&](int& n) { return b.GetNumberOfFreeSurfaces(n); },
             [&](int i, QIROIdentifier& o) { return b.GetFreeSurfaceAt(i, o); }));
    line("free curves " + listOf(
                              'K', [&](int& n) { return b.GetNumberOfFreeCurves(n); },
                              [&](int i, QIROIdentifier& o) { return b.GetFreeCurveAt(i, o); }));
    line("free points " + listOf(
                              'Q', [&](int& n) { return b.GetNumberOfFreePoints(n); },
                              [&](int i, QIROIdentifier& o) { return b.GetFreePointAt(i, o); }));
  }

  QIROBRepExporter& brep_;
  QIROGeometryExporter* geometry_ = nullptr;
  QIROAttributeExporter* attributes_ = nullptr;
  // From kind and native pointer to label. The pointers serve only as keys and do not reach the
  // text, which is why descriptions of two separate exporters can be equal.
  std::map<std::pair<char, void*>, std::string> labels_;
  std::map<char, int> counts_;
  // Entities that have a label but no description yet.
  std::vector<std::pair<char, QIROIdentifier>> pending_;
  std::vector<std::string> lines_;
};

// Keeps a document and an exporter over it together. The document is declared first, so it is
// built before the exporter that gets its address and destroyed after it; swapping the two members
// would break both.
struct Source {
  explicit Source(SourceModel model)
      : exporter(new TableBRepExporter(&document, std::move(model))) {}
  QIRODocument document{"XSource"};
  QIROHandle<TableBRepExporter> exporter;
};

// Each call builds its own document and exporter and drops them at the end, so only text is left
// to compare.
std::vector<std::string> describe(SourceModel model) {
  Source s(std::move(model));
  return Describer(*s.exporter).describe();
}

// A model with a little of every kind of data, for recording.
SourceModel richModel() {
  // The block supplies the ordinary topology; what follows adds a second body without faces and
  // some free geometry. The add functions return indices, which the later lines use to reach into
  // the vectors.
  SourceModel model = makeUnitBlockSource();
  const int body = model.addBody();
  const int acorn = model.addWire(body, true);
  const int vertex = model.addVertex(model.addPoint({1.0, 2.0, 3.0}));
  model.wires[static_cast<std::size_t>(acorn)].vertices = {vertex};
  // Not precise, with a tolerance of its own, so both outputs of IsVertexPrecise carry something
  // to record.
  model.vertices[static_cast<std::size_t>(vertex)].precision = SourcePrecision{false, 0.001};
  model.bodies[static_cast<std::size_t>(body)].attributes.aliases = {"pin", "rivet"};
  model.bodies[static_cast<std::size_t>(body)].attributes.psetIdentifier = "PSET";

  SourceCurve circle;
  circle.type = 2;
  circle.circle = SourceCircle{2.0, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}};
  circle.domain = SourceInterval{0.0, 3.0};
  circle.parameterization = SourceLinMap{-1.0, 0.5, true};
  // A circle that also holds a NURBS form. This one is a straight line from (0, 0, 0) to (1, 1,
  // 1), clearly not the circle, so a recorder that derived one form from the other instead of
  // asking for both would be noticed.
  circle.nurbs = SourceNurbs{1, {0, 0, 0, 1, 1, 1}, {0.0, 1.0}, {2, 2}, {}, 1};
  model.freeCurves = {model.addCurve(circle)};

  SourceSurface cylinder;
  cylinder.type = 2;
  cylinder.cylinder = SourceCylinder{0.5, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  cylinder.parameterization = SourceSurfaceMap{{0.0, 1.0, 0.0, 0.0, 2.0, 1.0}, false};
  cylinder.span = SourceSpan{{0.0, 1.0}, {-1.0, 1.0}};
  // Added before the offset surface, which needs its index, and not listed among the free
  // surfaces. It can be reached only as the base of the offset, so the recorder has to follow that
  // link to find it.
  const int cylinderIndex = model.addSurface(cylinder);
  SourceSurface offset;
  offset.type = 9;
  offset.offset = SourceOffset{0.1, cylinderIndex};
  SourceNurbsSurface patch;
  patch.uDegree = 1;
  patch.vDegree = 1;
  patch.nu = 2;
  patch.nv = 2;
  patch.controlPoints = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1};
  patch.weights = {1, 2, 2, 1};
  patch.uKnots = {0, 1};
  patch.uMultiplicities = {2, 2};
  patch.vKnots = {0, 1};
  patch.vMultiplicities = {2, 2};
  // The offset surface carries a rational patch as well, so a type other than NURBS also answers
  // the NURBS query.
  offset.nurbs = patch;
  model.freeSurfaces = {model.addSurface(offset)};
  model.freePoints = {model.addPoint({4.0, 5.0, 6.0})};
  // back() is the free point added just above; its layer is the one defined next.
  model.points.back().attributes.layer = 5;
  // The layer has a colour but no name, so one answer and one missing answer for the same layer
  // must both come through the recording.
  model.layers[5] = SourceLayer{std::nullopt, std::array<double, 4>{0, 0, 1, 0}, false};
  return model;
}

TEST(SourceRecorder, RecordedSourceAnswersAsTheOriginal) {
  Source original(richModel());
  const SourceModel recorded = SourceRecorder::record(*original.exporter);
  // Described from a fresh richModel rather than from the exporter that was recorded, so recording
  // cannot have influenced the expected text.
  const std::vector<std::string> before = describe(richModel());
  const std::vector<std::string> after = describe(recorded);
  // Two descriptions that both broke off early would also be equal; the bound makes sure the walk
  // went deep enough for the comparison to count.
  ASSERT_GT(before.size(), 200u);
  EXPECT_EQ(after, before);
  // The recording is a model of its own, not a copy of the original's identifiers.
  ASSERT_FALSE(recorded.bodies.empty());
  EXPECT_NE(recorded.bodies[0].native, original.exporter->model().bodies[0].native);
}

// Covers two ways to fail: a query switched off for the whole exporter, and one value missing from
// one record. The first must leave the flag empty in all recorded coedges, the second in a single
// edge.
TEST(SourceRecorder, RecordingAFailingQueryRecordsTheFailure) {
  Source original(makeUnitBlockSource());
  original.exporter->setUnanswered("IsCoedgeForward");
  // Changed after the exporter was made, which works because the exporter answers from the model
  // that model() refers to.
  original.exporter->model().edges[2].domain.reset();
  const SourceModel recorded = SourceRecorder::record(*original.exporter);
  for (const SourceCoedge& coedge : recorded.coedges) EXPECT_FALSE(coedge.forward.has_value());
  // Counted rather than looked up at index 2, because the recording may number its edges in its
  // own order.
  int edgesWithoutDomain = 0;
  for (const SourceEdge& edge : recorded.edges) edgesWithoutDomain += edge.domain ? 0 : 1;
  EXPECT_EQ(edgesWithoutDomain, 1);

  Source replay(recorded);
  // Set to true before the call, so the last check can show that the failed query did not write
  // its output.
  bool forward = true;
  EXPECT_EQ(replay.exporter->IsCoedgeForward(replay.exporter->identifierOf({SourceKind::Coedge, 0}),
                                             forward),
            0x1000001u);
  EXPECT_TRUE(forward);
}

// The recorder must see each body between its brackets, as an importer does, since exporters
// prepare a body in PreProcessBody.
TEST(SourceRecorder, WalksEachBodyBetweenItsBrackets) {
  SourceModel model = makeUnitBlockSource();
  // A second body with nothing in it: it must get its own pair of brackets even though there is no
  // topology to read between them.
  model.addBody();
  Source original(std::move(model));
  SourceRecorder::record(*original.exporter);
  std::vector<std::string> brackets;
  bool inside = false;
  bool topologyOutside = false;
  // The recorded model is thrown away; only the log of calls made while recording matters. It is
  // replayed in order, with inside following the latest bracket, so a coedge count asked before
  // the first body or after a closing bracket is caught.
  for (const SourceCall& call : original.exporter->log().calls()) {
    if (call.query == "PreProcessBody" || call.query == "PostProcessBody") {
      brackets.push_back(SourceCallLog::toText(call));
      inside = call.query == "PreProcessBody";
    } else if (call.query.rfind("GetNumberOfCoedges", 0) == 0 && !inside) {
      topologyOutside = true;
    }
  }
  EXPECT_EQ(brackets, (std::vector<std::string>{
                          "BRep PreProcessBody Body#0", "BRep PostProcessBody Body#0",
                          "BRep PreProcessBody Body#1", "BRep PostProcessBody Body#1"}));
  EXPECT_FALSE(topologyOutside);
}

// The oracle is only worth something if it sees a difference.
TEST(SourceRecorder, DescriptionSeesAChangedAnswer) {
  SourceModel changed = makeUnitBlockSource();
  // The star reads the optional, so the flag must be present in the block; the new value is its
  // opposite.
  changed.coedges[7].forward = !*changed.coedges[7].forward;
  EXPECT_NE(describe(changed), describe(makeUnitBlockSource()));
  SourceModel swapped = makeUnitBlockSource();
  // Labels follow the order of discovery, so the loop's own line can read the same after the swap.
  // The difference has to appear further on, in what the two coedges lead to, such as their edges,
  // vertices and points.
  std::swap(swapped.loops[0].coedges[0], swapped.loops[0].coedges[1]);
  EXPECT_NE(describe(swapped), describe(makeUnitBlockSource()));
}

}  // namespace
}  // namespace xtorv::test
