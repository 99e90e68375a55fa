#pragma once

#include "FirstPersonController.h"
#include "WeaponHandle.h"

namespace rifle {

// Reads the engine's named controls for the player: "Mouse X"/"Mouse Y" look, "Horizontal"/"Vertical" walk,
// "Jump", "Fire1" (held: fires at the rifle's own rate), "Fire2" (scope), "Mouse ScrollWheel" (zoom steps). While
// time stands still it reads nothing.
// Other control schemes find the weapon handle and the controller through it.
class RifleInputController : public engine::Behaviour {
public:
    // By default the ones on this object or below it, found on creation.
    engine::Ref<WeaponHandle> weaponHandle;
    engine::Ref<FirstPersonController> controller;
    // Reads the devices each frame; clear it when another scheme (touch controls) drives the player. Default on.
    bool readDevices = true;

    void awake() override;
    void update() override;

    static void describe(engine::TypeBuilder<RifleInputController>& t);
};

// The weapon handle of the first active input controller in the scene, or null.
WeaponHandle* findWeaponHandle(engine::Engine& engine);
// The rifle in the found weapon handle's hand when it is active, else the first active rifle; or null.
Rifle* findActiveRifle(engine::Engine& engine);
// The first-person controller that turns the player holding `gun`: the one above it, else the scene's first.
FirstPersonController* controllerOf(engine::Engine& engine, Rifle& gun);
// Turns the player holding the active rifle so that its reticle (the line its shots fly along) points at `point`.
// Empty on success, else what stood in the way.
std::string aimActiveRifle(engine::Engine& engine, glm::vec3 point);
// Fires the active rifle once, through the weapon handle as the fire button would. Empty when the pull
// happened (whether a shot left is the rifle's own decision), else why there was nothing to pull.
std::string fireActiveRifle(engine::Engine& engine);

} // namespace rifle
