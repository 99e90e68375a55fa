#include "ScopeSway.h"

#include "Ballistics.h"
#include "Marksman.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/interface/Gui.h"
#include "engine/media/Audio.h"
#include "engine/media/Camera.h"
#include "kits/rifle/RifleInputController.h"
#include "kits/touch/TouchButton.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"

#include <fmt/format.h>

#include <cmath>

namespace range {

namespace {

// Far enough for every level's bottles and the scenery behind them.
constexpr float kRangeFinderReach = 300.f;

int zoomLevel(const rifle::Rifle& gun) { return gun.zoomed() ? gun.zoomIndex + 1 : 0; }

} // namespace

glm::vec2 ScopeSway::pattern(uint32_t seed, double t) {
    // Phases from the seed; frequencies (radians per second) with irrational ratios. The weights of each axis
    // add up to 1, so the pattern stays within [-1, 1].
    auto phase = [seed](uint32_t k) { return static_cast<double>((seed * 2654435761u + k * 40503u) % 6283u) / 1000.0; };
    const double x = 0.55 * std::sin(0.61 * t + phase(1)) + 0.30 * std::sin(1.37 * t + phase(2)) +
                     0.15 * std::sin(2.93 * t + phase(3));
    const double y = 0.50 * std::sin(0.83 * t + phase(4)) + 0.35 * std::sin(1.71 * t + phase(5)) +
                     0.15 * std::sin(3.41 * t + phase(6));
    return {static_cast<float>(x), static_cast<float>(y)};
}

float ScopeSway::targetAmplitude() const {
    rifle::Rifle* gun = rifle::findActiveRifle(engine());
    const float plain = amplitudeAt(gun ? zoomLevel(*gun) : 0);
    if (gaspLeft > 0.f) return plain * gaspFactor;
    return steadying ? plain * steadyFactor : plain;
}

void ScopeSway::start() {
    seed_ = Marksman::seed();
    breathLeft = breathSeconds;
    currentAmplitude = targetAmplitude();
}

void ScopeSway::update() {
    engine::Engine& e = engine();
    const float dt = e.time().deltaTime;
    rifle::Rifle* gun = rifle::findActiveRifle(e);
    if (dt > 0.f) {
        time += dt;
        touch::TouchButton* pad = touchButton.get();
        const bool held = e.input().getButton(breathButton) || (pad && pad->isActiveAndEnabled() && pad->held());
        if (gaspLeft > 0.f) {
            // Catching the breath: it comes back over the gasp, and the scope shakes meanwhile.
            steadying = false;
            gaspLeft = std::max(gaspLeft - dt, 0.f);
            breathLeft = breathSeconds * (1.f - gaspLeft / gaspSeconds);
        } else if (held && breathLeft > 0.f) {
            steadying = true;
            breathLeft -= dt;
            if (breathLeft <= 0.f) {
                breathLeft = 0.f;
                steadying = false;
                gaspLeft = gaspSeconds;
                ++gasps;
                if (auto* source = gameObject().getComponent<engine::AudioSource>(); source && gaspSound)
                    source->playOneShot(gaspSound);
            }
        } else {
            // Let go early: the breath comes back at the gasp's pace, without the shaking.
            steadying = false;
            breathLeft = std::min(breathLeft + dt * breathSeconds / gaspSeconds, breathSeconds);
        }
        currentAmplitude += (targetAmplitude() - currentAmplitude) * (1.f - std::exp(-easing * dt));
        sway = pattern(seed_, time) * currentAmplitude;
    }
    if (gun)
        if (rifle::FirstPersonController* c = rifle::controllerOf(e, *gun)) c->setSway(sway);
    if (engine::UiImage* bar = breathBar.get()) {
        bar->setFillAmount(breathSeconds > 0.f ? breathLeft / breathSeconds : 0.f);
        bar->color = gaspLeft > 0.f ? engine::Color{0.95f, 0.35f, 0.25f, 1.f} : engine::Color{0.55f, 0.8f, 1.f, 1.f};
    }
}

std::optional<float> ScopeSway::rangeToReticle() {
    engine::Engine& e = engine();
    rifle::Rifle* gun = rifle::findActiveRifle(e);
    engine::PhysicsWorld* world = physics::world(e);
    if (!gun || !world) return std::nullopt;
    const engine::Transform& sight = gun->sightTransform();
    const engine::Transform& shooter = *gun->transform().root();
    for (const engine::RaycastHit& hit : world->raycastAll({sight.position(), sight.forward()}, kRangeFinderReach)) {
        const engine::Transform& t = hit.transform();
        if (&t == &shooter || t.isChildOf(shooter)) continue;
        return hit.distance;
    }
    return std::nullopt;
}

void ScopeSway::onGUI() {
    // Marked only while the scope picture is on screen (the dialogs take the overlay away).
    if (!rifle::Rifle::showOverlay) return;
    rifle::Rifle* gun = rifle::findActiveRifle(engine());
    if (!gun || !gun->zoomed()) return;
    engine::Camera* cam = gun->camera.get();
    // Another camera has the screen (the bullet camera): there is no scope to mark.
    if (!cam || !cam->enabled) return;
    engine::Gui& gui = engine::gui(engine());
    const float w = static_cast<float>(gui.screenWidth()), h = static_cast<float>(gui.screenHeight());
    const float cx = w * 0.5f, cy = h * 0.5f, scale = gui.scale();
    // Pixels per unit of tangent: the view's vertical half-angle spans half the screen's height.
    const float perTangent = cy / std::tan(glm::radians(std::clamp(cam->fieldOfView, 0.5f, 170.f)) * 0.5f);
    const engine::GuiStyle mark{static_cast<int>(15.f * scale), {1.f, 0.9f, 0.4f, 1.f}, engine::TextAnchor::MiddleRight};
    // At the wide steps the marks crowd together: a mark only where it stands clear of the last one, and a
    // distance beside it only where there is room for the text.
    float lastMark = -1e9f, lastLabel = -1e9f;
    for (float d : ballistics::kMarkDistances) {
        const float y = cy + std::tan(glm::radians(ballistics::holdOverDegrees(d))) * perTangent;
        if (y > h) break;
        if (y - lastMark < 6.f * scale) continue;
        lastMark = y;
        gui.box({cx - 10.f * scale, y - 1.f * scale, 20.f * scale, 2.f * scale}, "");
        if (y - lastLabel < 18.f * scale) continue;
        lastLabel = y;
        // Left of the line: the bottle being held over sits on it.
        gui.label({cx - 56.f * scale, y - 10.f * scale, 42.f * scale, 20.f * scale}, fmt::format("{:.0f}", d), mark);
    }
    const std::optional<float> range = rangeToReticle();
    const engine::GuiStyle finder{static_cast<int>(20.f * scale), {1.f, 0.9f, 0.4f, 1.f}, engine::TextAnchor::MiddleLeft};
    gui.label({cx + 60.f * scale, cy - 60.f * scale, 140.f * scale, 26.f * scale},
              range ? fmt::format("{:.1f} m", *range) : std::string("--- m"), finder);
}

void ScopeSway::describe(engine::TypeBuilder<ScopeSway>& t) {
    t.field("amplitude", &ScopeSway::amplitude)
        .field("growthPerStep", &ScopeSway::growthPerStep)
        .field("steadyFactor", &ScopeSway::steadyFactor)
        .field("gaspFactor", &ScopeSway::gaspFactor)
        .field("breathSeconds", &ScopeSway::breathSeconds)
        .field("gaspSeconds", &ScopeSway::gaspSeconds)
        .field("easing", &ScopeSway::easing)
        .field("breathButton", &ScopeSway::breathButton)
        .field("touchButton", &ScopeSway::touchButton)
        .field("breathBar", &ScopeSway::breathBar)
        .field("gaspSound", &ScopeSway::gaspSound)
        .state("time", &ScopeSway::time)
        .state("breathLeft", &ScopeSway::breathLeft)
        .state("gaspLeft", &ScopeSway::gaspLeft)
        .state("steadying", &ScopeSway::steadying)
        .state("currentAmplitude", &ScopeSway::currentAmplitude)
        .state("sway", &ScopeSway::sway)
        .state("gasps", &ScopeSway::gasps);
}

} // namespace range
