#include "FPSInputControllerMobile.h"

#include "kits/touch/OnScreenJoystick.h"
#include "kits/touch/TouchButton.h"
#include "kits/touch/TouchRig.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace controls {

TouchScreenVal1* FPSInputControllerMobile::pads(int i) {
    TouchScreenVal1* all[] = {&touchMove, &touchAim, &touchShoot, &touchZoom, &touchJump};
    return i >= 0 && i < 5 ? all[i] : nullptr;
}

void FPSInputControllerMobile::awake() {
    gunHanddle = gameObject().getComponent<rifle::WeaponHandle>();
    FPSmotor = gameObject().getComponent<rifle::FirstPersonController>();
    // Counted afresh in every scene, from the magazine (see update).
    bulletCount = 0;
    for (int i = 0; TouchScreenVal1* pad = pads(i); ++i) pad->connect(touch::TouchRig(engine().input()));
}

void FPSInputControllerMobile::layOutPads() {
    // The pads are anchored to the screen's edges, so they follow its size.
    padScreen_ = engine().input().screenSize();
    for (int i = 0; TouchScreenVal1* pad = pads(i); ++i) pad->Initial();
}

void FPSInputControllerMobile::noteMissing(const char* name) {
    if (reported_.insert(name).second) logError("'{}' is not set", name);
}

void FPSInputControllerMobile::start() {
    layOutPads();
    // Every Awake has run: the handle knows its rifles.
    if (rifle::WeaponHandle* h = gunHanddle.get())
        h->setShotHook("controls.bulletCount", [](rifle::Rifle& gun) {
            if (!gun.semiAutomatic) bulletCount -= 1;
        });
    zoom = false;
    engine::UiSlider* s = slider.get();
    if (!s) return noteMissing("slider");
    s->gameObject().setActive(false);
    engine::UiText* text = showBullet.get();
    if (!text) return noteMissing("showBullet");
    text->setText(std::to_string(bulletCount));
}

void FPSInputControllerMobile::update() {
    if (engine().input().screenSize() != padScreen_) layOutPads();
    engine::Engine& e = engine();

    // The counter starts from the rifle's magazine as the level loaded it: every Start has run by now.
    if (!bulletsLoaded_) {
        bulletsLoaded_ = true;
        if (rifle::WeaponHandle* h = gunHanddle.get())
            if (rifle::Rifle* gun = h->currentRifle()) {
                bulletCount = gun->magazineCount;
                if (engine::UiText* text = showBullet.get()) text->setText(std::to_string(bulletCount));
            }
    }

    rifle::FirstPersonController* motor = FPSmotor.get();
    if (!motor) return noteMissing("FPSmotor");
    // Polled so these pads track their fingers; look and move come from the axes below.
    touchAim.OnDragDirection(true);
    touchMove.OnTouchDirection(false);

    rifle::WeaponHandle* gun = gunHanddle.get();
    if (!gun) return noteMissing("gunHanddle");
    // While time stands still (before play, paused, under a dialog) the controls belong to the dialogs: the
    // player neither turns, walks, jumps, fires nor scopes.
    if (e.time().timeScale <= 0.f) {
        motor->holdStill();
        followScope(*gun);
        return;
    }

    motor->setLookInput({touch::OnScreenJoystick::getAxis(e, "Mouse X"), touch::OnScreenJoystick::getAxis(e, "Mouse Y")});
    motor->move({touch::OnScreenJoystick::getAxis(e, "Horizontal"), 0.f, touch::OnScreenJoystick::getAxis(e, "Vertical")});
    motor->setJumpInput(touch::TouchRig(e).getButton("Jump"));

    // Asked every frame: a finger resting on the pad keeps firing at the rifle's own rate.
    if (touchShoot.OnTouchPress()) gun->fire();
    if (touchZoom.OnTouchRelease()) gun->toggleScope();
    if (!followScope(*gun)) return;

    if (touch::OnScreenJoystick::getButtonDown(e, "Fire1")) {
        if (bulletCount < 1) {
            e.log().info("Dont shoot ");
            engine::UiText* text = showBullet.get();
            if (!text) return noteMissing("showBullet");
            text->gameObject().setActive(false);
            engine::GameObject* notice = NoBullet.get();
            if (!notice) return noteMissing("NoBullet");
            notice->setActive(true);
            startRoutine(hideNoticeLater());
        } else {
            gun->fire();
            engine::UiText* text = showBullet.get();
            if (!text) return noteMissing("showBullet");
            text->setText(std::to_string(bulletCount));
        }
    }

    // The slider follows in the next frame's step.
    if (touch::OnScreenJoystick::getButtonDown(e, "Fire2")) {
        gun->toggleScope();
        zoom = gun->zooming;
    }
}

bool FPSInputControllerMobile::followScope(rifle::WeaponHandle& gun) {
    // The scope's state is the weapon handle's, whichever control (this one, a button, the scope slider, an
    // empty magazine) moved it; zoom mirrors it.
    zoom = gun.zooming;
    engine::UiSlider* s = slider.get();
    if (!s) {
        noteMissing("slider");
        return false;
    }
    // A dialog over the range takes the scope picture away (the kit's overlay is off): the slider goes with it.
    s->gameObject().setActive(zoom && rifle::Rifle::showOverlay);
    if (sliderScoped_ == zoom) return true;
    sliderScoped_ = zoom;
    // The slider shows the step the rifle is on (zoom off put it back on the first), so its next unit is the
    // rifle's next step. lastvalue first: the slider's own binding then has nothing to step.
    const rifle::Rifle* r = gun.currentRifle();
    lastvalue = zoom && r ? r->zoomIndex : 0;
    s->setValue(static_cast<float>(lastvalue));
    return true;
}

engine::Routine FPSInputControllerMobile::hideNoticeLater() {
    co_await engine::waitRealSeconds(2.0);
    SetFalse();
}

void FPSInputControllerMobile::SetFalse() {
    engine::GameObject* notice = NoBullet.get();
    if (!notice) return noteMissing("NoBullet");
    notice->setActive(false);
}

void FPSInputControllerMobile::changeZoom() {
    engine::UiSlider* s = slider.get();
    if (!s) return noteMissing("slider");
    // Truncated towards zero, kept within what a 32-bit whole number holds.
    const double raw = std::trunc(static_cast<double>(s->value()));
    const std::int32_t v = static_cast<std::int32_t>(std::clamp(raw, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
    rifle::WeaponHandle* gun = gunHanddle.get();
    if (!gun) return noteMissing("gunHanddle");
    const std::int64_t diff = static_cast<std::int64_t>(v) - lastvalue;
    // Zoom steps stop at the first and last level, so more steps than the rifle has change nothing further.
    const rifle::Rifle* current = gun->currentRifle();
    const std::int64_t most = current ? std::max(current->zoomStepCount(), 1) : 1;
    const std::int64_t steps = std::min(diff < 0 ? -diff : diff, most);
    for (std::int64_t k = 0; k < steps; ++k) gun->zoomStep(diff < 0 ? -1 : 1);
    lastvalue = v;
}

void FPSInputControllerMobile::ActiveButton() {
    engine::GameObject* holder = bulletButton.get();
    if (!holder) return noteMissing("bulletButton");
    auto* button = holder->getComponent<touch::TouchButton>();
    if (!button) return noteMissing("bulletButton's TouchButton");
    button->setEnabled(true);
}

void FPSInputControllerMobile::describe(engine::TypeBuilder<FPSInputControllerMobile>& t) {
    t.state("gunHanddle", &FPSInputControllerMobile::gunHanddle);
    t.state("FPSmotor", &FPSInputControllerMobile::FPSmotor);
    t.field("touchMove", &FPSInputControllerMobile::touchMove);
    t.field("touchAim", &FPSInputControllerMobile::touchAim);
    t.field("touchShoot", &FPSInputControllerMobile::touchShoot);
    t.field("touchZoom", &FPSInputControllerMobile::touchZoom);
    t.field("touchJump", &FPSInputControllerMobile::touchJump);
    t.field("slider", &FPSInputControllerMobile::slider);
    t.state("zoom", &FPSInputControllerMobile::zoom);
    t.state("lastvalue", &FPSInputControllerMobile::lastvalue);
    t.field("bulletButton", &FPSInputControllerMobile::bulletButton);
    t.field("NoBullet", &FPSInputControllerMobile::NoBullet);
    t.field("showBullet", &FPSInputControllerMobile::showBullet);
    t.stateStatic("bulletCount", &FPSInputControllerMobile::bulletCount);
    t.op("SetFalse", &FPSInputControllerMobile::SetFalse);
    t.op("changeZoom", &FPSInputControllerMobile::changeZoom);
    t.op("ActiveButton", &FPSInputControllerMobile::ActiveButton);
}

} // namespace controls
