/*
 * Keeps a list of rifles with one in hand, and passes fire and zoom commands on to that one. The
 * zooming flag lives here and the rifles read it through Rifle::handle, while each rifle keeps its
 * own zoom step.
 */
#include "WeaponHandle.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace rifle {

Rifle* WeaponHandle::currentRifle() const {
    // Covers an empty list too: with size 0, index 0 is already out of range.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(rifles.size())) return nullptr;
    return rifles[static_cast<size_t>(currentIndex)].get();
}

bool WeaponHandle::fire() {
    Rifle* r = currentRifle();
    return r && r->fire();
}

void WeaponHandle::zoomOn() {
    if (currentRifle()) zooming = !zooming;
}

void WeaponHandle::zoomOff() {
    zooming = false;
    if (Rifle* r = currentRifle()) r->setZoomIndex(0);
}

void WeaponHandle::toggleScope() {
    if (zooming) zoomOff();
    else zoomOn();
}

void WeaponHandle::zoomStep(int direction) {
    Rifle* r = currentRifle();
    if (!r || direction == 0) return;
    r->setZoomIndex(r->zoomIndex + (direction > 0 ? 1 : -1));
}

void WeaponHandle::selectRifle(int index) {
    if (index < 0 || index >= static_cast<int>(rifles.size())) return;
    // Must run before currentIndex changes, so that the rifle being put away is the one returned
    // to step 0.
    zoomOff();
    currentIndex = index;
    Rifle* chosen = currentRifle();
    // A rifle on the handle's own object is never switched, since hiding it would deactivate the
    // handle as well.
    for (auto& ref : rifles)
        if (Rifle* r = ref.get(); r && r != chosen && &r->gameObject() != &gameObject()) r->gameObject().setActive(false);
    if (chosen && &chosen->gameObject() != &gameObject()) chosen->gameObject().setActive(true);
}

// Reaches the rifles listed at the time of the call; an empty hook removes that name from each.
void WeaponHandle::setShotHook(const std::string& name, const Rifle::ShotHook& hook) {
    for (auto& ref : rifles)
        if (Rifle* r = ref.get()) r->setShotHook(name, hook);
}

void WeaponHandle::awake() {
    if (rifles.empty())
        for (Rifle* r : gameObject().getComponentsInChildren<Rifle>(true)) rifles.emplace_back(r);
    // Lets Rifle::handle find this handle even for a listed rifle that does not sit below it.
    for (auto& ref : rifles)
        if (Rifle* r = ref.get()) r->holder_ = this;
}

void WeaponHandle::describe(engine::TypeBuilder<WeaponHandle>& t) {
    t.field("rifles", &WeaponHandle::rifles)
        .field("currentIndex", &WeaponHandle::currentIndex)
        .state("zooming", &WeaponHandle::zooming)
        .op("Fire", &WeaponHandle::fire)
        .op("ZoomOn", &WeaponHandle::zoomOn)
        .op("ZoomOff", &WeaponHandle::zoomOff)
        .op("ToggleScope", &WeaponHandle::toggleScope)
        .op("ZoomStep", &WeaponHandle::zoomStep)
        .op("ZoomIn", &WeaponHandle::zoomIn)
        .op("ZoomOut", &WeaponHandle::zoomOut)
        .op("SelectRifle", &WeaponHandle::selectRifle);
}

} // namespace rifle
