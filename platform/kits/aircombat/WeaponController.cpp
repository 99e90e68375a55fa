/*
 * Keeps a list of launchers and the index of the one in hand, and passes Fire on to it. awake()
 * gathers launchers only when none were assigned, then SelectWeapon and NextWeapon move the index
 * and showCurrent() makes the active objects match it.
 */
#include "WeaponController.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace aircombat {

Launcher* WeaponController::current() const {
    // currentWeapon is an open field that can hold any number, so it is checked on each read. The
    // entry itself may still be null.
    if (currentWeapon < 0 || currentWeapon >= static_cast<int>(launchers.size())) return nullptr;
    return launchers[static_cast<size_t>(currentWeapon)].get();
}

void WeaponController::SelectWeapon(int index) {
    if (index < 0 || index >= static_cast<int>(launchers.size())) {
        logError("no launcher {}", index);
        return;
    }
    currentWeapon = index;
    showCurrent();
}

void WeaponController::NextWeapon() {
    // Avoids a modulo by zero. With three launchers, index 2 goes to 3 % 3 = 0.
    if (launchers.empty()) return;
    SelectWeapon((currentWeapon + 1) % static_cast<int>(launchers.size()));
}

bool WeaponController::Fire() {
    Launcher* l = current();
    return l && l->fire();
}

void WeaponController::showCurrent() {
    for (size_t k = 0; k < launchers.size(); ++k) {
        Launcher* l = launchers[k].get();
        // A launcher on the controller's own object stays; only separate weapon objects are shown and hidden.
        if (l && &l->gameObject() != &gameObject()) l->gameObject().setActive(static_cast<int>(k) == currentWeapon);
    }
}

void WeaponController::awake() {
    if (launchers.empty())
        for (Launcher* l : gameObject().getComponentsInChildren<Launcher>(true)) launchers.emplace_back(l);
    // With no launcher in hand, nothing is hidden.
    if (current()) showCurrent();
}

void WeaponController::describe(engine::TypeBuilder<WeaponController>& t) {
    t.field("launchers", &WeaponController::launchers)
        .field("currentWeapon", &WeaponController::currentWeapon)
        .op("SelectWeapon", &WeaponController::SelectWeapon)
        .op("NextWeapon", &WeaponController::NextWeapon)
        .op("Fire", &WeaponController::Fire);
}

} // namespace aircombat
