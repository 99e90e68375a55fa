/*
 * Turns an angle into a camera position on a circle, once at start and then after each frame's
 * updates unless motion is reduced.
 */
#include "MenuBackdrop.h"

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"

#include <cmath>

namespace frontend {

void MenuCameraDrift::start() { place(); }

void MenuCameraDrift::lateUpdate() {
    if (engine().settings().flag(engine::setting::ReduceMotion)) return;
    // Wrapped to stay below 360: 359 plus a step of 3 becomes 2.
    angle = std::fmod(angle + degreesPerSecond * engine().time().unscaledDeltaTime, 360.f);
    place();
}

void MenuCameraDrift::place() {
    // With the default radius and height, angle 0 gives an offset of (0, 3, -12) and 90 gives (12,
    // 3, 0).
    const float a = glm::radians(angle);
    transform().setPosition(centre + glm::vec3(std::sin(a) * radius, height, -std::cos(a) * radius));
    transform().lookAt(centre + glm::vec3(0.f, lookHeight, 0.f));
}

void MenuCameraDrift::describe(engine::TypeBuilder<MenuCameraDrift>& t) {
    t.field("centre", &MenuCameraDrift::centre)
        .field("radius", &MenuCameraDrift::radius)
        .field("height", &MenuCameraDrift::height)
        .field("lookHeight", &MenuCameraDrift::lookHeight)
        .field("degreesPerSecond", &MenuCameraDrift::degreesPerSecond)
        .field("angle", &MenuCameraDrift::angle);
}

} // namespace frontend
