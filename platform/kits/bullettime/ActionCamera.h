#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/media/Camera.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace bullettime {

class ActionPreset;

// The cinematic camera of a shot. Presets tell it where to stand, what to look at, how long the action lasts
// and how far time slows; it eases there on its own. Its durations run in real seconds. While it drives the
// time scale it moves the game's time scale halfway to its target every frame, with the physics step scaled
// alike, and sends the target back to 1 when the slow motion has run out. A stopped game (time scale 0: paused,
// under a dialog) stays stopped: the camera never starts a clock someone else stopped.
class ActionCamera : public engine::Behaviour {
public:
    // The camera it drives; by default the one on its own object.
    engine::Ref<engine::Camera> camera;
    // The presets a bullet may take.
    std::vector<engine::Ref<ActionPreset>> presets;
    // A bullet takes a preset at random; else the one at presetIndex. Default off.
    bool randomPreset = false;
    int presetIndex = 0;
    // Distance kept behind the look-at point while following, before the distance multiplier; default 5.
    float baseLength = 5.f;
    // How quickly the camera reaches its target position and field of view, per real second; default 8 and 6.
    float positionDamping = 8.f;
    float fovDamping = 6.f;
    // Hidden while an action runs (the play screen's HUD and controls: the shot fills the screen), shown again
    // when it ends. Only what was shown when the action began is shown again.
    std::vector<engine::Ref<engine::GameObject>> hideWhileInAction;

    // State the presets write.
    // The field of view the camera eases towards, degrees.
    float fovTarget = 60.f;
    // The camera's own field of view, taken when it starts.
    float normalFov = 60.f;
    bool inAction = false;
    // Its position overwrites lookAtPosition each step while set.
    engine::Ref<engine::GameObject> lookAtObject;
    glm::vec3 lookAtPosition{0.f};
    glm::vec3 targetPosition{0.f};
    bool follow = false;
    // Real seconds.
    float actionDuration = 0.f;
    double actionStart = 0.0;
    bool cameraCollision = false;
    float timeScaleTarget = 1.f;
    // Real seconds.
    float slowMotionDuration = 0.f;
    double slowMotionStart = 0.0;
    // The camera moves the game's time scale towards timeScaleTarget.
    bool driveTimeScale = false;
    float distanceMultiplier = 1.f;
    // World-space offset added to the follow position.
    glm::vec3 cameraOffset{0.f};
    bool detected = false;
    bool hit = false;
    engine::Ref<engine::GameObject> lookAtRoot;
    glm::vec3 hitPosition{0.f};
    // An action is running (the camera is the active one) until its duration has passed.
    bool actionRunning = false;
    // The physics step at time scale 1, taken when the camera starts.
    float baseFixedDeltaTime = 0.02f;

    // Action of `seconds` real seconds: collision on, in action, and this camera becomes the active one.
    void startAction(float seconds);
    // Clears flags and targets, puts the view back to normal and gives the screen back to the other cameras.
    void endAction();
    // Time scale to `scale` at once (unless the game stands still), back to 1 after `seconds` real seconds.
    void slowMotionNow(float scale, float seconds);
    // The same, easing into it.
    void slowMotionTowards(float scale, float seconds);
    // Target position `p`; without blending the camera is there at once.
    void placeAt(glm::vec3 p, bool blend);
    // The preset a new bullet takes (random or fixed, as set up), or null.
    ActionPreset* choosePreset();
    // Ends the running action now: the bullets in flight resolve their shots at once, the view goes back to the
    // player and time to its normal speed. With the bullet camera setting at "skippable", a fire or confirm
    // press does it.
    void skip();

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

    static void describe(engine::TypeBuilder<ActionCamera>& t);

private:
    void driveTime();
    void restoreOthers();
    // Cameras this one switched off for its action, to switch back on when it ends.
    std::vector<engine::Ref<engine::Camera>> silenced_;
    // Objects of hideWhileInAction this one hid, to show again when the action ends.
    std::vector<engine::Ref<engine::GameObject>> hidden_;
};

} // namespace bullettime
