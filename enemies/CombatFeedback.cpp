/*
 * Answers shots, hits and damage by watching counters: start records where they stand, and each
 * update reacts to what has grown since. New shots feed a kick that tilts the camera and pushes
 * the held gun back, while hits and damage start timers that keep their markers visible. Aiming
 * and the chosen sight then decide between crosshair, red dot and scope, and blend the gun towards
 * its aiming place. Gun positions are worked out afresh from the recorded rest place, so offsets
 * do not build up from frame to frame.
 */
#include "CombatFeedback.h"

#include "kits/aircombat/DamageReceiver.h"
#include "kits/aircombat/WeaponController.h"
#include "kits/fps/FpsPlayer.h"
#include "kits/fps/FpsWeapon.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/input/Input.h"
#include "engine/media/Audio.h"
#include "engine/media/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace enemies {

void CombatFeedback::start() {
    engine::GameObject* p = player.get();
    if (!p) {
        logError("no player to answer");
        return;
    }
    if (!camera) camera = p->getComponentInChildren<engine::Camera>(true);
    // Only launchers that are FpsWeapon are followed. Storing their present counts keeps earlier
    // shots and hits from being answered on the first update.
    if (auto* weapons = p->getComponent<aircombat::WeaponController>())
        for (auto& l : weapons->launchers)
            if (auto* w = dynamic_cast<fps::FpsWeapon*>(l.get()))
                guns_.push_back({&w->gameObject(), w->transform().localPosition, w->shotsFired, w->targetHits});
    if (auto* health = p->getComponent<aircombat::DamageReceiver>()) damageSeen_ = health->damageTaken;
    damageLeft_.assign(damageMarkers.size(), 0.f);
    for (auto& m : damageMarkers) show(m, false);
    show(hitMarker, false);
    show(redDot, false);
    show(scope, false);
}

void CombatFeedback::show(const engine::Ref<engine::GameObject>& what, bool on) {
    // An empty reference is accepted, so markers and sights are optional. Update asks every frame,
    // but setActive is called only on a change.
    if (engine::GameObject* g = what.get(); g && g->activeSelf() != on) g->setActive(on);
}

void CombatFeedback::update() {
    engine::Engine& e = engine();
    const float dt = e.time().deltaTime;
    engine::GameObject* p = player.get();
    // While time stands still the counters are left unread, so whatever they gained is answered
    // once it runs again.
    if (dt <= 0.f || !p) return;

    auto* weapons = p->getComponent<aircombat::WeaponController>();
    aircombat::Launcher* inHand = weapons ? weapons->current() : nullptr;
    for (Gun& g : guns_) {
        auto* w = g.object ? g.object->getComponent<fps::FpsWeapon>() : nullptr;
        if (!w) continue;
        // Two new shots with a recoil of 3 add 6, and the total is held at 12. Only the gun in
        // hand kicks, while the hits below count for each gun followed.
        if (w->shotsFired > g.shots && w == inHand) kick = std::min(kick + w->recoil * static_cast<float>(w->shotsFired - g.shots), 12.f);
        if (w->targetHits > g.hits) {
            hitMarkerLeft_ = hitMarkerSeconds;
            if (auto* source = gameObject().getComponent<engine::AudioSource>(); source && hitSound) source->playOneShot(hitSound);
        }
        // Taken over even when no kick was added, so shots from a gun not in hand are not added
        // once it is drawn.
        g.shots = w->shotsFired;
        g.hits = w->targetHits;
    }

    if (auto* health = p->getComponent<aircombat::DamageReceiver>(); health && health->damageTaken > damageSeen_) {
        damageSeen_ = health->damageTaken;
        // The side it came from, in the player's own turn: 0 ahead, 1 right, 2 behind, 3 left.
        const glm::vec3 local = glm::inverse(p->transform().rotation()) * (health->lastDamageFrom - p->transform().position());
        // A source directly above, below or at the player has no horizontal direction, so no side
        // is marked.
        if (!damageLeft_.empty() && glm::length(glm::vec2(local.x, local.z)) > 0.01f) {
            const float degrees = glm::degrees(std::atan2(local.x, local.z));
            // Adding 45 centres each quarter on its side, and 360 keeps the sum positive. Straight
            // left is -90 degrees: 315 / 90 = 3.5, so side 3. Straight ahead is 0: 405 / 90 = 4.5,
            // and 4 % 4 brings it back to side 0.
            const int side = static_cast<int>(std::floor((degrees + 45.f + 360.f) / 90.f)) % 4;
            if (side < static_cast<int>(damageLeft_.size())) damageLeft_[static_cast<size_t>(side)] = damageMarkerSeconds;
        }
    }
    // damageLeft_ got its length from damageMarkers in start, so one index serves both only while
    // that list keeps its size.
    for (size_t k = 0; k < damageLeft_.size(); ++k) {
        damageLeft_[k] = std::max(0.f, damageLeft_[k] - dt);
        show(damageMarkers[k], damageLeft_[k] > 0.f);
    }
    hitMarkerLeft_ = std::max(0.f, hitMarkerLeft_ - dt);
    show(hitMarker, hitMarkerLeft_ > 0.f);

    // The kick settles back to nothing; it turns the picture, not the view the shots leave from.
    kick *= std::exp(-kickSettle * dt);
    // Exponential settling only approaches zero; this cut brings the kick to rest.
    if (kick < 0.01f) kick = 0.f;
    // With reduced motion the gun still kicks, the view does not.
    const bool still = engine().settings().flag(engine::setting::ReduceMotion);
    // Written on each running update, so the tilt goes away when the kick reaches 0 or reduced
    // motion is turned on.
    if (engine::Camera* cam = camera.get()) cam->shake = still ? glm::quat(1.f, 0.f, 0.f, 0.f) : engine::fromEuler({-kick, 0.f, 0.f});

    const auto* fp = p->getComponent<fps::FpsPlayer>();
    const bool aiming = fp && fp->aiming && !fp->dead;
    // At 8 per second a full blend takes an eighth of a second, and letting go partway turns it
    // back from where it is.
    aimBlend = std::clamp(aimBlend + (aiming ? dt : -dt) * 8.f, 0.f, 1.f);
    const bool scoped = aiming && sight == 2;
    show(redDot, aiming && sight == 1);
    show(scope, scoped);
    show(crosshair, !(aiming && sight >= 1));
    // The narrower the view, the further out the gun is placed: it keeps its place and size on screen at every
    // field of view.
    float far = 1.f;
    // With a normal view of 60 degrees narrowed to 30, this is tan 30 / tan 15, about 2.15 times
    // as far out.
    if (const engine::Camera* cam = camera.get(); cam && fp && cam->fieldOfView > 0.f)
        far = std::tan(glm::radians(fp->normalFieldOfView) * 0.5f) / std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    // On a screen narrower than the one the gun's place was chosen for, it moves towards the middle in proportion,
    // as the range's rifle does: the view's half-width at a given depth shrinks with the aspect.
    const glm::ivec2 screen = e.input().screenSize();
    // A 4:3 screen against a design of 16:9 gives 1.333 / 1.778 = 0.75. Wider screens are capped
    // at 1, so the gun is not pushed outwards.
    const float share = screen.y > 0 && designAspect > 0.f
                            ? std::min(static_cast<float>(screen.x) / static_cast<float>(screen.y) / designAspect, 1.f)
                            : 1.f;
    for (Gun& g : guns_) {
        engine::GameObject* go = g.object.get();
        if (!go) continue;
        // Putting the other guns back at rest keeps a switch in mid-kick or while aiming from
        // leaving them displaced.
        if (go->getComponent<aircombat::Launcher>() != inHand) {
            go->transform().localPosition = g.rest;
            continue;
        }
        glm::vec3 place = g.rest + (aimPosition - g.rest) * engine::smoothStep(0.f, 1.f, aimBlend);
        place.z -= kick * gunKick;
        place.x *= share;
        // Scaling all three coordinates together keeps the gun on the same line from the view's
        // origin, so only its distance changes.
        go->transform().localPosition = place * far;
        // Through the scope the gun is put away: the scope's picture is all there is.
        if (auto* mesh = go->getComponent<engine::MeshRenderer>()) mesh->enabled = !scoped;
    }
}

void CombatFeedback::describe(engine::TypeBuilder<CombatFeedback>& t) {
    t.field("player", &CombatFeedback::player)
        .field("camera", &CombatFeedback::camera)
        .field("hitMarker", &CombatFeedback::hitMarker)
        .field("hitMarkerSeconds", &CombatFeedback::hitMarkerSeconds)
        .field("hitSound", &CombatFeedback::hitSound)
        .field("damageMarkers", &CombatFeedback::damageMarkers)
        .field("damageMarkerSeconds", &CombatFeedback::damageMarkerSeconds)
        .field("kickSettle", &CombatFeedback::kickSettle)
        .field("gunKick", &CombatFeedback::gunKick)
        .field("aimPosition", &CombatFeedback::aimPosition)
        .field("designAspect", &CombatFeedback::designAspect)
        .field("crosshair", &CombatFeedback::crosshair)
        .field("redDot", &CombatFeedback::redDot)
        .field("scope", &CombatFeedback::scope)
        .state("sight", &CombatFeedback::sight)
        .state("kick", &CombatFeedback::kick)
        .state("aimBlend", &CombatFeedback::aimBlend)
        .op("SetSight", &CombatFeedback::SetSight);
}

} // namespace enemies
