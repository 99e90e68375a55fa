/*
 * Turns the fire and reload buttons into calls on the player's WeaponController. awake() fills an
 * empty weapons reference, and update() reads the input each frame unless the controls are off or
 * time is stopped.
 */
#include "PlayerController.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

namespace aircombat {

void PlayerController::awake() {
    if (!weapons) weapons = gameObject().getComponentInChildren<WeaponController>(true);
}

void PlayerController::update() {
    engine::Engine& e = engine();
    // While time stands still (paused, under a dialog) the trigger does nothing.
    if (!active || e.time().timeScale <= 0.f) return;
    WeaponController* w = weapons.get();
    if (!w) return;
    engine::Input& in = e.input();
    // Held down, this asks for a shot every frame; the launcher's interval sets the real rate.
    // Reload reacts only to the press itself.
    if (in.getButton(fireButton)) w->Fire();
    if (in.getButtonDown(reloadButton))
        if (Launcher* l = w->current()) l->Reload();
}

void PlayerController::describe(engine::TypeBuilder<PlayerController>& t) {
    t.field("active", &PlayerController::active)
        .field("weapons", &PlayerController::weapons)
        .field("fireButton", &PlayerController::fireButton)
        .field("reloadButton", &PlayerController::reloadButton);
}

} // namespace aircombat
