#pragma once

#include "engine/core/Engine.h"
#include "engine/media/Animation.h"
#include "engine/media/Audio.h"

namespace aircraft {

// Flies a jet with a twin-stick gamepad, or the keys bound to the same input names. Every frame it turns the
// sticks and buttons into roll, pitch and yaw, a throttle with a speed envelope (once airborne the plane keeps to
// about 0.08 units a frame at least; it never goes faster than 0.5), the animator's poses (pitch, roll, yaw, exhaust
// flame, weapon bay, cannons, landing gear) and the engine sound's pitch, then puts the chase-camera rig on the
// plane with the right stick swinging the view. The flight is kinematic and counted per frame, not per second:
// the plane turns and flies faster at higher frame rates. Touching any collider puts it back at its start point.
// While the time scale is 0 (a pause, a result dialog) the frame's steps are skipped: the plane and its camera
// stand still.
class RERIVE_PLANE_SCRIPT : public engine::Behaviour {
public:
    // Objects found by name when the plane starts.
    static constexpr const char* kCannonName = "RERIVE CANNON ANIMATED";
    static constexpr const char* kSecondCannonName = "RERIVE CANNON ANIMATED (1)";
    static constexpr const char* kCameraRigName = "rerive plane main camera parent object";

    // Input names.
    static constexpr const char* kRollAxis = "Horizontal";
    static constexpr const char* kPitchAxis = "Vertical";
    static constexpr const char* kYawLeftButton = "xbox left bumper";
    static constexpr const char* kYawRightButton = "xbox right bumper";
    static constexpr const char* kThrottleButton = "xbox y button";
    static constexpr const char* kBrakeButton = "xbox a button";
    static constexpr const char* kWeaponBayButton = "xbox x button";
    static constexpr const char* kGearAxis = "Dpad down button";
    static constexpr const char* kCameraSwingAxis = "Horizontal right stick";
    static constexpr const char* kCameraTiltAxis = "Vertical right stick";

    // Where a collision puts the plane, level and stopped.
    static constexpr glm::vec3 kStartPoint{203.f, 55.f, 180.f};
    // Units per frame along -x that count as flying. Once airborne the envelope puts the speed back to it; letting
    // go of both throttle buttons creeps it up by 0.0001 after that, so the plane flies on at 0.0799.
    static constexpr float kFlyingSpeed = -0.08f;

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    // Puts the plane at its start point, level, stopped and not flying; the throttle's build-up, the turn rates,
    // the gear and the weapon bay keep their values.
    void reset_plane();

    // What a display reads: units a frame (a 60-frame second's; negative is forwards), the exhaust level 0..2,
    // whether it has taken off, and whether the weapon bay is asked open.
    float forwardSpeed() const { return forward_speed; }
    float exhaust() const { return exaustfloat; }
    bool flying() const { return is_flying; }
    bool bayOpen() const { return xbutton_current == 1; }

    static void describe(engine::TypeBuilder<RERIVE_PLANE_SCRIPT>& t);

private:
    void xboxOneControllerUpdate();
    void plane_camera_class();
    void setPlaneBool(const char* parameter, bool value);
    void setCannons(bool open);

    engine::Ref<engine::Animator> planeAnimator_;
    engine::Ref<engine::Animator> cannonAnimator_;
    engine::Ref<engine::Animator> secondCannonAnimator_;
    engine::Ref<engine::GameObject> cameraRig_;
    engine::Ref<engine::AudioSource> engineSound_;

    bool dpad_down_ready = true;
    bool xbutton_ready = true;
    bool is_flying = false;
    bool is_accelerating = false;
    // Weapon bay requested open (1) or closed (0).
    int xbutton_current = 0;
    // Landing gear up (1) or down (0).
    int dpad_down_select = 0;
    // Units per frame along the plane's own x axis; negative is forwards.
    float forward_speed = 0.f;
    float stall_speed = -0.15f;
    // Units per frame per second.
    float forward_constant = 0.f;
    float dpad_down_current = 0.f;
    // Landing-gear lockout, down 0.02 a frame.
    float dpad_down_delaytime = 0.f;
    // The engine sound's pitch minus 1.
    float plane_enginesound_pitch = 1.f;
    float plane_pitch_volume = 0.2f;
    float gyroX = 0.f;
    float gyroY = 0.f;
    // Degrees per frame, applied at the start of the next frame.
    float roll_speed = 0.f;
    float pitch_speed = 0.f;
    float yaw_speed = 0.f;
    // Seconds since the animator last heard of the sticks.
    float gyrotiming = 0.f;
    // Exhaust flame, 0 to 2.
    float exaustfloat = 0.f;
    // Weapon-bay close lockout, down 0.1 a frame.
    float delaytime_forcannonweapondoor = 0.f;
    float horizontalaxis_pos = 0.f;
    float verticalaxis_pos = 0.f;
    float max_speed = -0.5f;
    glm::vec3 temp{0.f};
    float plane_rot_X = 0.f;
    float plane_rot_Y = 0.f;
    float plane_rot_Z = 0.f;
    float right_stick_horizontal = 0.f;
    float right_stick_vertical = 0.f;
    // Degrees of camera swing at full deflection of the right stick.
    float camera_multiplier = 179.f;
};

} // namespace aircraft
