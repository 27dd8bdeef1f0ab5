/*
 * Supplies the fallback answers for attribute queries: each one returns NotFound and leaves its
 * output arguments untouched. A derived exporter replaces just the queries it can answer, and
 * callers must look at the result before they read an output. ReleaseAlias is the one method that
 * does real work, freeing the array that a GetAlias override hands out.
 */
#include "xkern2k/QIROAttributeExporter.h"

QIROAttributeExporter::QIROAttributeExporter() = default;

QIROAttributeExporter::QIROAttributeExporter(const QIROAttributeExporter&) = default;

QIROAttributeExporter& QIROAttributeExporter::operator=(const QIROAttributeExporter&) = default;

QIROAttributeExporter::~QIROAttributeExporter() = default;

// False marks an exporter that does not know the connector-specific queries;
// QIROOVRAttributeExporter overrides this.
bool QIROAttributeExporter::IsOrvaneExporter() const {
  return false;
}

// The array is neither read nor written here, so its length is a matter between the caller and the
// overriding exporter.
VELIResult QIROAttributeExporter::GetColor(const QIROIdentifier&, double*) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetLayer(const QIROIdentifier&, int&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetName(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetThickness(const QIROIdentifier&, double&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetPick(const QIROIdentifier&, bool&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetShow(const QIROIdentifier&, bool&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetSuppressed(const QIROIdentifier&, bool&) {
  return QIROResult::NotFound;
}

// The two GetId forms differ in the output type alone. A derived class that declares one of them
// hides the other for calls made through its own type, unless it adds a using declaration.
VELIResult QIROAttributeExporter::GetId(const QIROIdentifier&, int&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetId(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetCurrentState(const QIROIdentifier&, bool&) {
  return QIROResult::NotFound;
}

// None of the style outputs is set, so a caller that wants a default line style must fill it in
// before the call or after NotFound.
VELIResult QIROAttributeExporter::GetLineStyle(const QIROIdentifier&, QIRO_Attribute_Line_Font&,
                                               QIRO_Attribute_Line_Cap&, QIRO_Attribute_Line_Cap&,
                                               QIRO_Attribute_Line_Join&, QIRO_Attribute_Line_Cap&,
                                               QIRO_Attribute_Line_Cap&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetLineWeight(const QIROIdentifier&, int&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetFillPattern(const QIROIdentifier&,
                                                 QIRO_Attribute_Fill_Pattern&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetPenPattern(const QIROIdentifier&,
                                                QIRO_Attribute_Pen_Pattern&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetOverlapControl(const QIROIdentifier&,
                                                    QIRO_Attribute_Overlap_Control&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetMaterialProperties(const QIROIdentifier&, double*) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetPlaneUnboundedness(const QIROIdentifier&, bool&) {
  return QIROResult::NotFound;
}

// The last two outputs are a count and an array. An override must allocate the array with new[],
// because ReleaseAlias frees it with delete[].
VELIResult QIROAttributeExporter::GetAlias(const QIROIdentifier&, QIROIdentifier&, QIROIdentifier&,
                                           int&, QIROString*&) {
  return QIROResult::NotFound;
}

// Takes both arguments by reference so that it can clear them: after the call the pointer is null
// and the count is 0. A second call with the same variables is therefore harmless, as delete[] on
// null does nothing. The pointer must be null or come from new[], so callers should start it at
// null in case GetAlias answers NotFound.
VELIResult QIROAttributeExporter::ReleaseAlias(int& count, QIROString*& aliases) {
  delete[] aliases;
  aliases = nullptr;
  count = 0;
  return QIROResult::Ok;
}

// The pointer keeps whatever value the caller gave it, so it means nothing unless the result is
// Ok.
VELIResult QIROAttributeExporter::GetNativePointer(const QIROIdentifier&, void*&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetBlink(const QIROIdentifier&, bool&) {
  return QIROResult::NotFound;
}

// Looks the color up through an entity; the overload further down takes a layer number instead.
VELIResult QIROAttributeExporter::GetLayerColor(const QIROIdentifier&, double*) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetSetColor(const QIROIdentifier&, double*) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetXNeutralId(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetXNeutralFaceId(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetStepProductId(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetQuiltraMq4MockupSolid(const QIROIdentifier&, bool&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetVdaPSETIdentifier(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetVdaMDIIdentifier(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetPID(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetPName(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetAlias2(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetSurfaceUnboundedness(const QIROIdentifier&, bool&) {
  return QIROResult::NotFound;
}

// An override has to match the int parameter exactly. With the identifier form it would replace
// the other overload and leave this one answering NotFound.
VELIResult QIROAttributeExporter::GetLayerColor(int, double*) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetLayerName(int, QIROString&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetLayerName(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotFound;
}

// NotFound is not the same as a layer that is switched off: the bool stays as the caller set it.
VELIResult QIROAttributeExporter::GetLayerState(int, bool&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetLayerState(const QIROIdentifier&, bool&) {
  return QIROResult::NotFound;
}

VELIResult QIROAttributeExporter::GetLineType(const QIROIdentifier&, int&) {
  return QIROResult::NotFound;
}

// Differs from GetId by letter case alone and is a separate method, so overriding one does not
// change the other.
VELIResult QIROAttributeExporter::GetID(const QIROIdentifier&, int&) {
  return QIROResult::NotFound;
}
