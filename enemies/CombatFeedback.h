#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Camera.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace enemies {

// How the arena answers the player's fighting: each shot kicks the view and the gun in hand, a hit on something
// with hit points shows a hit marker and sounds, damage taken shows a marker at the screen's edge on the side it
// came from, and aiming brings the gun to the middle of the screen and shows the chosen sight (the iron sight of
// the gun, a red dot, or the scope's picture with the gun put away). It only reads what the weapons and the
// player's hit points did and moves what is drawn: no aim, shot or position depends on it. While time stands
// still nothing of it moves.
class CombatFeedback : public engine::Behaviour {
public:
    // Carries the weapon controller (FpsWeapons), the damage receiver and the FpsPlayer.
    engine::Ref<engine::GameObject> player;
    // The view that is kicked; by default the first camera below the player.
    engine::Ref<engine::Camera> camera;
    // Shown for hitMarkerSeconds of game time after a hit; optional.
    engine::Ref<engine::GameObject> hitMarker;
    float hitMarkerSeconds = 0.15f;
    // Played once on this object's audio source for each shot that hits; optional.
    std::shared_ptr<engine::AudioClip> hitSound;
    // The edge markers, in the order ahead, right, behind, left; each shown for damageMarkerSeconds.
    std::vector<engine::Ref<engine::GameObject>> damageMarkers;
    float damageMarkerSeconds = 1.2f;
    // How quickly a kick settles, per second; default 14.
    float kickSettle = 14.f;
    // How far the gun slides back per degree of kick, units; default 0.012.
    float gunKick = 0.012f;
    // Where the gun in hand sits while aiming, relative to its parent; its scene place is the place at rest.
    glm::vec3 aimPosition{0.f, -0.078f, 0.7f};
    // Width over height of the screen those places were chosen for; on narrower screens the gun moves inward.
    // Default 16:9.
    float designAspect = 16.f / 9.f;
    // The mark at the centre, hidden while aiming through a red dot or the scope; optional.
    engine::Ref<engine::GameObject> crosshair;
    // Shown while aiming with sight 1 and sight 2; optional.
    engine::Ref<engine::GameObject> redDot;
    engine::Ref<engine::GameObject> scope;

    // Run-time state.
    // The sight chosen: 0 the gun's own, 1 a red dot, 2 the scope.
    int sight = 0;
    // Degrees the view is kicked up now.
    float kick = 0.f;
    // 0 at rest, 1 fully aimed.
    float aimBlend = 0.f;

    void SetSight(int index) { sight = index; }

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<CombatFeedback>& t);

private:
    struct Gun {
        engine::Ref<engine::GameObject> object;
        glm::vec3 rest{0.f};
        int shots = 0;
        int hits = 0;
    };
    std::vector<Gun> guns_;
    int damageSeen_ = 0;
    float hitMarkerLeft_ = 0.f;
    std::vector<float> damageLeft_;

    void show(const engine::Ref<engine::GameObject>& what, bool on);
};

} // namespace enemies
