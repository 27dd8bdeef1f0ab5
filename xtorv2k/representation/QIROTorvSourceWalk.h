#pragma once
// Walks over the shells of a source body as the B-rep exporter presents them: the shells of
// every volume of every lump (a solid), or the body's 2D shells, in the exporter's order. Queries
// that fail count nothing.
#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIROBRepExporter.h"

namespace xtorv2k::detail {

template <class Visit>
void forEachSolidShell(QIROBRepExporter& source, const QIROIdentifier& body, Visit visit) {
  int lumps = 0;
  source.GetNumberOfLumpsFromBody(body, lumps);
  for (int l = 0; l < lumps; ++l) {
    QIROIdentifier lump;
    source.GetLumpFromBody(body, l, lump);
    int volumes = 0;
    source.GetNumberOfVolumesFromLump(lump, volumes);
    for (int v = 0; v < volumes; ++v) {
      QIROIdentifier volume;
      source.GetVolumeFromLump(lump, v, volume);
      int shells = 0;
      source.GetNumberOfShellsFromVolume(volume, shells);
      for (int s = 0; s < shells; ++s) {
        QIROIdentifier shell;
        source.GetShellFromVolume(volume, s, shell);
        visit(shell);
      }
    }
  }
}

template <class Visit>
void forEach2DShell(QIROBRepExporter& source, const QIROIdentifier& body, Visit visit) {
  int shells = 0;
  source.GetNumberOf2DShellsFromBody(body, shells);
  for (int s = 0; s < shells; ++s) {
    QIROIdentifier shell;
    source.Get2DShellFromBody(body, s, shell);
    visit(shell);
  }
}

}  // namespace xtorv2k::detail
