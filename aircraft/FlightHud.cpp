/*
 * Turns the flight script's state into display text each frame and frames the enemy on screen.
 * update reads speed, exhaust and position through plane(), keeps the converted numbers in the
 * run-time fields and writes the texts; onGUI separately projects the enemy's position through the
 * main camera. Without a plane both return early, so the texts keep their last content.
 */
#include "FlightHud.h"

#include "RERIVE_PLANE_SCRIPT.h"

#include "kits/aircombat/Launcher.h"

#include "engine/core/Engine.h"
#include "engine/interface/Gui.h"
#include "engine/media/Camera.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace aircraft {

namespace {

// An unset text is skipped, and setText runs only when the wording changes.
void write(const engine::Ref<engine::UiText>& text, const std::string& value) {
    if (engine::UiText* t = text.get(); t && t->text != value) t->setText(value);
}

// The plane's speed is counted in units a frame of a 60-frame second.
constexpr float kFramesPerSecond = 60.f;

} // namespace

RERIVE_PLANE_SCRIPT* FlightHud::plane() {
    // Searches again on each call while the reference is empty, so a plane placed later is still
    // found.
    if (!plane_) plane_ = engine().findObjectOfType<RERIVE_PLANE_SCRIPT>();
    return plane_.get();
}

void FlightHud::update() {
    RERIVE_PLANE_SCRIPT* p = plane();
    if (!p) return;
    engine::Engine& e = engine();
    const engine::Transform& t = p->transform();
    const glm::vec3 at = t.position();
    // Forwards is negative, hence the sign: -0.5 units a frame gives 0.5 * 60 * 3.6 = 108 km/h.
    speedKmh = std::max(0.f, -p->forwardSpeed() * kFramesPerSecond * 3.6f);
    altitude = at.y;
    // The ray starts 1 below the plane's position and that 1 is added back: a hit at 9 means
    // altitude 10. With no hit within 2000, the plane's own y stays.
    if (engine::PhysicsWorld* world = physics::world(e))
        if (auto hit = world->raycast({at - glm::vec3(0.f, 1.f, 0.f), {0.f, -1.f, 0.f}}, 2000.f))
            altitude = hit->distance + 1.f;
    // The exhaust level can step slightly past either end of 0..2, hence the clamp; 1.3 shows as
    // 65%.
    thrustPercent = static_cast<int>(std::lround(std::clamp(p->exhaust() / 2.f, 0.f, 1.f) * 100.f));
    write(speedText, fmt::format("SPEED {:.0f} km/h", speedKmh));
    write(altitudeText, fmt::format("ALT {:.0f} m", altitude));
    write(throttleText, fmt::format("THRUST {}%{}", thrustPercent, p->flying() ? "" : "  (hold to take off)"));
    if (const auto* gun = p->gameObject().getComponentInChildren<aircombat::Launcher>())
        write(ammoText, p->bayOpen() ? fmt::format("CANNONS {}", gun->ammo) : std::string("CANNONS STOWED"));
    engine::GameObject* foe = enemy.get();
    // This early return leaves enemyBearing and enemyDistance at their last values.
    if (!foe || !foe->activeInHierarchy()) {
        write(enemyText, "ENEMY DOWN");
        return;
    }
    // The nose is the plane's -x, its right its +z.
    const glm::vec3 local = glm::inverse(t.rotation()) * (foe->transform().position() - at);
    // An enemy at local (0, 0, 50) gives atan2(50, 0) = 90, to the right. Height is left out of
    // the bearing but counts in the distance.
    enemyBearing = glm::degrees(std::atan2(local.z, -local.x));
    enemyDistance = glm::length(local);
    const float off = std::fabs(enemyBearing);
    const std::string side = off < 10.f ? "AHEAD" : off > 170.f ? "BEHIND"
                                                               : fmt::format("{:.0f}° {}", off, enemyBearing > 0 ? "RIGHT" : "LEFT");
    write(enemyText, fmt::format("ENEMY {}  {:.0f} m", side, enemyDistance));
}

void FlightHud::onGUI() {
    engine::GameObject* foe = enemy.get();
    if (!plane() || !foe || !foe->activeInHierarchy()) return;
    engine::Camera* cam = engine::mainCamera(engine());
    if (!cam) return;
    engine::Gui& gui = engine::gui(engine());
    const glm::vec3 p = cam->worldToScreenPoint(foe->transform().position(),
                                                {gui.screenWidth(), gui.screenHeight()});
    if (p.z <= 0.f) return;
    // Screen points count y from the bottom, the GUI from the top: 800 of 1080 becomes 280.
    const float y = static_cast<float>(gui.screenHeight()) - p.y;
    engine::GuiStyle mark{22, {1.f, 0.35f, 0.3f, 1.f}, engine::TextAnchor::MiddleCenter};
    gui.label({p.x - 30.f, y - 20.f, 60.f, 40.f}, "[   ]", mark);
}

void FlightHud::describe(engine::TypeBuilder<FlightHud>& t) {
    t.field("speedText", &FlightHud::speedText)
        .field("altitudeText", &FlightHud::altitudeText)
        .field("throttleText", &FlightHud::throttleText)
        .field("ammoText", &FlightHud::ammoText)
        .field("enemyText", &FlightHud::enemyText)
        .field("enemy", &FlightHud::enemy)
        .state("speedKmh", &FlightHud::speedKmh)
        .state("altitude", &FlightHud::altitude)
        .state("thrustPercent", &FlightHud::thrustPercent)
        .state("enemyBearing", &FlightHud::enemyBearing)
        .state("enemyDistance", &FlightHud::enemyDistance);
}

} // namespace aircraft
