/*
 * Moves and turns a first-person body from stored look, move and jump inputs. Yaw and pitch are
 * the master copy of the view: awake reads them from the scene, update and setView change them,
 * and applyView writes them to the transforms. After turning, update walks along the new yaw,
 * through the character controller if a live one is present and by moving the transform directly
 * if not.
 */
#include "FirstPersonController.h"

#include "engine/input/Input.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Camera.h"
#include "physics/CharacterController.h"

#include <algorithm>

namespace rifle {

namespace {

// Degrees in (-180, 180].
float signedAngle(float degrees) { return engine::deltaAngle(0.f, degrees); }

} // namespace

void FirstPersonController::setView(float yawDegrees, float pitchDegrees) {
    yaw = signedAngle(yawDegrees);
    pitch = std::clamp(pitchDegrees, minPitch, maxPitch);
    applyView();
}

// With a separate view object the body takes the yaw and the view takes pitch and sway. When the
// view is missing or is the body itself, only yaw and sideways sway are applied, so the body stays
// upright.
void FirstPersonController::applyView() {
    engine::GameObject* v = view.get();
    const bool ownView = v && v != &gameObject();
    transform().localRotation = engine::fromEuler({0.f, ownView ? yaw : yaw + sway.x, 0.f});
    if (ownView) v->transform().localRotation = engine::fromEuler({pitch + sway.y, sway.x, 0.f});
}

void FirstPersonController::awake() {
    if (!view)
        if (auto* cam = gameObject().getComponentInChildren<engine::Camera>(true)) view = &cam->gameObject();
    // Brings angles such as 350 to -10. For the pitch below this must come before the clamp, which
    // would otherwise turn a slight tilt into the upper limit.
    yaw = signedAngle(transform().localEulerAngles().y);
    if (engine::GameObject* v = view.get(); v && v != &gameObject())
        pitch = std::clamp(signedAngle(v->transform().localEulerAngles().x), minPitch, maxPitch);
}

void FirstPersonController::update() {
    // The mouse aims while this view is live: the window holds the cursor (it lets go whenever time stands still).
    engine().input().requestCursorCapture();
    float dt = engine().time().deltaTime;
    if (engine().time().timeScale <= 0.f) return;
    if (lookInput != glm::vec2(0.f)) {
        // The look input is used as an amount per frame, so it is not multiplied by the frame
        // time.
        yaw = signedAngle(yaw + lookInput.x * lookSpeed);
        pitch = std::clamp(pitch - lookInput.y * lookSpeed, minPitch, maxPitch);
    }
    // Runs without look input too, so that a change in sway shows.
    applyView();

    glm::vec3 dir{moveInput.x, 0.f, moveInput.z};
    // A diagonal of (1, 1) has length 1.41 and is cut to 1, while a half-pushed stick keeps its
    // lower speed.
    if (float len = glm::length(dir); len > 1.f) dir /= len;
    // Turned by yaw alone, so looking up or down does not slow the walk.
    glm::vec3 step = engine::fromEuler({0.f, yaw, 0.f}) * dir * (moveSpeed * dt);
    auto* body = gameObject().getComponent<engine::CharacterController>();
    // Without a live controller there is no gravity or collision; the body counts as grounded so
    // that falling starts from rest if one goes live later.
    if (!body || !body->isLive()) {
        grounded = true;
        verticalSpeed = 0.f;
        if (step != glm::vec3(0.f)) transform().setPosition(transform().position() + step);
        return;
    }
    if (dt <= 0.f) return;
    // The jump input is not used up here, so holding it jumps again on each landing.
    if (grounded) verticalSpeed = jumpInput ? jumpSpeed : -1.f;  // a light press keeps it on slopes
    // Gravity changes the speed before the move uses it: with a gravity of 20, a speed of 8 and
    // 0.02 s, the speed becomes 7.6 and the rise 0.152.
    verticalSpeed -= gravity * dt;
    step.y += verticalSpeed * dt;
    body->move(step);
    // Known only after the move, so it decides the next frame's jump, not this one's.
    grounded = body->isGrounded();
    if (grounded && verticalSpeed < 0.f) verticalSpeed = 0.f;
}

void FirstPersonController::describe(engine::TypeBuilder<FirstPersonController>& t) {
    t.field("view", &FirstPersonController::view)
        .field("lookSpeed", &FirstPersonController::lookSpeed)
        .field("moveSpeed", &FirstPersonController::moveSpeed)
        .field("jumpSpeed", &FirstPersonController::jumpSpeed)
        .field("gravity", &FirstPersonController::gravity)
        .field("minPitch", &FirstPersonController::minPitch)
        .field("maxPitch", &FirstPersonController::maxPitch)
        .state("yaw", &FirstPersonController::yaw)
        .state("pitch", &FirstPersonController::pitch)
        .state("lookInput", &FirstPersonController::lookInput)
        .state("moveInput", &FirstPersonController::moveInput)
        .state("jumpInput", &FirstPersonController::jumpInput)
        .state("grounded", &FirstPersonController::grounded)
        .state("sway", &FirstPersonController::sway)
        .op("SetJumpInput", &FirstPersonController::setJumpInput);
}

} // namespace rifle
