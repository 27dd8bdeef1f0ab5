// The body creator's lookups, alias import and build operations; the finishing passes are in
// QIROTorvBRepCreatorFinish.cpp.
#include "representation/QIROTorvBRepCreator.h"
#include "representation/QIROTorvSourceWalk.h"

#include <initializer_list>
#include <unordered_set>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROAbortException.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvAliasAttributeImporter.h"
#include "stitch/tv_stitchsoup.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_entitytag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "xkern2k/QIROBRepExporter.h"

using xtorv2k::detail::asTag;

namespace {

constexpr VELIResult kOk = QIROResult::Ok;

}  // namespace

QIROTorvBRepCreator::QIROTorvBRepCreator(QIROBRepExporter* exporter, Gk_ImportContext* context,
                                         QIROTorvBRepImporter* importer)
    : exporter_(exporter), context_(context), importer_(importer) {
  // Making one entity asks the creator for its neighbours, so the catalogues need this pointer
  // before their first lookup.
  faces_.SetCreator(this);
  loops_.SetCreator(this);
  coedges_.SetCreator(this);
  edges_.SetCreator(this);
  vertices_.SetCreator(this);
  // The result is not checked. attributes_ starts as null and stays null without an exporter, so
  // code that uses it has to allow for null.
  if (exporter_ != nullptr) exporter_->GetAttributeExporter(attributes_);
}

QIROTorvBRepCreator::~QIROTorvBRepCreator() {
  // Of the pointers cleared and released here, aliases_ is the one the class allocated itself. It
  // is still null when no alias was imported, and delete then does nothing.
  attributes_ = nullptr;
  exporter_ = nullptr;
  context_ = nullptr;
  importer_ = nullptr;
  delete aliases_;
}

Tv_CocoonTagHandle QIROTorvBRepCreator::GetCocoon() { return getCocoon(); }

FACE* QIROTorvBRepCreator::GetFace(const QIROIdentifier& face) {
  return static_cast<FACE*>(faces_.GetEntity(face));
}

LOOP* QIROTorvBRepCreator::GetLoop(const QIROIdentifier& loop) {
  return static_cast<LOOP*>(loops_.GetEntity(loop));
}

VERTEX* QIROTorvBRepCreator::GetVertex(const QIROIdentifier& vertex) {
  if (!vertex.IsValid()) return nullptr;
  return static_cast<VERTEX*>(vertices_.GetEntity(vertex));
}

COEDGE* QIROTorvBRepCreator::GetCoedge(const QIROIdentifier& coedge, bool create) {
  return static_cast<COEDGE*>(create ? coedges_.GetEntity(coedge) : coedges_.FindEntity(coedge));
}

EDGE* QIROTorvBRepCreator::GetEdge(const QIROIdentifier& edge, bool create) {
  if (!edge.IsValid()) return nullptr;
  return static_cast<EDGE*>(create ? edges_.GetEntity(edge) : edges_.FindEntity(edge));
}

// Unlike GetFace, a miss adds nothing to the catalogue. buildFaceSkeleton relies on this to turn
// the requested identifiers back into kernel faces after the face pass is over.
FACE* QIROTorvBRepCreator::FindFace(const QIROIdentifier& face) const {
  return static_cast<FACE*>(faces_.FindEntity(face));
}

void QIROTorvBRepCreator::ImportAliases(const QIROIdentifier& source, BODY* body) {
  ImportEntityAliases(source, body);
}

void QIROTorvBRepCreator::ImportAliases(const QIROIdentifier& source, FACE* face) {
  ImportEntityAliases(source, face);
}

void QIROTorvBRepCreator::ImportAliases(const QIROIdentifier& source, EDGE* edge) {
  ImportEntityAliases(source, edge);
}

void QIROTorvBRepCreator::ImportAliases(const QIROIdentifier& source, VERTEX* vertex) {
  ImportEntityAliases(source, vertex);
}

// The typed overloads all end here. The kernel entity is wrapped in an identifier of its own, so
// that the alias importer sees source and target in the same form. A null entity, or a source
// without an attribute exporter, ends the call quietly and the build goes on.
void QIROTorvBRepCreator::ImportEntityAliases(const QIROIdentifier& source, ENTITY* entity) {
  if (exporter_ == nullptr || entity == nullptr) return;
  QIROAttributeExporter* attributes = nullptr;
  if (exporter_->GetAttributeExporter(attributes) != kOk || attributes == nullptr) return;
  // The importer is made on first use and kept for later entities until the destructor deletes it.
  // It is handed the attribute exporter afresh on each call.
  if (aliases_ == nullptr) aliases_ = new QIROTorvAliasAttributeImporter();
  aliases_->SetAttributeExporter(attributes);
  QIROIdentifier target;
  target.SetNativePointer(entity);
  aliases_->ImportAttributes(source, target);
}

// Skeleton helpers ---------------------------------------------------------------------------

void QIROTorvBRepCreator::AddShellFaces(const QIROIdentifier& shell, SHELL* kernelShell,
                                        bool keepSides) {
  // Chains the shell's faces through set_next in the order the source lists them. With faces A, B,
  // A the first A becomes the head, B is linked after it, and the second A is skipped because it
  // already has a shell, which leaves A, B.
  if (!shell.IsValid() || kernelShell == nullptr || exporter_ == nullptr) return;
  int n = 0;
  exporter_->GetNumberOfFacesFromShell(shell, n);
  FACE* previous = nullptr;
  for (int i = 0; i < n; ++i) {
    // Declared inside the loop because the exporter's result is not checked: a call that sets
    // nothing leaves a fresh identifier, not the face of the previous round.
    QIROIdentifier id;
    exporter_->GetFaceFromShell(shell, i, id);
    FACE* face = GetFace(id);
    // A face placed already (listed twice) would close the shell's face chain into a ring.
    if (face == nullptr || face->shell() != nullptr) continue;
    // False for 2D shells, whose faces bound no volume and so become double sided with outside on
    // both sides. Faces of a solid pass true and keep the sides they have.
    if (!keepSides) {
      face->set_sides(DOUBLE_SIDED, true);
      face->set_cont(BOTH_OUTSIDE, true);
    }
    // Also serves as the mark of a placed face, which the shell test above reads when the same
    // face turns up again in this shell or a later one.
    face->set_shell(kernelShell);
    if (kernelShell->face() == nullptr) {
      kernelShell->set_face(face);
    } else {
      // previous is set whenever the shell has a first face, because the kernel shell arrives
      // empty and both are assigned in the same round.
      previous->set_next(face);
    }
    previous = face;
  }
}

void QIROTorvBRepCreator::AddLumpShells(const QIROIdentifier& lump, LUMP* kernelLump) {
  if (!lump.IsValid() || kernelLump == nullptr || exporter_ == nullptr) return;
  // Every volume's shells join the lump: the faces of a second volume would otherwise be made,
  // connected to shared edges and then left in no shell.
  int volumes = 0;
  exporter_->GetNumberOfVolumesFromLump(lump, volumes);
  // Lives outside the volume loop so that the chain runs on from one volume to the next: a lump
  // with volumes of one and two shells ends with a single chain of three. Resetting it per volume
  // would overwrite the lump's first shell and lose the earlier ones.
  SHELL* previous = nullptr;
  for (int v = 0; v < volumes; ++v) {
    QIROIdentifier volume;
    exporter_->GetVolumeFromLump(lump, v, volume);
    int n = 0;
    exporter_->GetNumberOfShellsFromVolume(volume, n);
    for (int i = 0; i < n; ++i) {
      QIROIdentifier shell;
      exporter_->GetShellFromVolume(volume, i, shell);
      SHELL* kernelShell = new SHELL();
      if (kernelShell == nullptr) continue;
      kernelShell->set_lump(kernelLump);
      if (previous == nullptr) {
        kernelLump->set_shell(kernelShell);
      } else {
        previous->set_next(kernelShell);
      }
      previous = kernelShell;
      AddShellFaces(shell, kernelShell, true);
    }
  }
}

// Edges are looked up with create false. Making an edge also makes its vertices, which would add
// entries to vertices_ while it is being visited. The edge pass must therefore have run before
// this, or the edges are not found and the vertices stay unlinked.
void QIROTorvBRepCreator::ConnectVertexEdges() {
  vertices_.VisitEntries([&](const QIROIdentifier& source, const KeyHandle&, const QIROItemHandle& item) {
    auto* vertex = static_cast<VERTEX*>(QIROTorvEntityCatalogue::EntityOf(item));
    if (vertex == nullptr || exporter_ == nullptr) return;
    int n = 0;
    exporter_->GetNumberOfEdgesFromVertex(source, n);
    for (int i = 0; i < n; ++i) {
      QIROIdentifier id;
      exporter_->GetEdgeFromVertex(source, i, id);
      // An edge the source names at a vertex it does not bound is left out: the vertex would
      // keep the reference when that edge is replaced or deleted (its own vertices are told,
      // not this one), and outlive its body.
      EDGE* edge = GetEdge(id, false);
      if (edge != nullptr && (edge->start() == vertex || edge->end() == vertex)) vertex->add_edge(edge);
    }
  });
}

// Has to follow ConnectVertexEdges, since it works on the edge references that pass puts on the
// vertices.
void QIROTorvBRepCreator::MinimizeAllVertexReferals() {
  vertices_.VisitEntries([&](const QIROIdentifier&, const KeyHandle&, const QIROItemHandle& item) {
    auto* vertex = static_cast<VERTEX*>(QIROTorvEntityCatalogue::EntityOf(item));
    // A vertex sewing merged into another is gone.
    if (vertex != nullptr && live_entity(vertex) != nullptr) minimizeVertexReferals(asTag<Tv_VertexTag>(vertex));
  });
}

// Build operations --------------------------------------------------------------------------

void QIROTorvBRepCreator::CreateSolidBody(const QIROIdentifier& body) { build(BuildKind::Solid, body); }

void QIROTorvBRepCreator::Create2DShellBody(const QIROIdentifier& body) {
  build(BuildKind::TwoDShells, body);
}

void QIROTorvBRepCreator::CreateBodyFromFaces(const QIROIdentifier& body) {
  build(BuildKind::Faces, body);
}

// The GetFace call is made for its effect: it creates the kernel face with its loops and coedges.
// The identifier goes into requested_ even when the face was met before, so the answer counts
// listings, not distinct faces.
int QIROTorvBRepCreator::requestShellFaces(const QIROIdentifier& shell) {
  int faces = 0;
  exporter_->GetNumberOfFacesFromShell(shell, faces);
  for (int f = 0; f < faces; ++f) {
    QIROIdentifier face;
    exporter_->GetFaceFromShell(shell, f, face);
    GetFace(face);
    requested_.push_back(face);
  }
  // A negative count from the exporter becomes zero, so that it cannot cancel out the faces of
  // other shells in the callers' sums.
  return faces > 0 ? faces : 0;
}

int QIROTorvBRepCreator::requestSolidFaces(const QIROIdentifier& body) {
  int count = 0;
  xtorv2k::detail::forEachSolidShell(*exporter_, body, [&](const QIROIdentifier& shell) { count += requestShellFaces(shell); });
  return count;
}

int QIROTorvBRepCreator::request2DShellFaces(const QIROIdentifier& body) {
  int count = 0;
  xtorv2k::detail::forEach2DShell(*exporter_, body, [&](const QIROIdentifier& shell) { count += requestShellFaces(shell); });
  return count;
}

int QIROTorvBRepCreator::requestLooseFaces(const QIROIdentifier& body) {
  int faces = 0;
  exporter_->GetNumberOfFacesFromBody(body, faces);
  for (int f = 0; f < faces; ++f) {
    QIROIdentifier face;
    exporter_->GetFaceFromBody(body, f, face);
    GetFace(face);
    requested_.push_back(face);
  }
  return faces;
}

// Walks the source's loops and coedges, not the kernel's, to find the edges. An edge shared by two
// faces is reached twice, and the second request finds the entity the first one made.
void QIROTorvBRepCreator::requestEdges(const QIROIdentifier& face) {
  int loops = 0;
  exporter_->GetNumberOfLoopsFromFace(face, loops);
  for (int l = 0; l < loops; ++l) {
    QIROIdentifier loop;
    exporter_->GetLoopFromFace(face, l, loop);
    int coedges = 0;
    exporter_->GetNumberOfCoedgesFromLoop(loop, coedges);
    for (int c = 0; c < coedges; ++c) {
      QIROIdentifier coedge;
      exporter_->GetCoedgeFromLoop(loop, c, coedge);
      QIROIdentifier edge;
      exporter_->GetEdgeFromCoedge(coedge, edge);
      GetEdge(edge, true);
    }
  }
}

// Hangs lumps, shells and faces under a new body. The faces must exist by now with their geometry
// attached, as build runs the face and edge passes first.
void QIROTorvBRepCreator::buildSolidSkeleton(const QIROIdentifier& body) {
  BODY* kernelBody = new BODY();
  if (kernelBody == nullptr) return;
  int lumps = 0;
  exporter_->GetNumberOfLumpsFromBody(body, lumps);
  LUMP* previous = nullptr;
  for (int l = 0; l < lumps; ++l) {
    QIROIdentifier lump;
    exporter_->GetLumpFromBody(body, l, lump);
    LUMP* kernelLump = new LUMP();
    if (kernelLump == nullptr) continue;
    // Remembers which source lump this kernel lump came from. FinishVerticesLumpsAndBodies walks
    // lumps_ later to copy attributes and call the lump callback.
    lumps_.insertIfAbsent(lump, kernelLump);
    kernelLump->set_body(kernelBody);
    if (previous == nullptr) {
      kernelBody->set_lump(kernelLump);
    } else {
      previous->set_next(kernelLump);
    }
    previous = kernelLump;
    AddLumpShells(lump, kernelLump);
  }
  // The body has to be in the cocoon before FinishVerticesLumpsAndBodies and
  // removeFacesWithoutGeometry run, because both find the bodies there.
  GetCocoon()->addBody(asTag<Tv_BodyTag>(kernelBody));
  ImportAliases(body, kernelBody);
}

// Gives each 2D shell that has faces a lump of its own, so shells with 3, 0 and 2 faces make a
// body of two lumps. Unlike the solid route, it does not enter these lumps in lumps_.
void QIROTorvBRepCreator::build2DShellSkeleton(const QIROIdentifier& body) {
  BODY* kernelBody = new BODY();
  if (kernelBody == nullptr) return;
  int shells = 0;
  exporter_->GetNumberOf2DShellsFromBody(body, shells);
  LUMP* previous = nullptr;
  for (int s = 0; s < shells; ++s) {
    QIROIdentifier shell;
    exporter_->Get2DShellFromBody(body, s, shell);
    int faces = 0;
    exporter_->GetNumberOfFacesFromShell(shell, faces);
    // Leaves before anything is allocated, so an empty shell adds no lump and previous still
    // points at the last one linked.
    if (faces < 1) continue;
    SHELL* kernelShell = new SHELL();
    LUMP* kernelLump = new LUMP();
    if (kernelShell == nullptr || kernelLump == nullptr) continue;
    kernelLump->set_shell(kernelShell);
    kernelShell->set_lump(kernelLump);
    kernelLump->set_body(kernelBody);
    if (previous == nullptr) {
      kernelBody->set_lump(kernelLump);
    } else {
      previous->set_next(kernelLump);
    }
    previous = kernelLump;
    AddShellFaces(shell, kernelShell, false);
  }
  GetCocoon()->addBody(asTag<Tv_BodyTag>(kernelBody));
  ImportAliases(body, kernelBody);
}

// Builds the bodies from the faces requested earlier instead of asking the source for a shell
// structure. Sewing comes before grouping, since faces that share no edges could not be recognised
// as neighbours.
void QIROTorvBRepCreator::buildFaceSkeleton(const QIROIdentifier& body) {
  int lumps = 0;
  exporter_->GetNumberOfLumpsFromBody(body, lumps);
  if (lumps == 0) {
    QIRODynamicArray<Tv_FaceTag*> faces;
    for (const QIROIdentifier& id : requested_) faces.append(asTag<Tv_FaceTag>(FindFace(id)));
    // Faces straight under a body share nothing when the source delivers them as a soup
    // (trimmed surfaces, each with curves of its own): they are sewn where they meet before
    // being grouped into shells, so that a soup that closes comes in as a solid.
    sewLooseFaces(faces);
    createFromFaceData(faces, false);
    Tv_CocoonTagHandle made = GetCocoon();
    // Done just when the faces came together as a single body; with two or more in the cocoon they
    // keep the orientation they have.
    if (made.IsValid() && made->getBodies().size() == 1) turnOutwards(xtorv2k::detail::asEntity<BODY>(made->getBodies()[0]));
  }
  Tv_CocoonTagHandle cocoon = GetCocoon();
  if (!cocoon.IsValid()) return;
  // One source body can end as several kernel bodies here, and each of them receives the aliases
  // of that source.
  for (Tv_BodyTag* made : cocoon->getBodies()) {
    if (made != nullptr) ImportAliases(body, xtorv2k::detail::asEntity<BODY>(made));
  }
}

// Runs last among the steps that need whole bodies, after attributes and vertex links are in
// place. One warning is fired per face removed, so a body with two such faces gives two.
void QIROTorvBRepCreator::removeFacesWithoutGeometry(const char* warning) {
  Tv_CocoonTagHandle cocoon = GetCocoon();
  if (!cocoon.IsValid()) return;
  QIRODynamicArray<Tv_BodyTag*> kept;
  bool dropped = false;
  for (Tv_BodyTag* tag : cocoon->getBodies()) {
    BODY* body = xtorv2k::detail::asEntity<BODY>(tag);
    if (body == nullptr) continue;
    // The faces are collected first, so that unhooking one does not disturb the walk over the
    // rest.
    ENTITY_LIST faces;
    api_get_faces(body, faces);
    for (int i = 0; i < faces.count(); ++i) {
      auto* face = static_cast<FACE*>(faces[i]);
      if (face == nullptr || face->geometry() != nullptr) continue;
      // Unhooking moves the face out into a body of its own, which is then deleted together with
      // the face.
      BODY* unhooked = nullptr;
      api_unhook_face(face, unhooked);
      if (unhooked != nullptr) api_delent(unhooked);
      QIROWarningEvent::Fire(QIROString(warning));
    }
    // A body that lost every face is nothing: it goes rather than reach the document empty.
    if (body->lump() == nullptr && body->wire() == nullptr) {
      // A body that still has a wire is kept even when its last lump is gone. The deleted body's
      // tag is left out of kept, and the cocoon gets the shorter list after the loop.
      api_delent(body);
      dropped = true;
      continue;
    }
    kept.append(tag);
  }
  if (dropped) cocoon->setBodies(kept);
}

// Walks the catalogues from faces down to vertices. Losing an entity can take others with it, so a
// later catalogue may hold pointers to entities already gone.
void QIROTorvBRepCreator::loseStrays() {
  // The order of the tests matters: live_entity must confirm the pointer before its tag is asked
  // for a body.
  const auto stray = [](ENTITY* entity) {
    return entity != nullptr && live_entity(entity) != nullptr && asTag<Tv_EntityTag>(entity)->getBody() == nullptr;
  };
  // Faces first: they take their loops and coedges with them, and edges left without coedges go
  // with their last one.
  for (QIROTorvEntityCatalogue* catalogue :
       std::initializer_list<QIROTorvEntityCatalogue*>{&faces_, &loops_, &coedges_, &edges_}) {
    catalogue->VisitEntries([&](const QIROIdentifier&, const KeyHandle&, const QIROItemHandle& item) {
      ENTITY* entity = QIROTorvEntityCatalogue::EntityOf(item);
      if (stray(entity)) entity->lose();
    });
  }
  // A vertex is held by the edges that start or end at it, listed at it or not.
  std::unordered_set<const ENTITY*> held;
  // Collected after the edge pass above, so that edges just lost hold nothing. The ends of a
  // surviving edge stay even when they belong to no body themselves.
  edges_.VisitEntries([&](const QIROIdentifier&, const KeyHandle&, const QIROItemHandle& item) {
    const auto* edge = static_cast<const EDGE*>(QIROTorvEntityCatalogue::EntityOf(item));
    if (edge == nullptr || live_entity(edge) == nullptr) return;
    held.insert(edge->start());
    held.insert(edge->end());
  });
  vertices_.VisitEntries([&](const QIROIdentifier&, const KeyHandle&, const QIROItemHandle& item) {
    ENTITY* vertex = QIROTorvEntityCatalogue::EntityOf(item);
    if (stray(vertex) && held.count(vertex) == 0) vertex->lose();
  });
}

// Runs the whole build in a fixed order: faces, edges, their geometry, the skeleton, then
// vertices, lumps and bodies, vertex links, and removal of faces without surface. The switches
// differ per kind just in how faces are found and grouped.
void QIROTorvBRepCreator::build(BuildKind kind, const QIROIdentifier& body) {
  if (exporter_ == nullptr || context_ == nullptr) return;
  Tv_OptionDoc::ImportPhase.setMax(-1);
  if (kind == BuildKind::Faces) {
    int faces = 0;
    exporter_->GetNumberOfFacesFromBody(body, faces);
    if (faces == 0) {
      // Every way out after setMax closes the phase, this early one included.
      Tv_OptionDoc::ImportPhase.setOver();
      return;
    }
  }
  Tv_CocoonTagHandle cocoon = GetCocoon();
  // Taken before the block starts, to be put back if it fails. If the cocoon held one body and the
  // build added two before failing, it is set back to the one.
  const QIRODynamicArray<Tv_BodyTag*> before =
      cocoon.IsValid() ? cocoon->getBodies() : QIRODynamicArray<Tv_BodyTag*>();
  requested_.clear();
  API_BEGIN
    int count = 0;
    switch (kind) {
      case BuildKind::Solid: count = requestSolidFaces(body); break;
      case BuildKind::TwoDShells: count = request2DShellFaces(body); break;
      case BuildKind::Faces: count = requestLooseFaces(body); break;
    }
    // A solid or 2D shell body without faces gets no skeleton, so no empty body reaches the
    // cocoon. The Faces kind was already checked for a zero count above.
    if (count > 0 || kind == BuildKind::Faces) {
      for (const QIROIdentifier& face : requested_) requestEdges(face);
      FinishFacesLoopsAndEdges(body);
      // Loose faces need their vertex links before the skeleton step, because sewing there can
      // merge vertices away and ConnectVertexEdges does not test whether a vertex is still live.
      // The other kinds do no sewing here and link afterwards.
      if (kind == BuildKind::Faces) ConnectVertexEdges();
      switch (kind) {
        case BuildKind::Solid: buildSolidSkeleton(body); break;
        case BuildKind::TwoDShells: build2DShellSkeleton(body); break;
        case BuildKind::Faces: buildFaceSkeleton(body); break;
      }
      FinishVerticesLumpsAndBodies(body);
      if (kind == BuildKind::Faces) {
        MinimizeAllVertexReferals();
      } else {
        ConnectVertexEdges();
        MinimizeAllVertexReferals();
      }
      removeFacesWithoutGeometry(kind == BuildKind::Solid
                                     ? "FACE with NULL geometry found, removing it from body."
                                     : "FACE with NULL geometry found. removing it from body it.");
    }
    // Stands outside the count test, so entities made for a body that got no skeleton are cleared
    // too. It must come after the skeleton, since until then no new face belongs to a body.
    loseStrays();
  API_END
  Tv_OptionDoc::ImportPhase.setOver();
  buildFailed_ = !result.ok();
  // The block takes an abort raised inside it for a failure: it still ends the import.
  if (buildFailed_ && Gk_ErrMgr::isAbortRequested()) {
    // The cocoon is restored before the throw as well, because nothing after it runs and the
    // deleted bodies would stay listed.
    if (cocoon.IsValid()) cocoon->setBodies(before);
    throw QIROAbortException();
  }
  // The failed block deleted what it made: the cocoon must not hand those bodies on.
  if (buildFailed_ && cocoon.IsValid()) cocoon->setBodies(before);
}
