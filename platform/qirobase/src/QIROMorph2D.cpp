/*
 * Defines the 2D morph's constructors, passing any scale to the base class.
 */
#include "qirobase/QIROMorph2D.h"

QIROMorph2D::QIROMorph2D() = default;

QIROMorph2D::QIROMorph2D(double scale) : QIROMorph(scale) {}
