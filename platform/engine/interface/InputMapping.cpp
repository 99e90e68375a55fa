#include "InputMapping.h"

#include "UiPointer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

struct PadButtonName {
    GamepadButton control;
    const char* name;
};
constexpr std::array<PadButtonName, 14> kPadButtons = {{
    {GamepadButton::South, "south"}, {GamepadButton::East, "east"}, {GamepadButton::West, "west"},
    {GamepadButton::North, "north"}, {GamepadButton::LeftShoulder, "leftshoulder"},
    {GamepadButton::RightShoulder, "rightshoulder"}, {GamepadButton::Back, "back"}, {GamepadButton::Start, "start"},
    {GamepadButton::LeftStick, "leftstick"}, {GamepadButton::RightStick, "rightstick"},
    {GamepadButton::DpadUp, "dpup"}, {GamepadButton::DpadDown, "dpdown"}, {GamepadButton::DpadLeft, "dpleft"},
    {GamepadButton::DpadRight, "dpright"},
}};
struct PadAxisName {
    GamepadAxis control;
    const char* name;
};
constexpr std::array<PadAxisName, 6> kPadAxes = {{
    {GamepadAxis::LeftX, "leftx"}, {GamepadAxis::LeftY, "lefty"}, {GamepadAxis::RightX, "rightx"},
    {GamepadAxis::RightY, "righty"}, {GamepadAxis::LeftTrigger, "lefttrigger"}, {GamepadAxis::RightTrigger, "righttrigger"},
}};

constexpr std::array<const char*, 3> kMouseButtonNames = {"Mouse Left", "Mouse Right", "Mouse Middle"};

int mouseButtonNamed(const std::string& name) {
    for (size_t i = 0; i < kMouseButtonNames.size(); ++i)
        if (name == kMouseButtonNames[i]) return static_cast<int>(i);
    return -1;
}

bool isTrigger(GamepadAxis a) { return a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger; }

} // namespace

std::optional<GamepadButton> gamepadButtonNamed(const std::string& name) {
    for (auto& p : kPadButtons)
        if (name == p.name) return p.control;
    return std::nullopt;
}

std::optional<GamepadAxis> gamepadAxisNamed(const std::string& name) {
    for (auto& p : kPadAxes)
        if (name == p.name) return p.control;
    return std::nullopt;
}

std::string gamepadButtonName(GamepadButton control) {
    for (auto& p : kPadButtons)
        if (p.control == control) return p.name;
    return {};
}

std::string gamepadAxisName(GamepadAxis control) {
    for (auto& p : kPadAxes)
        if (p.control == control) return p.name;
    return {};
}

const InputMapping& InputMapping::standard() {
    static const InputMapping table = [] {
        InputMapping m;
        m.keyAxes = {
            {"W", "Vertical", 1.f},   {"S", "Vertical", -1.f},   {"Up", "Vertical", 1.f},   {"Down", "Vertical", -1.f},
            {"A", "Horizontal", -1.f}, {"D", "Horizontal", 1.f}, {"Left", "Horizontal", -1.f}, {"Right", "Horizontal", 1.f},
            // The plane without a pad: G is the d-pad's gear press, J/L and I/K the right stick's camera swing.
            {"G", "Dpad down button", -1.f},
            {"J", "Horizontal right stick", -1.f}, {"L", "Horizontal right stick", 1.f},
            {"I", "Vertical right stick", 1.f}, {"K", "Vertical right stick", -1.f},
        };
        m.keyButtons = {
            {"Space", "Jump"}, {"P", m.pauseButton}, {"Escape", m.pauseButton}, {"Return", m.submitButton},
            // The plane without a pad: throttle, brake, yaw and the weapon bay.
            {"Left Shift", "xbox y button"}, {"Left Ctrl", "xbox a button"},
            {"Q", "xbox left bumper"}, {"E", "xbox right bumper"}, {"B", "xbox x button"},
            // The arena's two carousels and the reload on foot, and the plane's landing.
            {"Q", "Next Gun"}, {"E", "Next Sight"}, {"R", "Reload"}, {"H", "Land"},
            // The range's Marksman mode: held, it steadies the scope.
            {"Left Shift", "Breath"},
        };
        m.mouseButtons = {{0, "Fire1"}, {1, "Fire2"}};
        // The plane reads the pad by these names.
        m.gamepadButtons = {
            {GamepadButton::South, "Jump"},
            {GamepadButton::South, "xbox a button"},
            {GamepadButton::East, m.cancelButton},
            {GamepadButton::East, "Reload"},
            {GamepadButton::East, "Land"},
            {GamepadButton::West, "xbox x button"},
            {GamepadButton::North, "xbox y button"},
            {GamepadButton::LeftShoulder, "xbox left bumper"},
            {GamepadButton::RightShoulder, "xbox right bumper"},
            {GamepadButton::RightShoulder, m.zoomInButton},
            {GamepadButton::LeftShoulder, m.zoomOutButton},
            {GamepadButton::Start, m.pauseButton},
            {GamepadButton::South, m.submitButton},
            {GamepadButton::North, "Next Gun"},
            {GamepadButton::West, "Next Sight"},
            // The shoulders step the zoom already: the breath is held on the left stick's press.
            {GamepadButton::LeftStick, "Breath"},
        };
        m.gamepadButtonAxes = {
            {GamepadButton::DpadDown, "Dpad down button", -1.f},
            {GamepadButton::DpadUp, "Dpad up button", 1.f},
        };
        m.gamepadAxes = {
            {GamepadAxis::LeftX, "Horizontal", 1.f},
            {GamepadAxis::LeftY, "Vertical", 1.f},
            // Full deflection looks as fast as ten pixels of mouse motion a frame.
            {GamepadAxis::RightX, "Mouse X", 1.f},
            {GamepadAxis::RightY, "Mouse Y", 1.f},
            {GamepadAxis::RightX, "Horizontal right stick", 1.f},
            {GamepadAxis::RightY, "Vertical right stick", 1.f},
        };
        m.gamepadTriggers = {{GamepadAxis::RightTrigger, "Fire1"}, {GamepadAxis::LeftTrigger, "Fire2"}};
        return m;
    }();
    return table;
}

bool InputMapping::isMotionAxis(const std::string& axis) const {
    return axis == mouseXAxis || axis == mouseYAxis || axis == scrollWheelAxis;
}

std::vector<std::string> InputMapping::axisNames() const {
    std::vector<std::string> names = {mouseXAxis, mouseYAxis, scrollWheelAxis};
    auto add = [&](const std::string& n) {
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    for (auto& b : keyAxes) add(b.axis);
    for (auto& b : gamepadButtonAxes) add(b.axis);
    for (auto& b : gamepadAxes) add(b.axis);
    return names;
}

std::vector<std::string> InputMapping::buttonNames() const {
    std::vector<std::string> names = {pauseButton, zoomInButton, zoomOutButton, submitButton, cancelButton};
    auto add = [&](const std::string& n) {
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    for (auto& b : keyButtons) add(b.button);
    for (auto& b : mouseButtons) add(b.button);
    for (auto& b : gamepadButtons) add(b.button);
    for (auto& b : gamepadTriggers) add(b.button);
    return names;
}

namespace {

// The table's entries an action's control makes, and taking them out again.
struct ActionEntries {
    InputMapping& m;
    const InputAction& a;

    void add(BindingSlot slot, const std::string& control) {
        if (slot == BindingSlot::Key) {
            if (int mouse = mouseButtonNamed(control); mouse >= 0) {
                if (a.axis.empty()) m.mouseButtons.push_back({mouse, a.button});
            } else if (a.axis.empty()) {
                m.keyButtons.push_back({control, a.button});
            } else {
                m.keyAxes.push_back({control, a.axis, a.axisValue});
            }
        } else if (auto axis = gamepadAxisNamed(control); axis && isTrigger(*axis)) {
            if (a.axis.empty()) m.gamepadTriggers.push_back({*axis, a.button});
        } else if (auto button = gamepadButtonNamed(control)) {
            if (a.axis.empty()) m.gamepadButtons.push_back({*button, a.button});
            else m.gamepadButtonAxes.push_back({*button, a.axis, a.axisValue});
        }
    }

    void remove(BindingSlot slot, const std::string& control) {
        if (slot == BindingSlot::Key) {
            const int mouse = mouseButtonNamed(control);
            std::erase_if(m.mouseButtons, [&](auto& b) { return b.mouseButton == mouse && mine(b.button); });
            std::erase_if(m.keyButtons, [&](auto& b) { return b.key == control && mine(b.button); });
            std::erase_if(m.keyAxes, [&](auto& b) { return b.key == control && mine(b.axis, b.value); });
            return;
        }
        const auto axis = gamepadAxisNamed(control);
        const auto button = gamepadButtonNamed(control);
        std::erase_if(m.gamepadTriggers, [&](auto& b) { return axis && b.control == *axis && mine(b.button); });
        std::erase_if(m.gamepadButtons, [&](auto& b) { return button && b.control == *button && mine(b.button); });
        std::erase_if(m.gamepadButtonAxes, [&](auto& b) { return button && b.control == *button && mine(b.axis, b.value); });
    }

    bool mine(const std::string& button) const { return a.axis.empty() && button == a.button; }
    bool mine(const std::string& axis, float value) const { return !a.axis.empty() && axis == a.axis && value == a.axisValue; }
};

// What a control does in the table beyond every action's defaults (the arrows walking, G lowering the gear):
// a player's binding takes the control over from these. The dialog's confirm and cancel and Escape's pause stay.
void releaseFixedUses(InputMapping& m, BindingSlot slot, const std::string& control) {
    auto isDefault = [&](BindingSlot s, const std::string& c, const std::string& button, const std::string& axis, float value) {
        for (const InputAction& a : inputActions()) {
            const std::string& d = s == BindingSlot::Key ? a.defaults.key : a.defaults.pad;
            if (d == c && (axis.empty() ? a.axis.empty() && a.button == button : a.axis == axis && a.axisValue == value)) return true;
        }
        return false;
    };
    auto kept = [&](const std::string& button) {
        return button == m.submitButton || button == m.cancelButton || button == m.pauseButton;
    };
    if (slot == BindingSlot::Key) {
        std::erase_if(m.keyButtons, [&](auto& b) { return b.key == control && !kept(b.button) && !isDefault(slot, control, b.button, "", 0.f); });
        std::erase_if(m.keyAxes, [&](auto& b) { return b.key == control && !isDefault(slot, control, "", b.axis, b.value); });
        return;
    }
    const auto button = gamepadButtonNamed(control);
    if (!button) return;
    std::erase_if(m.gamepadButtons, [&](auto& b) { return b.control == *button && !kept(b.button) && !isDefault(slot, control, b.button, "", 0.f); });
    std::erase_if(m.gamepadButtonAxes, [&](auto& b) { return b.control == *button && !isDefault(slot, control, "", b.axis, b.value); });
}

} // namespace

InputMapping InputMapping::withControls(const ControlSettings& controls) const {
    InputMapping m = *this;
    m.stickDeadZone = controls.padDeadZone;
    // Only what a player changed is touched: with no changes this is the table as it was, entry for entry.
    for (const InputAction& a : inputActions())
        for (BindingSlot slot : {BindingSlot::Key, BindingSlot::Pad}) {
            const std::string& was = slot == BindingSlot::Key ? a.defaults.key : a.defaults.pad;
            if (boundControl(controls, a.id, slot) != was) ActionEntries{m, a}.remove(slot, was);
        }
    // Every control a player bound leaves its fixed uses first, then the actions take theirs: actions of
    // different places may share a control (a gun change on foot, the weapon bay in the plane), and one's
    // taking over must not drop the other's entry.
    const auto rebound = [&](const InputAction& a, BindingSlot slot) {
        const std::string& was = slot == BindingSlot::Key ? a.defaults.key : a.defaults.pad;
        const std::string now = boundControl(controls, a.id, slot);
        return now == was ? std::string() : now;
    };
    for (const InputAction& a : inputActions())
        for (BindingSlot slot : {BindingSlot::Key, BindingSlot::Pad})
            if (const std::string now = rebound(a, slot); !now.empty()) releaseFixedUses(m, slot, now);
    for (const InputAction& a : inputActions())
        for (BindingSlot slot : {BindingSlot::Key, BindingSlot::Pad})
            if (const std::string now = rebound(a, slot); !now.empty()) ActionEntries{m, a}.add(slot, now);
    return m;
}

InputFeed::InputFeed(Input& input, InputMapping mapping)
    : input_(input), base_(std::move(mapping)), mapping_(base_.withControls(input.controls())),
      revision_(input.controlsRevision()) {}

void InputFeed::refresh() {
    if (revision_ == input_.controlsRevision()) return;
    revision_ = input_.controlsRevision();
    // A control held across the change would keep holding what the old table gave it.
    for (auto& [button, holders] : buttonHolders_)
        if (holders > 0) input_.releaseButton(button);
    buttonHolders_.clear();
    mapping_ = base_.withControls(input_.controls());
}

bool InputFeed::capture(BindingSlot slot, const std::string& control) {
    if (!input_.capturingPress()) return false;
    input_.deliverCapturedPress({slot, control});
    return true;
}

float InputFeed::padLook(float deflection, float frameSeconds, bool vertical) const {
    const ControlSettings& c = input_.controls();
    float v = c.padCurve == StickCurve::Squared ? deflection * std::abs(deflection) : deflection;
    if (vertical && c.invertPadY) v = -v;
    // Per second of play: at 60 frames a second and the default speed the factor is exactly 1.
    const float frames = (frameSeconds > 0.f ? frameSeconds : kReferenceFrameSeconds) * 60.f;
    return v * (c.padLookSpeed / kDefaultPadLookSpeed) * frames * input_.pendingAimScale();
}

void InputFeed::hold(const std::string& button, bool down) {
    // Two controls can feed one button (mouse and trigger both fire): it is held while any of them is.
    int& holders = buttonHolders_[button];
    if (down) {
        if (holders++ == 0) input_.pressButton(button);
    } else if (holders > 0) {
        if (--holders == 0) input_.releaseButton(button);
    }
}

void InputFeed::setCursorCaptured(bool captured) {
    if (captured == captured_) return;
    captured_ = captured;
    // A hidden cursor hovers over nothing; a press it began on the interface ends there without a click.
    if (captured && ui_) {
        ui_->cancel();
        mouseOnUi_.clear();
    }
}

bool InputFeed::confirmOnUi() { return ui_ && ui_->activateFocus(); }

void InputFeed::key(const std::string& name, bool down) {
    refresh();
    // Key repeat arrives as more presses of a held key.
    if (down == keysHeld_.contains(name)) return;
    input_.noteDevice(InputDevice::KeyboardMouse);
    if (down && capture(BindingSlot::Key, name)) return;
    if (down) {
        // Tab steps the interface's focus on, Shift+Tab back.
        if (name == "Tab" && ui_) ui_->moveFocus({0.f, keysHeld_.contains("Left Shift") || keysHeld_.contains("Right Shift") ? -1.f : 1.f});
        keysHeld_.insert(name);
        input_.pressKey(name);
    } else {
        keysHeld_.erase(name);
        input_.releaseKey(name);
    }
    if (name == mapping_.confirmKey) {
        if (down && confirmOnUi()) keysOnUi_.insert(name);
        if (keysOnUi_.contains(name)) {
            if (!down) keysOnUi_.erase(name);
            return;
        }
    }
    for (auto& b : mapping_.keyButtons)
        if (b.key == name) hold(b.button, down);
}

void InputFeed::mouseButton(int button, bool down) {
    refresh();
    if (down == mouseHeld_.contains(button)) return;
    input_.noteDevice(InputDevice::KeyboardMouse);
    if (down && button >= 0 && button < static_cast<int>(kMouseButtonNames.size()) &&
        capture(BindingSlot::Key, kMouseButtonNames[static_cast<size_t>(button)]))
        return;
    if (down) {
        mouseHeld_.insert(button);
        input_.pressMouse(button);
    } else {
        mouseHeld_.erase(button);
        input_.releaseMouse(button);
    }
    if (down && !captured_ && ui_ && ui_->claimAt(mousePosition_).ui) {
        // The interface's press: only the left button works its elements, but none of them shoots.
        mouseOnUi_.insert(button);
        if (button == 0) ui_->press(mousePosition_);
        return;
    }
    if (mouseOnUi_.contains(button)) {
        if (!down) {
            mouseOnUi_.erase(button);
            if (button == 0 && ui_) ui_->release(mousePosition_);
        }
        return;
    }
    for (auto& b : mapping_.mouseButtons)
        if (b.mouseButton == button) hold(b.button, down);
    if (mapping_.mouseAsTouch && button == 0) gameFinger(kMouseFingerId, down ? TouchPhase::Began : TouchPhase::Ended, mousePosition_);
}

void InputFeed::mouseMoved(glm::vec2 position, glm::vec2 motion) {
    mousePosition_ = position;
    input_.setMousePosition(position);
    if (!captured_ && ui_) ui_->move(position);
    // Dragging a slider or holding a button turns nothing.
    if (mouseOnUi_.contains(0)) return;
    if (motion != glm::vec2(0.f)) input_.noteDevice(InputDevice::KeyboardMouse);
    mouseMotion_ += motion;
    if (mapping_.mouseAsTouch && mouseHeld_.contains(0)) gameFinger(kMouseFingerId, TouchPhase::Moved, position);
}

void InputFeed::mouseWheel(float notches) { wheel_ += notches; }

void InputFeed::gamepadAxis(GamepadAxis control, float value) {
    refresh();
    float& stored = padAxes_[control];
    if (isTrigger(control)) {
        const bool was = stored > mapping_.triggerThreshold;
        const bool now = value > mapping_.triggerThreshold;
        stored = value;
        if (was == now) return;
        input_.noteDevice(InputDevice::Gamepad);
        if (now && capture(BindingSlot::Pad, gamepadAxisName(control))) {
            triggersCaught_.insert(control);
            return;
        }
        if (!now && triggersCaught_.erase(control)) return;
        for (auto& b : mapping_.gamepadTriggers)
            if (b.control == control) hold(b.button, now);
        return;
    }
    if (std::abs(value) >= mapping_.stickDeadZone) input_.noteDevice(InputDevice::Gamepad);
    stored = value;
    if (control == GamepadAxis::LeftX || control == GamepadAxis::LeftY) navigate();
}

void InputFeed::navigate() {
    // The left stick also moves the interface's focus, one step per push past 0.7, again once back under 0.3.
    if (!ui_) return;
    const glm::vec2 nav{padAxes_[GamepadAxis::LeftX], padAxes_[GamepadAxis::LeftY]};
    const float m = glm::length(nav);
    if (m > 0.7f && stickCentred_) {
        stickCentred_ = false;
        ui_->moveFocus(std::abs(nav.x) > std::abs(nav.y) ? glm::vec2(nav.x > 0 ? 1 : -1, 0) : glm::vec2(0, nav.y > 0 ? -1 : 1));
    } else if (m < 0.3f) {
        stickCentred_ = true;
    }
}

void InputFeed::gamepadButton(GamepadButton control, bool down) {
    refresh();
    if (down == padHeld_.contains(control)) return;
    input_.noteDevice(InputDevice::Gamepad);
    if (down && capture(BindingSlot::Pad, gamepadButtonName(control))) return;
    if (down && ui_) {
        if (control == GamepadButton::DpadUp) ui_->moveFocus({0, -1});
        if (control == GamepadButton::DpadDown) ui_->moveFocus({0, 1});
        if (control == GamepadButton::DpadLeft) ui_->moveFocus({-1, 0});
        if (control == GamepadButton::DpadRight) ui_->moveFocus({1, 0});
    }
    if (down) padHeld_.insert(control);
    else padHeld_.erase(control);
    if (control == mapping_.confirmPadButton) {
        if (down && confirmOnUi()) padOnUi_.insert(control);
        if (padOnUi_.contains(control)) {
            if (!down) padOnUi_.erase(control);
            return;
        }
    }
    for (auto& b : mapping_.gamepadButtons)
        if (b.control == control) hold(b.button, down);
}

InputFeed::Finger* InputFeed::findFinger(int id) {
    for (auto& f : fingers_)
        if (f.touch.fingerId == id) return &f;
    return nullptr;
}

void InputFeed::finger(int fingerId, TouchPhase phase, glm::vec2 position) {
    input_.noteTouchScreen();
    input_.noteDevice(InputDevice::Touch);
    if (phase == TouchPhase::Began && ui_ && ui_->claimAt(position).ui) {
        gameFinger(fingerId, phase, position);
        findFinger(fingerId)->ui = true;
        // One finger works the interface's pointer; another one landing on it is swallowed.
        if (!uiFinger_) {
            uiFinger_ = fingerId;
            ui_->press(position);
        }
        return;
    }
    if (phase == TouchPhase::Began && uiFinger_ == fingerId) {
        // Came down again elsewhere before its lift was reported: its press on the interface is over.
        ui_->cancel();
        uiFinger_.reset();
    }
    gameFinger(fingerId, phase, position);
    if (ui_ && uiFinger_ == fingerId) {
        if (phase == TouchPhase::Moved) ui_->move(position);
        if (phase == TouchPhase::Ended) ui_->release(position);
        if (phase == TouchPhase::Canceled) ui_->cancel();
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) uiFinger_.reset();
    }
}

void InputFeed::gameFinger(int fingerId, TouchPhase phase, glm::vec2 position) {
    Finger* f = findFinger(fingerId);
    if (phase == TouchPhase::Began) {
        // A finger id that comes down again before its lift was reported starts over.
        if (!f) f = &fingers_.emplace_back();
        *f = Finger{};
        f->touch.fingerId = fingerId;
        f->touch.position = position;
        f->reported = position;
        f->began = true;
        return;
    }
    if (!f) return;  // motion of a finger whose touch-down we never saw
    f->touch.position = position;
    if (phase == TouchPhase::Ended) f->ended = true;
    if (phase == TouchPhase::Canceled) f->canceled = true;
}

void InputFeed::releaseAll() {
    triggersCaught_.clear();
    for (std::string k : std::set<std::string>(keysHeld_)) key(k, false);
    if (ui_ && !mouseOnUi_.empty()) ui_->cancel();
    mouseOnUi_.clear();
    for (int b : std::set<int>(mouseHeld_)) mouseButton(b, false);
    for (GamepadButton b : std::set<GamepadButton>(padHeld_)) gamepadButton(b, false);
    for (auto& [control, value] : std::map<GamepadAxis, float>(padAxes_)) gamepadAxis(control, 0.f);
    for (auto& f : fingers_)
        if (!f.ended) f.canceled = true;
    if (ui_ && uiFinger_) ui_->cancel();
    uiFinger_.reset();
}

void InputFeed::flush(float frameSeconds) {
    refresh();
    const ControlSettings& controls = input_.controls();
    std::map<std::string, float> axes;
    for (const std::string& n : mapping_.axisNames()) axes[n] = 0.f;
    for (auto& b : mapping_.keyAxes)
        if (keysHeld_.contains(b.key)) axes[b.axis] += b.value;
    for (auto& b : mapping_.gamepadButtonAxes)
        if (padHeld_.contains(b.control)) axes[b.axis] += b.value;
    for (auto& b : mapping_.gamepadAxes) {
        auto it = padAxes_.find(b.control);
        if (it == padAxes_.end() || std::abs(it->second) < mapping_.stickDeadZone) continue;
        // The stick that looks follows the look settings; the others give their deflection as it is.
        const bool lookX = b.axis == mapping_.mouseXAxis, lookY = b.axis == mapping_.mouseYAxis;
        const float v = lookX || lookY ? padLook(it->second, frameSeconds, lookY) : it->second;
        axes[b.axis] += v * b.scale;
    }
    // Scoped, the look fits the zoom; a multiplier of exactly 1 leaves today's motion untouched.
    const float mouse = mapping_.mouseSensitivity * controls.mouseSensitivity * input_.pendingAimScale();
    axes[mapping_.mouseXAxis] += mouseMotion_.x * mouse;
    axes[mapping_.mouseYAxis] += mouseMotion_.y * (controls.invertMouseY ? -mouse : mouse);
    axes[mapping_.scrollWheelAxis] += wheel_ * mapping_.wheelStep;
    std::set<std::string> written;
    for (auto& [name, value] : axes) {
        if (!mapping_.isMotionAxis(name)) value = std::clamp(value, -1.f, 1.f);
        // Shared, an axis this feed leaves at rest belongs to the other sources, once it is back at 0.
        if (shared_ && value == 0.f && !axesWritten_.contains(name)) continue;
        input_.setAxis(name, value);
        if (value != 0.f) written.insert(name);
    }
    axesWritten_ = std::move(written);
    mouseMotion_ = glm::vec2(0.f);
    wheel_ = 0.f;

    if (shared_ && fingers_.empty() && !touchesWritten_) return;
    touchesWritten_ = !fingers_.empty();
    std::vector<Touch> touches, uiTouches;
    for (auto& f : fingers_) {
        Touch t = f.touch;
        t.deltaPosition = t.position - f.reported;
        if (f.began) {
            // A tap that lifts within one frame still shows its touch-down first.
            t.phase = TouchPhase::Began;
            t.deltaPosition = glm::vec2(0.f);
        } else if (f.canceled) {
            t.phase = TouchPhase::Canceled;
        } else if (f.ended) {
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = t.deltaPosition == glm::vec2(0.f) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        f.reported = t.position;
        (f.ui ? uiTouches : touches).push_back(t);
    }
    std::erase_if(fingers_, [](const Finger& f) { return !f.began && (f.ended || f.canceled); });
    for (auto& f : fingers_) f.began = false;
    input_.setTouches(std::move(touches));
    input_.setUiTouches(std::move(uiTouches));
}

} // namespace engine
