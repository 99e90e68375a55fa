#pragma once

#include "engine/core/Engine.h"

#include <string>
#include <vector>

namespace range {
class BreakableObject;
class ScopeSway;
}
namespace rifle {
class Rifle;
}

// How the bot aims: where a bottle is to be hit, whether a shot's line (or, in Marksman, its curve) meets the
// bottle clear of the walker and of everything else, and how a Marksman shot is held over the drop and into the
// wind. Nothing here runs a frame.
namespace autoplay {

// The middle of the bottle's collider (what the bullet must meet), else its pivot.
glm::vec3 aimPoint(range::BreakableObject& bottle);
std::vector<range::BreakableObject*> standingBottles(engine::Engine& e);
// The standing bottles, the nearest to `eye` first.
std::vector<range::BreakableObject*> bottlesNearestFirst(engine::Engine& e, glm::vec3 eye);
// A point as the play-by-play and validate print it: "(x, y, z)" to a tenth.
std::string pointText(glm::vec3 v);

// Whether a shot at the bottle now would meet it: aims the reticle at it, then follows the shot's line. Other
// bottles may be treated as passable (validate asks whether a bottle can be reached once those in front of it
// are gone). Empty when the line is clear, else what is in the way.
std::string lineOfFire(engine::Engine& e, range::BreakableObject& bottle, bool otherBottlesPassable);
// Empty when the walker is clear of the ray from `origin` along `direction` (her radius and the margin
// included), else her name.
std::string walkerOn(glm::vec3 origin, glm::vec3 direction);

// Marksman's scope, when the mode is on.
range::ScopeSway* marksmanSway();
// Turns the player's own aim (the scope's drift left out) so that the view runs along `direction`.
std::string aimAlong(engine::Engine& e, rifle::Rifle& gun, glm::vec3 direction);
// The direction a Marksman shot must leave along now to meet `point`: over the drop and into the wind.
glm::vec3 correctedDirection(rifle::Rifle& gun, glm::vec3 point);

// What a Marksman shot along `direction` would meet, followed along its curve.
struct CurveCheck {
    bool reachesBottle = false;
    // What it meets first when not the bottle ("nothing" when it meets nothing near).
    std::string blocker;
    // The walker is near the curve on its way.
    bool walkerNear = false;
};
CurveCheck curveOfFire(engine::Engine& e, rifle::Rifle& gun, range::BreakableObject& bottle, glm::vec3 direction,
                       bool otherBottlesPassable);
// Degrees the corrected direction stands over, and to the right of, the straight line to the point.
glm::vec2 heldOff(glm::vec3 straight, glm::vec3 corrected);

} // namespace autoplay
