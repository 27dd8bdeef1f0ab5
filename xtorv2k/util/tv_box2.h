#pragma once
// Tv_Box2: a framework parameter box. The kernel side has no counterpart that the connector
// converts, so it is only a framework box under the connector's name.
#include "qirobase/QIROBox2D.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT Tv_Box2 : public QIROBox2D {
public:
  Tv_Box2(const QIROBox2D& box);  // NOLINT: a conversion by design
  Tv_Box2(const Tv_Box2&) = default;
  Tv_Box2& operator=(const Tv_Box2&) = default;
  virtual ~Tv_Box2();
};
