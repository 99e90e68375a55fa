/*
 * Gathers input reported between frames and presents it as per-frame state. Button, key and mouse
 * button changes are queued and beginFrame() applies them; touches wait in a separate list until
 * the same call. Axes, mouse position and screen size skip that step and read back as soon as they
 * are set.
 */
#include "Input.h"

#include <algorithm>
#include <cassert>

namespace engine {

float Input::getAxis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.f : it->second;
}

bool Input::getButton(const std::string& name) const { return buttons_.held(name); }
bool Input::getButtonDown(const std::string& name) const { return buttons_.down(name); }
bool Input::getButtonUp(const std::string& name) const { return buttons_.up(name); }
bool Input::getKey(const std::string& name) const { return keys_.held(name); }
bool Input::getKeyDown(const std::string& name) const { return keys_.down(name); }
bool Input::getKeyUp(const std::string& name) const { return keys_.up(name); }
bool Input::anyKeyDown() const { return keys_.anyDown(); }

// A bad index stops a build with asserts on; otherwise it yields a shared default Touch, so the
// returned reference is still valid.
const Touch& Input::touch(int i) const {
    assert(i >= 0 && i < touchCount());
    if (i < 0 || i >= touchCount()) {
        static const Touch none{};
        return none;
    }
    return touches_[static_cast<size_t>(i)];
}

bool Input::mouseButton(int button) const { return mouse_.held(button); }
bool Input::mouseButtonDown(int button) const { return mouse_.down(button); }
bool Input::mouseButtonUp(int button) const { return mouse_.up(button); }

// The value stays across frames until set again or restored; beginFrame() does not zero it.
void Input::setAxis(const std::string& name, float value) { axes_[name] = value; }
void Input::pressButton(const std::string& name) { buttons_.queue(name, true); }
void Input::releaseButton(const std::string& name) { buttons_.queue(name, false); }
void Input::pressKey(const std::string& name) { keys_.queue(name, true); }
void Input::releaseKey(const std::string& name) { keys_.queue(name, false); }
void Input::pressMouse(int button) { mouse_.queue(button, true); }
void Input::releaseMouse(int button) { mouse_.queue(button, false); }

void Input::releaseAll() {
    buttons_.queueReleaseAll();
    keys_.queueReleaseAll();
    mouse_.queueReleaseAll();
}

// Replaces the whole waiting list, so the last call before beginFrame() wins. An empty list still
// counts as news and clears the current touches.
void Input::setTouches(std::vector<Touch> touches) {
    nextTouches_ = std::move(touches);
    touchesSet_ = true;
}

void Input::setMousePosition(glm::vec2 pixels) { mousePosition_ = pixels; }
void Input::setScreenSize(glm::ivec2 pixels) { screenSize_ = pixels; }

// With fovRatio 0.25 and scopedSensitivity 2, the result is 0.5 when zoomFittedAim is on and 2
// when off. A ratio of zero or less gives 1, ignoring the sensitivity.
float Input::aimScaleFor(float fovRatio) const {
    if (fovRatio <= 0.f) return 1.f;
    return (controls_.zoomFittedAim ? fovRatio : 1.f) * controls_.scopedSensitivity;
}

Input::Snapshot Input::snapshot() const {
    Snapshot s;
    s.axes = axes_;
    s.buttons = buttons_.heldSet();
    s.keys = keys_.heldSet();
    s.mouse = mouse_.heldSet();
    s.mousePosition = mousePosition_;
    s.screenSize = screenSize_;
    s.touches = touches_;
    s.uiTouches = uiTouches_;
    s.touchScreenSeen = touchScreenSeen_;
    return s;
}

// Snapshots carry held sets without down or up edges, hence the earlier snapshot beside the
// current one.
void Input::restore(const Snapshot& now, const Snapshot& before) {
    axes_ = now.axes;
    buttons_.restore(now.buttons, before.buttons);
    keys_.restore(now.keys, before.keys);
    mouse_.restore(now.mouse, before.mouse);
    mousePosition_ = now.mousePosition;
    screenSize_ = now.screenSize;
    touches_ = now.touches;
    uiTouches_ = now.uiTouches;
    // Touches still waiting would otherwise overwrite the restored ones at the next beginFrame().
    nextTouches_.clear();
    nextUiTouches_.clear();
    touchesSet_ = false;
    touchScreenSeen_ = now.touchScreenSeen;
}

void Input::beginFrame() {
    buttons_.applyFrame();
    keys_.applyFrame();
    mouse_.applyFrame();
    cursorWanted_ = false;
    // A zoom request lasts one frame: taking it resets it to 0, so it must be repeated to stay in
    // force.
    zoomInForce_ = std::exchange(zoomRequest_, 0.f);

    if (touchesSet_) {
        touches_ = std::move(nextTouches_);
        // A moved-from vector has unspecified contents; clearing makes it surely empty.
        nextTouches_.clear();
        uiTouches_ = std::move(nextUiTouches_);
        nextUiTouches_.clear();
        touchesSet_ = false;
        return;
    }
    uiTouches_.clear();
    // No news from the source: fingers that lifted are gone, the rest rest where they were.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Zeroing the delta keeps one reported movement from counting again in later frames.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.f);
    }
}

} // namespace engine
