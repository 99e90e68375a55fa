/*
 * Applies the angle unscaled by step length, so another physics rate changes the turning speed.
 */
#include "Rotator.h"

namespace ambient {

void Rotator::fixedUpdate() {
    if (!rotate) return;
    turn_.apply(transform(), rotationSpeed);
}

void Rotator::describe(engine::TypeBuilder<Rotator>& t) {
    t.field("rotationSpeed", &Rotator::rotationSpeed).field("rotate", &Rotator::rotate);
}

} // namespace ambient
