/*
 * Answers an importer's geometry queries about curves, parameter curves, surfaces and points from
 * records held in a shared state. A query first goes through the state, which may refuse it with a
 * result of its own; then the identifier is resolved to a record, and outputs are written only on
 * the way to Ok. An identifier with no record gives InvalidArgument, and a record that lacks the
 * asked-for data gives Failure. Variable-length data leaves as array new copies that the caller
 * gives back through the matching Delete query. Surfaces built on other geometry hand out
 * identifiers that can be queried in turn.
 */
#include "support/framework/TableGeometryExporter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "support/framework/SourceEvaluation.h"

namespace xtorv::test {

namespace {

// The parameter decays to a plain pointer, so the compiler does not check its length: the caller
// must supply room for three doubles.
void put(const Vec3& from, double to[3]) {
  for (int k = 0; k < 3; ++k) to[k] = from[static_cast<std::size_t>(k)];
}

// An array new copy of `count` values of `from`, the missing ones 0; null for no values.
template <class T>
T* arrayOf(const std::vector<T>& from, std::size_t count) {
  // Null stands for an empty array, so callers need no special case for a count of 0, and release
  // takes the null back without harm.
  if (count == 0) return nullptr;
  // The trailing parentheses zero the array, which is what gives missing values their 0: a count
  // of 6 with 2 stored values yields those 2 and then four zeros.
  T* made = new T[count]();
  // The smaller of the two lengths keeps the copy inside both buffers: a short source is not read
  // past its end, and surplus source values are dropped rather than written past the new array.
  std::copy_n(from.begin(), std::min(count, from.size()), made);
  return made;
}

// A source hands out what it holds: a surface whose counts call for more control points than
// any model this source is filled with could hold (a recorded body has thousands) is a query the
// source fails, not an array to make (a count near the largest int asks for hundreds of GB).
constexpr std::size_t kMostValues = std::size_t{1} << 24;

// Counterpart of arrayOf: the array must come from array new, because it goes to delete[].
template <class T>
void release(T*& array) {
  delete[] array;
  // The pointer is taken by reference so that the caller's own variable becomes null; releasing it
  // a second time then does nothing.
  array = nullptr;
}

}  // namespace

// The state is held by shared pointer and read afresh at each query, so a change made to its model
// through another holder shows in later answers.
TableGeometryExporter::TableGeometryExporter(QIRODocument* document,
                                             std::shared_ptr<SourceState> state,
                                             QIROAttributeExporter* attributes)
    : QIROGeometryExporter(document), state_(std::move(state)), attributes_(attributes) {}

TableGeometryExporter::~TableGeometryExporter() = default;

// Gate that the queries pass before touching a record. On false the caller returns `refusal` as it
// stands, and callers declare it without a value, so the state has to set it whenever it refuses.
// The nullopt says that the query has no index; a query with a number to report calls the state
// directly, as DeleteIntersectionCurveData does.
bool TableGeometryExporter::begin(const char* query, const QIROIdentifier* entity,
                                  VELIResult& refusal) const {
  return state_->begin(SourceInterface::Geometry, query, entity, std::nullopt, refusal);
}

// Builds the identifier from table kind and position without checking that the entry exists.
// Callers look the index up with at<>() first, so that no identifier goes out for a missing entry.
QIROIdentifier TableGeometryExporter::identifierOf(SourceKind kind, int index) {
  return state_->identifier(SourceRef{kind, index}, this);
}

// Concerns the exporter as a whole, so no entity is passed to begin. The pointer given at
// construction is handed out as it is; if that was null, the caller gets Ok with null.
VELIResult TableGeometryExporter::GetAttributeExporter(QIROAttributeExporter*& exporter) {
  VELIResult refusal;
  if (!begin("GetAttributeExporter", nullptr, refusal)) return refusal;
  exporter = attributes_;
  return QIROResult::Ok;
}

// Shows the order the record queries share: begin, find, check the optional, write. Because begin
// comes first, the state sees even a query whose identifier names nothing. The type is a field of
// its own and is not derived from the shape data, so a record can answer GetLinearCurveData while
// this query fails, or the other way round.
VELIResult TableGeometryExporter::GetCurveType(const QIROIdentifier& curve, int& type) {
  VELIResult refusal;
  if (!begin("GetCurveType", &curve, refusal)) return refusal;
  const SourceCurve* record = state_->find<SourceCurve>(curve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  // The curve exists but has no type recorded. That is kept apart from the InvalidArgument above,
  // so a caller can tell an unknown curve from an unanswered question.
  if (!record->type) return QIROResult::Failure;
  type = *record->type;
  return QIROResult::Ok;
}

// Scale, offset and direction sit in one optional, so they are answered together or not at all.
// They go out as stored; this method does not apply them to anything.
VELIResult TableGeometryExporter::GetCurveParameterization(const QIROIdentifier& curve,
                                                           double& scale, double& offset,
                                                           bool& reversed) {
  VELIResult refusal;
  if (!begin("GetCurveParameterization", &curve, refusal)) return refusal;
  const SourceCurve* record = state_->find<SourceCurve>(curve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->parameterization) return QIROResult::Failure;
  scale = record->parameterization->scale;
  offset = record->parameterization->offset;
  reversed = record->parameterization->reversed;
  return QIROResult::Ok;
}

// The bounds are passed on without a check that low is below high, so a reversed or empty range
// reaches the importer as recorded.
VELIResult TableGeometryExporter::GetCurveDomain(const QIROIdentifier& curve, double& low,
                                                 double& high) {
  VELIResult refusal;
  if (!begin("GetCurveDomain", &curve, refusal)) return refusal;
  const SourceCurve* record = state_->find<SourceCurve>(curve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->domain) return QIROResult::Failure;
  low = record->domain->low;
  high = record->domain->high;
  return QIROResult::Ok;
}

// The one curve query that computes its answer: evaluateCurve works from the record and the
// parameter s, which is passed on without being compared with the recorded domain here.
VELIResult TableGeometryExporter::GetCurveEvalAtParam(const QIROIdentifier& curve, double s,
                                                      double position[3], double derivative[3]) {
  VELIResult refusal;
  if (!begin("GetCurveEvalAtParam", &curve, refusal)) return refusal;
  const SourceCurve* record = state_->find<SourceCurve>(curve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  // Evaluation goes into locals first, so that a failed evaluation leaves the caller's arrays
  // untouched even if it had already filled part of its results.
  Vec3 p{};
  Vec3 d{};
  if (!evaluateCurve(*record, s, p, d)) return QIROResult::Failure;
  put(p, position);
  put(d, derivative);
  return QIROResult::Ok;
}

// Answers from the line data alone and does not consult the recorded type. The direction is copied
// as stored, without being normalised.
VELIResult TableGeometryExporter::GetLinearCurveData(const QIROIdentifier& curve, double point[3],
                                                     double direction[3]) {
  VELIResult refusal;
  if (!begin("GetLinearCurveData", &curve, refusal)) return refusal;
  const SourceCurve* record = state_->find<SourceCurve>(curve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->line) return QIROResult::Failure;
  put(record->line->point, point);
  put(record->line->direction, direction);
  return QIROResult::Ok;
}

// Fails unless the record carries circle data, whatever type it reports. Radius and directions are
// not checked for sign, length or perpendicularity.
VELIResult TableGeometryExporter::GetCircularCurveData(const QIROIdentifier& curve, double& radius,
                                                       double centre[3],
                                                       double referenceDirection[3],
                                                       double normal[3]) {
  VELIResult refusal;
  if (!begin("GetCircularCurveData", &curve, refusal)) return refusal;
  const SourceCurve* record = state_->find<SourceCurve>(curve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->circle) return QIROResult::Failure;
  radius = record->circle->radius;
  put(record->circle->centre, centre);
  put(record->circle->referenceDirection, referenceDirection);
  put(record->circle->normal, normal);
  return QIROResult::Ok;
}

// The radii are not compared or swapped: a record whose minor radius exceeds its major one is
// handed out that way.
VELIResult TableGeometryExporter::GetEllipticalCurveData(const QIROIdentifier& curve,
                                                         double& majorRadius, double& minorRadius,
                                                         double centre[3], double majorDirection[3],
                                                         double normal[3]) {
  VELIResult refusal;
  if (!begin("GetEllipticalCurveData", &curve, refusal)) return refusal;
  const SourceCurve* record = state_->find<SourceCurve>(curve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->ellipse) return QIROResult::Failure;
  majorRadius = record->ellipse->majorRadius;
  minorRadius = record->ellipse->minorRadius;
  put(record->ellipse->centre, centre);
  put(record->ellipse->majorDirection, majorDirection);
  put(record->ellipse->normal, normal);
  return QIROResult::Ok;
}

// Shared by the 3D curve and parameter curve queries, which differ only in `dimension`, the number
// of coordinates per control point; it must not be 0, since it is a divisor. The new arrays belong
// to the caller, and whatever the output pointers held before is overwritten without being freed.
// No size limit is needed as for surfaces, because the counts here come from the lengths of
// vectors already in memory.
VELIResult TableGeometryExporter::nurbsData(const SourceNurbs* nurbs, int dimension, int& degree,
                                            int& n, double*& controlPoints, int& nKnots,
                                            double*& knots, int*& multiplicities, double*& weights,
                                            int& closure) {
  // Null is how the callers pass on a record without NURBS data; returning here keeps all outputs
  // unwritten.
  if (nurbs == nullptr) return QIROResult::Failure;
  // Whole points only: 10 stored values in dimension 3 make 3 points, and the copy below takes 9
  // values and drops the tenth.
  const std::size_t points = nurbs->controlPoints.size() / static_cast<std::size_t>(dimension);
  degree = nurbs->degree;
  n = static_cast<int>(points);
  controlPoints = arrayOf(nurbs->controlPoints, points * static_cast<std::size_t>(dimension));
  nKnots = static_cast<int>(nurbs->knots.size());
  knots = arrayOf(nurbs->knots, nurbs->knots.size());
  // Sized by the knots, not by its own vector, because the caller gets a single count for both
  // arrays. With 4 knots and 3 multiplicities the fourth multiplicity reads 0.
  multiplicities = arrayOf(nurbs->multiplicities, nurbs->knots.size());
  // Null weights tell the caller that none are recorded. The test is needed because arrayOf would
  // turn an empty vector into an array of zero weights. Once there is at least one weight, the
  // array is filled up with zeros to one per point.
  weights = nurbs->weights.empty() ? nullptr : arrayOf(nurbs->weights, points);
  closure = nurbs->closure;
  return QIROResult::Ok;
}

// Hands out up to four arrays to be returned through DeleteNurbsCurveData. The record check is
// made here and the check for NURBS data in nurbsData.
VELIResult TableGeometryExporter::GetNurbsCurveData(const QIROIdentifier& curve, int& degree,
                                                    int& n, double*& controlPoints, int& nKnots,
                                                    double*& knots, int*& multiplicities,
                                                    double*& weights, int& closure) {
  VELIResult refusal;
  if (!begin("GetNurbsCurveData", &curve, refusal)) return refusal;
  const SourceCurve* record = state_->find<SourceCurve>(curve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  // Turns the optional into a pointer, null when empty. It points into the record itself, which is
  // enough because nurbsData copies everything before returning. Three coordinates per point: 12
  // stored values make 4 points.
  return nurbsData(record->nurbs ? &*record->nurbs : nullptr, 3, degree, n, controlPoints, nKnots,
                   knots, multiplicities, weights, closure);
}

// Takes back the arrays of GetNurbsCurveData; null entries, such as absent weights, are accepted.
// If the state refuses the call, nothing is freed and the pointers keep their values, so the
// caller still owns the arrays.
VELIResult TableGeometryExporter::DeleteNurbsCurveData(double*& controlPoints, double*& knots,
                                                       int*& multiplicities, double*& weights) {
  VELIResult refusal;
  if (!begin("DeleteNurbsCurveData", nullptr, refusal)) return refusal;
  release(controlPoints);
  release(knots);
  release(multiplicities);
  release(weights);
  return QIROResult::Ok;
}

// Combines references to two surfaces with a run of sampled points. The arrays belong to the
// caller until DeleteIntersectionCurveData.
VELIResult TableGeometryExporter::GetIntersectionCurveData(const QIROIdentifier& curve,
                                                           QIROIdentifier& firstSurface,
                                                           QIROIdentifier& secondSurface, int& n,
                                                           double*& points, double*& parameters,
                                                           double*& tangents, bool& startTerminator,
                                                           bool& endTerminator) {
  VELIResult refusal;
  if (!begin("GetIntersectionCurveData", &curve, refusal)) return refusal;
  const SourceCurve* record = state_->find<SourceCurve>(curve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->intersection) return QIROResult::Failure;
  const SourceIntersection& data = *record->intersection;
  // The parameters decide how many samples there are, and the other arrays are fitted to that: 5
  // parameters give 15 point values and 15 tangent values, with missing ones 0 and extra ones
  // dropped.
  const std::size_t count = data.parameters.size();
  // A missing surface does not fail the query: its output identifier is simply left as the caller
  // passed it, and the result is still Ok. A caller that wants to notice this must pass in an
  // identifier it can recognise as unset.
  if (state_->at<SourceSurface>(data.surface1) != nullptr) {
    firstSurface = identifierOf(SourceKind::Surface, data.surface1);
  }
  if (state_->at<SourceSurface>(data.surface2) != nullptr) {
    secondSurface = identifierOf(SourceKind::Surface, data.surface2);
  }
  n = static_cast<int>(count);
  points = arrayOf(data.points, 3 * count);
  parameters = arrayOf(data.parameters, count);
  // Unlike NURBS weights, absent tangents do not come out as null: as long as there are
  // parameters, the caller gets an array of zero vectors.
  tangents = arrayOf(data.tangents, 3 * count);
  startTerminator = data.startTerminator;
  endTerminator = data.endTerminator;
  return QIROResult::Ok;
}

// Calls the state directly rather than through the local begin, so that n can be passed in the
// index position. The count plays no part in the freeing, since delete[] needs no length; a wrong
// n therefore does not change what is released.
VELIResult TableGeometryExporter::DeleteIntersectionCurveData(int n, double*& points,
                                                              double*& parameters,
                                                              double*& tangents) {
  VELIResult refusal;
  if (!state_->begin(SourceInterface::Geometry, "DeleteIntersectionCurveData", nullptr, n,
                     refusal)) {
    return refusal;
  }
  release(points);
  release(parameters);
  release(tangents);
  return QIROResult::Ok;
}

// Parameter curves are records of a type of their own, looked up as SourcePCurve, so their answers
// are independent of those recorded for the 3D curves.
VELIResult TableGeometryExporter::GetPCurveType(const QIROIdentifier& pcurve, int& type) {
  VELIResult refusal;
  if (!begin("GetPCurveType", &pcurve, refusal)) return refusal;
  const SourcePCurve* record = state_->find<SourcePCurve>(pcurve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->type) return QIROResult::Failure;
  type = *record->type;
  return QIROResult::Ok;
}

// Same all-or-nothing rule as for 3D curves: without a recorded parameterization none of the three
// outputs is touched.
VELIResult TableGeometryExporter::GetPCurveParameterization(const QIROIdentifier& pcurve,
                                                            double& scale, double& offset,
                                                            bool& reversed) {
  VELIResult refusal;
  if (!begin("GetPCurveParameterization", &pcurve, refusal)) return refusal;
  const SourcePCurve* record = state_->find<SourcePCurve>(pcurve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->parameterization) return QIROResult::Failure;
  scale = record->parameterization->scale;
  offset = record->parameterization->offset;
  reversed = record->parameterization->reversed;
  return QIROResult::Ok;
}

// Control points have two coordinates here, so 8 stored values make 4 points, where a 3D curve
// would read them as 2 points with 2 values left over. Keep the 2 in step with how the records are
// filled.
VELIResult TableGeometryExporter::GetNurbsPCurveData(const QIROIdentifier& pcurve, int& degree,
                                                     int& n, double*& controlPoints, int& nKnots,
                                                     double*& knots, int*& multiplicities,
                                                     double*& weights, int& closure) {
  VELIResult refusal;
  if (!begin("GetNurbsPCurveData", &pcurve, refusal)) return refusal;
  const SourcePCurve* record = state_->find<SourcePCurve>(pcurve);
  if (record == nullptr) return QIROResult::InvalidArgument;
  return nurbsData(record->nurbs ? &*record->nurbs : nullptr, 2, degree, n, controlPoints, nKnots,
                   knots, multiplicities, weights, closure);
}

// Does the same work as DeleteNurbsCurveData, but passes its own query name to the state, so the
// two can be told apart there and refused separately.
VELIResult TableGeometryExporter::DeleteNurbsPCurveData(double*& controlPoints, double*& knots,
                                                        int*& multiplicities, double*& weights) {
  VELIResult refusal;
  if (!begin("DeleteNurbsPCurveData", nullptr, refusal)) return refusal;
  release(controlPoints);
  release(knots);
  release(multiplicities);
  release(weights);
  return QIROResult::Ok;
}

// As with curves, the type is recorded independently of the shape data, and the shape queries
// below do not check it.
VELIResult TableGeometryExporter::GetSurfaceType(const QIROIdentifier& surface, int& type) {
  VELIResult refusal;
  if (!begin("GetSurfaceType", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->type) return QIROResult::Failure;
  type = *record->type;
  return QIROResult::Ok;
}

// The six numbers go out in stored order, d[0] to d1 and so on up to d[5] to d6, with no meaning
// given to them here. Callers depend on that order.
VELIResult TableGeometryExporter::GetSurfaceParameterization(const QIROIdentifier& surface,
                                                             double& d1, double& d2, double& d3,
                                                             double& d4, double& d5, double& d6,
                                                             bool& forward) {
  VELIResult refusal;
  if (!begin("GetSurfaceParameterization", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->parameterization) return QIROResult::Failure;
  const std::array<double, 6>& d = record->parameterization->d;
  d1 = d[0];
  d2 = d[1];
  d3 = d[2];
  d4 = d[3];
  d5 = d[4];
  d6 = d[5];
  forward = record->parameterization->forward;
  return QIROResult::Ok;
}

// Each array receives the low bound at index 0 and the high bound at index 1. Both directions come
// from one optional, so a span known in only one direction cannot be expressed by leaving the
// other empty.
VELIResult TableGeometryExporter::GetSurfaceSpan(const QIROIdentifier& surface, double u[2],
                                                 double v[2]) {
  VELIResult refusal;
  if (!begin("GetSurfaceSpan", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->span) return QIROResult::Failure;
  u[0] = record->span->u.low;
  u[1] = record->span->u.high;
  v[0] = record->span->v.low;
  v[1] = record->span->v.high;
  return QIROResult::Ok;
}

// Computes its answer instead of reading it, and does not compare u and v with the recorded span
// here.
VELIResult TableGeometryExporter::GetSurfaceEvalAtParam(const QIROIdentifier& surface, double u,
                                                        double v, double position[3],
                                                        double normal[3]) {
  VELIResult refusal;
  if (!begin("GetSurfaceEvalAtParam", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  Vec3 p{};
  Vec3 n{};
  // The model goes in beside the record because revolved, extruded and offset surfaces name their
  // profile or base only by index, which means nothing without the tables. Results land in locals
  // so that a failure leaves the caller's arrays as they were.
  if (!evaluateSurface(state_->model, *record, u, v, p, n)) return QIROResult::Failure;
  put(p, position);
  put(n, normal);
  return QIROResult::Ok;
}

// Copies the frame as stored; that the u direction is perpendicular to the normal is up to whoever
// fills the record.
VELIResult TableGeometryExporter::GetPlanarSurfaceData(const QIROIdentifier& surface,
                                                       double origin[3], double uDirection[3],
                                                       double normal[3]) {
  VELIResult refusal;
  if (!begin("GetPlanarSurfaceData", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->plane) return QIROResult::Failure;
  put(record->plane->origin, origin);
  put(record->plane->uDirection, uDirection);
  put(record->plane->normal, normal);
  return QIROResult::Ok;
}

// The two directions are independent stored values, neither being worked out from the other.
VELIResult TableGeometryExporter::GetSphericalSurfaceData(const QIROIdentifier& surface,
                                                          double& radius, double centre[3],
                                                          double originDirection[3],
                                                          double poleDirection[3]) {
  VELIResult refusal;
  if (!begin("GetSphericalSurfaceData", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->sphere) return QIROResult::Failure;
  radius = record->sphere->radius;
  put(record->sphere->centre, centre);
  put(record->sphere->originDirection, originDirection);
  put(record->sphere->poleDirection, poleDirection);
  return QIROResult::Ok;
}

// Takes the same kind of data as the sphere but from its own optional, so a record filled only as
// a sphere fails here.
VELIResult TableGeometryExporter::GetCylindricalSurfaceData(const QIROIdentifier& surface,
                                                            double& radius, double centre[3],
                                                            double referenceDirection[3],
                                                            double axis[3]) {
  VELIResult refusal;
  if (!begin("GetCylindricalSurfaceData", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->cylinder) return QIROResult::Failure;
  radius = record->cylinder->radius;
  put(record->cylinder->centre, centre);
  put(record->cylinder->referenceDirection, referenceDirection);
  put(record->cylinder->axis, axis);
  return QIROResult::Ok;
}

// The half angle and the negated sine are separate stored numbers. Neither is computed from the
// other, so the record has to keep them consistent if the importer is to see a coherent cone.
VELIResult TableGeometryExporter::GetConicalSurfaceData(const QIROIdentifier& surface,
                                                        double& radius, double& halfAngle,
                                                        double& negatedSine, double centre[3],
                                                        double referenceDirection[3],
                                                        double axis[3]) {
  VELIResult refusal;
  if (!begin("GetConicalSurfaceData", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->cone) return QIROResult::Failure;
  radius = record->cone->radius;
  halfAngle = record->cone->halfAngle;
  negatedSine = record->cone->negatedSine;
  put(record->cone->centre, centre);
  put(record->cone->referenceDirection, referenceDirection);
  put(record->cone->axis, axis);
  return QIROResult::Ok;
}

// The toroidal type is handed out as recorded, not derived from the two radii, so changing a
// radius in the record does not update it.
VELIResult TableGeometryExporter::GetToroidalSurfaceData(const QIROIdentifier& surface,
                                                         double& majorRadius, double& minorRadius,
                                                         int& toroidalType, double centre[3],
                                                         double referenceDirection[3],
                                                         double axis[3]) {
  VELIResult refusal;
  if (!begin("GetToroidalSurfaceData", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->torus) return QIROResult::Failure;
  majorRadius = record->torus->majorRadius;
  minorRadius = record->torus->minorRadius;
  toroidalType = record->torus->toroidalType;
  put(record->torus->centre, centre);
  put(record->torus->referenceDirection, referenceDirection);
  put(record->torus->axis, axis);
  return QIROResult::Ok;
}

// Differs from nurbsData in that the point counts are recorded numbers, not derived from the
// stored control points. The arrays are therefore sized by nu times nv and filled up with zeros
// where the record holds less.
VELIResult TableGeometryExporter::GetNurbsSurfaceData(
    const QIROIdentifier& surface, int& uDegree, int& vDegree, int& nu, int& nv,
    double*& controlPoints, double*& weights, int& nuKnots, double*& uKnots, int*& uMultiplicities,
    int& nvKnots, double*& vKnots, int*& vMultiplicities, int& uClosure, int& vClosure) {
  VELIResult refusal;
  if (!begin("GetNurbsSurfaceData", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->nurbs) return QIROResult::Failure;
  const SourceNurbsSurface& data = *record->nurbs;
  // Negative counts are taken as 0 before the cast, since a negative int would become a huge
  // size_t. With nu -1 and nv 4 the product is 0 and the point array is null, while nu itself
  // still goes out as -1.
  const std::size_t count = static_cast<std::size_t>(std::max(data.nu, 0)) *
                            static_cast<std::size_t>(std::max(data.nv, 0));
  // Checked before any output or allocation. The limit is 16777216 points: a 4096 by 4096 net just
  // passes, and 4097 by 4096 is refused. It counts points, so the coordinate array may hold three
  // times as many doubles.
  if (count > kMostValues) return QIROResult::Failure;
  uDegree = data.uDegree;
  vDegree = data.vDegree;
  nu = data.nu;
  nv = data.nv;
  // Three coordinates per point: a 4 by 3 net has 12 points and gets 36 values.
  controlPoints = arrayOf(data.controlPoints, 3 * count);
  weights = data.weights.empty() ? nullptr : arrayOf(data.weights, count);
  nuKnots = static_cast<int>(data.uKnots.size());
  uKnots = arrayOf(data.uKnots, data.uKnots.size());
  // As with curves, the knot count governs the multiplicities in each direction, so that nuKnots
  // and nvKnots are each valid for two arrays.
  uMultiplicities = arrayOf(data.uMultiplicities, data.uKnots.size());
  nvKnots = static_cast<int>(data.vKnots.size());
  vKnots = arrayOf(data.vKnots, data.vKnots.size());
  vMultiplicities = arrayOf(data.vMultiplicities, data.vKnots.size());
  uClosure = data.uClosure;
  vClosure = data.vClosure;
  return QIROResult::Ok;
}

// Frees the six arrays of GetNurbsSurfaceData. The control points and weights come before the knot
// arrays, as in the query that made them; the parameters share types, so a swapped pair would
// compile.
VELIResult TableGeometryExporter::DeleteNurbsSurfaceData(double*& controlPoints, double*& weights,
                                                         double*& uKnots, int*& uMultiplicities,
                                                         double*& vKnots, int*& vMultiplicities) {
  VELIResult refusal;
  if (!begin("DeleteNurbsSurfaceData", nullptr, refusal)) return refusal;
  release(controlPoints);
  release(weights);
  release(uKnots);
  release(uMultiplicities);
  release(vKnots);
  release(vMultiplicities);
  return QIROResult::Ok;
}

// Answers the axis data together with an identifier for the profile curve, which the caller can
// pass to the curve queries.
VELIResult TableGeometryExporter::GetRevolvedSurfaceData(const QIROIdentifier& surface,
                                                         double axisPoint[3],
                                                         double axisDirection[3],
                                                         double thirdPoint[3],
                                                         QIROIdentifier& profile) {
  VELIResult refusal;
  if (!begin("GetRevolvedSurfaceData", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  // The profile must exist as well, and this is tested before the first output: a dangling index
  // fails the whole query, unlike a missing surface in GetIntersectionCurveData. at<>() takes a
  // table index where find<>() takes an identifier.
  if (!record->revolved || state_->at<SourceCurve>(record->revolved->profile) == nullptr) {
    return QIROResult::Failure;
  }
  put(record->revolved->axisPoint, axisPoint);
  put(record->revolved->axisDirection, axisDirection);
  put(record->revolved->thirdPoint, thirdPoint);
  profile = identifierOf(SourceKind::Curve, record->revolved->profile);
  return QIROResult::Ok;
}

// Follows the rule of the revolved surface: without an existing profile curve, not even the
// direction is written.
VELIResult TableGeometryExporter::GetExtrudedSurfaceData(const QIROIdentifier& surface,
                                                         double direction[3],
                                                         QIROIdentifier& profile) {
  VELIResult refusal;
  if (!begin("GetExtrudedSurfaceData", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->extruded || state_->at<SourceCurve>(record->extruded->profile) == nullptr) {
    return QIROResult::Failure;
  }
  put(record->extruded->direction, direction);
  profile = identifierOf(SourceKind::Curve, record->extruded->profile);
  return QIROResult::Ok;
}

// The reference is itself a surface, so its index is looked up among the surfaces and the
// identifier is made with that kind. The distance is passed on with its sign.
VELIResult TableGeometryExporter::GetOffsetSurfaceData(const QIROIdentifier& surface,
                                                       double& distance,
                                                       QIROIdentifier& reference) {
  VELIResult refusal;
  if (!begin("GetOffsetSurfaceData", &surface, refusal)) return refusal;
  const SourceSurface* record = state_->find<SourceSurface>(surface);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->offset || state_->at<SourceSurface>(record->offset->base) == nullptr) {
    return QIROResult::Failure;
  }
  distance = record->offset->distance;
  reference = identifierOf(SourceKind::Surface, record->offset->base);
  return QIROResult::Ok;
}

// The position is optional, so a point can exist and be identified while its coordinates remain
// unanswered; xyz is then left as it was.
VELIResult TableGeometryExporter::GetCartesianPointData(const QIROIdentifier& point,
                                                        double xyz[3]) {
  VELIResult refusal;
  if (!begin("GetCartesianPointData", &point, refusal)) return refusal;
  const SourcePoint* record = state_->find<SourcePoint>(point);
  if (record == nullptr) return QIROResult::InvalidArgument;
  if (!record->position) return QIROResult::Failure;
  put(*record->position, xyz);
  return QIROResult::Ok;
}

}  // namespace xtorv::test
