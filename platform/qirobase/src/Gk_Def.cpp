/*
 * Defines the shared numeric tolerances, from 1e-12 to 1e-5, and pi as constants.
 */
#include "qirobase/Gk_Def.h"

const double Gk_Def::FuzzReal = 1e-12;
const double Gk_Def::FuzzKnot = 1e-10;
const double Gk_Def::FuzzPos = 1e-6;
const double Gk_Def::FuzzSnap = 1e-5;
const double Gk_Def::QIROPI = 3.14159265358979323846;

const double QIROResabs = 1e-6;
const double QIROPI = 3.14159265358979323846;
