#include "Rifle.h"

#include "engine/data/Settings.h"

#include "WeaponHandle.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/interface/Gui.h"
#include "engine/media/Audio.h"

#include <algorithm>
#include <cmath>

namespace rifle {

namespace {

engine::Camera* findCamera(engine::GameObject& from) {
    for (engine::Transform* t = &from.transform(); t; t = t->parent())
        if (auto* cam = t->gameObject().getComponentInChildren<engine::Camera>(true)) return cam;
    return nullptr;
}

} // namespace

void Rifle::setShotHook(const std::string& name, ShotHook hook) {
    if (hook) shotHooks_[name] = std::move(hook);
    else shotHooks_.erase(name);
}

WeaponHandle* Rifle::handle() const {
    if (WeaponHandle* h = holder_.get()) return h;
    return gameObject().getComponentInParent<WeaponHandle>();
}

bool Rifle::zoomed() const {
    const WeaponHandle* h = handle();
    return h && h->zooming;
}

bool Rifle::canFire() const {
    const engine::Time& t = engine().time();
    return t.timeScale > 0.f && isActiveAndEnabled() && t.time + 1e-9 >= nextFireTime && magazineCount >= 1;
}

engine::Transform& Rifle::muzzleTransform() const {
    if (engine::GameObject* m = muzzle.get()) return m->transform();
    return transform();
}

engine::Transform& Rifle::sightTransform() const {
    if (engine::Camera* cam = camera.get()) return cam->transform();
    return muzzleTransform();
}

engine::Ray Rifle::shotLine() const {
    const engine::Transform& sight = sightTransform();
    const glm::vec3 eye = sight.position(), ahead = sight.forward();
    // Level with the barrel's end, so the bullet does not start inside the player's head.
    const float along = std::max(glm::dot(muzzleTransform().position() - eye, ahead), 0.f);
    return {eye + ahead * along, ahead};
}

bool Rifle::fire() {
    if (!isActiveAndEnabled()) return false;
    engine::Engine& e = engine();
    // Time stands still: the press was meant for a dialog.
    if (e.time().timeScale <= 0.f) return false;
    if (e.time().time + 1e-9 < nextFireTime) return false;
    auto* source = gameObject().getComponent<engine::AudioSource>();
    if (magazineCount < 1) {
        if (emptySound && source) source->playOneShot(emptySound);
        return false;
    }
    magazineCount -= 1;
    shotsFired += 1;
    nextFireTime = e.time().time + fireRate;

    if (engine::GameObject* original = bullet.get()) {
        const engine::Ray line = shotLine();
        engine::GameObject* shot = e.instantiate(*original, line.origin, sightTransform().rotation());
        if (shot) {
            shot->setActive(true);
            lastBullet = shot;
            // The bullet leaves its shooter alone: tell it who fired, when it wants to know.
            engine::GameObject* shooter = &transform().root()->gameObject();
            for (auto& c : shot->components()) {
                const engine::TypeInfo* info = c->typeInfo();
                if (info && info->findOp("SetShooter")) e.callOperation(*c, "SetShooter", shooter);
            }
        }
    }
    if (fireSound && source) source->playOneShot(fireSound);

    // Copy first: a hook may add or remove hooks.
    auto hooks = shotHooks_;
    for (auto& [name, hook] : hooks) hook(*this);
    return true;
}

void Rifle::setZoomIndex(int index) {
    zoomIndex = scopeSteps.empty() ? 0 : std::clamp(index, 0, zoomStepCount() - 1);
}

float Rifle::targetFieldOfView() const {
    if (zoomed() && !scopeSteps.empty()) return scopeSteps[static_cast<size_t>(std::clamp(zoomIndex, 0, zoomStepCount() - 1))];
    return normalFieldOfView;
}

void Rifle::awake() {
    if (!camera) camera = findCamera(gameObject());
}

void Rifle::start() {
    if (engine::Camera* cam = camera.get()) normalFieldOfView = cam->fieldOfView;
    setZoomIndex(zoomIndex);
}

void Rifle::update() {
    engine::Camera* cam = camera.get();
    if (!cam) return;
    // Real time: the scope answers at the same pace in slow motion.
    float t = engine::clamp01(zoomBlendSpeed * engine().time().unscaledDeltaTime);
    cam->fieldOfView = engine::lerp(cam->fieldOfView, targetFieldOfView(), t);
    // Scoped, the look fits the view: one count moves the picture as far at every zoom step.
    if (zoomed() && cam->enabled && normalFieldOfView > 0.f && cam->fieldOfView > 0.f)
        engine().input().requestAimZoom(std::tan(glm::radians(cam->fieldOfView) * 0.5f) /
                                        std::tan(glm::radians(normalFieldOfView) * 0.5f));
}

void Rifle::onGUI() {
    if (!showOverlay) return;
    // Another camera has the screen (an action camera following the bullet): nothing to aim through.
    if (engine::Camera* cam = camera.get(); cam && !cam->enabled) return;
    engine::Gui& gui = engine::gui(engine());
    float w = static_cast<float>(gui.screenWidth()), h = static_cast<float>(gui.screenHeight());
    // Scoped, the scope picture carries the reticle (drawn where the view line is, sway included); a second
    // mark at the screen's centre would disagree with it.
    if (zoomed() && scopeOverlay) {
        gui.texture({0.f, 0.f, w, h}, scopeOverlay);
        return;
    }
    const bool strong = engine().settings().flag(engine::setting::HighContrastReticle);
    gui.crosshair({w * 0.5f, h * 0.5f}, strong ? crosshair.highContrast() : crosshair);
}

void Rifle::describe(engine::TypeBuilder<Rifle>& t) {
    t.field("fireRate", &Rifle::fireRate)
        .field("magazineCount", &Rifle::magazineCount)
        .field("semiAutomatic", &Rifle::semiAutomatic)
        .field("scopeSteps", &Rifle::scopeSteps)
        .field("zoomIndex", &Rifle::zoomIndex)
        .field("zoomBlendSpeed", &Rifle::zoomBlendSpeed)
        .field("camera", &Rifle::camera)
        .field("muzzle", &Rifle::muzzle)
        .field("bullet", &Rifle::bullet)
        .field("fireSound", &Rifle::fireSound)
        .field("emptySound", &Rifle::emptySound)
        .field("scopeOverlay", &Rifle::scopeOverlay)
        .state("nextFireTime", &Rifle::nextFireTime)
        .state("normalFieldOfView", &Rifle::normalFieldOfView)
        .state("shotsFired", &Rifle::shotsFired)
        .state("lastBullet", &Rifle::lastBullet)
        .stateStatic("showOverlay", &Rifle::showOverlay)
        .op("Fire", &Rifle::fire)
        .op("SetZoomIndex", &Rifle::setZoomIndex);
}

} // namespace rifle
