#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The game's frame is left-handed with y up, z forward and x right. Angles are in degrees everywhere outside this
// file. A positive turn about y swings forward towards right, a positive turn about x pitches forward down, and a
// positive turn about z rolls right towards up.
namespace engine {

// Rotation from Euler angles in degrees; z is applied first, then x, then y (q = qy * qx * qz).
glm::quat fromEuler(glm::vec3 degrees);

// Euler angles in degrees, each in [0, 360), such that fromEuler(toEuler(q)) is q. Straight up or down the yaw and
// roll share one axis, so roll is reported as 0 and yaw carries the whole turn.
glm::vec3 toEuler(glm::quat q);

// The rotated (0, 0, 1).
glm::vec3 forward(glm::quat q);
// The rotated (1, 0, 0).
glm::vec3 right(glm::quat q);
// The rotated (0, 1, 0).
glm::vec3 up(glm::quat q);

// Rotation whose forward is `direction` and whose up leans towards `upHint`. A zero direction gives the identity;
// a direction along `upHint` gives the shortest turn from (0, 0, 1) onto it.
glm::quat lookRotation(glm::vec3 direction, glm::vec3 upHint = {0.0f, 1.0f, 0.0f});

// q turned by delta about its own axes.
inline glm::quat rotateLocal(glm::quat q, glm::quat delta) { return q * delta; }
// q turned by delta about the world axes.
inline glm::quat rotateWorld(glm::quat q, glm::quat delta) { return delta * q; }

// Normalised linear blend from a (t = 0) to b (t = 1) along the shorter arc; t is clamped to [0, 1].
glm::quat blend(glm::quat a, glm::quat b, float t);

// current stepped towards target by at most maxDelta, landing exactly on it; a negative maxDelta steps away.
float moveTowards(float current, float target, float maxDelta);
// current moved along the straight line to target by at most maxDelta (a distance), landing exactly on it.
glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDelta);

// t clamped to [0, 1].
float clamp01(float t);
// a + (b - a) * t with t clamped to [0, 1].
float lerp(float a, float b, float t);
// Where v lies between a (0) and b (1), clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float v);
// Shortest signed turn in degrees from angle a to angle b, in (-180, 180].
float deltaAngle(float a, float b);
// Angle in degrees from a towards b along the shorter way; t is clamped to [0, 1]. Not wrapped to [0, 360).
float lerpAngle(float a, float b, float t);
// Eased interpolation from `from` to `to`: slow at both ends (3t^2 - 2t^3), t clamped to [0, 1].
float smoothStep(float from, float to, float t);
// Unsigned angle in degrees between two directions, in [0, 180]; 0 when either is zero.
float angleBetween(glm::vec3 a, glm::vec3 b);

} // namespace engine
