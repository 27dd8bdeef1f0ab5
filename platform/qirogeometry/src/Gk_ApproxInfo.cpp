/*
 * Stores the tolerance and the form exactly as they are given.
 */
#include "qirogeometry/Gk_ApproxInfo.h"

Gk_ApproxInfo::Gk_ApproxInfo(double tolerance, Form form) : tolerance_(tolerance), form_(form) {}

Gk_ApproxInfo::~Gk_ApproxInfo() = default;
