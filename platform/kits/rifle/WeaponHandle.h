#pragma once

#include "Rifle.h"

#include <vector>

namespace rifle {

// Holds the player's rifles and passes the player's commands to the current one: fire, the scope, zoom steps.
class WeaponHandle : public engine::Behaviour {
public:
    // The rifles held; by default every rifle under this object (inactive ones included), found on creation.
    std::vector<engine::Ref<Rifle>> rifles;
    // Index into rifles of the one in hand; default 0.
    int currentIndex = 0;

    // Run-time state: the scope is up. Zoom on flips it, zoom off clears it; down in every new scene.
    bool zooming = false;

    // The rifle in hand, or null.
    Rifle* currentRifle() const;
    // Fires the rifle in hand under its own checks; true when a shot left.
    bool fire();
    // Flips the zooming flag, when a rifle is in hand.
    void zoomOn();
    // Clears the zooming flag and puts the rifle in hand back on scope step 0.
    void zoomOff();
    // Scope up when it is down, down when it is up.
    void toggleScope();
    // One scope step in (+1) or out (-1), stopping at the first and last step.
    void zoomStep(int direction);
    void zoomIn() { zoomStep(1); }
    void zoomOut() { zoomStep(-1); }
    // Takes rifle `index` in hand: its object is shown, the others' hidden; the scope goes down.
    void selectRifle(int index);
    // Sets the shot hook of that name on every rifle held (see Rifle::setShotHook).
    void setShotHook(const std::string& name, const Rifle::ShotHook& hook);

    void awake() override;

    static void describe(engine::TypeBuilder<WeaponHandle>& t);
};

} // namespace rifle
