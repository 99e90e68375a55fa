#include "InputMapping.h"

#include "UiPointer.h"

#include <algorithm>
#include <cmath>

namespace engine {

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
            // The range's Marksman mode: held, it steadies the scope.
            {"Left Shift", "Breath"}, {"Right Shift", "Breath"},
        };
        m.mouseButtons = {{0, "Fire1"}, {1, "Fire2"}};
        // The plane reads the pad by these names.
        m.gamepadButtons = {
            {GamepadButton::South, "Jump"},
            {GamepadButton::South, "xbox a button"},
            {GamepadButton::East, "xbox b button"},
            {GamepadButton::West, "xbox x button"},
            {GamepadButton::North, "xbox y button"},
            {GamepadButton::LeftShoulder, "xbox left bumper"},
            {GamepadButton::RightShoulder, "xbox right bumper"},
            {GamepadButton::RightShoulder, m.zoomInButton},
            {GamepadButton::LeftShoulder, m.zoomOutButton},
            {GamepadButton::Start, m.pauseButton},
            {GamepadButton::South, m.submitButton},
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

// These axes carry an amount of motion per frame rather than a deflection, so flush() leaves them
// unclamped.
bool InputMapping::isMotionAxis(const std::string& axis) const {
    return axis == mouseXAxis || axis == mouseYAxis || axis == scrollWheelAxis;
}

// Lists each axis name once, however many bindings feed it. flush() starts all of them at 0, which
// is how an axis returns to rest when its key is let go.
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

InputFeed::InputFeed(Input& input, InputMapping mapping) : input_(input), mapping_(std::move(mapping)) {}

void InputFeed::hold(const std::string& button, bool down) {
    // Two controls can feed one button (mouse and trigger both fire): it is held while any of them is.
    int& holders = buttonHolders_[button];
    if (down) {
        // Only the first holder presses and only the last one releases. With the left mouse button
        // and the right trigger both on "Fire1", the count goes 1, 2, 1, 0 and Input hears one
        // press and one release. A release at count 0 is ignored.
        if (holders++ == 0) input_.pressButton(button);
    } else if (holders > 0) {
        if (--holders == 0) input_.releaseButton(button);
    }
}

void InputFeed::setCursorCaptured(bool captured) {
    // Repeated calls with the same state must not cancel the interface's press again.
    if (captured == captured_) return;
    captured_ = captured;
    // A hidden cursor hovers over nothing; a press it began on the interface ends there without a click.
    if (captured && ui_) {
        ui_->cancel();
        // With the mark gone, mouse motion counts for the game again even while the button is
        // still down.
        mouseOnUi_.clear();
    }
}

// Without an interface this is false, and the confirm control keeps its normal bindings.
bool InputFeed::confirmOnUi() { return ui_ && ui_->activateFocus(); }

void InputFeed::key(const std::string& name, bool down) {
    // Key repeat arrives as more presses of a held key.
    if (down == keysHeld_.contains(name)) return;
    // The raw key state reaches Input even when the interface takes the press; only the bound
    // buttons below are withheld.
    if (down) {
        keysHeld_.insert(name);
        input_.pressKey(name);
    } else {
        keysHeld_.erase(name);
        input_.releaseKey(name);
    }
    if (name == mapping_.confirmKey) {
        // Remembering the key makes its release go the same way as its press, even if the focus
        // has changed in between. Otherwise hold() would get a release without its press.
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
    if (down == mouseHeld_.contains(button)) return;
    if (down) {
        mouseHeld_.insert(button);
        input_.pressMouse(button);
    } else {
        mouseHeld_.erase(button);
        input_.releaseMouse(button);
    }
    // Who owns the press is decided here, at the moment it goes down. A captured cursor has no
    // place on the interface, so its presses go to the game.
    if (down && !captured_ && ui_ && ui_->claimAt(mousePosition_).ui) {
        // The interface's press: only the left button works its elements, but none of them shoots.
        mouseOnUi_.insert(button);
        if (button == 0) ui_->press(mousePosition_);
        return;
    }
    // The release follows its press, wherever the cursor is by now: dragging off the interface
    // does not hand the button to the game.
    if (mouseOnUi_.contains(button)) {
        if (!down) {
            mouseOnUi_.erase(button);
            if (button == 0 && ui_) ui_->release(mousePosition_);
        }
        return;
    }
    for (auto& b : mapping_.mouseButtons)
        if (b.mouseButton == button) hold(b.button, down);
    // Calls gameFinger() directly, not finger(), so a mouse posing as a touch does not mark a
    // touch screen as seen.
    if (mapping_.mouseAsTouch && button == 0) gameFinger(kMouseFingerId, down ? TouchPhase::Began : TouchPhase::Ended, mousePosition_);
}

void InputFeed::mouseMoved(glm::vec2 position, glm::vec2 motion) {
    // Kept because button events come without a position of their own.
    mousePosition_ = position;
    input_.setMousePosition(position);
    if (!captured_ && ui_) ui_->move(position);
    // Dragging a slider or holding a button turns nothing.
    if (mouseOnUi_.contains(0)) return;
    // Several moves can arrive between two flushes, so they add up: 3 and then 4 pixels count as
    // 7.
    mouseMotion_ += motion;
    if (mapping_.mouseAsTouch && mouseHeld_.contains(0)) gameFinger(kMouseFingerId, TouchPhase::Moved, position);
}

void InputFeed::mouseWheel(float notches) { wheel_ += notches; }

void InputFeed::gamepadAxis(GamepadAxis control, float value) {
    float& stored = padAxes_[control];
    const bool isTrigger = control == GamepadAxis::LeftTrigger || control == GamepadAxis::RightTrigger;
    if (isTrigger) {
        // Compares the old and new value with the threshold, so only a crossing counts. With a
        // threshold of 0.5, going from 0.4 to 0.6 presses and going on to 0.9 does nothing. A
        // trigger not heard from before starts at 0.
        const bool was = stored > mapping_.triggerThreshold;
        const bool now = value > mapping_.triggerThreshold;
        if (was != now)
            for (auto& b : mapping_.gamepadTriggers)
                if (b.control == control) hold(b.button, now);
    }
    // Stored last, because the comparison above still needs the previous value.
    stored = value;
}

void InputFeed::gamepadButton(GamepadButton control, bool down) {
    if (down == padHeld_.contains(control)) return;
    if (down) padHeld_.insert(control);
    else padHeld_.erase(control);
    if (control == mapping_.confirmPadButton) {
        // Works like the confirm key: a press the interface took keeps its release from the
        // bindings too.
        if (down && confirmOnUi()) padOnUi_.insert(control);
        if (padOnUi_.contains(control)) {
            if (!down) padOnUi_.erase(control);
            return;
        }
    }
    // One control can have several rows, and each is held on its own: South feeds "Jump", "xbox a
    // button" and the submit button together.
    for (auto& b : mapping_.gamepadButtons)
        if (b.control == control) hold(b.button, down);
}

// The pointer leads into a vector, so it is valid only until a finger is added or erased.
InputFeed::Finger* InputFeed::findFinger(int id) {
    for (auto& f : fingers_)
        if (f.touch.fingerId == id) return &f;
    return nullptr;
}

void InputFeed::finger(int fingerId, TouchPhase phase, glm::vec2 position) {
    input_.noteTouchScreen();
    if (phase == TouchPhase::Began && ui_ && ui_->claimAt(position).ui) {
        gameFinger(fingerId, phase, position);
        // Has to follow gameFinger(), which resets the entry on a touch-down and ensures that one
        // exists, so the lookup cannot return null. The mark makes flush() list the finger among
        // the interface's touches.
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
    // The interface is asked only at touch-down, so a finger that began in the game stays the
    // game's when it slides over an element.
    gameFinger(fingerId, phase, position);
    if (ui_ && uiFinger_ == fingerId) {
        if (phase == TouchPhase::Moved) ui_->move(position);
        if (phase == TouchPhase::Ended) ui_->release(position);
        if (phase == TouchPhase::Canceled) ui_->cancel();
        // Frees the pointer, so that the next finger landing on the interface can work it.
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
    // The end is only noted here; the entry stays until flush() has reported it.
    if (phase == TouchPhase::Ended) f->ended = true;
    if (phase == TouchPhase::Canceled) f->canceled = true;
}

void InputFeed::releaseAll() {
    // Goes through the normal release path, so the holder counts drop as they should. The loops
    // walk copies because the calls erase from the sets.
    for (std::string k : std::set<std::string>(keysHeld_)) key(k, false);
    // Must come before the mouse buttons are released: a left button still marked as the
    // interface's would reach ui_->release() instead of being cancelled.
    if (ui_ && !mouseOnUi_.empty()) ui_->cancel();
    mouseOnUi_.clear();
    for (int b : std::set<int>(mouseHeld_)) mouseButton(b, false);
    for (GamepadButton b : std::set<GamepadButton>(padHeld_)) gamepadButton(b, false);
    // A value of 0 brings the sticks to rest and lets a pulled trigger release its button.
    for (auto& [control, value] : std::map<GamepadAxis, float>(padAxes_)) gamepadAxis(control, 0.f);
    // Fingers are cancelled rather than ended, so they do not count as taps; one that has already
    // ended keeps its normal end.
    for (auto& f : fingers_)
        if (!f.ended) f.canceled = true;
    if (ui_ && uiFinger_) ui_->cancel();
    uiFinger_.reset();
}

void InputFeed::flush() {
    std::map<std::string, float> axes;
    for (const std::string& n : mapping_.axisNames()) axes[n] = 0.f;
    // Contributions add up: "W" and "S" together give 0, while "W" and "Up" give 2, which is
    // clamped to 1 further down.
    for (auto& b : mapping_.keyAxes)
        if (keysHeld_.contains(b.key)) axes[b.axis] += b.value;
    for (auto& b : mapping_.gamepadButtonAxes)
        if (padHeld_.contains(b.control)) axes[b.axis] += b.value;
    for (auto& b : mapping_.gamepadAxes) {
        auto it = padAxes_.find(b.control);
        // The dead zone works on each axis by itself; a value at or beyond it counts in full,
        // without rescaling.
        if (it == padAxes_.end() || std::abs(it->second) < mapping_.stickDeadZone) continue;
        axes[b.axis] += it->second * b.scale;
    }
    // Mouse motion is added to what the right stick has put on the same axis, so both can turn the
    // view.
    axes[mapping_.mouseXAxis] += mouseMotion_.x * mapping_.mouseSensitivity;
    axes[mapping_.mouseYAxis] += mouseMotion_.y * mapping_.mouseSensitivity;
    axes[mapping_.scrollWheelAxis] += wheel_ * mapping_.wheelStep;
    std::set<std::string> written;
    for (auto& [name, value] : axes) {
        if (!mapping_.isMotionAxis(name)) value = std::clamp(value, -1.f, 1.f);
        // Shared, an axis this feed leaves at rest belongs to the other sources, once it is back at 0.
        if (shared_ && value == 0.f && !axesWritten_.contains(name)) continue;
        input_.setAxis(name, value);
        if (value != 0.f) written.insert(name);
    }
    // Remembers the axes that were not at rest, so that a shared feed still writes the 0 when one
    // returns. An axis at 1, then 0, then 0 is written twice and left alone the third time.
    axesWritten_ = std::move(written);
    // Motion and wheel belong to one frame; without the reset they would be applied again in the
    // next.
    mouseMotion_ = glm::vec2(0.f);
    wheel_ = 0.f;

    // A shared feed without fingers leaves the touches to other sources, but only after writing
    // one empty list, which removes its last finger from Input.
    if (shared_ && fingers_.empty() && !touchesWritten_) return;
    touchesWritten_ = !fingers_.empty();
    std::vector<Touch> touches, uiTouches;
    for (auto& f : fingers_) {
        Touch t = f.touch;
        // Spans all the moves since the last flush: from a reported x of 100 to 130, the delta is
        // 30.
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
    // Has to run before began is cleared. A tap within one frame is reported as Began and survives
    // here because began is still set; the next flush reports Ended and then drops it.
    std::erase_if(fingers_, [](const Finger& f) { return !f.began && (f.ended || f.canceled); });
    for (auto& f : fingers_) f.began = false;
    // This call is what makes beginFrame() take over both lists, so it is made even when there are
    // only interface touches.
    input_.setTouches(std::move(touches));
    input_.setUiTouches(std::move(uiTouches));
}

} // namespace engine
