/*
 * Walks the 2D shells of a body through an exporter's count and index queries, either to add up
 * their faces or to release the geometry below them. A shell, face, loop or coedge that cannot be
 * fetched is skipped and the walk goes on with the next one. A null exporter is accepted and gives
 * 0 or Ok.
 */
#include "xkern2k/QIROBRepExporterUtils.h"

#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {
// Calls `visit` for each face of each 2D shell of the body, in order.
template <class Visit>
void forEachShellFace(QIROBRepExporter& exporter, const QIROIdentifier& body, Visit visit) {
  int shells = 0;
  if (exporter.GetNumberOf2DShellsFromBody(body, shells) != QIROResult::Ok) return;
  for (int i = 0; i < shells; ++i) {
    QIROIdentifier shell;
    if (exporter.Get2DShellFromBody(body, i, shell) != QIROResult::Ok) continue;
    int faces = 0;
    if (exporter.GetNumberOfFacesFromShell(shell, faces) != QIROResult::Ok) continue;
    for (int j = 0; j < faces; ++j) {
      QIROIdentifier face;
      if (exporter.GetFaceFromShell(shell, j, face) == QIROResult::Ok && face.IsValid()) {
        visit(face);
      }
    }
  }
}
}  // namespace

int QIROBRepExporterUtils::GetNumberOfFacesIn2DShellsFromBody(QIROBRepExporter* exporter,
                                                              const QIROIdentifier& body) {
  if (exporter == nullptr) return 0;
  int total = 0;
  int shells = 0;
  if (exporter->GetNumberOf2DShellsFromBody(body, shells) != QIROResult::Ok) return 0;
  for (int i = 0; i < shells; ++i) {
    QIROIdentifier shell;
    if (exporter->Get2DShellFromBody(body, i, shell) != QIROResult::Ok) continue;
    int faces = 0;
    // Adds reported counts without fetching the faces: shells that report 4, fail and report 2
    // give 6.
    if (exporter->GetNumberOfFacesFromShell(shell, faces) == QIROResult::Ok && faces > 0) {
      total += faces;
    }
  }
  return total;
}

// The result is Ok even when single releases fail, since their results are ignored.
VELIResult QIROBRepExporterUtils::ReleaseGeometryOf2DShells(QIROBRepExporter* exporter,
                                                            const QIROIdentifier& body, int level) {
  if (exporter == nullptr) return QIROResult::Ok;
  forEachShellFace(*exporter, body, [&](const QIROIdentifier& face) {
    int loops = 0;
    // If the query fails without writing the count, it stays 0 and the face has no loops to walk.
    exporter->GetNumberOfLoopsFromFace(face, loops);
    for (int l = 0; l < loops; ++l) {
      QIROIdentifier loop;
      if (exporter->GetLoopFromFace(face, l, loop) != QIROResult::Ok) continue;
      int coedges = 0;
      exporter->GetNumberOfCoedgesFromLoop(loop, coedges);
      for (int c = 0; c < coedges; ++c) {
        QIROIdentifier coedge;
        if (exporter->GetCoedgeFromLoop(loop, c, coedge) != QIROResult::Ok) continue;
        // Comes before the edge is fetched, so the parameter curve is released even when the
        // coedge yields no edge.
        exporter->ReleaseGeometry(coedge, QIROBRepExporter::QIROReleasePCurve);
        QIROIdentifier edge;
        if (exporter->GetEdgeFromCoedge(coedge, edge) != QIROResult::Ok) continue;
        // An edge used by two coedges is released twice, and shared vertices likewise, so
        // ReleaseGeometry must tolerate repeated calls.
        exporter->ReleaseGeometry(edge, QIROBRepExporter::QIROReleaseCurve);
        QIROIdentifier start;
        if (exporter->GetStartVertexFromEdge(edge, start) == QIROResult::Ok) {
          exporter->ReleaseGeometry(start, QIROBRepExporter::QIROReleasePoint);
        }
        QIROIdentifier end;
        if (exporter->GetEndVertexFromEdge(edge, end) == QIROResult::Ok) {
          exporter->ReleaseGeometry(end, QIROBRepExporter::QIROReleasePoint);
        }
      }
    }
    // Levels below 2 keep the surface.
    if (level >= 2) exporter->ReleaseGeometry(face, QIROBRepExporter::QIROReleaseSurface);
  });
  return QIROResult::Ok;
}
