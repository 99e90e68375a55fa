/*
 * Lays a rectangle out on the screen and tests touches against it, after turning them into GUI
 * coordinates. The press, release, direction and drag polls share IsPressed and the knob position,
 * and each begins by putting the knob back at rest, so the last poll before Draw decides where the
 * knob appears. Direction and drag also share one reference point, so a second such poll in a
 * frame measures from whatever the first left there. Polls use the region of the latest layout,
 * which Update refreshes and Draw asks for before drawing.
 */
#include "TouchScreenVal1.h"

#include "engine/interface/Gui.h"

namespace controls {

namespace {

bool isBeganOrStationary(engine::TouchPhase p) { return p == engine::TouchPhase::Began || p == engine::TouchPhase::Stationary; }
bool isLifted(engine::TouchPhase p) { return p == engine::TouchPhase::Ended || p == engine::TouchPhase::Canceled; }

// Halfway from `from` to `to`. Where floats can no longer split the gap the reference lands on the finger, so a
// finger at rest is always caught up with.
float halfway(float from, float to) {
    // Repeated calls close in on a resting finger: from 100 towards 108 they give 104, 106, 107
    // and so on.
    const float mid = (from + to) * 0.5f;
    return mid == from ? to : mid;
}

} // namespace

// The knob starts at rest, so a pad drawn before anyone polled it looks right.
TouchScreenVal1::TouchScreenVal1() {
    Initial();
    buttonPosition = buttonPositionInitial;
}

TouchScreenVal1::TouchScreenVal1(engine::Rect area, TouchPosition position, touch::TouchRig rig) : rig_(rig) {
    Position = position;
    ButtonArea = area;
    Initial();
    buttonPosition = buttonPositionInitial;
}

void TouchScreenVal1::Initial() {
    const int W = rig_.screenWidth();
    const int H = rig_.screenHeight();
    // Halves of whole pixels, rounded down: a screen 1081 wide has its middle at 540.
    const float halfW = static_cast<float>(W / 2);
    const float halfH = static_cast<float>(H / 2);
    const float fw = static_cast<float>(W);
    const float fh = static_cast<float>(H);
    const float bx = ButtonArea.x, by = ButtonArea.y, w = ButtonArea.w, h = ButtonArea.h;

    bool laidOut = true;
    float x = 0.f, y = 0.f;
    // The offset is added after anchoring, whatever the side. On a screen 1080 wide, an area 200
    // wide with x = 10 starts at 540 - 100 + 10 = 450 when centred and at 1080 - 200 + 10 = 890 on
    // the right, so a negative x moves a right-hand pad inwards.
    switch (Position) {
    case TouchPosition::Top: x = halfW - w * 0.5f + bx, y = by; break;
    case TouchPosition::Middle: x = halfW - w * 0.5f + bx, y = halfH - h * 0.5f + by; break;
    case TouchPosition::Bottom: x = halfW - w * 0.5f + bx, y = fh - h + by; break;
    case TouchPosition::TopLeft: x = bx, y = by; break;
    case TouchPosition::TopRight: x = fw - w + bx, y = by; break;
    case TouchPosition::MiddleLeft: x = bx, y = halfH - h * 0.5f + by; break;
    case TouchPosition::MiddleRight: x = fw - w + bx, y = halfH - h * 0.5f + by; break;
    case TouchPosition::BottomLeft: x = bx, y = fh - h + by; break;
    case TouchPosition::BottomRight: x = fw - w + bx, y = fh - h + by; break;
    default: laidOut = false; break;  // an anchor we do not know keeps the stored region
    }
    if (laidOut) AreaTouch = {x, y, w, h};
    // Computed from AreaTouch, not from x and y, so a region kept by the default case still gets
    // its own centre.
    buttonPositionInitial = {AreaTouch.x + AreaTouch.w * 0.5f, AreaTouch.y + AreaTouch.h * 0.5f};
}

void TouchScreenVal1::Update() {
    // The position is not tested here: a finger that slid out of the region before lifting still
    // ends the pressed look.
    for (int i = 0; i < rig_.touchCount(); ++i)
        if (isLifted(rig_.getTouch(i).phase)) IsPressed = false;
    // Picks up a changed screen size. This moves the rest point but not buttonPosition, which
    // follows at the next poll.
    Initial();
}

glm::vec2 TouchScreenVal1::toGui(const engine::Touch& t) const {
    // On a screen 1080 high, a touch at y = 1000 becomes GUI y = 80.
    return {t.position.x, static_cast<float>(rig_.screenHeight()) - t.position.y};
}

bool TouchScreenVal1::inside(const engine::Touch& t) const {
    // Every edge counts as inside.
    const glm::vec2 p = toGui(t);
    return AreaTouch.x <= p.x && p.x <= AreaTouch.x + AreaTouch.w && AreaTouch.y <= p.y && p.y <= AreaTouch.y + AreaTouch.h;
}

bool TouchScreenVal1::OnTouchPress() {
    buttonPosition = buttonPositionInitial;
    bool result = false;
    for (int i = 0; i < rig_.touchCount(); ++i) {
        const engine::Touch& t = rig_.getTouch(i);
        // The result stays true once a touch has matched, while IsPressed follows the touches in
        // order and can be cleared by a later one. A finger that comes down or rests outside the
        // region changes neither.
        if (isBeganOrStationary(t.phase)) {
            if (inside(t)) IsPressed = true, result = true;
        } else {
            IsPressed = false;
        }
    }
    return result;
}

bool TouchScreenVal1::OnTouchRelease() {
    buttonPosition = buttonPositionInitial;
    bool result = false;
    for (int i = 0; i < rig_.touchCount(); ++i) {
        const engine::Touch& t = rig_.getTouch(i);
        if (isLifted(t.phase)) {
            // The pressed look set here lasts until the next Update, which clears it while the
            // touch still reads as lifted.
            if (inside(t)) IsPressed = true, result = true;
        } else {
            IsPressed = false;
        }
    }
    return result;
}

glm::vec2 TouchScreenVal1::followFingers(bool fixdrag, bool summed) {
    buttonPosition = buttonPositionInitial;
    glm::vec2 d{0.f};
    for (int i = 0; i < rig_.touchCount(); ++i) {
        const engine::Touch& t = rig_.getTouch(i);
        if (!inside(t)) continue;
        const glm::vec2 p = toGui(t);
        // A finger coming down sets the reference and adds no motion of its own; any other phase
        // is measured from the stored reference, which all fingers share.
        if (t.phase == engine::TouchPhase::Began) {
            // A gesture starts where the finger comes down.
            controllerPositionNext = controllerPositionTemp = p;
        } else {
            controllerPositionNext = p;
            const glm::vec2 delta = p - controllerPositionTemp;
            if (summed) d += glm::vec2(delta.x, -delta.y);
            else d = delta;
            // With fixdrag the reference chases the finger. From a reference of 100, a finger held
            // at 140 gives 40, then 20, then 10, fading to nothing. Without it the reference stays
            // put, and each poll returns the whole offset.
            if (fixdrag)
                controllerPositionTemp = {halfway(controllerPositionTemp.x, controllerPositionNext.x),
                                          halfway(controllerPositionTemp.y, controllerPositionNext.y)};
        }
        buttonPosition = controllerPositionNext;
        IsPressed = true;
    }
    return d;
}

glm::vec2 TouchScreenVal1::OnTouchDirection(bool fixdrag) {
    const glm::vec2 d = followFingers(fixdrag, true);
    const float length = glm::length(d);
    // Dividing by a zero length would give NaN, so a missing motion, or motions that cancel out,
    // must return zero here.
    return length > 0.00001f ? d / length : glm::vec2(0.f);
}

glm::vec2 TouchScreenVal1::OnDragDirection(bool fixdrag) { return followFingers(fixdrag, false); }

void TouchScreenVal1::Draw(engine::Gui& gui) {
    Update();
    if (ImgBG) gui.texture(AreaTouch, ImgBG);
    if (ImgButton) {
        float s = AreaTouch.w * 0.5f;
        // A region 200 wide has a knob of 100 pixels, or 150 when pressed. Subtracting half of the
        // final size keeps it centred on buttonPosition.
        if (IsPressed) s *= 1.5f;
        gui.texture({buttonPosition.x - s / 2.f, buttonPosition.y - s / 2.f, s, s}, ImgButton);
    }
}

void TouchScreenVal1::describe(engine::StructBuilder<TouchScreenVal1>& t) {
    t.field("Position", &TouchScreenVal1::Position);
    t.field("ButtonArea", &TouchScreenVal1::ButtonArea);
    t.field("AreaTouch", &TouchScreenVal1::AreaTouch);
    t.state("controllerPositionTemp", &TouchScreenVal1::controllerPositionTemp);
    t.state("controllerPositionNext", &TouchScreenVal1::controllerPositionNext);
    t.field("ImgBG", &TouchScreenVal1::ImgBG);
    t.field("ImgButton", &TouchScreenVal1::ImgButton);
    t.field("IsPressed", &TouchScreenVal1::IsPressed);
    t.state("buttonPosition", &TouchScreenVal1::buttonPosition);
    t.state("buttonPositionInitial", &TouchScreenVal1::buttonPositionInitial);
}

} // namespace controls
