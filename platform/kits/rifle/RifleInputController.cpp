/*
 * Turns the named controls into player commands each frame, and lets other callers find, aim and
 * fire the rifle in use. Look, walk and jump go to the first-person controller as latched values,
 * while trigger, scope and scroll act on the weapon handle at once. The functions that pick a
 * rifle ask the input controllers' weapon handle first, so they normally act on the same rifle as
 * the fire button.
 */
#include "RifleInputController.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

#include <cmath>

namespace rifle {

void RifleInputController::awake() {
    if (!weaponHandle) weaponHandle = gameObject().getComponentInChildren<WeaponHandle>(true);
    if (!controller) controller = gameObject().getComponentInChildren<FirstPersonController>(true);
}

void RifleInputController::update() {
    if (!readDevices) return;
    engine::Input& in = engine().input();
    // While time stands still the devices belong to the dialogs: the player neither turns, walks nor fires.
    if (engine().time().timeScale <= 0.f) {
        // The controller keeps the last inputs it was given, so they are zeroed here instead of
        // standing on from the last running frame.
        if (FirstPersonController* c = controller.get()) c->holdStill();
        return;
    }
    if (FirstPersonController* c = controller.get()) {
        c->setLookInput({in.getAxis("Mouse X"), in.getAxis("Mouse Y")});
        c->move({in.getAxis("Horizontal"), 0.f, in.getAxis("Vertical")});
        c->setJumpInput(in.getButton("Jump"));
    }
    if (WeaponHandle* h = weaponHandle.get()) {
        // Asked on every frame the button is held; Rifle::fire turns down calls before
        // nextFireTime, which spaces the shots. The scope reacts to the press alone, or it would
        // flip on each held frame.
        if (in.getButton("Fire1")) h->fire();
        if (in.getButtonDown("Fire2")) h->toggleScope();
        // Only the sign counts: one step per frame, however far the wheel turned.
        float scroll = in.getAxis("Mouse ScrollWheel");
        if (scroll > 0.f) h->zoomIn();
        else if (scroll < 0.f) h->zoomOut();
    }
}

void RifleInputController::describe(engine::TypeBuilder<RifleInputController>& t) {
    t.field("weaponHandle", &RifleInputController::weaponHandle)
        .field("controller", &RifleInputController::controller)
        .field("readDevices", &RifleInputController::readDevices);
}

// Passes over controllers without a handle and ignores readDevices, so it also answers while
// another control scheme drives the player.
WeaponHandle* findWeaponHandle(engine::Engine& engine) {
    for (RifleInputController* c : engine.findObjectsOfType<RifleInputController>())
        if (c->isActiveAndEnabled() && c->weaponHandle) return c->weaponHandle.get();
    return nullptr;
}

Rifle* findActiveRifle(engine::Engine& engine) {
    if (WeaponHandle* h = findWeaponHandle(engine))
        if (Rifle* r = h->currentRifle(); r && r->isActiveAndEnabled()) return r;
    for (Rifle* r : engine.findObjectsOfType<Rifle>())
        if (r->isActiveAndEnabled()) return r;
    return nullptr;
}

namespace {

// Yaw (degrees, 0 along +z, positive towards +x) and pitch (degrees, positive looking down) of a direction.
glm::vec2 headingOf(glm::vec3 d) {
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    // Rounding can leave a unit vector's y just past 1, where asin gives NaN, hence the clamp.
    // Straight up, y = 1, comes out as -90.
    float pitch = -glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)));
    return {yaw, pitch};
}

} // namespace

FirstPersonController* controllerOf(engine::Engine& engine, Rifle& gun) {
    if (auto* c = gun.gameObject().getComponentInParent<FirstPersonController>()) return c;
    return engine.findObjectOfType<FirstPersonController>();
}

std::string aimActiveRifle(engine::Engine& engine, glm::vec3 point) {
    Rifle* r = findActiveRifle(engine);
    if (!r) return "no active rifle";
    FirstPersonController* c = controllerOf(engine, *r);
    if (!c) return "no first-person controller to turn";
    // The sight may sit off the turning axes, so close in on the aim a few times.
    for (int i = 0; i < 12; ++i) {
        const engine::Ray line = r->shotLine();
        glm::vec3 to = point - r->sightTransform().position();
        if (glm::length(to) < 1e-4f) return "the target sits on the sight";
        glm::vec2 want = headingOf(glm::normalize(to));
        glm::vec2 have = headingOf(line.direction);
        float dYaw = engine::deltaAngle(have.x, want.x), dPitch = want.y - have.y;
        if (std::abs(dYaw) < 1e-4f && std::abs(dPitch) < 1e-4f) break;
        // Adds the remaining error to the controller's own angles, because sway can set the sight
        // apart from them: with yaw 10, a sight heading of 12 and a wanted 15, the new yaw is 13.
        c->setView(c->yaw + dYaw, c->pitch + dPitch);
    }
    return "";
}

std::string fireActiveRifle(engine::Engine& engine) {
    Rifle* r = findActiveRifle(engine);
    if (!r) return "no active rifle";
    WeaponHandle* h = findWeaponHandle(engine);
    // The handle fires only its current rifle, so one found by the scene-wide search is fired
    // directly.
    if (h && h->currentRifle() == r) h->fire();
    else r->fire();
    return "";
}

} // namespace rifle
