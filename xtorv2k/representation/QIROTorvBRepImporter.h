#pragma once
// QIROTorvBRepImporter: the representation through which the framework imports a neutral B-rep
// into the kernel. The framework makes it with QIROCreateTorvBRepImporter over the target kernel
// document, hands it the user's options (ProcessUserOptions), lets it set the options that the
// source exporter must honour, calls Import with the source B-rep exporter, then PostProcess,
// and releases it.
//
// Import walks the source in four stages (bodies, free surfaces, free curves, free points). Each
// source body goes, by its shape and the framework's import machine, to one path: solids,
// 2D shells and loose faces as connected topology through a body creator, 2D shells and solids
// as trimmed sheets, wires and points as wire bodies. Every body made lands in the importer's
// cocoon and then in its document tag, which the post-processing heals and hands to the kernel
// document with the layers the import made.
//
// Options. ProcessUserOptions stores the user's import options under the names the import reads,
// in the importer's own options and in the process-wide Tv_OptionDoc objects; the Tv_OptionDoc
// values it changes are put back as they were when the importer goes, so that one translation's
// options do not steer the next.
//
// Owns its document tag, cocoon, current body creator, default geometry importer and layer
// index; the kernel entities belong to the kernel document. One thread at a time.
#include <vector>

#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/Gk_ObsWraper.h"
#include "qiroovrel/QIROIdentifier.h"
#include "util/tv_optiondocchanges.h"
#include "tplgy/tv_cocoontag.h"
#include "veltorv/ENTITY_LIST.h"
#include "xkern2k/QIRODefaultBRepImporter.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class Gk_ImportContext;
class QIROAttributeExporter;
class QIROBRepExporter;
class QIROExportRepresentation;
class QIROGeometryExporter;
class QIROIdentifiers;
class QIROOptions;
class QIROTorvBRepCreator;
class QIROTorvDocument;
class QIROTorvGeometryImporter;
class QIROTorvLayerIndex;
class Tv_BodyTag;
class Tv_DocumentTag;

class XTORV2K_EXPORT QIROTorvBRepImporter : public QIRODefaultBRepImporter {
public:
  explicit QIROTorvBRepImporter(QIROTorvDocument* document);
  ~QIROTorvBRepImporter() override;

  // Options (the user's, the required ones with the kernel's parameter-curve options, and what
  // the source exporter is told).
  VELIResult ProcessUserOptions() override;
  VELIResult SetRequiredOptions(const QIROOptions& options) override;
  VELIResult SetExporterOptions(QIROExportRepresentation* source) override;

  // The import: 0x1000002 without a source, 0x1000001 for a source that is not a B-rep exporter
  // or documents that are missing; otherwise 2 when neither a body nor a layer filter resulted,
  // else 0, whatever single bodies reported.
  VELIResult Import(QIROExportRepresentation* source) override;
  VELIResult ImportBRep(QIROBRepExporter* source, Gk_ImportContext* context);
  // The post-processing of the imported bodies: in the calling thread the document tag's answer;
  // on the multi-threaded road 0 for every instance but the last, which finishes the series and
  // answers the worst of the documents' post-processing.
  VELIResult PostProcess() override;
  // The end of a document of the multi-threaded road once its post-processing has run: its
  // bodies and layers into its kernel document. Always 0.
  VELIResult FinishDocument(Tv_DocumentTag* documentTag);
  // Adds the counts of the kernel document's bodies, by kind, to the importer's summary.
  void FillSummary();

  // Bodies and assemblies go to the document tag; false without one.
  bool AddBody(void* body) override;
  virtual bool AddAssembly(void* assembly);
  // The identifier of the kernel face that the current creator made for the source face:
  // 0x1000001, with the list untouched, when there is none.
  virtual VELIResult GetFacesCreatedFrom(const QIROIdentifier& source, QIROIdentifiers& faces);

  // What the creators reach back for: the default geometry importer (null unless the option
  // UseDefaultGeomImporter was on when Import ran), and the layer of a made entity, given by its
  // source entity's layer (with TransferLayer on; nothing else). The body argument is accepted
  // for callers that pass the entity's body; bodyLayer is the layer number to skip (-1 none).
  QIROTorvGeometryImporter* GetGeometryImporter() const { return geometryImporter_; }
  void CreateDefaultGeometryImporter(QIROBRepExporter* source);
  void AddEntityToLayer(ENTITY* entity, const QIROIdentifier& source,
                        QIROAttributeExporter* attributes, Tv_BodyTag* body, int bodyLayer);

  Tv_DocumentTag* GetDocumentTag() const { return documentTag_; }
  QIROTorvLayerIndex* GetLayerIndex() const { return layerIndex_; }
  int GetCocoonBodyCount() const;
  // Null beyond the last body.
  Tv_BodyTag* GetCocoonBodyAt(int index) const;

  // The driver's steps, each taking the source exporter and the import context.
  VELIResult CopyNativeBodies(QIROBRepExporter* source, Gk_ImportContext* context);
  VELIResult ImportBodies(QIROBRepExporter* source, Gk_ImportContext* context);
  VELIResult ImportBody(QIROBRepExporter* source, const QIROIdentifier& body,
                        Gk_ImportContext* context);
  VELIResult ImportSolidTopology(QIROBRepExporter* source, const QIROIdentifier& body,
                                 Gk_ImportContext* context);
  VELIResult Import2DShellTopology(QIROBRepExporter* source, const QIROIdentifier& body,
                                   Gk_ImportContext* context);
  VELIResult ImportOtherTopology(QIROBRepExporter* source, const QIROIdentifier& body,
                                 Gk_ImportContext* context);
  VELIResult ImportWiresAndAcorns(QIROBRepExporter* source, const QIROIdentifier& body,
                                  Gk_ImportContext* context);
  VELIResult ImportSolidAsTrimmedSheets(QIROBRepExporter* source, const QIROIdentifier& body,
                                        Gk_ImportContext* context, bool stitch);
  VELIResult Import2DShellsAsTrimmedSheets(QIROBRepExporter* source, const QIROIdentifier& body,
                                           Gk_ImportContext* context, bool stitch);
  // Records the source body's native object on every made body ("entity source").
  void AttachSourceObjects(const QIROIdentifier& body, QIROAttributeExporter* attributes,
                           const QIRODynamicArray<Tv_BodyTag*>& bodies);

  // The free-geometry stages and their entities (Free.cpp).
  VELIResult ImportFreeSurfaces(QIROBRepExporter* source, Gk_ImportContext* context);
  VELIResult ImportFreeCurves(QIROBRepExporter* source, Gk_ImportContext* context);
  VELIResult ImportFreePoints(QIROBRepExporter* source, Gk_ImportContext* context);
  VELIResult ImportFreeSurface(QIROGeometryExporter* exporter, const QIROIdentifier& surface,
                               Gk_ImportContext* context);
  VELIResult ImportFreeCurve(QIROGeometryExporter* exporter, const QIROIdentifier& curve,
                             Gk_ImportContext* context);
  VELIResult ImportFreePoint(QIROGeometryExporter* exporter, const QIROIdentifier& point,
                             Gk_ImportContext* context);

private:
  // The kind of the import paths that use a body creator.
  enum class TopologyKind { Solid, TwoDShells, Faces };
  VELIResult importTopology(QIROBRepExporter* source, const QIROIdentifier& body,
                            Gk_ImportContext* context, TopologyKind kind);
  // The two trimmed-sheet paths: every face of the body's lumps (solid) or of its 2D shells.
  VELIResult importTrimmedSheets(QIROBRepExporter* source, const QIROIdentifier& body,
                                 Gk_ImportContext* context, bool solid);
  // One stage of the driver, announced and closed by its stage event.
  using StageOperation = VELIResult (QIROTorvBRepImporter::*)(QIROBRepExporter*, Gk_ImportContext*);
  void runStage(const char* name, int count, int total, StageOperation operation,
                QIROBRepExporter* source, Gk_ImportContext* context);
  // Stores an option under the name the import reads, and in Tv_OptionDoc when it has a member
  // of that name (remembering the member's value before the first change).
  void storeOption(const QIROString& name, const QIROValue& value);
  // The Tv_OptionDoc part alone.
  void storeOptionDoc(const QIROString& name, const QIROValue& value);
  void restoreOptionDoc();
  // The tail of a document's post-processing: its solids (point sets grouped, unit factor
  // attached) and layers, with the layer index's groups when asked, into its kernel document.
  void finishEntities(Tv_DocumentTag* tag, ENTITY_LIST& list, bool withLayerIndex);

  Tv_DocumentTag* documentTag_ = nullptr;
  Tv_CocoonTagHandle cocoon_;
  QIROTorvBRepCreator* creator_ = nullptr;
  QIROTorvGeometryImporter* geometryImporter_ = nullptr;
  QIROTorvLayerIndex* layerIndex_ = nullptr;
  ENTITY_LIST entities_;
  Tv_OptionDocChanges optionDocChanges_;
};

// The framework's factory: a new importer over the document in `out`, with 0; 0x1000001 with
// `out` null when it cannot be made.
extern "C" XTORV2K_EXPORT VELIResult QIROCreateTorvBRepImporter(QIROTorvDocument* document,
                                                                 QIROBRepImporter*& out);
