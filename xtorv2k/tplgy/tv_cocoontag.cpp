/*
 * Keeps an ordered list of body tags and runs repairs over it. The list comes in and goes out by
 * value, so an edit to a list from getBodies has no effect until setBodies hands it back. The
 * standard repair goes body by body, while the healing step hands the whole cocoon to the repair
 * utilities. The handle adds shared ownership and comparison by the framework's base handle.
 */
#include "tplgy/tv_cocoontag.h"

#include <utility>

#include "tplgy/tv_bodytag.h"
#include "util/QIROtvrepairutils.h"


Tv_CocoonTag::Tv_CocoonTag(QIRODynamicArray<Tv_BodyTag*> bodies) : bodies_(std::move(bodies)) {}

Tv_CocoonTag::~Tv_CocoonTag() = default;

void Tv_CocoonTag::addBody(Tv_BodyTag* body) { bodies_.append(body); }

void Tv_CocoonTag::appendBodies(QIRODynamicArray<Tv_BodyTag*> bodies) {
  for (Tv_BodyTag* body : bodies) bodies_.append(body);
}

QIRODynamicArray<Tv_BodyTag*> Tv_CocoonTag::getBodies() const { return bodies_; }

void Tv_CocoonTag::setBodies(QIRODynamicArray<Tv_BodyTag*> bodies) { bodies_ = std::move(bodies); }

void Tv_CocoonTag::doStandardRepair() {
  // A copy: the repair of one body must not change which bodies the walk visits.
  const QIRODynamicArray<Tv_BodyTag*> bodies = bodies_;
  for (Tv_BodyTag* body : bodies) {
    if (body != nullptr) body->doStandardRepair();
  }
}

void Tv_CocoonTag::postProcessHeal() { QIROTvRepairUtils::postProcessHeal(this); }

Tv_CocoonTagHandle::Tv_CocoonTagHandle(Tv_CocoonTag* cocoon) : QIROHandle<Tv_CocoonTag>(cocoon) {}

Tv_CocoonTagHandle::Tv_CocoonTagHandle(const Tv_CocoonTagHandle& other) = default;

Tv_CocoonTagHandle& Tv_CocoonTagHandle::operator=(const Tv_CocoonTagHandle& other) = default;

Tv_CocoonTagHandle::~Tv_CocoonTagHandle() = default;

bool Tv_CocoonTagHandle::operator==(const Tv_CocoonTagHandle& other) const {
  // The casts select the base handle's operator; without them the comparison would call itself
  // without end.
  return static_cast<const QIROReferenceHandle&>(*this) == static_cast<const QIROReferenceHandle&>(other);
}

bool Tv_CocoonTagHandle::operator<(const Tv_CocoonTagHandle& other) const {
  return static_cast<const QIROReferenceHandle&>(*this) < static_cast<const QIROReferenceHandle&>(other);
}
