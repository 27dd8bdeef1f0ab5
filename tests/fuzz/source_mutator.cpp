#include "source_mutator.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace xtorv::test {

namespace {

std::string at(const char* table, int index) {
  return std::string(table) + "[" + std::to_string(index) + "]";
}

// a + b, wrapped round as the machine's integers do (a mutation may meet INT_MAX already).
int wrapped(long long a, long long b) {
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(a + b)));
}

std::string number(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// The fields of one record that a mutation can reach, each with its name.
struct Fields {
  std::vector<std::pair<std::string, double*>> numbers;
  std::vector<std::pair<std::string, int*>> counts;
  // A link to a record of that kind (an index into its table).
  struct Link {
    std::string name;
    int* index;
    SourceKind kind;
  };
  std::vector<Link> links;
  struct List {
    std::string name;
    std::vector<int>* items;
    SourceKind kind;
  };
  std::vector<List> lists;
  // Arrays of numbers whose length means something (control points, knots, weights).
  std::vector<std::pair<std::string, std::vector<double>*>> arrays;
  std::vector<std::pair<std::string, std::vector<int>*>> intArrays;
  // Answers that can go missing (their query then fails).
  std::vector<std::pair<std::string, std::function<void()>>> optionals;

  void vec(const std::string& name, Vec3& v) {
    for (int k = 0; k < 3; ++k) numbers.emplace_back(name + "[" + std::to_string(k) + "]", &v[static_cast<std::size_t>(k)]);
  }
  template <class T>
  void optional(const std::string& name, std::optional<T>& field) {
    if (field) optionals.emplace_back(name, [&field] { field.reset(); });
  }
  void interval(const std::string& name, std::optional<SourceInterval>& field) {
    optional(name, field);
    if (!field) return;
    numbers.emplace_back(name + ".low", &field->low);
    numbers.emplace_back(name + ".high", &field->high);
  }
  void span(const std::string& name, std::optional<SourceSpan>& field) {
    optional(name, field);
    if (!field) return;
    numbers.emplace_back(name + ".u.low", &field->u.low);
    numbers.emplace_back(name + ".u.high", &field->u.high);
    numbers.emplace_back(name + ".v.low", &field->v.low);
    numbers.emplace_back(name + ".v.high", &field->v.high);
  }
  void linMap(const std::string& name, std::optional<SourceLinMap>& field) {
    optional(name, field);
    if (!field) return;
    numbers.emplace_back(name + ".scale", &field->scale);
    numbers.emplace_back(name + ".offset", &field->offset);
  }
  void precision(const std::string& name, std::optional<SourcePrecision>& field) {
    optional(name, field);
    if (field && field->tolerance) numbers.emplace_back(name + ".tolerance", &*field->tolerance);
  }
  void nurbs(const std::string& name, std::optional<SourceNurbs>& field) {
    optional(name, field);
    if (!field) return;
    SourceNurbs& n = *field;
    counts.emplace_back(name + ".degree", &n.degree);
    counts.emplace_back(name + ".closure", &n.closure);
    for (std::size_t i = 0; i < n.controlPoints.size(); ++i) {
      numbers.emplace_back(name + ".controlPoints[" + std::to_string(i) + "]", &n.controlPoints[i]);
    }
    for (std::size_t i = 0; i < n.knots.size(); ++i) {
      numbers.emplace_back(name + ".knots[" + std::to_string(i) + "]", &n.knots[i]);
    }
    for (std::size_t i = 0; i < n.weights.size(); ++i) {
      numbers.emplace_back(name + ".weights[" + std::to_string(i) + "]", &n.weights[i]);
    }
    for (std::size_t i = 0; i < n.multiplicities.size(); ++i) {
      counts.emplace_back(name + ".multiplicities[" + std::to_string(i) + "]", &n.multiplicities[i]);
    }
    arrays.emplace_back(name + ".controlPoints", &n.controlPoints);
    arrays.emplace_back(name + ".knots", &n.knots);
    arrays.emplace_back(name + ".weights", &n.weights);
    intArrays.emplace_back(name + ".multiplicities", &n.multiplicities);
  }
};

void fieldsOf(SourceModel& m, const SourceRef& ref, Fields& f) {
  const std::size_t i = static_cast<std::size_t>(ref.index);
  switch (ref.kind) {
    case SourceKind::Body: {
      SourceBody& r = m.bodies[i];
      const std::string n = at("bodies", ref.index);
      f.lists.push_back({n + ".lumps", &r.lumps, SourceKind::Lump});
      f.lists.push_back({n + ".shells2D", &r.shells2D, SourceKind::Shell});
      f.lists.push_back({n + ".wires", &r.wires, SourceKind::Wire});
      f.lists.push_back({n + ".acorns", &r.acorns, SourceKind::Wire});
      f.lists.push_back({n + ".faces", &r.faces, SourceKind::Face});
      return;
    }
    case SourceKind::Lump:
      f.lists.push_back({at("lumps", ref.index) + ".volumes", &m.lumps[i].volumes, SourceKind::Volume});
      return;
    case SourceKind::Volume:
      f.lists.push_back({at("volumes", ref.index) + ".shells", &m.volumes[i].shells, SourceKind::Shell});
      return;
    case SourceKind::Shell: {
      const std::string n = at("shells", ref.index);
      f.lists.push_back({n + ".faces", &m.shells[i].faces, SourceKind::Face});
      f.optional(n + ".open", m.shells[i].open);
      return;
    }
    case SourceKind::Face: {
      SourceFace& r = m.faces[i];
      const std::string n = at("faces", ref.index);
      f.links.push_back({n + ".surface", &r.surface, SourceKind::Surface});
      f.lists.push_back({n + ".loops", &r.loops, SourceKind::Loop});
      f.optional(n + ".forward", r.forward);
      f.optional(n + ".orientationCorrect", r.orientationCorrect);
      f.span(n + ".span", r.span);
      return;
    }
    case SourceKind::Loop: {
      SourceLoop& r = m.loops[i];
      const std::string n = at("loops", ref.index);
      f.links.push_back({n + ".face", &r.face, SourceKind::Face});
      f.links.push_back({n + ".vertex", &r.vertex, SourceKind::Vertex});
      f.lists.push_back({n + ".coedges", &r.coedges, SourceKind::Coedge});
      f.optional(n + ".degenerate", r.degenerate);
      f.optional(n + ".outer", r.outer);
      return;
    }
    case SourceKind::Coedge: {
      SourceCoedge& r = m.coedges[i];
      const std::string n = at("coedges", ref.index);
      f.links.push_back({n + ".loop", &r.loop, SourceKind::Loop});
      f.links.push_back({n + ".edge", &r.edge, SourceKind::Edge});
      f.links.push_back({n + ".partner", &r.partner, SourceKind::Coedge});
      f.links.push_back({n + ".pcurve", &r.pcurve, SourceKind::PCurve});
      f.optional(n + ".forward", r.forward);
      f.optional(n + ".pcurvePrecise", r.pcurvePrecise);
      f.interval(n + ".domain", r.domain);
      return;
    }
    case SourceKind::Edge: {
      SourceEdge& r = m.edges[i];
      const std::string n = at("edges", ref.index);
      f.links.push_back({n + ".start", &r.start, SourceKind::Vertex});
      f.links.push_back({n + ".end", &r.end, SourceKind::Vertex});
      f.links.push_back({n + ".curve", &r.curve, SourceKind::Curve});
      f.lists.push_back({n + ".coedges", &r.coedges, SourceKind::Coedge});
      f.optional(n + ".forward", r.forward);
      f.interval(n + ".domain", r.domain);
      f.precision(n + ".precision", r.precision);
      return;
    }
    case SourceKind::Vertex: {
      SourceVertex& r = m.vertices[i];
      const std::string n = at("vertices", ref.index);
      f.links.push_back({n + ".point", &r.point, SourceKind::Point});
      f.lists.push_back({n + ".edges", &r.edges, SourceKind::Edge});
      f.precision(n + ".precision", r.precision);
      return;
    }
    case SourceKind::Wire: {
      const std::string n = at("wires", ref.index);
      f.lists.push_back({n + ".edges", &m.wires[i].edges, SourceKind::Edge});
      f.lists.push_back({n + ".vertices", &m.wires[i].vertices, SourceKind::Vertex});
      return;
    }
    case SourceKind::Surface: {
      SourceSurface& r = m.surfaces[i];
      const std::string n = at("surfaces", ref.index);
      f.optional(n + ".type", r.type);
      f.optional(n + ".parameterization", r.parameterization);
      if (r.parameterization) {
        for (int k = 0; k < 6; ++k) {
          f.numbers.emplace_back(n + ".parameterization.d[" + std::to_string(k) + "]",
                                 &r.parameterization->d[static_cast<std::size_t>(k)]);
        }
      }
      f.span(n + ".span", r.span);
      f.optional(n + ".plane", r.plane);
      if (r.plane) {
        f.vec(n + ".plane.origin", r.plane->origin);
        f.vec(n + ".plane.uDirection", r.plane->uDirection);
        f.vec(n + ".plane.normal", r.plane->normal);
      }
      f.optional(n + ".sphere", r.sphere);
      if (r.sphere) {
        f.numbers.emplace_back(n + ".sphere.radius", &r.sphere->radius);
        f.vec(n + ".sphere.centre", r.sphere->centre);
        f.vec(n + ".sphere.originDirection", r.sphere->originDirection);
        f.vec(n + ".sphere.poleDirection", r.sphere->poleDirection);
      }
      f.optional(n + ".cylinder", r.cylinder);
      if (r.cylinder) {
        f.numbers.emplace_back(n + ".cylinder.radius", &r.cylinder->radius);
        f.vec(n + ".cylinder.centre", r.cylinder->centre);
        f.vec(n + ".cylinder.referenceDirection", r.cylinder->referenceDirection);
        f.vec(n + ".cylinder.axis", r.cylinder->axis);
      }
      f.optional(n + ".cone", r.cone);
      if (r.cone) {
        f.numbers.emplace_back(n + ".cone.radius", &r.cone->radius);
        f.numbers.emplace_back(n + ".cone.halfAngle", &r.cone->halfAngle);
        f.numbers.emplace_back(n + ".cone.negatedSine", &r.cone->negatedSine);
        f.vec(n + ".cone.centre", r.cone->centre);
        f.vec(n + ".cone.axis", r.cone->axis);
      }
      f.optional(n + ".torus", r.torus);
      if (r.torus) {
        f.numbers.emplace_back(n + ".torus.majorRadius", &r.torus->majorRadius);
        f.numbers.emplace_back(n + ".torus.minorRadius", &r.torus->minorRadius);
        f.counts.emplace_back(n + ".torus.toroidalType", &r.torus->toroidalType);
        f.vec(n + ".torus.axis", r.torus->axis);
      }
      f.optional(n + ".nurbs", r.nurbs);
      if (r.nurbs) {
        SourceNurbsSurface& s = *r.nurbs;
        f.counts.emplace_back(n + ".nurbs.uDegree", &s.uDegree);
        f.counts.emplace_back(n + ".nurbs.vDegree", &s.vDegree);
        f.counts.emplace_back(n + ".nurbs.nu", &s.nu);
        f.counts.emplace_back(n + ".nurbs.nv", &s.nv);
        f.counts.emplace_back(n + ".nurbs.uClosure", &s.uClosure);
        for (std::size_t k = 0; k < s.controlPoints.size(); ++k) {
          f.numbers.emplace_back(n + ".nurbs.controlPoints[" + std::to_string(k) + "]", &s.controlPoints[k]);
        }
        for (std::size_t k = 0; k < s.uKnots.size(); ++k) {
          f.numbers.emplace_back(n + ".nurbs.uKnots[" + std::to_string(k) + "]", &s.uKnots[k]);
        }
        for (std::size_t k = 0; k < s.weights.size(); ++k) {
          f.numbers.emplace_back(n + ".nurbs.weights[" + std::to_string(k) + "]", &s.weights[k]);
        }
        for (std::size_t k = 0; k < s.vMultiplicities.size(); ++k) {
          f.counts.emplace_back(n + ".nurbs.vMultiplicities[" + std::to_string(k) + "]", &s.vMultiplicities[k]);
        }
        f.arrays.emplace_back(n + ".nurbs.controlPoints", &s.controlPoints);
        f.arrays.emplace_back(n + ".nurbs.vKnots", &s.vKnots);
        f.arrays.emplace_back(n + ".nurbs.weights", &s.weights);
        f.intArrays.emplace_back(n + ".nurbs.uMultiplicities", &s.uMultiplicities);
      }
      if (r.revolved) {
        f.vec(n + ".revolved.axisDirection", r.revolved->axisDirection);
        f.links.push_back({n + ".revolved.profile", &r.revolved->profile, SourceKind::Curve});
      }
      if (r.extruded) {
        f.vec(n + ".extruded.direction", r.extruded->direction);
        f.links.push_back({n + ".extruded.profile", &r.extruded->profile, SourceKind::Curve});
      }
      if (r.offset) {
        f.numbers.emplace_back(n + ".offset.distance", &r.offset->distance);
        f.links.push_back({n + ".offset.base", &r.offset->base, SourceKind::Surface});
      }
      return;
    }
    case SourceKind::Curve: {
      SourceCurve& r = m.curves[i];
      const std::string n = at("curves", ref.index);
      f.optional(n + ".type", r.type);
      f.linMap(n + ".parameterization", r.parameterization);
      f.interval(n + ".domain", r.domain);
      f.optional(n + ".line", r.line);
      if (r.line) {
        f.vec(n + ".line.point", r.line->point);
        f.vec(n + ".line.direction", r.line->direction);
      }
      f.optional(n + ".circle", r.circle);
      if (r.circle) {
        f.numbers.emplace_back(n + ".circle.radius", &r.circle->radius);
        f.vec(n + ".circle.centre", r.circle->centre);
        f.vec(n + ".circle.referenceDirection", r.circle->referenceDirection);
        f.vec(n + ".circle.normal", r.circle->normal);
      }
      f.optional(n + ".ellipse", r.ellipse);
      if (r.ellipse) {
        f.numbers.emplace_back(n + ".ellipse.majorRadius", &r.ellipse->majorRadius);
        f.numbers.emplace_back(n + ".ellipse.minorRadius", &r.ellipse->minorRadius);
        f.vec(n + ".ellipse.majorDirection", r.ellipse->majorDirection);
      }
      f.nurbs(n + ".nurbs", r.nurbs);
      if (r.intersection) {
        f.links.push_back({n + ".intersection.surface1", &r.intersection->surface1, SourceKind::Surface});
        f.links.push_back({n + ".intersection.surface2", &r.intersection->surface2, SourceKind::Surface});
        f.arrays.emplace_back(n + ".intersection.parameters", &r.intersection->parameters);
        for (std::size_t k = 0; k < r.intersection->points.size(); ++k) {
          f.numbers.emplace_back(n + ".intersection.points[" + std::to_string(k) + "]", &r.intersection->points[k]);
        }
      }
      return;
    }
    case SourceKind::PCurve: {
      SourcePCurve& r = m.pcurves[i];
      const std::string n = at("pcurves", ref.index);
      f.optional(n + ".type", r.type);
      f.linMap(n + ".parameterization", r.parameterization);
      f.nurbs(n + ".nurbs", r.nurbs);
      return;
    }
    case SourceKind::Point: {
      SourcePoint& r = m.points[i];
      const std::string n = at("points", ref.index);
      f.optional(n + ".position", r.position);
      if (r.position) f.vec(n + ".position", *r.position);
      return;
    }
    case SourceKind::None:
      return;
  }
}

// The links of a record to other records (lists included), for the walk of reachOf.
void linksOf(const SourceModel& m, const SourceRef& ref, std::vector<SourceRef>& out) {
  Fields f;
  fieldsOf(const_cast<SourceModel&>(m), ref, f);
  for (const Fields::Link& link : f.links) out.push_back({link.kind, *link.index});
  for (const Fields::List& list : f.lists) {
    for (int item : *list.items) out.push_back({list.kind, item});
  }
}

constexpr SourceKind kTopology[] = {SourceKind::Body, SourceKind::Lump, SourceKind::Volume, SourceKind::Shell,
                                    SourceKind::Face, SourceKind::Loop, SourceKind::Coedge, SourceKind::Edge,
                                    SourceKind::Vertex, SourceKind::Wire};
constexpr SourceKind kGeometry[] = {SourceKind::Surface, SourceKind::Curve, SourceKind::PCurve, SourceKind::Point};

}  // namespace

std::size_t Reach::size() const {
  std::size_t n = 0;
  for (const std::vector<int>& records : of) n += records.size();
  return n;
}

Reach reachOf(const SourceModel& model) {
  Reach reach;
  std::vector<std::vector<bool>> seen(static_cast<std::size_t>(SourceKind::Point) + 1);
  for (SourceKind kind : kTopology) seen[static_cast<std::size_t>(kind)].resize(static_cast<std::size_t>(model.count(kind)));
  for (SourceKind kind : kGeometry) seen[static_cast<std::size_t>(kind)].resize(static_cast<std::size_t>(model.count(kind)));
  std::vector<SourceRef> queue;
  for (int b = 0; b < model.count(SourceKind::Body); ++b) queue.push_back({SourceKind::Body, b});
  for (int s : model.freeSurfaces) queue.push_back({SourceKind::Surface, s});
  for (int c : model.freeCurves) queue.push_back({SourceKind::Curve, c});
  for (int p : model.freePoints) queue.push_back({SourceKind::Point, p});
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const SourceRef ref = queue[next];
    if (ref.index < 0 || ref.index >= model.count(ref.kind)) continue;
    std::vector<bool>& marks = seen[static_cast<std::size_t>(ref.kind)];
    if (marks[static_cast<std::size_t>(ref.index)]) continue;
    marks[static_cast<std::size_t>(ref.index)] = true;
    reach[ref.kind].push_back(ref.index);
    linksOf(model, ref, queue);
  }
  return reach;
}

std::size_t SourceMutator::pick(std::size_t n) {
  return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
}

SourceRef SourceMutator::anyRecord(const Reach& reach, const std::vector<SourceKind>& kinds) {
  std::size_t total = 0;
  for (SourceKind kind : kinds) total += reach[kind].size();
  if (total == 0) return {};
  std::size_t which = pick(total);
  for (SourceKind kind : kinds) {
    if (which < reach[kind].size()) return {kind, reach[kind][which]};
    which -= reach[kind].size();
  }
  return {};
}

std::string SourceMutator::mutate(SourceModel& model) {
  std::string described;
  const int steps = 1 + static_cast<int>(pick(3));
  for (int s = 0; s < steps; ++s) {
    // Each change sees the model as the ones before left it.
    const Reach reach = reachOf(model);
    std::string change;
    for (int attempt = 0; attempt < 20 && change.empty(); ++attempt) {
      // Each change is tried on a copy: one that is left out is thrown away.
      SourceModel trial = model;
      change = mutateOnce(trial, reach, static_cast<Family>(pick(6)));
      if (isLeftOut(change)) change.clear();
      if (!change.empty()) model = std::move(trial);
    }
    if (change.empty()) continue;
    if (!described.empty()) described += '\n';
    described += change;
  }
  return described;
}

namespace {

// Whether the text starts as the pattern, "[]" in the pattern standing for "[" digits "]".
bool startsAs(const std::string& text, const std::string& pattern) {
  std::size_t t = 0;
  for (std::size_t p = 0; p < pattern.size();) {
    if (pattern.compare(p, 2, "[]") == 0) {
      if (t >= text.size() || text[t] != '[') return false;
      std::size_t digits = t + 1;
      while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
      if (digits == t + 1 || digits >= text.size() || text[digits] != ']') return false;
      t = digits + 1;
      p += 2;
      continue;
    }
    if (t >= text.size() || text[t] != pattern[p]) return false;
    ++t;
    ++p;
  }
  return true;
}

}  // namespace

bool SourceMutator::isLeftOut(const std::string& change) const {
  for (const std::string& pattern : leftOut_) {
    if (startsAs(change, pattern)) return true;
  }
  return false;
}

std::string SourceMutator::mutateOnce(SourceModel& model, const Reach& reach, Family family) {
  const std::vector<SourceKind> all{std::begin(kTopology), std::end(kTopology)};
  std::vector<SourceKind> anyKind = all;
  anyKind.insert(anyKind.end(), std::begin(kGeometry), std::end(kGeometry));
  const SourceRef ref = anyRecord(reach, family == Family::Topology ? std::vector<SourceKind>{SourceKind::Loop, SourceKind::Coedge, SourceKind::Edge, SourceKind::Face, SourceKind::Shell} : anyKind);
  if (!ref.isValid()) return "";
  Fields f;
  fieldsOf(model, ref, f);
  switch (family) {
    case Family::Number: {
      if (f.numbers.empty()) return "";
      auto& [name, value] = f.numbers[pick(f.numbers.size())];
      const double old = *value;
      const double choices[] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                1e300, -1e300, 1e-300, 5e-324, 0.0, -old, old * (1.0 + 1e-12), old + 1e-3, old * 1e6};
      *value = choices[pick(std::size(choices))];
      return name + " = " + number(*value) + " (was " + number(old) + ")";
    }
    case Family::Count: {
      const std::size_t options = f.counts.size() + f.arrays.size() + f.intArrays.size();
      if (options == 0) return "";
      std::size_t which = pick(options);
      if (which < f.counts.size()) {
        auto& [name, value] = f.counts[which];
        const int old = *value;
        const int choices[] = {wrapped(old, 1), wrapped(old, -1), 0, -1, wrapped(0, -static_cast<long long>(old)),
                               INT_MAX, INT_MIN, 100};
        *value = choices[pick(std::size(choices))];
        return name + " = " + std::to_string(*value) + " (was " + std::to_string(old) + ")";
      }
      which -= f.counts.size();
      // An array one item short, one too long, or empty.
      auto resize = [this](auto& items) -> std::string {
        const std::size_t old = items.size();
        switch (pick(3)) {
          case 0:
            if (items.empty()) return "";
            items.pop_back();
            break;
          case 1:
            items.push_back(items.empty() ? typename std::decay_t<decltype(items)>::value_type{} : items.back());
            break;
          default:
            if (items.empty()) return "";
            items.clear();
            break;
        }
        return " has " + std::to_string(items.size()) + " items (had " + std::to_string(old) + ")";
      };
      if (which < f.arrays.size()) {
        const std::string change = resize(*f.arrays[which].second);
        return change.empty() ? "" : f.arrays[which].first + change;
      }
      which -= f.arrays.size();
      const std::string change = resize(*f.intArrays[which].second);
      return change.empty() ? "" : f.intArrays[which].first + change;
    }
    case Family::Link: {
      const std::size_t options = f.links.size() + f.lists.size();
      if (options == 0) return "";
      std::size_t which = pick(options);
      int* slot = nullptr;
      std::string name;
      SourceKind kind = SourceKind::None;
      if (which < f.links.size()) {
        slot = f.links[which].index;
        name = f.links[which].name;
        kind = f.links[which].kind;
      } else {
        Fields::List& list = f.lists[which - f.links.size()];
        if (list.items->empty()) return "";
        const std::size_t item = pick(list.items->size());
        slot = &(*list.items)[item];
        name = list.name + "[" + std::to_string(item) + "]";
        kind = list.kind;
      }
      const int old = *slot;
      const int count = model.count(kind);
      const std::vector<int>& sameKind = reach[kind];
      // Dangling (none, past the end, far away), another record of the kind, the record itself.
      const int choices[] = {-1, count, count + 7, INT_MAX, -2,
                             sameKind.empty() ? -1 : sameKind[pick(sameKind.size())],
                             kind == ref.kind ? ref.index : wrapped(old, 1)};
      *slot = choices[pick(std::size(choices))];
      return name + " = " + std::to_string(*slot) + " (was " + std::to_string(old) + ")";
    }
    case Family::Kind: {
      const SourceRef geometry = anyRecord(reach, {SourceKind::Surface, SourceKind::Curve, SourceKind::PCurve});
      if (!geometry.isValid()) return "";
      std::optional<int>* type = nullptr;
      std::string name;
      int kinds = 0;
      const std::size_t i = static_cast<std::size_t>(geometry.index);
      if (geometry.kind == SourceKind::Surface) {
        type = &model.surfaces[i].type;
        name = at("surfaces", geometry.index);
        kinds = 10;
      } else if (geometry.kind == SourceKind::Curve) {
        type = &model.curves[i].type;
        name = at("curves", geometry.index);
        kinds = 5;
      } else {
        type = &model.pcurves[i].type;
        name = at("pcurves", geometry.index);
        kinds = 1;
      }
      const std::string old = *type ? std::to_string(**type) : "none";
      // Unknown kinds, or another known kind whose data the record does not have.
      const int choices[] = {0, -1, kinds + 1, 99, 1 + static_cast<int>(pick(static_cast<std::size_t>(kinds)))};
      *type = choices[pick(std::size(choices))];
      return name + ".type = " + std::to_string(**type) + " (was " + old + ")";
    }
    case Family::Topology: {
      const std::size_t i = static_cast<std::size_t>(ref.index);
      switch (ref.kind) {
        case SourceKind::Coedge: {
          SourceCoedge& c = model.coedges[i];
          const std::string n = at("coedges", ref.index);
          if (pick(2) == 0) {
            // The partner drops its link back, or this coedge is taken off its edge's ring.
            const int old = c.partner;
            c.partner = -1;
            return n + ".partner = -1 (was " + std::to_string(old) + ")";
          }
          const std::optional<bool> old = c.forward;
          c.forward = !old.value_or(true);
          return n + ".forward = " + (*c.forward ? "true" : "false");
        }
        case SourceKind::Loop: {
          SourceLoop& l = model.loops[i];
          const std::string n = at("loops", ref.index);
          if (l.coedges.empty()) return "";
          const std::size_t k = pick(l.coedges.size());
          switch (pick(3)) {
            case 0: {
              // The loop does not close.
              const int gone = l.coedges[k];
              l.coedges.erase(l.coedges.begin() + static_cast<long>(k));
              return n + ".coedges drops " + std::to_string(gone);
            }
            case 1: {
              const int twice = l.coedges[k];
              l.coedges.insert(l.coedges.begin() + static_cast<long>(k), twice);
              return n + ".coedges holds " + std::to_string(twice) + " twice";
            }
            default: {
              // Two coedges out of order.
              const std::size_t j = pick(l.coedges.size());
              std::swap(l.coedges[k], l.coedges[j]);
              return n + ".coedges swaps items " + std::to_string(k) + " and " + std::to_string(j);
            }
          }
        }
        case SourceKind::Edge: {
          SourceEdge& e = model.edges[i];
          const std::string n = at("edges", ref.index);
          if (pick(2) == 0) {
            std::swap(e.start, e.end);
            return n + " swaps its vertices";
          }
          e.end = e.start;
          return n + ".end = its start " + std::to_string(e.start);
        }
        case SourceKind::Face: {
          SourceFace& face = model.faces[i];
          const std::string n = at("faces", ref.index);
          if (face.loops.empty()) return "";
          if (pick(2) == 0) {
            face.loops.clear();
            return n + " has no loops";
          }
          face.loops.push_back(face.loops.front());
          return n + ".loops holds " + std::to_string(face.loops.front()) + " twice";
        }
        case SourceKind::Shell: {
          SourceShell& s = model.shells[i];
          const std::string n = at("shells", ref.index);
          if (s.faces.empty()) return "";
          const std::size_t k = pick(s.faces.size());
          if (pick(2) == 0) {
            const int gone = s.faces[k];
            s.faces.erase(s.faces.begin() + static_cast<long>(k));
            return n + ".faces drops " + std::to_string(gone);
          }
          s.faces.push_back(s.faces[k]);
          return n + ".faces holds " + std::to_string(s.faces[k]) + " twice";
        }
        default:
          return "";
      }
    }
    case Family::Missing: {
      if (f.optionals.empty()) return "";
      auto& [name, reset] = f.optionals[pick(f.optionals.size())];
      reset();
      return name + " is not answered";
    }
  }
  return "";
}

}  // namespace xtorv::test
