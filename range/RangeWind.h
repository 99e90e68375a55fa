#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace range {

// The level's wind in Marksman: from the level's seed a direction and a speed, which then drift slowly in
// gusts (never below 0 or above 8 m/s). The HUD shows it as an arrow (up is downrange, as the player faces)
// and its speed in m/s, and a flag in the scene flies with it.
class RangeWind : public engine::Behaviour {
public:
    // "3.2 m/s".
    engine::Ref<engine::UiText> speedText;
    // The arrow: its children, tail first, are laid out along the wind around its centre, growing to the head.
    engine::Ref<engine::GameObject> arrow;
    // Reference pixels from the arrow's centre to its head.
    float arrowLength = 26.f;
    // Turned about its own pivot to fly downwind: hangs at calm, stands out flat in a full wind.
    engine::Ref<engine::GameObject> flag;

    // Run-time state.
    // Metres per second, and degrees the wind blows towards (0 along +z, downrange; 90 along +x).
    float speed = 0.f;
    float heading = 0.f;
    // Seconds of game time the wind has blown.
    float time = 0.f;

    // The strongest wind, metres per second.
    static constexpr float kMaxSpeed = 8.f;
    // Speed and heading the wind of `seed` has after `t` seconds.
    static glm::vec2 sample(uint32_t seed, float t);
    // Metres per second, world axes (horizontal).
    glm::vec3 wind() const;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<RangeWind>& t);

private:
    void show();
    uint32_t seed_ = 0;
};

} // namespace range
