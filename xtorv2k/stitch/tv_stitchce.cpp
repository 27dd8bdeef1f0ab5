/*
 * Builds kernel faces from the faces and surfaces of a source body, read by identifier through an
 * exporter, and turns them into sheet bodies at the end. Faces made with their loops, by the
 * trim-face control or from a plane are noted in one shared list, and the last step, MakeSheets,
 * reads that list and passes the bodies to the cocoon. Faces made from a free surface go straight
 * back to the caller and stay out of the list. Source data passes through the context's transform
 * on the way in, and source geometry is released once it has been read.
 */
#include "stitch/tv_stitchce.h"

#include <algorithm>
#include <memory>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepImporter.h"
#include "representation/QIROTorvCurveImporter.h"
#include "representation/QIROTorvGeometryImporter.h"
#include "representation/QIROTorvPCurveImporter.h"
#include "representation/QIROTorvSurfaceImporter.h"
#include "stitch/tv_trimfacecntl.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "util/tv_pt3.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TORUS.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/face_build.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/torus.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xkern2k/QIROSurfaceType.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// The geometry kinds the creator names when it lets the source release geometry.
constexpr int kReleaseVertexPoint = 5;
constexpr int kReleaseCoedgePCurve = 2;
constexpr int kReleaseEdgeCurve = 1;
constexpr double kFreeSurfaceTolerance = 0.0001;

// Double-sided with both sides outside describes a sheet: neither side of the face has material
// behind it.
void makeDoubleSided(FACE* face) {
  face->set_sides(DOUBLE_SIDED, true);
  face->set_cont(BOTH_OUTSIDE, true);
}

// A loop round one point: a vertex there, an edge from it to itself without curve, its coedge
// alone in the loop.
LOOP* degenerateLoop(const VELposition& point) {
  VERTEX* vertex = new VERTEX(new APOINT(point));
  EDGE* edge = new EDGE(vertex, vertex, nullptr, FORWARD, kEdgeConvexityUnknown, nullptr);
  COEDGE* coedge = new COEDGE(edge, FORWARD, nullptr, nullptr);
  // The coedge is its own neighbour both ways, so the loop is a closed ring of one and a walk
  // along next comes back to its start.
  coedge->set_next(coedge);
  coedge->set_previous(coedge);
  return new LOOP(coedge, nullptr);
}

// A null first loop gives a face without boundary, which suits surfaces that close on themselves;
// several loops come in already chained through next.
FACE* faceOn(SURFACE* entity, LOOP* first) { return new FACE(first, nullptr, entity, FORWARD); }

const VELbox kUnitBound(VELposition(-1, -1, -1), VELposition(1, 1, 1));

}  // namespace

// The default geometry importer of the B-rep importer: none until the importer's interface is part
// of the library, so that the free-surface paths make no face through it.
QIROTorvGeometryImporter* Tv_BaseStitchCreator::defaultGeometryImporter() const {
  // Null when the creator was built without an importer; both callers test for it before
  // converting a surface.
  return importer_ != nullptr ? importer_->GetGeometryImporter() : nullptr;
}

// Null context and importer are accepted here. CreateFace then refuses to work without a context,
// while the free-surface paths go on with a default transform and scale 1.
Tv_BaseStitchCreator::Tv_BaseStitchCreator(Tv_CocoonTagHandle cocoon, Gk_ImportContext* context,
                                           QIROTorvBRepImporter* importer)
    : cocoon_(cocoon), context_(context), importer_(importer) {}

// Copies the list of tags, not the faces: both creators then refer to the same kernel faces.
Tv_BaseStitchCreator::Tv_BaseStitchCreator(const Tv_BaseStitchCreator& other)
    : cocoon_(other.cocoon_), context_(other.context_), faces_(other.faces_), importer_(other.importer_) {}

Tv_BaseStitchCreator& Tv_BaseStitchCreator::operator=(const Tv_BaseStitchCreator& other) {
  cocoon_ = other.cocoon_;
  context_ = other.context_;
  faces_ = other.faces_;
  importer_ = other.importer_;
  return *this;
}

Tv_BaseStitchCreator::~Tv_BaseStitchCreator() = default;

// Each loop takes two passes, because an edge's end vertex is the start vertex of the next
// coedge's edge and exists only once the whole ring does. Three source coedges give vertices V0,
// V1, V2 in the first pass; the second closes the edges as V0-V1, V1-V2 and V2-V0 and adds the
// geometry.
Tv_FaceTag* Tv_BaseStitchCreator::CreateFace(const QIROIdentifier& faceId, QIROBRepExporter* exporter) {
  if (exporter == nullptr) return nullptr;
  QIROGeometryExporter* geometry = nullptr;
  exporter->GetGeometryExporter(geometry);
  if (geometry == nullptr || context_ == nullptr) return nullptr;
  const QIROMorph3D& morph = context_->GetMorph();

  FACE* face = new FACE();
  if (face == nullptr) return nullptr;
  makeDoubleSided(face);
  Gk_SurfApproxInfoHandle approximation;
  Gk_BiLinMap map;
  // The surface comes before the loops because this call is given the map that the parameter-curve
  // importers use below. On failure the face has no loops yet, so losing it leaves nothing else
  // behind.
  if (!asTag<Tv_FaceTag>(face)->addSurface(faceId, exporter, morph, &approximation, &map)) {
    face->lose();
    return nullptr;
  }

  int loopCount = 0;
  exporter->GetNumberOfLoopsFromFace(faceId, loopCount);
  LOOP* previousLoop = nullptr;
  for (int i = 0; i < loopCount; ++i) {
    QIROIdentifier loopId;
    exporter->GetLoopFromFace(faceId, i, loopId);
    LOOP* loop = new LOOP();
    if (previousLoop == nullptr) {
      face->set_loop(loop, true);
    } else {
      previousLoop->set_next(loop, true);
    }
    loop->set_face(face, true);
    previousLoop = loop;

    int coedgeCount = 0;
    exporter->GetNumberOfCoedgesFromLoop(loopId, coedgeCount);
    // Besides skipping the passes, this protects the ring closing below, where previous would
    // still be null. The empty loop is already linked to the face and stays there.
    if (coedgeCount <= 0) continue;

    // First pass: a coedge, an edge and a vertex at the coedge's start for each source coedge.
    COEDGE* first = nullptr;
    COEDGE* previous = nullptr;
    for (int j = 0; j < coedgeCount; ++j) {
      QIROIdentifier coedgeId;
      exporter->GetCoedgeFromLoop(loopId, j, coedgeId);
      bool forward = true;
      exporter->IsCoedgeForward(coedgeId, forward);
      QIROIdentifier edgeId;
      exporter->GetEdgeFromCoedge(coedgeId, edgeId);
      COEDGE* coedge = new COEDGE();
      EDGE* edge = new EDGE();
      VERTEX* vertex = new VERTEX();
      // Every coedge gets an edge of its own that runs with it, even where the source coedge runs
      // against its edge. The direction is settled here once, and later steps need not turn the
      // kernel coedge.
      edge->set_coedge(coedge, true);
      coedge->set_edge(edge, true);
      coedge->set_loop(loop, true);
      if (previous != nullptr) {
        previous->set_next(coedge, 0, true);
        coedge->set_previous(previous, 0, true);
      } else {
        loop->set_start(coedge, true);
        first = coedge;
      }
      edge->set_start(vertex, true);
      vertex->set_edge(edge, true);
      QIROIdentifier vertexId;
      // The vertex belongs at the start of the coedge, not of the source edge: for a source edge
      // from A to B used in reverse, the coedge starts at B, so the edge's end vertex is read.
      if (forward) {
        exporter->GetStartVertexFromEdge(edgeId, vertexId);
      } else {
        exporter->GetEndVertexFromEdge(edgeId, vertexId);
      }
      QIROIdentifier pointId;
      exporter->GetPointFromVertex(vertexId, pointId);
      double xyz[3] = {0.0, 0.0, 0.0};
      geometry->GetCartesianPointData(pointId, xyz);
      // Comes after the coordinates have been copied to xyz, as the source may drop the point from
      // here on.
      exporter->ReleaseGeometry(vertexId, kReleaseVertexPoint);
      Tv_Pt3 point(QIROPoint3D(xyz[0], xyz[1], xyz[2]));
      // The point must be in target units before the vertex geometry is made from it.
      point.Transform(morph, false);
      vertex->set_geometry(new APOINT(static_cast<VELposition>(point)), true);
      previous = coedge;
    }
    // Closes the ring that the second pass relies on through next. With a single coedge, first and
    // previous are the same, so it links to itself and its edge later starts and ends at one
    // vertex.
    previous->set_next(first, 0, true);
    first->set_previous(previous, 0, true);

    // Second pass: each edge ends where the next coedge starts; then the geometry.
    COEDGE* coedge = loop->start();
    // The ring has no null end, so the count stops the walk. Coedges were linked in source order,
    // which makes k the index of the matching source coedge.
    for (int k = 0; k < coedgeCount && coedge != nullptr; ++k, coedge = coedge->next()) {
      QIROIdentifier coedgeId;
      exporter->GetCoedgeFromLoop(loopId, k, coedgeId);
      EDGE* edge = coedge->edge();
      edge->set_end(coedge->next()->edge()->start(), true);

      QIROIdentifier pcurveId;
      exporter->GetPCurveFromCoedge(coedgeId, pcurveId);
      Gk_Domain answered;
      exporter->GetCoedgeDomain(coedgeId, answered);
      // One domain serves both the parameter curve and the 3D curve below, so that the two are
      // built over the same parameter range.
      const Gk_Domain domain(answered.low(), answered.high(), Gk_Def::FuzzKnot);
      if (pcurveId.IsValid()) {
        bool precise = true;
        exporter->IsPCurvePrecise(coedgeId, precise);
        // The kernel coedge runs with its edge and the loop, as the source coedge does.
        QIROTorvPCurveImporter importer(geometry, pcurveId, coedge, map, domain, true, Gk_SurfApproxInfoHandle());
        VELIResult result;
        importer.CreatePCurve(result);
      }
      exporter->ReleaseGeometry(coedgeId, kReleaseCoedgePCurve);

      QIROIdentifier edgeId;
      exporter->GetEdgeFromCoedge(coedgeId, edgeId);
      QIROIdentifier curveId;
      exporter->GetCurveFromEdge(edgeId, curveId);
      if (curveId.IsValid()) {
        bool coedgeForward = true;
        bool edgeForward = true;
        exporter->IsCoedgeForward(coedgeId, coedgeForward);
        exporter->IsEdgeForward(edgeId, edgeForward);
        // Two reversals cancel out: a coedge against its edge, on an edge against its curve, runs
        // with the curve (false == false gives true). With just one of them reversed, the new edge
        // runs against the curve.
        QIROTorvCurveImporter importer(geometry, curveId, edge, coedgeForward == edgeForward, domain, morph, true);
        VELIResult result;
        importer.CreateCurve(result);
      }
      QIROIdentifier partner;
      exporter->GetPartnerFromCoedge(coedgeId, partner);
      // With a partner, another coedge of the source refers to the same edge and may still need
      // its curve, so the release is left out.
      if (!partner.IsValid()) exporter->ReleaseGeometry(edgeId, kReleaseEdgeCurve);

      // A closed curve between two distinct vertices is used only in part, so it is cut down to
      // the edge's range. An edge that returns to its own start vertex keeps the full curve.
      if (edge->geometry() != nullptr && edge->start() != edge->end()) {
        const curve& eq = edge->geometry()->equation();
        if (eq.periodic() || eq.closed()) {
          VELinterval range = edge->param_range();
          // The edge's range runs in the edge's direction, while limit works in the curve's: a
          // reversed edge over [-2, -1] covers [1, 2] of its curve.
          if (edge->sense() == REVERSED) range = -range;
          // Unbounded ranges cannot limit the curve, and an equal range needs no change, so the
          // equation is opened for update only when it will differ.
          if (range.finite() && !(range == eq.param_range())) edge->geometry()->equation_for_update().limit(range);
        }
      }
    }
  }
  Tv_FaceTag* tag = asTag<Tv_FaceTag>(face);
  // Reached only with a surface in place, so MakeSheets never meets a face that failed above.
  faces_.append(tag);
  return tag;
}

QIRODynamicArray<Tv_FaceTag*> Tv_BaseStitchCreator::CreateSheets(const QIROIdentifier& face,
                                                                 QIROBRepExporter* exporter) {
  QIRODynamicArray<Tv_FaceTag*> made;
  {
    // The control lives only inside this block; the tags are copied out to made before it is
    // destroyed. A failed seed leaves made empty.
    Tv_TrimFaceCntl control(context_);
    if (control.seed(face, exporter)) made = control.getSheets();
  }
  for (Tv_FaceTag* f : made) faces_.append(f);
  return made;
}

// The definition is read and copied, never kept, so the caller still owns sf and may delete it
// afterwards. Surfaces that close smoothly get no loop, points where the surface degenerates get a
// one-vertex loop each, and size matters to planes alone.
FACE* Tv_BaseStitchCreator::CreateFaceFromSurface(surface* sf, double size) {
  if (sf == nullptr) return nullptr;
  FACE* face = nullptr;
  switch (sf->type()) {
    case spline_type_number:
      face = make_face_spline(*static_cast<spline*>(sf), nullptr, nullptr);
      break;
    case torus_type_number: {
      const torus& t = *static_cast<torus*>(sf);
      TORUS* entity = new TORUS(t);
      if (t.doughnut()) {
        face = faceOn(entity, nullptr);
      } else {
        // A torus that is no doughnut meets its axis at two apexes, d either side of the centre.
        // With major radius 3 and minor radius 5, d is 4 and a loop is needed at each apex; with
        // equal radii d is 0, the apexes coincide and one loop at the centre does.
        const double d = t.apex_distance();
        if (d < VELresabs) {
          face = faceOn(entity, degenerateLoop(t.centre()));
        } else {
          LOOP* upper = degenerateLoop(t.centre() + d * VELvector(t.normal()));
          upper->set_next(degenerateLoop(t.centre() - d * VELvector(t.normal())), true);
          face = faceOn(entity, upper);
        }
      }
      break;
    }
    case sphere_type_number:
      face = faceOn(new SPHERE(*static_cast<sphere*>(sf)), nullptr);
      break;
    case plane_type_number: {
      const plane& p = *static_cast<plane*>(sf);
      const VELvector normal(p.normal());
      api_face_plane(p.root_point(), size, size, &normal, face);
      break;
    }
    case cone_type_number: {
      const cone& c = *static_cast<cone*>(sf);
      // A cylinder has no apex and so no loop; a cone comes to a point there, which the degenerate
      // loop marks.
      LOOP* apexLoop = c.cylinder() != 0 ? nullptr : degenerateLoop(c.get_apex());
      face = faceOn(new CONE(c), apexLoop);
      face->set_bound(new VELbox(kUnitBound));
      break;
    }
    default:
      return nullptr;
  }
  // The spline and plane builders can leave face null, and that null is passed on to the caller.
  if (face != nullptr) makeDoubleSided(face);
  return face;
}

Tv_FaceTag* Tv_BaseStitchCreator::CreateFaceFromPlane(SURFACE* planeEntity, double size) {
  // This test is what makes the cast to plane below valid. The entity is only read, so its owner
  // still has to lose it after the call.
  if (planeEntity == nullptr || planeEntity->equation().type() != plane_type_number) return nullptr;
  const plane& p = static_cast<const plane&>(planeEntity->equation());
  const VELvector normal(p.normal());
  FACE* face = nullptr;
  api_face_plane(p.root_point(), size, size, &normal, face);
  if (face == nullptr) return nullptr;
  Tv_FaceTag* tag = asTag<Tv_FaceTag>(face);
  faces_.append(tag);
  return tag;
}

Tv_FaceTag* Tv_BaseStitchCreator::CreateFaceFromFreeFaceSurface(const QIROIdentifier& faceId,
                                                                QIROBRepExporter* exporter) {
  if (exporter == nullptr) return nullptr;
  QIROGeometryExporter* geometry = nullptr;
  exporter->GetGeometryExporter(geometry);
  if (geometry == nullptr) return nullptr;
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UseDefaultGeomImporter)) {
    QIROIdentifier surfaceId;
    exporter->GetSurfaceFromFace(faceId, surfaceId);
    QIROTorvGeometryImporter* importer = defaultGeometryImporter();
    if (importer == nullptr) return nullptr;
    SURFACE* converted = nullptr;
    importer->ConvertSurface(surfaceId, converted);
    Tv_FaceTag* face = nullptr;
    if (converted != nullptr && converted->identity(0) == PLANE_TYPE) face = CreateFaceFromPlane(converted, 1.0);
    // The converted entity is needed only until the face exists; it is lost whatever its kind,
    // including kinds that give no face.
    if (converted != nullptr) converted->lose();
    return face;
  }
  QIROIdentifier surfaceId;
  exporter->GetSurfaceFromFace(faceId, surfaceId);
  if (!surfaceId.IsValid()) return nullptr;
  // Starts as unknown so that an exporter that gives no answer ends in a null result instead of
  // being taken for a plane.
  int type = QIROSurfaceTypeUnknown;
  geometry->GetSurfaceType(surfaceId, type);
  if (type != QIROSurfaceTypePlane) return nullptr;
  const QIROMorph3D morph = context_ != nullptr ? context_->GetMorph() : QIROMorph3D();
  const double scale = context_ != nullptr ? context_->GetScaleFactor() : 1.0;
  bool forward = true;
  exporter->IsFaceForward(faceId, forward);
  // The face's sense goes into the surface import, because the face built afterwards takes its
  // normal from the plane alone.
  QIROTorvSurfaceImporter importer(geometry, surfaceId, forward, new Gk_Span(), morph, kFreeSurfaceTolerance, 0);
  VELIResult result;
  importer.CreateSurface(result);
  std::unique_ptr<surface> made(importer.GetSurface());
  if (made == nullptr) return nullptr;
  SURFACE* entity = make_surface(*made);
  made.reset();
  // The scale sets the side of the square but never below 1: a scale of 0.001 gives a 1 by 1 face,
  // a scale of 25.4 one of 25.4 by 25.4.
  Tv_FaceTag* face = CreateFaceFromPlane(entity, std::max(scale, 1.0));
  // The entity only carried the plane into the call above; the new face does not use it.
  entity->lose();
  return face;
}

FACE* Tv_BaseStitchCreator::CreateFaceFromFreeSurface(QIROGeometryExporter* exporter, const QIROIdentifier& surfaceId) {
  if (exporter == nullptr || !surfaceId.IsValid()) return nullptr;
  FACE* face = nullptr;
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UseDefaultGeomImporter)) {
    if (QIROTorvGeometryImporter* importer = defaultGeometryImporter(); importer != nullptr) {
      QIROIdentifier id = surfaceId;
      SURFACE* converted = nullptr;
      importer->ConvertSurface(id, converted);
      if (converted != nullptr) {
        const int type = converted->identity(0);
        if (type == PLANE_TYPE || type == SPLINE_TYPE) {
          // A transient copy is enough, since the new face takes its own copy of the definition;
          // the converted entity can then be lost on its own.
          std::unique_ptr<surface> copy(converted->equation().copy_surf());
          face = CreateFaceFromSurface(copy.get(), 1.0);
        }
        converted->lose();
      }
    }
  } else {
    const QIROMorph3D morph = context_ != nullptr ? context_->GetMorph() : QIROMorph3D();
    const double scale = context_ != nullptr ? context_->GetScaleFactor() : 1.0;
    // A free surface belongs to no face whose sense could turn it, so it is imported as forward.
    QIROTorvSurfaceImporter importer(exporter, surfaceId, true, new Gk_Span(), morph, kFreeSurfaceTolerance, 0);
    VELIResult result;
    importer.CreateSurface(result);
    std::unique_ptr<surface> made(importer.GetSurface());
    if (made != nullptr) face = CreateFaceFromSurface(made.get(), scale);
  }
  // Both import paths meet here, so each sends one event, with a null face if nothing was built.
  // The early return for a missing exporter or invalid surface sends none.
  QIROEndTranslateEntityEvent::Fire(VELIResult(0), surfaceId,
                                    QIROIdentifier(face, QIROBRepExporter::QIROBRepTypeFace, nullptr,
                                                   QIROString("FACE"), QIROIdentifierCastHandle()));
  return face;
}

void Tv_BaseStitchCreator::MakeSheets() {
  QIRODynamicArray<Tv_BodyTag*> bodies;
  // The empty check keeps a body without lumps from being made; with no faces the other branch
  // simply loops over nothing.
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::AllSheetsInSingleBody) && !faces_.isEmpty()) {
    BODY* body = new BODY();
    LUMP* last = nullptr;
    for (Tv_FaceTag* tag : faces_) {
      FACE* face = asEntity<FACE>(tag);
      makeDoubleSided(face);
      SHELL* shell = new SHELL();
      shell->set_face(face, true);
      face->set_shell(shell, true);
      LUMP* lump = new LUMP();
      lump->set_shell(shell, true);
      shell->set_lump(lump, true);
      // The first lump hangs from the body and each later one from the lump before it: three faces
      // give body, L0, L1, L2, each lump with one shell of one face. last is null only on the
      // first turn, where it is not used.
      if (body->lump() == nullptr) {
        body->set_lump(lump, true);
      } else {
        last->set_next(lump, true);
      }
      lump->set_body(body, true);
      last = lump;
    }
    bodies.append(asTag<Tv_BodyTag>(body));
  } else {
    for (Tv_FaceTag* tag : faces_) {
      FACE* faces[1] = {asEntity<FACE>(tag)};
      // A plane's face comes single-sided, and alone in a body it would bound nothing: every
      // sheet is double-sided, as in the single body.
      if (faces[0] != nullptr) makeDoubleSided(faces[0]);
      BODY* body = nullptr;
      api_mk_by_faces(nullptr, 1, faces, body);
      // A face for which no body came back is left out, so the cocoon may get fewer bodies than
      // there were faces.
      if (body != nullptr) bodies.append(asTag<Tv_BodyTag>(body));
    }
  }
  if (cocoon_.IsValid()) {
    cocoon_->setBodies(bodies);
    // Runs after setBodies and over the cocoon's own list, so the vertices are those of the bodies
    // it now holds.
    for (Tv_BodyTag* body : cocoon_->getBodies()) {
      if (body == nullptr) continue;
      for (Tv_VertexTag* vertex : body->getVertices()) vertex->minimizeReferals();
    }
  }
}
