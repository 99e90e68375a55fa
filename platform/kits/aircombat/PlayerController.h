#pragma once

#include "WeaponController.h"

#include <string>

namespace aircombat {

// The player's trigger: while active and while time runs, the held fire button fires the weapon in hand (at the
// launcher's own rate) and the reload button reloads it. Screens clear `active` to take the controls away.
class PlayerController : public engine::Behaviour {
public:
    // The controls work; default on.
    bool active = true;
    // By default the one on this object or below it, found on creation.
    engine::Ref<WeaponController> weapons;
    // Named input button that fires; default "Fire1".
    std::string fireButton = "Fire1";
    // Named input button that reloads; default "Reload" (R or the pad's east button, rebindable).
    std::string reloadButton = "Reload";

    void awake() override;
    void update() override;

    static void describe(engine::TypeBuilder<PlayerController>& t);
};

} // namespace aircombat
