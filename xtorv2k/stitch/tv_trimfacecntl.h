#pragma once
// Tv_TrimFaceCntl: turns one trimmed face of a source B-rep exporter into one kernel face on its
// surface, with a kernel loop for every source loop that could be rebuilt (contours of
// trimming-curve pieces). One control serves one source face on the thread that drives the
// import: made over the import context (not owned), seeded once, read with getSheets, destroyed.
//
// _torvCurveSourceEdgeMap maps each kernel curve made for a trimming-curve piece to the source
// edge it came from, so that the edge made on it can take that edge's attributes and events. It
// is one process-wide map without a lock, filled while TransferAttribute is on and emptied by the
// destructor of every control.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROHashMap.h"
#include "qiroovrel/QIROIdentifier.h"
#include "stitch/tv_trimfacecntlContext.h"
#include "xtorv2k/xtorv2k_export.h"

class CURVE;
class FACE;
class Gk_ImportContext;
class QIROBRepExporter;
class Tv_FaceTag;

class XTORV2K_EXPORT Tv_TrimFaceCntl {
public:
  // A null context is reported as an assertion; the control is made all the same.
  explicit Tv_TrimFaceCntl(Gk_ImportContext* context);
  Tv_TrimFaceCntl(const Tv_TrimFaceCntl& other);
  Tv_TrimFaceCntl& operator=(const Tv_TrimFaceCntl& other);
  ~Tv_TrimFaceCntl();

  // Builds the face; true when it has at least one loop (or is a loopless sphere or torus face).
  // A face with neither, or with a loop whose curves lie off its surface, is deleted with the
  // warning "Ignoring face with invalid loop".
  bool seed(const QIROIdentifier& face, QIROBRepExporter* exporter);
  // A copy of the faces made (at most one).
  QIRODynamicArray<Tv_FaceTag*> getSheets() const { return sheets_; }

  static QIROHashMap<CURVE*, QIROIdentifier> _torvCurveSourceEdgeMap;

private:
  Tv_TrimImportContext addSurface(FACE* face, const QIROIdentifier& faceId, QIROBRepExporter* exporter);

  QIRODynamicArray<Tv_FaceTag*> sheets_;
  Gk_ImportContext* importContext_ = nullptr;
};
