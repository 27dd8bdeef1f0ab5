/*
 * Defines the 3D morph's constructors: the scale goes to the base, while matrix and translation
 * are kept here.
 */
#include "qirobase/QIROMorph3D.h"

QIROMorph3D::QIROMorph3D() = default;

QIROMorph3D::QIROMorph3D(double scale) : QIROMorph(scale) {}

QIROMorph3D::QIROMorph3D(const QIROAffine3D& affine, const QIROPoint3D& translation, double scale)
    : QIROMorph(scale), affine_(affine), translation_(translation) {}
