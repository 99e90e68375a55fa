#include "SniperZoom.h"

#include "engine/Numbers.h"
#include "kits/rifle/RifleInputController.h"

namespace range {

void SniperZoom::SliderValue(float zoomingValue) {
    rifle::Rifle* gun = rifle::findActiveRifle(engine());
    if (!gun) {
        engine().log().error("SniperZoom: no active rifle");
        return;
    }
    const int index = engine::truncate(zoomingValue);
    gun->setZoomIndex(index);
    zoomValue = static_cast<float>(index);
    if (zoomingValue > 0.f) {
        SetZoomOn();
        return;
    }
    rifle::WeaponHandle* handle = rifle::findWeaponHandle(engine());
    if (!handle) {
        engine().log().error("SniperZoom: no weapon handle");
        return;
    }
    handle->zoomOff();
    setZoom = false;
}

void SniperZoom::SetZoomOn() {
    if (setZoom) return;
    rifle::WeaponHandle* handle = rifle::findWeaponHandle(engine());
    if (!handle) {
        engine().log().error("SniperZoom: no weapon handle");
        return;
    }
    handle->zoomOn();
    setZoom = true;
}

engine::UiSlider* SniperZoom::scopeSlider() const {
    if (auto* own = gameObject().getComponent<engine::UiSlider>()) return own;
    return slider.get();
}

void SniperZoom::describe(engine::TypeBuilder<SniperZoom>& t) {
    t.state("setZoom", &SniperZoom::setZoom)
        .field("zoomValue", &SniperZoom::zoomValue)
        .field("slider", &SniperZoom::slider)
        .op("SliderValue", &SniperZoom::SliderValue)
        .op("SetZoomOn", &SniperZoom::SetZoomOn);
}

void installScopeResetHook() {
    rifle::Rifle::setShotHook("range.scopeReset", [](rifle::Rifle& gun) {
        if (gun.magazineCount >= 1) return;
        auto* zoom = gun.engine().findObjectOfType<SniperZoom>();
        if (!zoom) return;
        if (engine::UiSlider* s = zoom->scopeSlider()) s->setValue(0.f);
    });
}

} // namespace range
