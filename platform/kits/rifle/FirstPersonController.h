#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace rifle {

// Turns and walks the player: yaw on the body, pitch on the view (the camera), within the pitch limits. With a
// character controller on the object it walks with collision, falls and jumps; without one it glides at its
// height. Inputs are latched: whoever reads the controls sets them each frame. While time stands still (time scale
// 0) it neither turns nor walks, whatever the inputs say.
class FirstPersonController : public engine::Behaviour {
public:
    // The pitched object; by default the first camera's object below this one.
    engine::Ref<engine::GameObject> view;
    // Degrees turned per unit of look input; default 2.
    float lookSpeed = 2.f;
    // Walking speed, units per second of game time; default 4.
    float moveSpeed = 4.f;
    // Upwards speed of a jump, units per second; default 5.
    float jumpSpeed = 5.f;
    // Downwards pull while in the air, units per second squared; default 20.
    float gravity = 20.f;
    // Pitch limits, degrees (negative looks up); default -80 and 80.
    float minPitch = -80.f;
    float maxPitch = 80.f;

    // Run-time state.
    float yaw = 0.f;
    float pitch = 0.f;
    glm::vec2 lookInput{0.f};
    glm::vec3 moveInput{0.f};
    bool jumpInput = false;
    float verticalSpeed = 0.f;
    // The last move ended on the ground (always true without a character controller).
    bool grounded = true;
    // Degrees the view drifts off the player's own aim (x to the right, y downwards): a scope's sway. The view,
    // and so the reticle and the shots, follow it; yaw and pitch stay the player's. Default none.
    glm::vec2 sway{0.f};

    // Look input for this frame: x turns right, y looks up.
    void setLookInput(glm::vec2 look) { lookInput = look; }
    // Walking direction in the player's own frame (x sideways, z forwards); longer than 1 counts as 1.
    void move(glm::vec3 direction) { moveInput = direction; }
    void setJumpInput(bool jump) { jumpInput = jump; }
    // No look, walk or jump input this frame.
    void holdStill() {
        lookInput = glm::vec2(0.f);
        moveInput = glm::vec3(0.f);
        jumpInput = false;
    }
    // Puts the view at a yaw and pitch (degrees) at once; the pitch is kept within its limits.
    void setView(float yawDegrees, float pitchDegrees);
    // The drift for the next frame's view (the view takes it when this controller next updates or is set).
    void setSway(glm::vec2 degrees) { sway = degrees; }

    void awake() override;
    void update() override;

    static void describe(engine::TypeBuilder<FirstPersonController>& t);

private:
    void applyView();
};

} // namespace rifle
