/*
 * Switches between the two set-ups by activating one group of objects and deactivating the other,
 * one at a time through set. Each operation is a chain joined by &&, so the first absent object
 * ends it and the switches already made stay as they are. Going back to first person also renews
 * the weapons reference and moves the player to a fixed spot.
 */
#include "SwitchFPSorSniperKit.h"

namespace range {

bool SwitchFPSorSniperKit::set(const engine::Ref<engine::GameObject>& object, const char* field, bool on) {
    if (!object) {
        logError("{} is missing", field);
        return false;
    }
    // Only a present object gets here, and the true result lets the caller's chain go on to its
    // next object.
    object->setActive(on);
    return true;
}

void SwitchFPSorSniperKit::SwitchToSniperKit() {
    set(FPSMainObject, "FPSMainObject", false) && set(SniperPlayer, "SniperPlayer", true) &&
        set(SniperPresetObject, "SniperPresetObject", true) && set(SniperActionCam, "SniperActionCam", true) &&
        set(FpsFireButton, "FpsFireButton", false) && set(SniperFireButton, "SniperFireButton", true);
}

void SwitchFPSorSniperKit::SwitchToFPSkit() {
    bool ok = set(FpsFireButton, "FpsFireButton", true) && set(SniperFireButton, "SniperFireButton", false) &&
              set(FPSMainObject, "FPSMainObject", true) && set(SniperPlayer, "SniperPlayer", false) &&
              set(SniperPresetObject, "SniperPresetObject", false) && set(SniperActionCam, "SniperActionCam", false);
    // The lookup below depends on the chain having finished, because FPSMainObject must be active
    // to be found. Its result replaces the reference, and so becomes the object SwitchToSniperKit
    // turns off next time.
    if (!ok) return;
    // The weapons object is looked up again by name; only an object that is active now is found.
    if (FPSMainObject) FPSMainObject = engine().find("FPS Weapons");
    if (!FpsPlayer) {
        logError("FpsPlayer is missing");
        return;
    }
    // The same place on every switch, so the player does not resume where they left off.
    FpsPlayer->transform().setPosition({0.f, 2.f, 30.f});
}

void SwitchFPSorSniperKit::describe(engine::TypeBuilder<SwitchFPSorSniperKit>& t) {
    t.field("SniperPlayer", &SwitchFPSorSniperKit::SniperPlayer)
        .field("SniperPresetObject", &SwitchFPSorSniperKit::SniperPresetObject)
        .field("SniperActionCam", &SwitchFPSorSniperKit::SniperActionCam)
        .field("FPSMainObject", &SwitchFPSorSniperKit::FPSMainObject)
        .field("FpsPlayer", &SwitchFPSorSniperKit::FpsPlayer)
        .field("FpsFireButton", &SwitchFPSorSniperKit::FpsFireButton)
        .field("SniperFireButton", &SwitchFPSorSniperKit::SniperFireButton)
        .op("SwitchToSniperKit", &SwitchFPSorSniperKit::SwitchToSniperKit)
        .op("SwitchToFPSkit", &SwitchFPSorSniperKit::SwitchToFPSkit);
}

} // namespace range
