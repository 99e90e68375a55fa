#pragma once

#include <glm/glm.hpp>

#include <array>

namespace range::ballistics {

// The Marksman bullet. At the range's 23 to 33 m a real rifle bullet drops less than a centimetre and the wind
// moves it less: nothing a player would ever read. These numbers are chosen for play instead: a slow, heavy
// round under plain gravity, pushed sideways by the wind, so that at every level's distance a shot held dead
// on a bottle's middle passes under it (the drop is larger than half a bottle), and a shot held over by the
// scope's marks and into the wind breaks it.

// Metres per second along the line of the shot as it leaves the rifle.
inline constexpr float kBulletSpeed = 100.f;
// Metres per second squared, downwards.
inline constexpr float kGravity = 9.81f;
// Metres per second squared of push along the wind for every metre per second of wind.
inline constexpr float kWindPush = 1.5f;
// The distances, metres, the scope marks hold-overs for: the levels' bottles stand 13 to 33 m away.
inline constexpr std::array<float, 5> kMarkDistances{15.f, 20.f, 25.f, 30.f, 35.f};

// The bullet's acceleration in a wind (metres per second, world axes, horizontal): gravity and the wind's push.
inline glm::vec3 acceleration(glm::vec3 wind) { return {kWindPush * wind.x, -kGravity, kWindPush * wind.z}; }

// Where a bullet leaving `origin` at `velocity` under a constant `accel` is after `t` seconds.
inline glm::vec3 positionAt(glm::vec3 origin, glm::vec3 velocity, glm::vec3 accel, float t) {
    return origin + velocity * t + accel * (0.5f * t * t);
}

// How far a level shot falls below its line over `distance` metres: g d² / (2 v²).
inline float drop(float distance, float speed = kBulletSpeed) {
    const float t = distance / speed;
    return 0.5f * kGravity * t * t;
}

// How far a crosswind of `wind` m/s pushes a level shot aside over `distance` metres: k w d² / (2 v²).
inline float drift(float distance, float wind, float speed = kBulletSpeed) {
    const float t = distance / speed;
    return 0.5f * kWindPush * wind * t * t;
}

// Degrees to hold over a target `distance` metres away (the angle its drop makes at the rifle).
float holdOverDegrees(float distance, float speed = kBulletSpeed);

// The unit direction to fire along from `origin` so that a bullet of `speed` under `accel` meets `target`.
glm::vec3 aimDirection(glm::vec3 origin, glm::vec3 target, glm::vec3 accel, float speed = kBulletSpeed);

} // namespace range::ballistics
