#pragma once

#include "kits/aircombat/Launcher.h"

#include "engine/interface/Ui.h"

#include <string>
#include <vector>

namespace fps {

// A first-person gun: each shot casts rays (one per pellet, within the spread) from the view along its forward
// axis, so what the crosshair covers is what gets hit, and the first solid collider a ray meets takes the
// damage, credited to the owner. Hit bodies are pushed and an impact mark is placed where the ray struck.
class FpsWeapon : public aircombat::Launcher {
public:
    // Where the rays start and which way they go; by default the first camera above this object, else the muzzle.
    engine::Ref<engine::GameObject> aimFrom;
    // Reach of a ray, units; default 250.
    float range = 250.f;
    // Rays per shot; default 1.
    int pellets = 1;
    // Half-angle of the cone the rays scatter in, degrees; default 0.
    float spread = 0.f;
    // Impulse given to a hit rigid body, newton-seconds per pellet; default 4.
    float hitForce = 4.f;
    // Placed at each hit facing away from the surface, removed after impactLifetime seconds; optional.
    engine::Ref<engine::GameObject> impactEffect;
    float impactLifetime = 1.f;
    // What finaldie does (the game opens its failure dialog).
    std::vector<engine::Binding> onFinalDie;
    // Shown at the muzzle for flashLifetime seconds of game time at every shot; optional.
    engine::Ref<engine::GameObject> muzzleFlash;
    float flashLifetime = 0.06f;
    // A streak of light from the muzzle to where the first ray of a shot ends (its hit, else its reach), shown
    // for flashLifetime seconds: a copy whose z scale becomes the streak's length; optional.
    engine::Ref<engine::GameObject> tracer;
    // How far a shot kicks the view up, degrees (read by whatever shows the kick); default 0.
    float recoil = 0.f;

    // Run-time state: the object the last ray hit, how many rays hit anything, and how many hit something with
    // hit points.
    engine::Ref<engine::GameObject> lastHit;
    int hits = 0;
    int targetHits = 0;

    void finaldie();

    void awake() override;

    static void describe(engine::TypeBuilder<FpsWeapon>& t);

protected:
    void shoot() override;

private:
    glm::vec3 scatter(glm::vec3 forward, glm::vec3 up);
    // The shot's light: the flash at the muzzle and the streak to `end`.
    void showShot(glm::vec3 end);
};

} // namespace fps
