#pragma once
// Tv_CocoonTag: the bag of kernel bodies that one import step produces, passed between the
// importer, the body creators and controls, the document tag and the repair recipes, which run
// over every body in it. A cocoon lists bodies and never deletes them; it is reference counted
// and held through Tv_CocoonTagHandle, or made as a local object for the length of one
// operation. One import uses it, on one thread at a time.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROHandle.h"
#include "qirobase/QIROReferenceCount.h"
#include "xtorv2k/xtorv2k_export.h"

class Tv_BodyTag;

class XTORV2K_EXPORT Tv_CocoonTag : public QIROReferenceCount {
public:
  Tv_CocoonTag() = default;
  // Starts with a copy of the bodies, in their order.
  explicit Tv_CocoonTag(QIRODynamicArray<Tv_BodyTag*> bodies);
  ~Tv_CocoonTag() override;

  // Appends the body; null is listed like any other entry.
  void addBody(Tv_BodyTag* body);
  void appendBodies(QIRODynamicArray<Tv_BodyTag*> bodies);
  // A copy of the list: a caller that edits it hands it back with setBodies.
  QIRODynamicArray<Tv_BodyTag*> getBodies() const;
  void setBodies(QIRODynamicArray<Tv_BodyTag*> bodies);

  // The standard repair of every listed body, in order, over a copy of the list taken first;
  // null entries are passed over.
  void doStandardRepair();
  // The repair recipe that the options choose, over the cocoon; it may replace the bodies, so
  // callers read them back afterwards.
  void postProcessHeal();

private:
  QIRODynamicArray<Tv_BodyTag*> bodies_;
};

// Holds one cocoon (or none): holding raises its count, and the last handle let go deletes it,
// not its bodies.
class XTORV2K_EXPORT Tv_CocoonTagHandle : public QIROHandle<Tv_CocoonTag> {
public:
  explicit Tv_CocoonTagHandle(Tv_CocoonTag* cocoon = nullptr);
  Tv_CocoonTagHandle(const Tv_CocoonTagHandle& other);
  Tv_CocoonTagHandle& operator=(const Tv_CocoonTagHandle& other);
  virtual ~Tv_CocoonTagHandle();

  // The framework handle's comparisons of the held objects.
  bool operator==(const Tv_CocoonTagHandle& other) const;
  bool operator<(const Tv_CocoonTagHandle& other) const;

  Tv_CocoonTag* operator->() { return Get(); }
  const Tv_CocoonTag* operator->() const { return Get(); }
  operator Tv_CocoonTag*() const { return Get(); }  // NOLINT: a handle stands for its cocoon
};
