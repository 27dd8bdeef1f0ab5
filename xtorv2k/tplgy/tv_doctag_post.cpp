// The document tag's cocoons.
#include "tplgy/tv_doctag.h"

#include "tplgy/tv_cocoontag.h"

Tv_CocoonTag* Tv_DocumentTag::createCocoon() { return new Tv_CocoonTag(); }

QIRODynamicArray<Tv_BodyTag*> Tv_DocumentTag::extractSolids(Tv_CocoonTagHandle cocoon) {
  if (!cocoon.IsValid()) return {};
  return cocoon->getBodies();
}
