/*
 * Answers the bot's aiming questions from the live scene: which bottles stand, what a shot would
 * meet, and which way the rifle must point. A Classic shot is checked as one straight ray, a
 * Marksman shot as a chain of short chords along its ballistic curve; both test the walker by her
 * distance from the path rather than by a hit. lineOfFire and aimAlong turn the player's view and
 * leave it turned, so a caller fires straight after them. The remaining functions read the scene
 * without moving the aim.
 */
#include "AutoplayAim.h"

#include "engine/base/MathConventions.h"
#include "kits/rifle/RifleInputController.h"
#include "physics/Physics.h"
#include "range/Ballistics.h"
#include "range/BreakableObject.h"
#include "range/GirlAnimations.h"
#include "range/Marksman.h"
#include "range/RangeWind.h"
#include "range/ScopeSway.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace autoplay {

namespace {

using engine::GameObject;

// The line of fire keeps this far from the walker's body (her radius comes on top): she moves a little while
// the bullet flies, and a grazing shot is no shot.
constexpr float kWalkerMargin = 0.35f;
// How far the lines the walker must keep off are followed: the rifle's reach.
constexpr float kRifleReach = 300.f;

// Shortest distance between the segments p0-p1 and q0-q1.
float segmentDistance(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1) {
    // The closest points are p0 + d1 * s and q0 + d2 * t, with s and t held to 0..1 so that they
    // stay on the segments. For (0,0,0)-(10,0,0) and (12,1,0)-(12,3,0), s comes to 1 and t to
    // -0.5, which is cut to 0; the distance is then from (10,0,0) to (12,1,0), about 2.24.
    const glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.f, t = 0.f;
    // A segment of almost no length counts as a point. These cases come first because the general
    // one divides by both squared lengths.
    if (a <= 1e-12f && e <= 1e-12f) return glm::length(r);
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.f, 1.f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.f, 1.f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // For parallel segments the denominator is about 0 and many pairs are equally close,
            // so s starts at 0 and the clamping of t below still finds a nearest pair.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
            t = (b * s + f) / e;
            // Once t is cut to an end of the second segment, the old s no longer belongs to it and
            // is worked out again for that end.
            if (t < 0.f) {
                t = 0.f;
                s = std::clamp(-c / a, 0.f, 1.f);
            } else if (t > 1.f) {
                t = 1.f;
                s = std::clamp((b - c) / a, 0.f, 1.f);
            }
        }
    }
    return glm::length((p0 + d1 * s) - (q0 + d2 * t));
}

// The walker's body as a segment and a radius, in world space.
struct Body {
    glm::vec3 a{0.f}, b{0.f};
    float radius = 0.f;
};

// Gives nullopt when the walker has no capsule or a disabled one; the callers then treat every
// line as clear of her.
std::optional<Body> walkerBody(range::GirlAnimations& walker) {
    auto* capsule = walker.gameObject().getComponent<engine::CapsuleCollider>();
    if (!capsule || !capsule->enabled) return std::nullopt;
    glm::vec3 axis(0.f);
    axis[std::clamp(capsule->direction, 0, 2)] = 1.f;
    // The segment joins the centres of the two end caps: height 2 and radius 0.5 give 0.5 either
    // way from the centre. A capsule no taller than its two caps shrinks to a sphere, hence the
    // floor at 0.
    const float half = std::max(capsule->height * 0.5f - capsule->radius, 0.f);
    const engine::Transform& t = walker.transform();
    const glm::vec3 scale = t.lossyScale();
    Body body;
    body.a = t.transformPoint(capsule->center - axis * half);
    body.b = t.transformPoint(capsule->center + axis * half);
    // The largest scale is taken, so an unevenly scaled walker is judged too wide rather than too
    // narrow.
    body.radius = capsule->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return body;
}

bool within(const engine::Transform& t, const engine::Transform& root) { return &t == &root || t.isChildOf(root); }

// The acceleration a Marksman bullet fired now flies under.
glm::vec3 marksmanAcceleration() {
    // Without a Marksman or its wind the bullet is reckoned in still air.
    range::Marksman* m = range::Marksman::instance.get();
    const range::RangeWind* w = m ? m->wind.get() : nullptr;
    return range::ballistics::acceleration(w ? w->wind() : glm::vec3(0.f));
}

// Where a shot along `direction` starts: on the view line, level with the barrel's end.
glm::vec3 shotOrigin(rifle::Rifle& gun, glm::vec3 direction) {
    const glm::vec3 eye = gun.sightTransform().position();
    // The barrel's end is projected onto the view line: a muzzle 0.8 ahead and 0.1 to the side
    // starts the shot 0.8 along the line. A muzzle behind the eye gives the eye itself.
    return eye + direction * std::max(glm::dot(gun.muzzleTransform().position() - eye, direction), 0.f);
}

} // namespace

glm::vec3 aimPoint(range::BreakableObject& bottle) {
    if (auto* box = bottle.gameObject().getComponent<engine::BoxCollider>()) return box->bounds().center();
    return bottle.transform().position();
}

std::string lineOfFire(engine::Engine& e, range::BreakableObject& bottle, bool otherBottlesPassable) {
    rifle::Rifle* gun = rifle::findActiveRifle(e);
    if (!gun) return "no active rifle";
    const glm::vec3 point = aimPoint(bottle);
    // The view stays on the bottle after this call, whatever the answer. The shot line must be
    // read after it, since it follows the aim.
    if (std::string problem = rifle::aimActiveRifle(e, point); !problem.empty()) return problem;
    const glm::vec3 origin = gun->shotLine().origin;
    const float distance = glm::length(point - origin);
    if (distance < 1e-3f) return "the bottle sits where the shot starts";
    engine::PhysicsWorld& world = physics::attach(e);
    // The ray must meet the colliders where the objects stand now, the just-turned rifle included.
    world.syncTransforms();
    const engine::Transform& shooterRoot = *gun->transform().root();
    // The hits are taken in order from the muzzle outwards. The extra 0.5 carries the ray past the
    // aim point, in case the collider lies a little beyond it.
    for (const engine::RaycastHit& hit : world.raycastAll({origin, (point - origin) / distance}, distance + 0.5f)) {
        const engine::Transform& ht = hit.transform();
        if (within(ht, shooterRoot)) continue;
        // What stands behind the bottle does not matter. This leaves the loop rather than the
        // method, because the walker's margin is still to be checked; so does a ray that meets
        // nothing, which counts as clear.
        if (within(ht, bottle.transform())) break;
        GameObject& other = hit.gameObject();
        if (otherBottlesPassable && other.getComponent<range::BreakableObject>()) continue;
        return other.name;
    }
    // A ray can miss her collider and still pass too close: with a radius of 0.3 the line must
    // keep 0.65 from her body's axis. A dead walker no longer blocks.
    if (range::GirlAnimations* walker = range::GirlAnimations::instance.get(); walker && walker->moveState() != range::WalkerState::Dead)
        if (auto body = walkerBody(*walker))
            if (segmentDistance(origin, point, body->a, body->b) < body->radius + kWalkerMargin)
                return walker->gameObject().name;
    return "";
}

std::string walkerOn(glm::vec3 origin, glm::vec3 direction) {
    range::GirlAnimations* walker = range::GirlAnimations::instance.get();
    if (!walker || walker->moveState() == range::WalkerState::Dead) return "";
    auto body = walkerBody(*walker);
    if (!body) return "";
    // The direction may have any length but zero, as it is normalised here.
    const glm::vec3 end = origin + glm::normalize(direction) * kRifleReach;
    return segmentDistance(origin, end, body->a, body->b) < body->radius + kWalkerMargin ? walker->gameObject().name : "";
}

std::vector<range::BreakableObject*> standingBottles(engine::Engine& e) {
    std::vector<range::BreakableObject*> out;
    for (range::BreakableObject* b : e.findObjectsOfType<range::BreakableObject>())
        if (!b->broken) out.push_back(b);
    return out;
}

std::vector<range::BreakableObject*> bottlesNearestFirst(engine::Engine& e, glm::vec3 eye) {
    std::vector<range::BreakableObject*> standing = standingBottles(e);
    std::sort(standing.begin(), standing.end(), [&](auto* a, auto* b) {
        return glm::distance(aimPoint(*a), eye) < glm::distance(aimPoint(*b), eye);
    });
    return standing;
}

std::string pointText(glm::vec3 v) { return fmt::format("({:.1f}, {:.1f}, {:.1f})", v.x, v.y, v.z); }

range::ScopeSway* marksmanSway() {
    range::Marksman* m = range::Marksman::instance.get();
    // Null when the mode is off even though the Marksman object exists, so callers need one check.
    return m && m->on ? m->sway.get() : nullptr;
}

std::string aimAlong(engine::Engine& e, rifle::Rifle& gun, glm::vec3 direction) {
    rifle::FirstPersonController* c = rifle::controllerOf(e, gun);
    if (!c) return "no first-person controller to turn";
    // The drift is set aside while the aim is solved; otherwise the solved yaw and pitch would
    // cancel it out and the player's own aim would be wrong once it came back. It is restored even
    // when aiming fails, and the view is then set again with the new angles.
    const glm::vec2 sway = c->sway;
    c->sway = glm::vec2(0.f);
    // The target lies on the ray from the sight, so its distance of 100 does not alter the
    // direction.
    std::string problem = rifle::aimActiveRifle(e, gun.sightTransform().position() + direction * 100.f);
    c->setSway(sway);
    c->setView(c->yaw, c->pitch);
    return problem;
}

glm::vec3 correctedDirection(rifle::Rifle& gun, glm::vec3 point) {
    const glm::vec3 accel = marksmanAcceleration();
    // The first guess is the straight line. Each pass takes the start from the last direction and
    // solves the direction again from that start.
    glm::vec3 dir = glm::normalize(point - gun.sightTransform().position());
    // The start moves a little with the direction: settle both.
    for (int i = 0; i < 3; ++i) dir = range::ballistics::aimDirection(shotOrigin(gun, dir), point, accel);
    return dir;
}

CurveCheck curveOfFire(engine::Engine& e, rifle::Rifle& gun, range::BreakableObject& bottle, glm::vec3 direction,
                       bool otherBottlesPassable) {
    CurveCheck out;
    const glm::vec3 origin = shotOrigin(gun, direction), accel = marksmanAcceleration();
    const glm::vec3 velocity = direction * range::ballistics::kBulletSpeed;
    // The curve is followed past the bottle, so a near miss can still find what lies behind: a
    // bottle 20 away is followed for about 31, in 32 chords of just under 1 each.
    const float reach = glm::length(aimPoint(bottle) - origin) * 1.5f + 1.f;
    const float flight = reach / range::ballistics::kBulletSpeed;
    engine::PhysicsWorld& world = physics::attach(e);
    world.syncTransforms();
    const engine::Transform& shooterRoot = *gun.transform().root();
    range::GirlAnimations* walker = range::GirlAnimations::instance.get();
    std::optional<Body> body;
    if (walker && walker->moveState() != range::WalkerState::Dead) body = walkerBody(*walker);
    constexpr int kSegments = 32;
    glm::vec3 from = origin;
    for (int k = 1; k <= kSegments; ++k) {
        const glm::vec3 to = range::ballistics::positionAt(origin, velocity, accel, flight * static_cast<float>(k) / kSegments);
        // Tested before the chord's hits, so the chord that reaches the bottle counts too. The
        // flag does not end the search: a result can reach the bottle and still have the walker
        // near, and callers must read both.
        if (body && segmentDistance(from, to, body->a, body->b) < body->radius + kWalkerMargin) out.walkerNear = true;
        const float length = glm::length(to - from);
        for (const engine::RaycastHit& hit : world.raycastAll({from, (to - from) / length}, length)) {
            const engine::Transform& ht = hit.transform();
            if (within(ht, shooterRoot)) continue;
            if (within(ht, bottle.transform())) {
                out.reachesBottle = true;
                return out;
            }
            if (otherBottlesPassable && hit.gameObject().getComponent<range::BreakableObject>()) continue;
            out.blocker = hit.gameObject().name;
            return out;
        }
        from = to;
    }
    // Reached when no chord met the bottle or an obstacle; reachesBottle stays false.
    out.blocker = "nothing";
    return out;
}

glm::vec2 heldOff(glm::vec3 straight, glm::vec3 corrected) {
    auto heading = [](glm::vec3 d) {
        // Yaw is measured from +z towards +x, and pitch up from the horizontal. Both directions
        // must be unit vectors; the clamp catches a y that rounding pushed just past 1, for which
        // asin has no value.
        return glm::vec2{glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)))};
    };
    const glm::vec2 a = heading(straight), b = heading(corrected);
    // x is the turn to the right and y the rise. The yaw difference goes round the circle the
    // short way: from 179 to -179 degrees is 2, not -358.
    return {engine::deltaAngle(a.x, b.x), b.y - a.y};
}

} // namespace autoplay
