/*
 * Lists a lump's shells by walking its shell chain anew on each request; the count and the indexed
 * access both go through that list, so they share its order and its null check.
 */
#include "tplgy/tv_lumptag.h"

#include "tplgy/tv_tagwalk.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

LUMP* Tv_LumpTag::getDef() const { return asEntity<LUMP>(this); }

QIRODynamicArray<Tv_ShellTag*> Tv_LumpTag::getShells() const {
  QIRODynamicArray<Tv_ShellTag*> shells;
  if (xtorv2k::detail::isNullTag(this)) return shells;
  xtorv2k::detail::walkChain(getDef()->shell(), [](SHELL* s) { return s->next(); }, [&](SHELL* s) {
    shells.append(asTag<Tv_ShellTag>(s));
    return true;
  });
  return shells;
}

int Tv_LumpTag::getNumberOfShells() const { return getShells().size(); }

Tv_ShellTag* Tv_LumpTag::getShellAt(int index) const {
  if (index < 0) return nullptr;
  // A null lump gives an empty list here, so the bound test below turns down every index.
  const QIRODynamicArray<Tv_ShellTag*> shells = getShells();
  return index < shells.size() ? shells[index] : nullptr;
}
