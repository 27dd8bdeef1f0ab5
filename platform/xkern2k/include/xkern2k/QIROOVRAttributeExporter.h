#pragma once
// The attribute exporter of the framework's own connectors: it also answers the queries that
// only those connectors know (neutral identifiers, product identifiers, point-set marks), so it
// says yes to IsOrvaneExporter. Those queries answer 0x1000002 until a derived exporter knows
// better.
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/xkern2k_export.h"

class XKERN2K_EXPORT QIROOVRAttributeExporter : public QIROAttributeExporter {
public:
  QIROOVRAttributeExporter();
  QIROOVRAttributeExporter(const QIROOVRAttributeExporter&);
  QIROOVRAttributeExporter& operator=(const QIROOVRAttributeExporter&);
  ~QIROOVRAttributeExporter() override;

  bool IsOrvaneExporter() const override;
};
