/*
 * Turns a saved kernel model into a text report. The model is restored into an entity list, the
 * list is scanned for bodies, and each body is printed from the outside in: kind and flags,
 * totals, bounding box, then its lumps, shells and faces. A body's topology is cached before it is
 * queried, and those caches are static state shared by the whole run. They are therefore emptied
 * after the last body and before the restored entities are deleted.
 */
#include "ModelReport.h"

#include <cmath>
#include <set>
#include <string>

#include "qirobase/QIROBox3D.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_lumptag.h"
#include "tplgy/tv_shelltag.h"
#include "util/tv_assemdeletemgr.h"
#include "util/tv_assembly.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FileInfo.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "veltorv/message_module.h"
#include "veltorv/savres.h"

namespace {

const char* yesNo(bool value) { return value ? "yes" : "no"; }

// Rounding noise below the kernel's resolution is printed as 0.
double tidy(double value) { return std::fabs(value) < 1e-12 ? 0.0 : value; }

// There is no default case, so a compiler can warn when the enumeration grows; a value outside the
// four named ones falls through to "?".
const char* manifoldName(Tv_BodyTag::NonManifoldType kind) {
  switch (kind) {
    case Tv_BodyTag::NonManifoldEdges: return "non-manifold edges";
    case Tv_BodyTag::NonManifoldVertices: return "non-manifold vertices";
    case Tv_BodyTag::NonManifoldBoth: return "non-manifold edges and vertices";
    case Tv_BodyTag::Manifold: return "manifold";
  }
  return "?";
}

// The kinds the connector tells bodies apart by.
std::string kindOf(const Tv_BodyTag* body) {
  // A vertex body is answered at once, since the tests below only tell faces and wires apart.
  // Those two can both hold: a body with several faces and a loose wire reads "body with faces and
  // wires", and a body with neither reads "empty body".
  if (body->isVertexBody()) return "vertex body";
  std::string kind;
  if (body->isSolidBody()) kind = body->isTrimBody() ? "single-face body" : "body with faces";
  if (body->isWireBody()) kind += kind.empty() ? "wire body" : " and wires";
  return kind.empty() ? "empty body" : kind;
}

// Totals that are summed by walking the topology; the other numbers in the report are asked of the
// body directly.
struct Counts {
  int shells = 0;
  int loops = 0;
  int coedges = 0;
};

// The shells, loops and coedges met walking down from the body's lumps, and the coedges of its
// wire edges.
Counts countTopology(const Tv_BodyTag* body) {
  Counts counts;
  // Coedges are added per loop, so an edge between two faces contributes one for each loop that
  // uses it. A closed block of 6 four-sided faces gives 6 loops and 24 coedges, though it has only
  // 12 edges.
  for (int l = 0; l < body->getNumberOfLumps(); ++l) {
    const Tv_LumpTag* lump = body->getLumpAt(l);
    counts.shells += lump->getNumberOfShells();
    for (const Tv_ShellTag* shell : lump->getShells()) {
      for (int f = 0; f < shell->getNumberOfFaces(); ++f) {
        const Tv_FaceTag* face = shell->getFaceAt(f);
        counts.loops += face->getNumberOfLoops();
        for (const Tv_LoopTag* loop : face->getLoops()) counts.coedges += loop->getNumberOfCoedges();
      }
    }
  }
  // Walked rather than indexed: a cached acorn keeps its edge as a dot vertex, not a wire edge.
  for (const Tv_EdgeTag* edge : body->getWireEdges()) counts.coedges += edge->getNumberOfCoedges();
  return counts;
}

void reportFaces(const Tv_ShellTag* shell, std::FILE* out) {
  for (int f = 0; f < shell->getNumberOfFaces(); ++f) {
    const Tv_FaceTag* face = shell->getFaceAt(f);
    std::string loops;
    // Builds the coedge count of each loop in loop order: a four-sided face with a hole bounded by
    // one closed edge gives "4, 1". A face without loops leaves the string empty and is printed as
    // "-".
    for (int l = 0; l < face->getNumberOfLoops(); ++l) {
      loops += (l == 0 ? "" : ", ") + std::to_string(face->getLoopAt(l)->getNumberOfCoedges());
    }
    std::fprintf(out, "      face %d: %s, %d loop%s (coedges %s), %d edges\n", f + 1,
                 face->isForward() ? "forward" : "reversed", face->getNumberOfLoops(),
                 face->getNumberOfLoops() == 1 ? "" : "s", loops.empty() ? "-" : loops.c_str(),
                 face->getNumberOfEdges());
  }
}

void reportBody(int index, Tv_BodyTag* body, std::FILE* out) {
  // Cached as the exporter caches a body while it delivers it.
  Tv_DocumentTag::FillCache(body);
  // Read once and used twice below, as words and as the bare class number, so the two lines cannot
  // disagree.
  const Tv_BodyTag::NonManifoldType manifold = body->isNonManifold();
  std::fprintf(out, "body %d: %s, %s\n", index, kindOf(body).c_str(), manifoldName(manifold));
  std::fprintf(out, "  solid %s, trim %s, wire %s, vertex %s, manifold class %d\n", yesNo(body->isSolidBody()),
               yesNo(body->isTrimBody()), yesNo(body->isWireBody()), yesNo(body->isVertexBody()),
               static_cast<int>(manifold));
  const Counts counts = countTopology(body);
  // The vertices come from three lists that may overlap, so they are gathered in a set by pointer:
  // one that is both a face vertex and a wire vertex counts once. Adding up the list sizes instead
  // would count it twice.
  std::set<const Tv_VertexTag*> vertices;
  for (const Tv_VertexTag* v : body->getVertices()) vertices.insert(v);
  for (const Tv_VertexTag* v : body->getWireVertices()) vertices.insert(v);
  for (int d = 0; d < body->getNumberOfDotVertices(); ++d) vertices.insert(body->getDotVertexAt(d));
  std::fprintf(out,
               "  lumps %d, shells %d, faces %d, loops %d, coedges %d, edges %d, wire edges %d, "
               "vertices %d, dot vertices %d\n",
               body->getNumberOfLumps(), counts.shells, body->getNumberOfFaces(), counts.loops, counts.coedges,
               body->getNumberOfEdges(), body->getNumberOfWireEdges(), static_cast<int>(vertices.size()),
               body->getNumberOfDotVertices());
  QIROBox3D box;
  // An answer of 0 means the box was computed; its corners are read only then. Passing them
  // through tidy keeps a coordinate such as -1e-17 from being printed as noise or as "-0".
  if (body->GetBoundingBox(box) == 0) {
    std::fprintf(out, "  box (%g, %g, %g) to (%g, %g, %g)\n", tidy(box.low()[0]), tidy(box.low()[1]),
                 tidy(box.low()[2]), tidy(box.high()[0]), tidy(box.high()[1]), tidy(box.high()[2]));
  } else {
    std::fprintf(out, "  box: none (the kernel cannot bound the body)\n");
  }
  for (int l = 0; l < body->getNumberOfLumps(); ++l) {
    // Lumps, shells and faces are indexed from 0 but printed from 1, so "lump 1" is getLumpAt(0).
    const Tv_LumpTag* lump = body->getLumpAt(l);
    std::fprintf(out, "  lump %d: %d shell%s\n", l + 1, lump->getNumberOfShells(),
                 lump->getNumberOfShells() == 1 ? "" : "s");
    for (int s = 0; s < lump->getNumberOfShells(); ++s) {
      const Tv_ShellTag* shell = lump->getShellAt(s);
      std::fprintf(out, "    shell %d: %d faces, %d edges\n", s + 1, shell->getNumberOfFaces(),
                   shell->getEdges().size());
      reportFaces(shell, out);
    }
  }
}

}  // namespace

// An assembly tree owns what it reaches (its lose() releases nothing), so trees go through the
// assembly delete manager; whatever is still alive afterwards is deleted as usual.
void releaseRestored(ENTITY_LIST& restored) {
  for (int i = 0; i < restored.count(); ++i) {
    ENTITY* e = restored[i];
    // The order of the tests matters: deleting one assembly tree may take later entries of the
    // list with it, so an entry must be known to be alive before identity is called on it.
    if (e == nullptr || live_entity(e) == nullptr || e->identity(0) != TV_ASSEMBLY_TYPE) continue;
    Tv_AssemDeleteMgr manager(static_cast<TV_ASSEMBLY*>(e));
    manager.loseAssem();
  }
  // The survivors go into a fresh list because the restored one can still hold pointers to
  // entities that went with an assembly. Handing those to the delete call would delete them a
  // second time.
  ENTITY_LIST remaining;
  for (int i = 0; i < restored.count(); ++i) {
    if (restored[i] != nullptr && live_entity(restored[i]) != nullptr) remaining.add(restored[i]);
  }
  api_del_entity_list(remaining);
}

int reportModel(const char* path, std::FILE* out, std::FILE* err) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    std::fprintf(err, "cannot open %s\n", path);
    return 2;
  }
  // The overload that takes an open file never closes it, so the file is closed here whatever code
  // comes back.
  const int code = reportModel(file, path, out, err);
  std::fclose(file);
  return code;
}

int reportModel(std::FILE* file, const char* path, std::FILE* out, std::FILE* err) {
  ENTITY_LIST restored;
  const outcome result = api_restore_entity_list(file, restored);
  if (!result.ok()) {
    // The message text may be null, and printing a null string with %s is undefined, hence the
    // fixed wording as a fallback.
    const char* why = message_module::text(result.error_number());
    std::fprintf(err, "cannot restore %s: %s\n", path, why != nullptr ? why : "kernel error");
    return 3;
  }
  std::fprintf(out, "model %s: %d entities, %g mm per unit\n", path, restored.iteration_count(),
               save_info()->units());
  int bodies = 0;
  for (int i = 0; i < restored.count(); ++i) {
    ENTITY* e = restored[i];
    // This test is what allows the cast below: only an entity identified as a body may be viewed
    // as a body tag. Other restored entities are skipped and do not use up a body number.
    if (e == nullptr || e->identity(1) != BODY_TYPE) continue;
    reportBody(++bodies, reinterpret_cast<Tv_BodyTag*>(e), out);
  }
  if (bodies == 0) std::fprintf(out, "no bodies\n");
  // The maps are static and outlive this call. They are cleared while the bodies still exist;
  // otherwise they would be left describing deleted entities when the next model is reported.
  Tv_DocumentTag::bodyCacheMap.clear();
  Tv_DocumentTag::shellCacheMap.clear();
  releaseRestored(restored);
  return 0;
}
