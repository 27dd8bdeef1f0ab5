/*
 * Turns a record's kind and index into the address that serves as its native pointer, and turns
 * such an address back into the index. The way out reads the tables directly, so it works as soon
 * as a record exists. The way back goes through a map that index() fills, so it finds nothing
 * until that has run. Attributes sit in a second map under the same kind of address and do not
 * depend on index().
 */
#include "RawSourceModel.h"

namespace occtexchange::detail {

namespace {

template <class Table>
const void* addressIn(const Table& table, int index) {
  if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
  // Elements of a deque keep their address while records are added at its ends, so this pointer
  // stays good as the table grows; a vector would move them.
  return &table[static_cast<std::size_t>(index)];
}

template <class Table>
void indexTable(const Table& table, RecordKind kind,
                std::unordered_map<const void*, RecordRef>& byNative) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    byNative[&table[i]] = RecordRef{kind, static_cast<int>(i)};
  }
}

}  // namespace

const void* RawSourceModel::native(RecordKind kind, int index) const {
  switch (kind) {
    case RecordKind::Body:
      return addressIn(bodies, index);
    case RecordKind::Lump:
      return addressIn(lumps, index);
    case RecordKind::Volume:
      return addressIn(volumes, index);
    case RecordKind::Shell:
      return addressIn(shells, index);
    case RecordKind::Face:
      return addressIn(faces, index);
    case RecordKind::Loop:
      return addressIn(loops, index);
    case RecordKind::Coedge:
      return addressIn(coedges, index);
    case RecordKind::Edge:
      return addressIn(edges, index);
    case RecordKind::Vertex:
      return addressIn(vertices, index);
    case RecordKind::Wire:
      return addressIn(wires, index);
    case RecordKind::Surface:
      return addressIn(surfaces, index);
    case RecordKind::Curve:
      return addressIn(curves, index);
    case RecordKind::PCurve:
      return addressIn(pcurves, index);
    case RecordKind::Point:
      return addressIn(points, index);
  }
  return nullptr;
}

int RawSourceModel::find(RecordKind kind, const void* pointer) const {
  if (pointer == nullptr) return -1;
  const auto found = byNative_.find(pointer);
  // The kind must match as well as the address: a face's pointer asked for as an edge gives -1,
  // not the face's index.
  if (found == byNative_.end() || found->second.kind != kind) return -1;
  return found->second.index;
}

RecordAttributes* RawSourceModel::attributes(const void* pointer) {
  const auto found = attributes_.find(pointer);
  return found == attributes_.end() ? nullptr : &found->second;
}

const RecordAttributes* RawSourceModel::attributes(const void* pointer) const {
  const auto found = attributes_.find(pointer);
  return found == attributes_.end() ? nullptr : &found->second;
}

void RawSourceModel::setAttributes(const void* pointer, const RecordAttributes& attributes) {
  // Replaces the whole entry, so a name set earlier is lost when the new attributes carry none.
  if (pointer != nullptr) attributes_[pointer] = attributes;
}

void RawSourceModel::index() {
  // Records added after this call stay unknown to find() until it runs again, and the keys are
  // addresses in this very model, so a copied model needs its own call.
  byNative_.clear();
  indexTable(bodies, RecordKind::Body, byNative_);
  indexTable(lumps, RecordKind::Lump, byNative_);
  indexTable(volumes, RecordKind::Volume, byNative_);
  indexTable(shells, RecordKind::Shell, byNative_);
  indexTable(faces, RecordKind::Face, byNative_);
  indexTable(loops, RecordKind::Loop, byNative_);
  indexTable(coedges, RecordKind::Coedge, byNative_);
  indexTable(edges, RecordKind::Edge, byNative_);
  indexTable(vertices, RecordKind::Vertex, byNative_);
  indexTable(wires, RecordKind::Wire, byNative_);
  indexTable(surfaces, RecordKind::Surface, byNative_);
  indexTable(curves, RecordKind::Curve, byNative_);
  indexTable(pcurves, RecordKind::PCurve, byNative_);
  indexTable(points, RecordKind::Point, byNative_);
}

}  // namespace occtexchange::detail
