#pragma once

#include "InputBindings.h"

#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in one frame.
struct Touch {
    // Stays the same for the finger's whole contact.
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    // Pixels, origin at the bottom-left corner, y up.
    glm::vec2 position{0.f};
    // Pixels moved since the last frame.
    glm::vec2 deltaPosition{0.f};
};

// Press and release of a set of controls, applied one frame at a time. Presses and releases queue up between
// frames; each frame a control changes at most once, so a press and a release that arrive within one frame show
// as down in one frame and up in the next. A press of a held control (key repeat) or a release of a free one
// changes nothing.
template <typename Key>
class ButtonStates {
public:
    void queue(Key key, bool pressed) { queue_.emplace_back(std::move(key), pressed); }
    void queueReleaseAll() {
        for (const Key& k : held_) queue_.emplace_back(k, false);
    }

    void applyFrame() {
        down_.clear();
        up_.clear();
        std::vector<std::pair<Key, bool>> later;
        std::set<Key> changed;
        for (auto& [key, pressed] : queue_) {
            // Everything after a control's first change waits for a later frame, in order.
            if (changed.contains(key)) {
                later.emplace_back(key, pressed);
                continue;
            }
            if (held_.contains(key) == pressed) continue;
            changed.insert(key);
            if (pressed) {
                held_.insert(key);
                down_.insert(key);
            } else {
                held_.erase(key);
                up_.insert(key);
            }
        }
        queue_ = std::move(later);
    }

    // Sets the held controls outright, as a recorded frame had them after `before`: what is held now and was not
    // went down, what was held and is not came up. Queued changes are dropped.
    void restore(const std::set<Key>& held, const std::set<Key>& before) {
        queue_.clear();
        held_ = held;
        down_.clear();
        up_.clear();
        for (const Key& k : held)
            if (!before.contains(k)) down_.insert(k);
        for (const Key& k : before)
            if (!held.contains(k)) up_.insert(k);
    }

    bool held(const Key& k) const { return held_.contains(k); }
    // Every control held this frame (a replay keeps them).
    const std::set<Key>& heldSet() const { return held_; }
    bool down(const Key& k) const { return down_.contains(k); }
    bool up(const Key& k) const { return up_.contains(k); }
    bool anyDown() const { return !down_.empty(); }

private:
    std::set<Key> held_, down_, up_;
    std::vector<std::pair<Key, bool>> queue_;
};

// What the game reads of the player's devices: named axes and buttons (see InputMapping.h for which device
// control feeds which name), keys, mouse, touches and the screen size. Sources (the device backend, the script
// runner, on-screen controls) write it; the engine calls beginFrame() at the start of each frame.
//
// Key names are the device layer's key names, case-sensitive: letters in upper case ("W", "P"), digits ("1"),
// and words with a capital first letter ("Space", "Escape", "Return", "Tab", "Left Shift", "Up", "Left").
// Mouse buttons: 0 left, 1 right, 2 middle.
class Input {
public:
    // ---- reading (behaviours) ----

    // The axis value, 0 for a name no source has set. Movement axes lie in [-1, 1]; mouse axes are per-frame
    // motion times the mapping's sensitivity.
    float getAxis(const std::string& name) const;
    // A named button is held this frame.
    bool getButton(const std::string& name) const;
    // A named button went down this frame (true for exactly one frame per press).
    bool getButtonDown(const std::string& name) const;
    // A named button came up this frame (true for exactly one frame per release).
    bool getButtonUp(const std::string& name) const;
    bool getKey(const std::string& name) const;
    bool getKeyDown(const std::string& name) const;
    bool getKeyUp(const std::string& name) const;
    // Some key went down this frame.
    bool anyKeyDown() const;

    // The game's touches of this frame, in the order the source gave them. Fingers that came down on the
    // interface are not among them (see uiTouches).
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at index i, 0 <= i < touchCount().
    const Touch& touch(int i) const;
    const std::vector<Touch>& touches() const { return touches_; }
    // Fingers of this frame that came down on an interface element: the GUI pass reads them, the game does not.
    const std::vector<Touch>& uiTouches() const { return uiTouches_; }
    // A finger has touched the screen since the game started (touch-only controls show from then on).
    bool touchScreenSeen() const { return touchScreenSeen_; }

    // A behaviour that reads the mouse as a look asks, every frame it wants it, for the cursor to be captured
    // (hidden, relative motion); the window captures it while the game runs. Cleared by beginFrame().
    void requestCursorCapture() { cursorWanted_ = true; }
    // Some behaviour asked for the cursor in the frame that ran last.
    bool cursorCaptureRequested() const { return cursorWanted_; }

    // The player's control settings (sensitivity, bindings, ...); the device feeds read them as events arrive.
    const ControlSettings& controls() const { return controls_; }
    // Bumped when setControls() changes the bindings or the dead zone: a feed rebuilds its table then.
    unsigned controlsRevision() const { return controlsRevision_; }
    // The device that made the last press or motion (keyboard and mouse until another one does).
    InputDevice lastDevice() const { return lastDevice_; }

    // A scoped view asks, every frame it is up, for the look to fit its zoom: `fovRatio` is
    // tan(fov / 2) / tan(fov0 / 2) of the view in force against the unscoped one. Cleared by beginFrame().
    void requestAimZoom(float fovRatio) { zoomRequest_ = fovRatio; }
    // What look motion is multiplied by this frame (1 unscoped): the fit, if on, times the scoped sensitivity.
    float aimScale() const { return aimScaleFor(zoomInForce_); }
    // The same for the request made in the frame that ran last (the feeds flush before the next one begins).
    float pendingAimScale() const { return aimScaleFor(zoomRequest_); }

    // "Press a key": the next key, mouse button, gamepad button or trigger pressed is caught for the caller
    // instead of reaching the game or the interface. Escape is caught like any other; the caller decides.
    void capturePress() {
        capturing_ = true;
        captured_.reset();
    }
    void cancelCapture() { capturing_ = false; }
    bool capturingPress() const { return capturing_; }
    // The caught press, once (empty until one came).
    std::optional<CapturedPress> takeCapturedPress() { return std::exchange(captured_, std::nullopt); }

    // Whole pixels (default 1280 x 720).
    glm::ivec2 screenSize() const { return screenSize_; }
    // Pixels, origin at the bottom-left corner.
    glm::vec2 mousePosition() const { return mousePosition_; }
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;

    // ---- writing (sources) ----

    // Takes effect at once and holds until set again.
    void setAxis(const std::string& name, float value);
    // Presses and releases queue up until the next beginFrame().
    void pressButton(const std::string& name);
    void releaseButton(const std::string& name);
    void pressKey(const std::string& name);
    void releaseKey(const std::string& name);
    void pressMouse(int button);
    void releaseMouse(int button);
    // Queues the release of every held key, button and mouse button (the window lost focus).
    void releaseAll();
    // The touches of the next frame. Without a new list the touches carry over as stationary, minus the ones
    // that ended or were cancelled.
    void setTouches(std::vector<Touch> touches);
    // The interface's fingers of the next frame (see uiTouches); replaced with every setTouches().
    void setUiTouches(std::vector<Touch> touches) { nextUiTouches_ = std::move(touches); }
    // A real finger was seen.
    void noteTouchScreen() { touchScreenSeen_ = true; }
    // Takes effect at once.
    void setMousePosition(glm::vec2 pixels);
    void setScreenSize(glm::ivec2 pixels);

    // Takes effect at once (values out of range are brought into it). Settings may call it as often as they
    // like: only a change of the bindings or the dead zone makes the feeds rebuild their table (and let go of
    // what they hold).
    void setControls(const ControlSettings& settings) {
        ControlSettings next = settings.clamped();
        if (next.bindings != controls_.bindings || next.padDeadZone != controls_.padDeadZone) ++controlsRevision_;
        controls_ = std::move(next);
    }
    void noteDevice(InputDevice device) { lastDevice_ = device; }
    // The feed's answer to capturePress().
    void deliverCapturedPress(CapturedPress press) {
        capturing_ = false;
        captured_ = std::move(press);
    }

    // ---- recording and playing back (replays) ----

    // What the game reads of the devices in one frame, once routing is done.
    struct Snapshot {
        std::map<std::string, float, std::less<>> axes;
        std::set<std::string> buttons, keys;
        std::set<int> mouse;
        glm::vec2 mousePosition{0.f};
        glm::ivec2 screenSize{1280, 720};
        std::vector<Touch> touches, uiTouches;
        bool touchScreenSeen = false;
    };
    Snapshot snapshot() const;
    // Makes this frame read as `now` did, after a frame that read as `before` (presses and releases follow from
    // the two). Whatever the sources queued is dropped.
    void restore(const Snapshot& now, const Snapshot& before);

    // ---- the frame ----

    // Starts a frame: applies the presses and releases queued since the last one and the touches set for it.
    void beginFrame();

private:
    float aimScaleFor(float fovRatio) const;

    std::map<std::string, float, std::less<>> axes_;
    ButtonStates<std::string> buttons_;
    ButtonStates<std::string> keys_;
    ButtonStates<int> mouse_;
    std::vector<Touch> touches_;
    std::vector<Touch> nextTouches_;
    std::vector<Touch> uiTouches_;
    std::vector<Touch> nextUiTouches_;
    bool touchesSet_ = false;
    bool touchScreenSeen_ = false;
    bool cursorWanted_ = false;
    glm::ivec2 screenSize_{1280, 720};
    glm::vec2 mousePosition_{0.f};
    ControlSettings controls_;
    unsigned controlsRevision_ = 0;
    InputDevice lastDevice_ = InputDevice::KeyboardMouse;
    // 0: no scoped view asked.
    float zoomRequest_ = 0.f;
    float zoomInForce_ = 0.f;
    bool capturing_ = false;
    std::optional<CapturedPress> captured_;
};

} // namespace engine
