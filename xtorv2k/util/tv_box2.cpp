/*
 * Builds the connector's parameter box by copying a framework box.
 */
#include "util/tv_box2.h"

Tv_Box2::Tv_Box2(const QIROBox2D& box) : QIROBox2D(box) {}

Tv_Box2::~Tv_Box2() = default;
