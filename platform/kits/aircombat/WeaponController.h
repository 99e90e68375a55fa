#pragma once

#include "Launcher.h"

#include <vector>

namespace aircombat {

// The weapons one pilot or soldier carries, and which of them is in hand: only its object is shown.
class WeaponController : public engine::Behaviour {
public:
    // By default every launcher under this object (inactive ones included), found on creation.
    std::vector<engine::Ref<Launcher>> launchers;
    // Index of the launcher in hand; default 0.
    int currentWeapon = 0;

    // The launcher in hand, or null.
    Launcher* current() const;
    // Takes launcher `index` in hand; an index outside the list is logged and changes nothing.
    void SelectWeapon(int index);
    // The next launcher, from the last back to the first.
    void NextWeapon();
    // Fires the launcher in hand under its own checks; true when a shot left.
    bool Fire();

    void awake() override;

    static void describe(engine::TypeBuilder<WeaponController>& t);

private:
    void showCurrent();
};

} // namespace aircombat
