#pragma once
// The import road of the converter: a STEP or IGES file read through the exchange source (OCCT,
// shape fixing off) goes through the framework's converter into the connector's B-rep importer,
// whose post-processing heals the bodies by the recipe of the file's source system. Each kernel
// body is then judged twice: by the kernel's own checker, and through the connector's B-rep
// exporter into the exchange target, where OCCT's validity check, volume and area speak.
#include <functional>
#include <string>
#include <vector>

#include "HealingReport.h"
#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "qirobase/QIROHandle.h"
#include "qirobase/QIROOptions.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRODocument.h"
#include "qirotorvbase/QIROTorvDocument.h"

class BODY;

// What a kernel body is, by its topology.
enum class BodyKind { Solid, Sheet, Wire, Point, Empty };
const char* bodyKindName(BodyKind kind);

struct BodyCounts {
  int lumps = 0;
  int shells = 0;
  int faces = 0;
  int loops = 0;
  int coedges = 0;
  int edges = 0;
  int vertices = 0;

  BodyCounts& operator+=(const BodyCounts& other);
  // "1 lumps, 1 shells, 14 faces, 14 loops, 52 coedges, 26 edges, 14 vertices"
  std::string text() const;
};

// A body with faces is a solid when every face is single-sided and every edge of its faces is
// used by two coedges of the body (the shells close), but for edges without curve on one vertex
// (at a pole or an apex), which need no partner; a sheet otherwise. Without faces it is a
// wire (edges) or a point (a vertex).
BodyKind kindOf(BODY* body);
BodyCounts countsOf(BODY* body);

// The user options of the import: healing by the recipe of the source system ("STEP" or
// "IGES"), spline edge curves kept as B-splines. A part of an assembly gets the same through its
// definition context when the assembly's conversion is given them.
QIROOptions importOptions(const std::string& sourceSystem);

// A step of the healing the import's post-processing ran, as its task events tell it.
struct HealingStep {
  std::string task;
  bool ended = false;
  unsigned result = 0;  // the end event's result
};

// A kernel body through the export road.
struct ExportedBody {
  OcctShape shape;  // one part per body the exporter presented (pre-processing may split it)
  bool valid = false;
  std::string report;  // why not: OCCT's check (the kinds it refuses) or the first problem
  std::vector<std::string> problems;  // what the target could not build
};

class ImportRoad {
 public:
  ImportRoad();
  // Deletes the kernel bodies the import made (and what their export made).
  ~ImportRoad();
  ImportRoad(const ImportRoad&) = delete;
  ImportRoad& operator=(const ImportRoad&) = delete;

  // Told of each stage of the import as it opens and closes ("import: bodies (14)").
  void onProgress(std::function<void(const std::string&)> progress) {
    progress_ = std::move(progress);
  }

  // Reads the file through the exchange source: false with a one-line `error`.
  bool read(const std::string& path, std::string& error);
  // Takes the shape as the source instead, as a file of that source system would give it.
  void present(const OcctShape& shape, const std::string& sourceSystem);
  // Imports what was read into kernel bodies, healed by the recipe of the file's source system
  // ("STEP" or "IGES"); the framework converter's answer. Warnings fired meanwhile are kept.
  // The bodies of an earlier import are deleted first.
  VELIResult import();

  OcctSourceExporter* source() const { return source_.Get(); }
  const std::string& sourceSystem() const;
  // The kernel bodies made, in the target document's order.
  std::vector<BODY*> bodies() const;
  const std::vector<std::string>& warnings() const { return warnings_; }
  // The tasks the repair stage ran, in the order they started.
  const std::vector<HealingStep>& healing() const { return healing_; }
  // What the repair stage changed in each body, in the order of bodies(), as the import left them.
  const std::vector<BodyHealing>& bodyHealing() const { return bodyHealing_; }
  // What it changed in bodies that did not come through (deleted or merged into others).
  const BodyHealing& healingElsewhere() const { return healingElsewhere_; }

  // The kernel checker's faulty entities of the body (0: sound).
  static int checkerFaults(BODY* body);
  // The body through the connector's B-rep exporter into the exchange target.
  ExportedBody exportBody(BODY* body);
  // Every body through the export road into one shape, one part per body.
  ExportedBody exportAll();
  // The bodies as a saved kernel model: false with a one-line error, and nothing left behind.
  bool saveModel(const std::string& path, std::string& error) const;

 private:
  // Deletes the bodies made so far.
  void release();
  ExportedBody exportList(const std::vector<BODY*>& bodies);

  std::function<void(const std::string&)> progress_;
  QIROHandle<QIRODocument> sourceDocument_;
  QIROHandle<OcctSourceExporter> source_;
  QIROHandle<QIROTorvDocument> target_;
  std::vector<std::string> warnings_;
  std::vector<HealingStep> healing_;
  std::vector<BodyHealing> bodyHealing_;
  BodyHealing healingElsewhere_;
  // Bodies the export pre-processing put in place of the imported ones.
  std::vector<BODY*> exportMade_;
};
