#include "SniperZoom.h"

#include "engine/base/Numbers.h"
#include "kits/rifle/RifleInputController.h"

namespace range {

void SniperZoom::SliderValue(float zoomingValue) {
    rifle::Rifle* gun = rifle::findActiveRifle(engine());
    if (!gun) {
        logError("no active rifle");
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
        logError("no weapon handle");
        return;
    }
    handle->zoomOff();
    setZoom = false;
}

void SniperZoom::SetZoomOn() {
    if (setZoom) return;
    rifle::WeaponHandle* handle = rifle::findWeaponHandle(engine());
    if (!handle) {
        logError("no weapon handle");
        return;
    }
    handle->zoomOn();
    setZoom = true;
}

void SniperZoom::start() {
    // Every rifle of the scene, the ones not yet in play included.
    engine::Scene* scene = engine().activeScene();
    if (!scene) return;
    for (auto& go : scene->objects())
        for (rifle::Rifle* gun : go->getComponents<rifle::Rifle>())
            gun->setShotHook("range.scopeReset", [self = engine::Ref<SniperZoom>(this)](rifle::Rifle& r) {
                if (SniperZoom* zoom = self.get(); zoom && r.magazineCount < 1) zoom->magazineEmptied();
            });
}

void SniperZoom::update() {
    rifle::WeaponHandle* handle = rifle::findWeaponHandle(engine());
    engine::UiSlider* s = scopeSlider();
    if (!handle || !s) return;
    // The scope went down another way (its key, an empty magazine): the slider follows it back to 0.
    if (setZoom && !handle->zooming) {
        s->setValue(0.f);
        setZoom = false;
    }
    // Scoped, the scope's own step slider is the one on screen, so this one makes way.
    if (&s->gameObject() != &gameObject()) s->gameObject().setActive(!handle->zooming);
}

void SniperZoom::magazineEmptied() {
    if (engine::UiSlider* s = scopeSlider()) s->setValue(0.f);
    // The scope may have gone up another way (its key) with the slider at 0 already: down it goes all the same.
    if (rifle::WeaponHandle* handle = rifle::findWeaponHandle(engine()); handle && handle->zooming) SliderValue(0.f);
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

} // namespace range
