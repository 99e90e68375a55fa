#pragma once

#include "engine/core/Engine.h"

namespace range {

// Swaps the scene between the sniper set-up (rifle player, bullet camera, sniper fire button) and the
// first-person set-up (its player and fire button). Both operations are bound to buttons.
class SwitchFPSorSniperKit : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> SniperPlayer;
    engine::Ref<engine::GameObject> SniperPresetObject;
    engine::Ref<engine::GameObject> SniperActionCam;
    engine::Ref<engine::GameObject> FPSMainObject;
    engine::Ref<engine::GameObject> FpsPlayer;
    engine::Ref<engine::GameObject> FpsFireButton;
    engine::Ref<engine::GameObject> SniperFireButton;

    void SwitchToSniperKit();
    void SwitchToFPSkit();

    static void describe(engine::TypeBuilder<SwitchFPSorSniperKit>& t);

private:
    // Switches the object; a missing one logs a line and returns false (the operation ends there).
    bool set(const engine::Ref<engine::GameObject>& object, const char* field, bool on);
};

} // namespace range
