#include "tplgy/tv_pcurvetag.h"

#include "qirobase/Gk_Def.h"
#include "tplgy/tv_tagwalk.h"

PCURVE* Tv_PCurveTag::getDef() const { return xtorv2k::detail::asEntity<PCURVE>(this); }

Gk_Domain Tv_PCurveTag::getDomain() const { return Gk_Domain(Gk_Domain::Unbounded, 0.0, 0.0, Gk_Def::FuzzKnot); }
