#pragma once

#include "kits/aircombat/DeathHook.h"
#include "kits/rifle/FirstPersonController.h"

#include "engine/interface/Ui.h"
#include "engine/media/Camera.h"

#include <string>
#include <vector>

namespace fps {

// The first-person player: reads look ("Mouse X", "Mouse Y"), walking ("Horizontal", "Vertical") and "Jump" into
// its walking controller, aims down the sight while "Fire2" is held, and dies when its damage receiver runs out
// of hit points (it keeps its object, so the camera stays; its player controller stops firing). While time stands
// still, or once it is dead, the controls do nothing.
class FpsPlayer : public aircombat::DeathHook {
public:
    // By default the one on this object.
    engine::Ref<rifle::FirstPersonController> controller;
    // The view it zooms while aiming; by default the first camera below this object.
    engine::Ref<engine::Camera> camera;
    // Field of view while aiming, degrees; default 40.
    float aimFieldOfView = 40.f;
    // Look input is scaled by this while aiming when the player's aim is not fitted to the zoom; default 0.5.
    float aimLookScale = 0.5f;
    // How quickly the view reaches its field of view, per real second; default 10.
    float aimBlendSpeed = 10.f;
    // Named input button held to aim; default "Fire2".
    std::string aimButton = "Fire2";
    // The view when not aiming follows the player's "arenaFieldOfView" setting instead of the camera's own;
    // default off.
    bool fieldOfViewFromSettings = false;
    // What finaldie does (the game opens its failure dialog).
    std::vector<engine::Binding> onFinalDie;

    // Run-time state.
    bool aiming = false;
    bool dead = false;
    // The camera's own field of view, taken on creation.
    float normalFieldOfView = 60.f;

    // Hit points of the damage receiver on this object, 0 without one.
    int health() const;
    void SetAimFieldOfView(float degrees) { aimFieldOfView = degrees; }
    // Logs the death and calls finaldie 1 second of game time later.
    void OnDead(engine::GameObject* killer) override;
    void finaldie();

    void awake() override;
    void update() override;

    static void describe(engine::TypeBuilder<FpsPlayer>& t);
};

// Runs every binding of the list; a target that is gone is logged by the binding itself.
void runBindings(engine::Engine& engine, const std::vector<engine::Binding>& bindings);

} // namespace fps
