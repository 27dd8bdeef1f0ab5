#pragma once
// Tv_BaseStitchCreator: the B-rep importer's way into loose-face building. The importer makes one
// creator per import path that turns the faces of a neutral body into sheets, hands it the source
// faces one by one and finally asks it to turn the faces it collected into sheet bodies in the
// import's cocoon. The faces share nothing: every face has its own loops, coedges, edges and
// vertices, and no coedge has a partner; joining them is left to later stages.
//
// The context's transform (source to target units) is applied to everything made here and its
// scale sizes planar faces made from free surfaces. The context and the importer are not owned;
// the faces belong to the kernel. A creator serves one import path on the importing thread.
#include "qirobase/QIRODynamicArray.h"
#include "tplgy/tv_cocoontag.h"
#include "xtorv2k/xtorv2k_export.h"

class FACE;
class Gk_ImportContext;
class QIROBRepExporter;
class QIROGeometryExporter;
class QIROIdentifier;
class QIROTorvBRepImporter;
class QIROTorvGeometryImporter;
class SURFACE;
class Tv_FaceTag;
class surface;

class XTORV2K_EXPORT Tv_BaseStitchCreator {
public:
  Tv_BaseStitchCreator(Tv_CocoonTagHandle cocoon, Gk_ImportContext* context, QIROTorvBRepImporter* importer);
  Tv_BaseStitchCreator(const Tv_BaseStitchCreator& other);
  Tv_BaseStitchCreator& operator=(const Tv_BaseStitchCreator& other);
  ~Tv_BaseStitchCreator();

  // One face with the source face's loops as they stand: a parameter curve on every coedge and a
  // 3D curve on every edge (as far as the source gives them). Null, with nothing made, without
  // exporter, geometry exporter or context, or when the face gets no surface.
  Tv_FaceTag* CreateFace(const QIROIdentifier& face, QIROBRepExporter* exporter);
  // The faces that the trim-face control builds from the source face, after checking and
  // repairing every trimming-curve piece; possibly none.
  QIRODynamicArray<Tv_FaceTag*> CreateSheets(const QIROIdentifier& face, QIROBRepExporter* exporter);
  // A face for a source face without loops, from its surface when that is a plane; else null.
  Tv_FaceTag* CreateFaceFromFreeFaceSurface(const QIROIdentifier& face, QIROBRepExporter* exporter);
  // A face for a free surface of the source (not kept for MakeSheets); an end-translate event
  // pairs the surface with it (also when no face was made).
  FACE* CreateFaceFromFreeSurface(QIROGeometryExporter* exporter, const QIROIdentifier& surface);
  // The collected faces become the cocoon's bodies, double-sided: one body per face, or one body
  // of one lump per face with AllSheetsInSingleBody.
  void MakeSheets();
  Tv_CocoonTagHandle getCocoon() const { return cocoon_; }

protected:
  // A face on the whole of the surface, by kind (spline, torus, sphere, plane of the size,
  // cylinder, cone); null for any other kind. Not kept for MakeSheets.
  FACE* CreateFaceFromSurface(surface* sf, double size);
  // A rectangle of the plane, size by size about its root, kept for MakeSheets.
  Tv_FaceTag* CreateFaceFromPlane(SURFACE* plane, double size);

private:
  QIROTorvGeometryImporter* defaultGeometryImporter() const;

  Tv_CocoonTagHandle cocoon_;
  Gk_ImportContext* context_ = nullptr;
  QIRODynamicArray<Tv_FaceTag*> faces_;
  QIROTorvBRepImporter* importer_ = nullptr;
};
