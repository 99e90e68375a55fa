#include "RangeWind.h"

#include "Marksman.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "kits/rifle/RifleInputController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace range {

namespace {

// A number in [0, 1) from the seed and a salt (a small integer hash: the same on every platform).
float unit(uint32_t seed, uint32_t salt) {
    uint32_t x = seed ^ (salt * 0x85EBCA6Bu + 0x9E3779B9u);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(x >> 8) / 16777216.f;
}

constexpr float kTau = 6.2831853f;

} // namespace

glm::vec2 RangeWind::sample(uint32_t seed, float t) {
    // A steady part from the seed, slow swells over it and now and then a gust; the frequencies share no
    // common period, so the pattern never repeats.
    const float base = 0.5f + 5.f * unit(seed, 1);
    const float swell = 0.6f * std::sin(0.23f * t + kTau * unit(seed, 2)) + 0.3f * std::sin(0.53f * t + kTau * unit(seed, 3));
    const float gust = std::pow(std::max(0.f, std::sin(0.13f * t + kTau * unit(seed, 4))), 4.f) * (0.5f + 1.5f * unit(seed, 5));
    const float s = std::clamp(base + swell + gust, 0.f, kMaxSpeed);
    const float h = 360.f * unit(seed, 6) + 14.f * std::sin(0.11f * t + kTau * unit(seed, 7)) +
                    5.f * std::sin(0.37f * t + kTau * unit(seed, 8));
    return {s, h};
}

glm::vec3 RangeWind::wind() const {
    const float h = glm::radians(heading);
    return {std::sin(h) * speed, 0.f, std::cos(h) * speed};
}

void RangeWind::start() {
    seed_ = Marksman::seed();
    time = 0.f;
    const glm::vec2 w = sample(seed_, time);
    speed = w.x;
    heading = w.y;
    show();
}

void RangeWind::update() {
    const float dt = engine().time().deltaTime;
    if (dt > 0.f) {
        time += dt;
        const glm::vec2 w = sample(seed_, time);
        speed = w.x;
        heading = w.y;
    }
    show();
}

void RangeWind::show() {
    if (engine::UiText* t = speedText.get()) t->setText(fmt::format("{:.1f} m/s", speed));
    // The arrow turns with the player: up is where the player looks.
    float facing = 0.f;
    if (rifle::Rifle* gun = rifle::findActiveRifle(engine())) {
        const glm::vec3 f = gun->sightTransform().forward();
        facing = glm::degrees(std::atan2(f.x, f.z));
    }
    if (engine::GameObject* a = arrow.get()) {
        const float rel = glm::radians(heading - facing);
        const glm::vec2 dir{std::sin(rel), std::cos(rel)};
        const auto& dots = a->transform().children();
        const int n = static_cast<int>(dots.size());
        for (int i = 0; i < n; ++i) {
            auto* r = dots[static_cast<size_t>(i)]->gameObject().getComponent<engine::UiRect>();
            if (!r) continue;
            const float along = n > 1 ? -1.f + 2.f * static_cast<float>(i) / static_cast<float>(n - 1) : 0.f;
            const float half = 2.f + 3.f * (along + 1.f) * 0.5f;
            const glm::vec2 at = dir * (along * arrowLength);
            r->anchorMin = r->anchorMax = {0.5f, 0.5f};
            r->offsetMin = at - glm::vec2(half);
            r->offsetMax = at + glm::vec2(half);
        }
    }
    if (engine::GameObject* f = flag.get()) {
        // Calm, it hangs almost straight down; from about 6 m/s it stands out; it flutters faster as it blows.
        const float strength = std::clamp(speed / 6.f, 0.f, 1.f);
        const float droop = 80.f * (1.f - strength) + 8.f;
        const float flutter = 7.f * strength * std::sin(time * (3.f + 2.f * speed));
        f->transform().localRotation = engine::fromEuler({droop, heading + flutter, 0.f});
    }
}

void RangeWind::describe(engine::TypeBuilder<RangeWind>& t) {
    t.field("speedText", &RangeWind::speedText)
        .field("arrow", &RangeWind::arrow)
        .field("arrowLength", &RangeWind::arrowLength)
        .field("flag", &RangeWind::flag)
        .state("speed", &RangeWind::speed)
        .state("heading", &RangeWind::heading)
        .state("time", &RangeWind::time);
}

} // namespace range
