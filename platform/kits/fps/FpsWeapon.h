#pragma once

#include "kits/aircombat/Launcher.h"

#include "engine/Ui.h"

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

    // Run-time state: the object the last ray hit, and how many rays hit anything.
    engine::Ref<engine::GameObject> lastHit;
    int hits = 0;

    void finaldie();

    void awake() override;

    static void describe(engine::TypeBuilder<FpsWeapon>& t);

protected:
    void shoot() override;

private:
    glm::vec3 scatter(glm::vec3 forward, glm::vec3 up);
};

} // namespace fps
