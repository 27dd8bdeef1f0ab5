/*
 * Construction, copying and destruction are left to the defaults, and IsOrvaneExporter answers
 * true for every object, whatever its state.
 */
#include "xkern2k/QIROOVRAttributeExporter.h"

QIROOVRAttributeExporter::QIROOVRAttributeExporter() = default;

QIROOVRAttributeExporter::QIROOVRAttributeExporter(const QIROOVRAttributeExporter&) = default;

QIROOVRAttributeExporter& QIROOVRAttributeExporter::operator=(const QIROOVRAttributeExporter&) =
    default;

QIROOVRAttributeExporter::~QIROOVRAttributeExporter() = default;

bool QIROOVRAttributeExporter::IsOrvaneExporter() const {
  return true;
}
