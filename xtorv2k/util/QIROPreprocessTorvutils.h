#pragma once
// QIROPreprocessTorvUtils: adapts kernel bodies, and the document holding them, to what the
// target format of an export can take, before the B-rep exporter hands them to the framework.
// The target is not passed in: the framework announces it through the boolean options
// Tv_OptionDoc::PreprocessBodyPreProcess<Format>, and the first one set (Mq4, Mq5, Step, Vda,
// Iges, Generic, Ideas, and for documents Compare) chooses the recipe; none set gives the default
// recipe.
//
// Everything changes kernel bodies and the document in place. Nothing is reported to the caller:
// a kernel step that fails is absorbed and the recipe goes on with its next step. A body whose
// step fails stays in the export unchanged (a warning says so); none leaves the document
// silently. Static operations only; they run on the exporter's thread.
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class ENTITY;
class Tv_BodyTag;
class Tv_DocumentTag;
class bs3_surf_def;
typedef bs3_surf_def* bs3_surface;

class XTORV2K_EXPORT QIROPreprocessTorvUtils {
public:
  QIROPreprocessTorvUtils() = delete;

  // Bodies (run by the exporter on each body it delivers). Nothing for a null body.
  static void PreProcessBody(Tv_BodyTag* body);
  static void PreProcessBodyDefault(Tv_BodyTag* body);
  static void PreProcessBodyMq4(Tv_BodyTag* body);
  static void PreProcessBodyMq5(Tv_BodyTag* body);
  static void PreProcessBodyStep(Tv_BodyTag* body);
  static void PreProcessBodyVda(Tv_BodyTag* body);
  static void PreProcessBodyIges(Tv_BodyTag* body);
  static void PreProcessBodyGeneric(Tv_BodyTag* body);
  static void PreProcessBodyIdeas(Tv_BodyTag* body);

  // Deletes the faces without a surface, one warning each.
  static void RemoveFacesWithNoGeometry(Tv_BodyTag* body);
  // Lets the kernel's clean-up remove scar edges (an edge whose two coedges lie in one loop),
  // after taking their no-merge attributes away; true when the body had any.
  static bool removeScarEdges(Tv_BodyTag* body);
  // Spline faces with a tiny parameter range over many knots in u or v are reparameterised
  // there onto 0 .. knots - 1.
  static void ReparametrizeBadFaces(Tv_BodyTag* body);
  // Faces on surfaces the framework cannot describe get a B-spline surface over their span.
  static void SplineConvertOvrelUnsupportedSurfaces(Tv_BodyTag* body);
  // The kernel's body clean-up; whether its block succeeded.
  static bool cleanBody(BODY* body);
  // The number of distinct knots of the B-spline surface in u, v.
  static int GetUniqueKnotsU(bs3_surface const& surface);
  static int GetUniqueKnotsV(bs3_surface const& surface);

  // Documents (run once per export by the exporter). Marks the document pre-processed unless
  // the properties option is set.
  static void preProcessBodies(Tv_DocumentTag* document);
  static void preProcessBodiesDefault(Tv_DocumentTag* document);
  static void preProcessBodiesMq4(Tv_DocumentTag* document);
  static void preProcessBodiesMq5(Tv_DocumentTag* document);
  static void PreProcessBodiesStep(Tv_DocumentTag* document);
  static void preProcessBodiesVda(Tv_DocumentTag* document);
  static void preProcessBodiesIges(Tv_DocumentTag* document);
  static void preProcessBodiesGeneric(Tv_DocumentTag* document);
  static void preProcessBodiesIdeas(Tv_DocumentTag* document);
  static void preProcessBodiesCompare(Tv_DocumentTag* document);

  // removeScarEdges on every solid; true when any had scar edges.
  static bool removeScarEdges(Tv_DocumentTag* document);
  // Splits the body's periodic faces in one kernel block announced as the task
  // "PreprocessSTEP"; whether the block succeeded (false for null).
  static bool splitPeriodicsStep(Tv_BodyTag* body);
  // Replaces each non-manifold solid by its manifold pieces; a piece that stays non-manifold is
  // exploded into one sheet body per face.
  static void unstitchNonManifoldBodies(Tv_DocumentTag* document);
  // The body, or a body made of the face, wire, edge or vertex, converted to B-splines; null for
  // null and other entities, and when the conversion broke off.
  static Tv_BodyTag* plisk_splconvert_entity(ENTITY* entity);
  static Tv_BodyTag* plisk_splconvert_body(Tv_BodyTag* body);
  // A body, face, edge, vertex or wire.
  static bool plisk_supported_entity(ENTITY* entity);
};
