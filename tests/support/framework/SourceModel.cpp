/*
 * Stores a source model as one table per kind of record, linked by table index, and finds records
 * again by their native pointer. The add methods append a record, give it a unique native address
 * if it has none, and enter its index in the parent's list, so parents must be added before their
 * children. Partners are linked in a separate step once the coedges exist. Lookups by pointer go
 * through a cached map that is rebuilt when the number of records changes or an entry proves out
 * of date, with a linear scan of the tables behind it.
 */
#include "support/framework/SourceModel.h"

#include <utility>

namespace xtorv::test {

namespace {

// Answers the index of the first record with this pointer, or -1. Null never matches, so a record
// without a native pointer cannot be found this way.
template <class Table>
int findIn(const Table& table, const void* native) {
  if (native == nullptr) return -1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].native == native) return static_cast<int>(i);
  }
  return -1;
}

// Answers null for an index outside the table. reindex relies on this to notice the end of each
// table.
template <class Table>
SourceRecord* recordIn(Table& table, int index) {
  if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

// Appends to the list of the record at `index` of `table`, when there is one.
template <class Table, class Member>
void linkInto(Table& table, int index, Member member, int value) {
  // An index outside the table is ignored, so a child added with parent -1 is still stored but no
  // parent lists it. addLooseFace depends on this.
  if (index < 0 || index >= static_cast<int>(table.size())) return;
  (table[static_cast<std::size_t>(index)].*member).push_back(value);
}

// The order decides which record wins when two kinds hold the same pointer. A new kind must be
// added here as well as in the switches below, or the index and the pointer search across kinds
// will pass it over.
constexpr SourceKind kAllKinds[] = {
    SourceKind::Body,   SourceKind::Lump,  SourceKind::Volume,  SourceKind::Shell,
    SourceKind::Face,   SourceKind::Loop,  SourceKind::Coedge,  SourceKind::Edge,
    SourceKind::Vertex, SourceKind::Wire,  SourceKind::Surface, SourceKind::Curve,
    SourceKind::PCurve, SourceKind::Point,
};

}  // namespace

const char* kindName(SourceKind kind) {
  switch (kind) {
    case SourceKind::None:
      return "None";
    case SourceKind::Body:
      return "Body";
    case SourceKind::Lump:
      return "Lump";
    case SourceKind::Volume:
      return "Volume";
    case SourceKind::Shell:
      return "Shell";
    case SourceKind::Face:
      return "Face";
    case SourceKind::Loop:
      return "Loop";
    case SourceKind::Coedge:
      return "Coedge";
    case SourceKind::Edge:
      return "Edge";
    case SourceKind::Vertex:
      return "Vertex";
    case SourceKind::Wire:
      return "Wire";
    case SourceKind::Surface:
      return "Surface";
    case SourceKind::Curve:
      return "Curve";
    case SourceKind::PCurve:
      return "PCurve";
    case SourceKind::Point:
      return "Point";
  }
  // Reached only by a value that is none of the enumerators.
  return "None";
}

// The deque sits on the heap behind a shared pointer, so the addresses it hands out do not depend
// on where the model object itself lives.
SourceModel::SourceModel() : natives_(std::make_shared<std::deque<char>>()) {}

// Appending to a deque leaves its existing elements in place, so earlier addresses stay valid and
// distinct. A vector would move them as it grew. Only the address matters, not the character
// stored there.
void* SourceModel::newNative() {
  natives_->push_back('\0');
  return &natives_->back();
}

template <class Table>
int SourceModel::append(Table& table, typename Table::value_type record) {
  // A pointer already set is kept, so a surface, curve or parameter curve passed in by a caller
  // can bring its own.
  if (record.native == nullptr) record.native = newNative();
  table.push_back(std::move(record));
  return static_cast<int>(table.size()) - 1;
}

int SourceModel::addBody() {
  return append(bodies, SourceBody{});
}

int SourceModel::addLump(int body) {
  const int lump = append(lumps, SourceLump{});
  linkInto(bodies, body, &SourceBody::lumps, lump);
  return lump;
}

int SourceModel::addVolume(int lump) {
  const int volume = append(volumes, SourceVolume{});
  linkInto(lumps, lump, &SourceLump::volumes, volume);
  return volume;
}

int SourceModel::addShell(int volume) {
  const int shell = append(shells, SourceShell{});
  linkInto(volumes, volume, &SourceVolume::shells, shell);
  return shell;
}

// An open shell hangs directly on the body, in a list apart from the shells reached through lumps
// and volumes.
int SourceModel::add2DShell(int body) {
  SourceShell record;
  record.open = true;
  const int shell = append(shells, std::move(record));
  linkInto(bodies, body, &SourceBody::shells2D, shell);
  return shell;
}

int SourceModel::addFace(int shell, int surface, bool forward) {
  SourceFace record;
  record.surface = surface;
  record.forward = forward;
  const int face = append(faces, std::move(record));
  linkInto(shells, shell, &SourceShell::faces, face);
  return face;
}

int SourceModel::addLooseFace(int body, int surface, bool forward) {
  // Shell -1 matches no record, so the face ends up listed by the body alone.
  const int face = addFace(-1, surface, forward);
  linkInto(bodies, body, &SourceBody::faces, face);
  return face;
}

// The link goes both ways: the loop stores its face and the face lists the loop. The face index is
// stored even when it matches no record.
int SourceModel::addLoop(int face) {
  SourceLoop record;
  record.face = face;
  const int loop = append(loops, std::move(record));
  linkInto(faces, face, &SourceFace::loops, loop);
  return loop;
}

int SourceModel::addVertex(int point) {
  SourceVertex record;
  record.point = point;
  return append(vertices, std::move(record));
}

int SourceModel::addEdge(int start, int end, int curve, bool forward,
                         const SourceInterval& domain) {
  SourceEdge record;
  record.start = start;
  record.end = end;
  record.curve = curve;
  record.forward = forward;
  record.domain = domain;
  const int edge = append(edges, std::move(record));
  linkInto(vertices, start, &SourceVertex::edges, edge);
  // A closed edge starts and ends at the same vertex, which must list it only once.
  if (end != start) linkInto(vertices, end, &SourceVertex::edges, edge);
  return edge;
}

// Call order matters: it becomes the order of coedges around the loop and also the order in which
// linkPartners chains the coedges of an edge. The partner is not set here.
int SourceModel::addCoedge(int loop, int edge, bool forward, int pcurve,
                           const SourceInterval& domain) {
  SourceCoedge record;
  record.loop = loop;
  record.edge = edge;
  record.forward = forward;
  record.pcurve = pcurve;
  record.domain = domain;
  const int coedge = append(coedges, std::move(record));
  linkInto(loops, loop, &SourceLoop::coedges, coedge);
  linkInto(edges, edge, &SourceEdge::coedges, coedge);
  return coedge;
}

int SourceModel::addWire(int body, bool acorn) {
  const int wire = append(wires, SourceWire{});
  linkInto(bodies, body, acorn ? &SourceBody::acorns : &SourceBody::wires, wire);
  return wire;
}

int SourceModel::addSurface(SourceSurface surface) {
  return append(surfaces, std::move(surface));
}

int SourceModel::addCurve(SourceCurve curve) {
  return append(curves, std::move(curve));
}

int SourceModel::addPCurve(SourcePCurve pcurve) {
  return append(pcurves, std::move(pcurve));
}

int SourceModel::addPoint(const Vec3& position) {
  SourcePoint record;
  record.position = position;
  return append(points, std::move(record));
}

// Chains the coedges of each edge into a ring. Two coedges become partners of each other, three
// give 0 to 1, 1 to 2 and 2 to 0, and a lone one gets -1. Partners are overwritten, so after
// adding more coedges it can simply be run again.
void SourceModel::linkPartners() {
  for (SourceEdge& edge : edges) {
    const std::size_t n = edge.coedges.size();
    for (std::size_t i = 0; i < n; ++i) {
      const int coedge = edge.coedges[i];
      if (coedge < 0 || coedge >= static_cast<int>(coedges.size())) continue;
      coedges[static_cast<std::size_t>(coedge)].partner = n > 1 ? edge.coedges[(i + 1) % n] : -1;
    }
  }
}

int SourceModel::find(SourceKind kind, const void* native) const {
  if (native == nullptr) return -1;
  // Native pointers are unique among records: a record of another kind that has it means none
  // of this kind does.
  const SourceRef known = lookup(native);
  if (known.kind != SourceKind::None) return known.kind == kind ? known.index : -1;
  // The index can miss a pointer set on an existing record, because the record count did not
  // change. The scan reads the tables themselves and still finds it.
  return scan(kind, native);
}

// A hit counts only if the record still holds the pointer, otherwise the index is marked stale and
// rebuilt. Although const, this may rewrite the cached map, so calls on one model from several
// threads need a lock.
SourceRef SourceModel::lookup(const void* native) const {
  auto known = found_.find(native);
  if (known != found_.end()) {
    const SourceRecord* at = const_cast<SourceModel*>(this)->record(known->second);
    if (at != nullptr && at->native == native) return known->second;
    stale_ = true;
  }
  // Records added, or a pointer changed, since the index was made: make it again, once.
  if (stale_ || indexed_ != recordCount()) {
    // Clears the stale mark and stores the new count, so looking up an unknown pointer again in an
    // unchanged model does not rebuild the index.
    reindex();
    known = found_.find(native);
    if (known != found_.end()) return known->second;
  }
  return SourceRef{};
}

void SourceModel::reindex() const {
  found_.clear();
  for (SourceKind kind : kAllKinds) {
    for (int i = 0;; ++i) {
      const SourceRecord* at = const_cast<SourceModel*>(this)->record(SourceRef{kind, i});
      if (at == nullptr) break;
      // emplace keeps an existing entry, so a pointer held by several records leads to the first
      // one in kAllKinds order, then to the lowest index. Null pointers are left out.
      if (at->native != nullptr) found_.emplace(at->native, SourceRef{kind, i});
    }
  }
  // The count reveals added records but not a pointer changed in place. The check in lookup and
  // the scan in both find methods cover that case.
  indexed_ = recordCount();
  stale_ = false;
}

// Must include the table of every kind that reindex visits, or additions to that table would not
// trigger a rebuild.
std::size_t SourceModel::recordCount() const {
  return bodies.size() + lumps.size() + volumes.size() + shells.size() + faces.size() + loops.size() +
         coedges.size() + edges.size() + vertices.size() + wires.size() + surfaces.size() + curves.size() +
         pcurves.size() + points.size();
}

// Takes time linear in the size of one table and neither reads nor changes the index.
int SourceModel::scan(SourceKind kind, const void* native) const {
  switch (kind) {
    case SourceKind::Body:
      return findIn(bodies, native);
    case SourceKind::Lump:
      return findIn(lumps, native);
    case SourceKind::Volume:
      return findIn(volumes, native);
    case SourceKind::Shell:
      return findIn(shells, native);
    case SourceKind::Face:
      return findIn(faces, native);
    case SourceKind::Loop:
      return findIn(loops, native);
    case SourceKind::Coedge:
      return findIn(coedges, native);
    case SourceKind::Edge:
      return findIn(edges, native);
    case SourceKind::Vertex:
      return findIn(vertices, native);
    case SourceKind::Wire:
      return findIn(wires, native);
    case SourceKind::Surface:
      return findIn(surfaces, native);
    case SourceKind::Curve:
      return findIn(curves, native);
    case SourceKind::PCurve:
      return findIn(pcurves, native);
    case SourceKind::Point:
      return findIn(points, native);
    case SourceKind::None:
      return -1;
  }
  return -1;
}

SourceRef SourceModel::find(const void* native) const {
  if (native == nullptr) return SourceRef{};
  const SourceRef known = lookup(native);
  if (known.kind != SourceKind::None) return known;
  // A pointer set on a record after the index was made is found by the scan.
  for (SourceKind kind : kAllKinds) {
    const int index = scan(kind, native);
    if (index >= 0) return SourceRef{kind, index};
  }
  return SourceRef{};
}

// The result points into the table, so a change made through it changes the model. That includes
// the native pointer, which is why lookup checks its hits.
SourceRecord* SourceModel::record(const SourceRef& ref) {
  switch (ref.kind) {
    case SourceKind::Body:
      return recordIn(bodies, ref.index);
    case SourceKind::Lump:
      return recordIn(lumps, ref.index);
    case SourceKind::Volume:
      return recordIn(volumes, ref.index);
    case SourceKind::Shell:
      return recordIn(shells, ref.index);
    case SourceKind::Face:
      return recordIn(faces, ref.index);
    case SourceKind::Loop:
      return recordIn(loops, ref.index);
    case SourceKind::Coedge:
      return recordIn(coedges, ref.index);
    case SourceKind::Edge:
      return recordIn(edges, ref.index);
    case SourceKind::Vertex:
      return recordIn(vertices, ref.index);
    case SourceKind::Wire:
      return recordIn(wires, ref.index);
    case SourceKind::Surface:
      return recordIn(surfaces, ref.index);
    case SourceKind::Curve:
      return recordIn(curves, ref.index);
    case SourceKind::PCurve:
      return recordIn(pcurves, ref.index);
    case SourceKind::Point:
      return recordIn(points, ref.index);
    case SourceKind::None:
      return nullptr;
  }
  return nullptr;
}

const SourceRecord* SourceModel::record(const SourceRef& ref) const {
  // Reuses the switch above. Casting const away is harmless to the model because that overload
  // only reads the tables, and the result becomes const again on return.
  return const_cast<SourceModel*>(this)->record(ref);
}

// Valid indices for a kind run from 0 to one less than this number. None has no table and counts
// as 0.
int SourceModel::count(SourceKind kind) const {
  switch (kind) {
    case SourceKind::Body:
      return static_cast<int>(bodies.size());
    case SourceKind::Lump:
      return static_cast<int>(lumps.size());
    case SourceKind::Volume:
      return static_cast<int>(volumes.size());
    case SourceKind::Shell:
      return static_cast<int>(shells.size());
    case SourceKind::Face:
      return static_cast<int>(faces.size());
    case SourceKind::Loop:
      return static_cast<int>(loops.size());
    case SourceKind::Coedge:
      return static_cast<int>(coedges.size());
    case SourceKind::Edge:
      return static_cast<int>(edges.size());
    case SourceKind::Vertex:
      return static_cast<int>(vertices.size());
    case SourceKind::Wire:
      return static_cast<int>(wires.size());
    case SourceKind::Surface:
      return static_cast<int>(surfaces.size());
    case SourceKind::Curve:
      return static_cast<int>(curves.size());
    case SourceKind::PCurve:
      return static_cast<int>(pcurves.size());
    case SourceKind::Point:
      return static_cast<int>(points.size());
    case SourceKind::None:
      return 0;
  }
  return 0;
}

}  // namespace xtorv::test
