/*
 * Keeps the rotation found at start and rebuilds the pose from it on each update, so rounding
 * errors do not pile up.
 */
#include "BodyFall.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"

#include <algorithm>

namespace enemies {

void BodyFall::start() { standing_ = transform().localRotation; }

void BodyFall::update() {
    if (fallen >= seconds) return;
    fallen = std::min(seconds, fallen + engine().time().deltaTime);
    const float t = seconds > 0.f ? fallen / seconds : 1.f;
    // Squaring t makes the quickening: halfway through, -84 degrees has reached only -21.
    transform().localRotation = standing_ * engine::fromEuler({angle * t * t, 0.f, 0.f});
}

void BodyFall::describe(engine::TypeBuilder<BodyFall>& t) {
    t.field("angle", &BodyFall::angle).field("seconds", &BodyFall::seconds).state("fallen", &BodyFall::fallen);
}

} // namespace enemies
