/*
 * Takes over the screen for a timed action shot and bends game time around it. startAction()
 * silences the other cameras and hides chosen objects, update() eases the clock and watches the
 * duration, lateUpdate() moves and aims the camera, and endAction() puts the screen back. Slow
 * motion has its own timer and may outlast the shot. Both timers count real time, since game time
 * is the very thing being slowed. baseFixedDeltaTime must hold the unscaled physics step whenever
 * driveTimeScale is on, because each scaled step is computed from it.
 */
#include "ActionCamera.h"

#include "ActionPreset.h"
#include "Bullet.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Settings.h"
#include "engine/input/Input.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace bullettime {

namespace {

// Closer than this to 1, the eased time scale is taken as back to normal.
constexpr float kNormalSpeedSlack = 0.01f;

} // namespace

void ActionCamera::awake() {
    if (!camera) camera = gameObject().getComponent<engine::Camera>();
    // Idle, the player's camera has the screen.
    if (engine::Camera* cam = camera.get(); cam && !actionRunning) cam->enabled = false;
}

void ActionCamera::start() {
    // The field of view found here is the one endAction() returns to, so it has to be read before
    // any shot changes it.
    if (engine::Camera* cam = camera.get()) normalFov = cam->fieldOfView;
    fovTarget = normalFov;
    targetPosition = transform().position();
    // One unit ahead of the camera, so lateUpdate() has a point to look at that leaves its heading
    // as it is.
    lookAtPosition = targetPosition + transform().forward();
    if (!driveTimeScale) baseFixedDeltaTime = engine().time().fixedDeltaTime;
}

// Can be called again during a shot: the timer restarts, while objects and cameras already
// switched off are skipped below and so not listed twice.
void ActionCamera::startAction(float seconds) {
    actionDuration = seconds;
    actionStart = engine().time().realtimeSinceStartup;
    cameraCollision = true;
    inAction = true;
    actionRunning = true;
    // Only objects switched off here are remembered, so endAction() does not show something that
    // was already hidden.
    for (auto& ref : hideWhileInAction)
        if (engine::GameObject* go = ref.get(); go && go->activeSelf()) {
            go->setActive(false);
            hidden_.emplace_back(go);
        }
    engine::Camera* own = camera.get();
    // Without a camera of its own the action still runs and times out, but the other cameras keep
    // the screen.
    if (!own) return;
    own->enabled = true;
    for (engine::Camera* other : engine().findObjectsOfType<engine::Camera>())
        if (other != own && other->enabled) {
            other->enabled = false;
            silenced_.emplace_back(other);
        }
}

void ActionCamera::restoreOthers() {
    for (auto& ref : silenced_)
        if (engine::Camera* c = ref.get()) c->enabled = true;
    silenced_.clear();
}

// Leaves the clock alone: slow motion still in progress eases out through driveTime(). The flags
// and offsets are reset so that the next shot starts from neutral values.
void ActionCamera::endAction() {
    inAction = false;
    follow = false;
    detected = false;
    hit = false;
    cameraCollision = false;
    lookAtObject.reset();
    lookAtRoot.reset();
    distanceMultiplier = 1.f;
    cameraOffset = glm::vec3(0.f);
    fovTarget = normalFov;
    actionRunning = false;
    if (engine::Camera* own = camera.get()) own->enabled = false;
    restoreOthers();
    for (auto& ref : hidden_)
        if (engine::GameObject* go = ref.get()) go->setActive(true);
    hidden_.clear();
}

void ActionCamera::slowMotionTowards(float scale, float seconds) {
    // Saved only when no slow motion is under way. With a step of 0.02 at scale 0.1 the clock
    // holds 0.002, and taking that as the base would leave physics at a tenth of its step for
    // good.
    if (!driveTimeScale) baseFixedDeltaTime = engine().time().fixedDeltaTime;
    timeScaleTarget = scale;
    slowMotionDuration = seconds;
    slowMotionStart = engine().time().realtimeSinceStartup;
    driveTimeScale = true;
}

void ActionCamera::slowMotionNow(float scale, float seconds) {
    // Comes first because it saves the base step before the scale is applied below.
    slowMotionTowards(scale, seconds);
    engine::Time& t = engine().time();
    if (t.timeScale <= 0.f) return;
    t.timeScale = std::max(scale, 0.f);
    // A scale of 0 leaves the physics step as it was, so it never becomes zero.
    if (t.timeScale > 0.f) t.fixedDeltaTime = baseFixedDeltaTime * t.timeScale;
}

void ActionCamera::placeAt(glm::vec3 p, bool blend) {
    // Set even for a jump; otherwise lateUpdate() would pull the camera back to the old target.
    // While follow is on, lateUpdate() works out the target anew.
    targetPosition = p;
    if (!blend) transform().setPosition(p);
}

// Presets that are gone are dropped first, so presetIndex counts the remaining ones, not the
// slots: with the first of three gone, index 1 gives the third. An index outside the list gives
// null.
ActionPreset* ActionCamera::choosePreset() {
    std::vector<ActionPreset*> live;
    for (auto& ref : presets)
        if (ActionPreset* p = ref.get()) live.push_back(p);
    if (live.empty()) return nullptr;
    if (randomPreset) return live[static_cast<size_t>(engine().random().range(0, static_cast<int>(live.size())))];
    if (presetIndex < 0 || presetIndex >= static_cast<int>(live.size())) return nullptr;
    return live[static_cast<size_t>(presetIndex)];
}

void ActionCamera::driveTime() {
    if (!driveTimeScale) return;
    engine::Time& t = engine().time();
    // Tested before the check for a stopped clock, so the slow motion's time also runs out during
    // a pause. The tiny slack absorbs rounding in the subtraction.
    if (timeScaleTarget != 1.f && t.realtimeSinceStartup - slowMotionStart >= slowMotionDuration - 1e-9)
        timeScaleTarget = 1.f;
    // A stopped game (pause, a result dialog) stays stopped: the camera only eases a running clock.
    if (t.timeScale <= 0.f) return;
    // Covers half the remaining gap per call: from 1 towards 0.1 it goes 0.55, 0.325, 0.2125.
    float scale = t.timeScale + (timeScaleTarget - t.timeScale) * 0.5f;
    // Halving never quite arrives, so the last bit is snapped. Going back from 0.1, the seventh
    // call reaches about 0.993 and becomes exactly 1, which hands the clock back.
    if (timeScaleTarget == 1.f && std::abs(1.f - scale) < kNormalSpeedSlack) {
        scale = 1.f;
        driveTimeScale = false;
    }
    t.timeScale = scale;
    t.fixedDeltaTime = baseFixedDeltaTime * scale;
}

void ActionCamera::skip() {
    // The rest of each flight in steps of the game's own speed.
    if (driveTimeScale) engine().time().fixedDeltaTime = baseFixedDeltaTime;
    for (Bullet* b : engine().findObjectsOfType<Bullet>()) b->resolveNow();
    // Runs after the bullets are resolved, so it also clears any shot state they may leave on the
    // camera.
    endAction();
    // Normal speed returns at once here, without the easing of driveTime().
    timeScaleTarget = 1.f;
    if (driveTimeScale) {
        driveTimeScale = false;
        engine::Time& t = engine().time();
        t.fixedDeltaTime = baseFixedDeltaTime;
        // A stopped game stays stopped.
        if (t.timeScale > 0.f) t.timeScale = 1.f;
    }
}

void ActionCamera::update() {
    if (actionRunning && engine().settings().choiceName(engine::setting::BulletCamera) == "skippable") {
        const engine::Input& in = engine().input();
        if (in.getButtonDown("Fire1") || in.getButtonDown("Submit")) {
            skip();
            // The clock is already settled, so neither the easing nor the duration check is needed
            // this frame.
            return;
        }
    }
    // Runs with or without an action, as slow motion may go on after the shot has ended.
    driveTime();
    if (actionRunning && engine().time().realtimeSinceStartup - actionStart >= actionDuration - 1e-9) endAction();
}

void ActionCamera::lateUpdate() {
    engine::Transform& me = transform();
    // When the object is gone, the last known position stays and the camera keeps looking there.
    if (engine::GameObject* o = lookAtObject.get()) lookAtPosition = o->transform().position();
    if (follow) {
        // Backs off along the camera's own view direction, so it keeps its side of the subject. A
        // base length of 4 with a multiplier of 1.5 puts it 6 units behind, before the offset.
        targetPosition = lookAtPosition - me.forward() * (baseLength * distanceMultiplier) + cameraOffset;
        if (cameraCollision)
            if (engine::PhysicsWorld* world = physics::world(engine())) {
                // Stay on the near side of walls between the camera and what it follows.
                glm::vec3 back = targetPosition - lookAtPosition;
                float length = glm::length(back);
                // Too short a line has no usable direction and would divide by almost zero.
                if (length > 1e-3f)
                    for (auto& h : world->raycastAll({lookAtPosition, back / length}, length)) {
                        engine::Transform& ht = h.transform();
                        engine::GameObject* a = lookAtObject.get();
                        engine::GameObject* r = lookAtRoot.get();
                        // Parts of the followed object and its root do not count as walls;
                        // otherwise the camera would be drawn right up to its own subject.
                        if ((a && (&ht == &a->transform() || ht.isChildOf(a->transform()))) ||
                            (r && (&ht == &r->transform() || ht.isChildOf(r->transform()))))
                            continue;
                        // Stops 0.2 units short of the wall: a hit at 3 gives 2.8. A hit nearer
                        // than 0.2 gives 0, not a point on the far side of the subject.
                        targetPosition = lookAtPosition + back / length * std::max(h.distance - 0.2f, 0.f);
                        break;
                    }
            }
    }
    // Unscaled time keeps the camera moving at its usual pace in slow motion.
    float dt = engine().time().unscaledDeltaTime;
    // A damping of 5 over 0.02 s closes a tenth of the gap. The clamp keeps a long frame from
    // carrying it past the target.
    me.setPosition(glm::mix(me.position(), targetPosition, engine::clamp01(positionDamping * dt)));
    if (engine::Camera* cam = camera.get())
        cam->fieldOfView = engine::lerp(cam->fieldOfView, fovTarget, engine::clamp01(fovDamping * dt));
    // From the point itself there is no direction to look in, so the old rotation stays.
    if (glm::length(lookAtPosition - me.position()) > 1e-4f) me.lookAt(lookAtPosition);
}

void ActionCamera::onDestroy() {
    // Leaving the scene mid-shot must not leave the physics step scaled.
    if (driveTimeScale) engine().time().fixedDeltaTime = baseFixedDeltaTime;
    restoreOthers();
}

void ActionCamera::describe(engine::TypeBuilder<ActionCamera>& t) {
    t.field("camera", &ActionCamera::camera)
        .field("presets", &ActionCamera::presets)
        .field("randomPreset", &ActionCamera::randomPreset)
        .field("presetIndex", &ActionCamera::presetIndex)
        .field("baseLength", &ActionCamera::baseLength)
        .field("positionDamping", &ActionCamera::positionDamping)
        .field("fovDamping", &ActionCamera::fovDamping)
        .field("hideWhileInAction", &ActionCamera::hideWhileInAction)
        .state("fovTarget", &ActionCamera::fovTarget)
        .state("normalFov", &ActionCamera::normalFov)
        .state("inAction", &ActionCamera::inAction)
        .state("lookAtObject", &ActionCamera::lookAtObject)
        .state("lookAtPosition", &ActionCamera::lookAtPosition)
        .state("targetPosition", &ActionCamera::targetPosition)
        .state("follow", &ActionCamera::follow)
        .state("actionDuration", &ActionCamera::actionDuration)
        .state("actionStart", &ActionCamera::actionStart)
        .state("cameraCollision", &ActionCamera::cameraCollision)
        .state("timeScaleTarget", &ActionCamera::timeScaleTarget)
        .state("slowMotionDuration", &ActionCamera::slowMotionDuration)
        .state("slowMotionStart", &ActionCamera::slowMotionStart)
        .state("driveTimeScale", &ActionCamera::driveTimeScale)
        .state("distanceMultiplier", &ActionCamera::distanceMultiplier)
        .state("cameraOffset", &ActionCamera::cameraOffset)
        .state("detected", &ActionCamera::detected)
        .state("hit", &ActionCamera::hit)
        .state("lookAtRoot", &ActionCamera::lookAtRoot)
        .state("hitPosition", &ActionCamera::hitPosition)
        .state("actionRunning", &ActionCamera::actionRunning)
        .op("EndAction", &ActionCamera::endAction);
}

} // namespace bullettime
