#include "RERIVE_PLANE_SCRIPT.h"

#include "engine/input/Input.h"
#include "physics/Physics.h"

#include <cmath>

namespace aircraft {

namespace {

constexpr const char* kPitchFloat = "RERIVE PLANE PITCH FLOAT";
constexpr const char* kRollFloat = "RERIVE PLANE ROLL FLOAT";
constexpr const char* kFlyingFastBool = "RERIVE PLANE IF FLYING FAST";
constexpr const char* kWeaponsDoorBool = "RERIVE PLANE WEAPONS DOOR BOOL";
constexpr const char* kYawLeftBool = "RERIVE PLANE YAW LEFT BOOL";
constexpr const char* kYawRightBool = "RERIVE PLANE YAW RIGHT BOOL";
constexpr const char* kExhaustBool = "RERIVE PLANE EXAUST BOOL";
constexpr const char* kWheelsBool = "RERIVE PLANE WHEELS BOOL";
constexpr const char* kCannonBool = "RERIVE CANNON BOOL";

// The animator of a cannon: on it or on an object above it.
engine::Animator* cannonAnimator(engine::GameObject* cannon) {
    return cannon ? cannon->getComponentInParent<engine::Animator>() : nullptr;
}

// The plane's steps are sized for a frame of a 60-frame second: this is how many such frames the frame time
// makes, so that a second of play flies the same at any frame rate. A frame within a thousandth of 1/60 s counts
// as exactly one, so that runs at 60 frames a second fly as they always have, digit for digit.
float referenceFrames(float frameTime) {
    const float k = frameTime * 60.f;
    return std::fabs(k - 1.f) < 1e-3f ? 1.f : k;
}

} // namespace

void RERIVE_PLANE_SCRIPT::start() {
    engine::Engine& e = engine();
    engine::GameObject* cannon = e.find(kCannonName);
    engine::GameObject* secondCannon = e.find(kSecondCannonName);
    cannonAnimator_ = cannonAnimator(cannon);
    secondCannonAnimator_ = cannonAnimator(secondCannon);
    cameraRig_ = e.find(kCameraRigName);
    planeAnimator_ = gameObject().getComponentInChildren<engine::Animator>();
    engineSound_ = gameObject().getComponent<engine::AudioSource>();
    // The plane flies without any of them; say once what it goes without.
    auto missing = [&](const std::string& what) {
        logWarning("no {}", what);
    };
    if (!cannonAnimator_) missing(fmt::format("animator for the cannon '{}'", kCannonName));
    if (!secondCannonAnimator_) missing(fmt::format("animator for the cannon '{}'", kSecondCannonName));
    if (!cameraRig_) missing(fmt::format("camera rig '{}'", kCameraRigName));
    if (!planeAnimator_) missing("animator");
    if (!engineSound_) missing("audio source for the engine");

    dpad_down_ready = true;
    xbutton_ready = true;
    is_flying = false;
    is_accelerating = false;
    xbutton_current = 0;
    dpad_down_select = 0;
    forward_speed = 0.f;
    stall_speed = -0.15f;
    forward_constant = 0.f;
    dpad_down_current = 0.f;
    dpad_down_delaytime = 0.f;
    plane_enginesound_pitch = 1.f;
    plane_pitch_volume = 0.2f;
    roll_speed = pitch_speed = yaw_speed = 0.f;
    gyrotiming = 0.f;
    exaustfloat = 0.f;
    delaytime_forcannonweapondoor = 0.f;
    horizontalaxis_pos = verticalaxis_pos = 0.f;
    max_speed = -0.5f;
    camera_multiplier = 179.f;
}

void RERIVE_PLANE_SCRIPT::update() {
    // Time stands still: no turn, no move, no lockout counting, the camera stays where it is.
    if (engine().time().timeScale == 0.f) return;
    xboxOneControllerUpdate();
    plane_camera_class();
}

void RERIVE_PLANE_SCRIPT::setPlaneBool(const char* parameter, bool value) {
    if (auto* a = planeAnimator_.get()) a->setBool(parameter, value);
}

void RERIVE_PLANE_SCRIPT::setCannons(bool open) {
    setPlaneBool(kWeaponsDoorBool, open);
    for (engine::Animator* a : {cannonAnimator_.get(), secondCannonAnimator_.get()})
        if (a) a->setBool(kCannonBool, open);
}

void RERIVE_PLANE_SCRIPT::xboxOneControllerUpdate() {
    const engine::Input& in = engine().input();
    const float f = engine().time().deltaTime;
    const float k = referenceFrames(f);
    engine::Transform& t = transform();

    // The rates of the last frame: roll about x, yaw about y, pitch about z.
    t.rotate(glm::vec3(roll_speed, yaw_speed, pitch_speed) * k);

    horizontalaxis_pos = in.getAxis(kRollAxis);
    verticalaxis_pos = in.getAxis(kPitchAxis);
    roll_speed = 2.f * horizontalaxis_pos;
    pitch_speed = verticalaxis_pos;
    gyroY = horizontalaxis_pos;
    gyroX = verticalaxis_pos;

    // The animator hears of the sticks at most 20 times a second.
    gyrotiming += f;
    if (gyrotiming > 0.05f) {
        if (auto* a = planeAnimator_.get()) {
            a->setFloat(kPitchFloat, gyroX);
            a->setFloat(kRollFloat, gyroY);
            a->setBool(kFlyingFastBool, forward_speed <= stall_speed);
        }
        gyrotiming = 0.f;
    }

    // Weapon bay: one flip of the request per press. It opens on the press that asks for it, and closes on the
    // press that asks for it once the lockout set while it was held open has run out.
    const bool bayHeld = in.getButton(kWeaponBayButton);
    if (in.getButtonDown(kWeaponBayButton) && xbutton_ready) {
        xbutton_current = xbutton_current == 0 ? 1 : 0;
        xbutton_ready = false;
    }
    if (!bayHeld) xbutton_ready = true;
    delaytime_forcannonweapondoor -= 0.1f * k;
    if (bayHeld && xbutton_current == 1) {
        setCannons(true);
        delaytime_forcannonweapondoor = 0.5f;
    }
    if (bayHeld && xbutton_current == 0 && delaytime_forcannonweapondoor < 0.f) {
        setCannons(false);
        delaytime_forcannonweapondoor = 0.f;
    }

    // Yaw: both bumpers together yaw right.
    const bool yawLeft = in.getButton(kYawLeftButton);
    const bool yawRight = in.getButton(kYawRightButton);
    setPlaneBool(kYawLeftBool, yawLeft);
    if (yawLeft) yaw_speed = -0.2f;
    setPlaneBool(kYawRightBool, yawRight);
    if (yawRight) yaw_speed = 0.2f;
    if (!yawLeft && !yawRight) yaw_speed = 0.f;

    // Exhaust flame.
    const bool throttle = in.getButton(kThrottleButton);
    if (throttle) {
        if (exaustfloat < 2.f) exaustfloat += 0.1f * k;
    } else if (exaustfloat > 0.1f) {
        exaustfloat -= 0.2f * k;
    }
    if (exaustfloat > 1.3f) setPlaneBool(kExhaustBool, true);
    else if (exaustfloat < 1.3f) setPlaneBool(kExhaustBool, false);

    // Motion, then the envelope: the clamped speed is the one the next frame moves by.
    forward_speed += forward_constant * f;
    t.translate({forward_speed * k, 0.f, 0.f});
    if (forward_speed < kFlyingSpeed) is_flying = true;
    else if (is_flying && forward_speed > kFlyingSpeed) forward_speed = kFlyingSpeed;
    if (forward_speed < max_speed) forward_speed = max_speed;
    if (forward_speed > 0.f) forward_speed = 0.f;

    // Throttle: the acceleration builds up for as long as a button is held, and drops to nothing with both let go.
    const bool brake = in.getButton(kBrakeButton);
    if (brake) {
        forward_constant += 0.0005f * k;
        is_accelerating = false;
    }
    if (throttle && forward_speed > max_speed) {
        forward_constant -= 0.001f * k;
        is_accelerating = true;
    }
    if (!brake && !throttle) {
        forward_constant = 0.f;
        is_accelerating = false;
        if (forward_speed < 0.f) forward_speed += 0.0001f * k;
    }

    // Landing gear: a press after a release and the 50-frame lockout toggles it; the first press raises it.
    dpad_down_current = in.getAxis(kGearAxis);
    if (dpad_down_delaytime > 0.f) dpad_down_delaytime -= 0.02f * k;
    if (dpad_down_delaytime <= 0.f && dpad_down_current == 0.f) dpad_down_ready = true;
    if (dpad_down_current == -1.f && dpad_down_ready) {
        setPlaneBool(kWheelsBool, dpad_down_select != 0);
        dpad_down_select = dpad_down_select == 0 ? 1 : 0;
        dpad_down_ready = false;
        dpad_down_delaytime = 1.f;
    }

    // Engine sound: what changes here is heard from the next frame.
    if (auto* sound = engineSound_.get()) {
        sound->setPitch(plane_enginesound_pitch + 1.f);
        sound->setVolume(plane_pitch_volume);
    }
    if (is_flying) {
        if (is_accelerating) {
            if (plane_enginesound_pitch < 2.1f) plane_enginesound_pitch += 0.8f * f;
        } else if (plane_enginesound_pitch > 1.5f) {
            plane_enginesound_pitch -= 0.8f * f;
        }
    }
}

void RERIVE_PLANE_SCRIPT::plane_camera_class() {
    const engine::Input& in = engine().input();
    camera_multiplier = 179.f;
    right_stick_horizontal = in.getAxis(kCameraSwingAxis) * camera_multiplier;
    right_stick_vertical = camera_multiplier * in.getAxis(kCameraTiltAxis);
    const glm::vec3 angles = transform().eulerAngles();
    plane_rot_X = angles.x;
    plane_rot_Y = angles.y;
    plane_rot_Z = angles.z;
    // Relative to the plane's parent: the same as the world position for a plane without one.
    temp = transform().localPosition;
    engine::GameObject* rig = cameraRig_.get();
    if (!rig) return;
    rig->transform().setPosition(temp);
    rig->transform().setEulerAngles(
        {plane_rot_X, plane_rot_Y + right_stick_horizontal, plane_rot_Z + right_stick_vertical});
}

void RERIVE_PLANE_SCRIPT::onCollisionEnter(const engine::Collision&) { reset_plane(); }

void RERIVE_PLANE_SCRIPT::reset_plane() {
    engine::Rigidbody* body = gameObject().getComponent<engine::Rigidbody>();
    if (body) body->isKinematic = true;
    forward_speed = 0.f;
    is_flying = false;
    transform().setPosition(kStartPoint);
    transform().setEulerAngles(glm::vec3(0.f));
    if (body) {
        body->isKinematic = false;
        // Through the kinematic switch the body keeps no motion of its own: the push of the crash is gone.
        body->setVelocity(glm::vec3(0.f));
        body->setAngularVelocity(glm::vec3(0.f));
    }
}

void RERIVE_PLANE_SCRIPT::describe(engine::TypeBuilder<RERIVE_PLANE_SCRIPT>& t) {
    using P = RERIVE_PLANE_SCRIPT;
    t.state("dpad_down_ready", &P::dpad_down_ready)
        .state("xbutton_ready", &P::xbutton_ready)
        .state("is_flying", &P::is_flying)
        .state("is_accelerating", &P::is_accelerating)
        .state("xbutton_current", &P::xbutton_current)
        .state("dpad_down_select", &P::dpad_down_select)
        .state("forward_speed", &P::forward_speed)
        .state("stall_speed", &P::stall_speed)
        .state("forward_constant", &P::forward_constant)
        .state("dpad_down_current", &P::dpad_down_current)
        .state("dpad_down_delaytime", &P::dpad_down_delaytime)
        .state("plane_enginesound_pitch", &P::plane_enginesound_pitch)
        .state("plane_pitch_volume", &P::plane_pitch_volume)
        .state("gyroX", &P::gyroX)
        .state("gyroY", &P::gyroY)
        .state("roll_speed", &P::roll_speed)
        .state("pitch_speed", &P::pitch_speed)
        .state("yaw_speed", &P::yaw_speed)
        .state("gyrotiming", &P::gyrotiming)
        .state("exaustfloat", &P::exaustfloat)
        .state("delaytime_forcannonweapondoor", &P::delaytime_forcannonweapondoor)
        .state("horizontalaxis_pos", &P::horizontalaxis_pos)
        .state("verticalaxis_pos", &P::verticalaxis_pos)
        .state("max_speed", &P::max_speed)
        .state("temp", &P::temp)
        .state("plane_rot_X", &P::plane_rot_X)
        .state("plane_rot_Y", &P::plane_rot_Y)
        .state("plane_rot_Z", &P::plane_rot_Z)
        .state("right_stick_horizontal", &P::right_stick_horizontal)
        .state("right_stick_vertical", &P::right_stick_vertical)
        .state("camera_multiplier", &P::camera_multiplier);
    t.op("reset_plane", &P::reset_plane);
}

} // namespace aircraft
