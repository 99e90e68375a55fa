#include "MonkeyHand.h"

#include "ReplayKeeper.h"

#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/UiPointer.h"
#include "kits/rifle/Rifle.h"
#include "kits/rifle/RifleInputController.h"
#include "physics/Collider.h"
#include "range/BreakableObject.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Of the inputs made while a level runs, this share are lucky aims on top of the usual mix.
constexpr double kShootingInPlay = 0.3;
// Screens the app is launched on, one picked per launch: landscape, full HD and a portrait phone.
constexpr glm::ivec2 kScreens[] = {{1280, 720}, {1920, 1080}, {720, 1280}};

std::string at(glm::vec2 p) { return fmt::format("({:.0f}, {:.0f})", p.x, p.y); }

std::vector<Control> controlsOnScreen(engine::Engine& e) {
    std::vector<Control> out;
    engine::Scene* scene = e.activeScene();
    if (!scene) return out;
    const glm::ivec2 screen = e.input().screenSize();
    for (auto& go : scene->objects()) {
        if (!go->activeInHierarchy() || go->isMarkedForRemoval()) continue;
        auto* rect = go->getComponent<engine::UiRect>();
        if (!rect) continue;
        const bool slider = go->getComponent<engine::UiSlider>() != nullptr;
        bool takes = slider || go->getComponent<engine::UiButton>() != nullptr;
        for (auto& c : go->components()) takes = takes || c->isScreenControl();
        if (!takes) continue;
        engine::Rect r = rect->rectOnScreen(screen);
        // The part on screen only.
        const float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
        const float x1 = std::min(r.x + r.w, static_cast<float>(screen.x)), y1 = std::min(r.y + r.h, static_cast<float>(screen.y));
        if (x1 - x0 < 1.f || y1 - y0 < 1.f) continue;
        out.push_back({go->name, {x0, y0, x1 - x0, y1 - y0}, slider});
    }
    return out;
}

} // namespace

glm::ivec2 MonkeyHand::pickScreen() { return any(kScreens); }

void MonkeyHand::attach(engine::Engine& engine, engine::InputFeed& feed) {
    engine_ = &engine;
    feed_ = &feed;
    captured_ = false;
    focused_ = true;
    mouseAt_ = glm::vec2(engine.input().screenSize()) * 0.5f;
}

engine::Rect MonkeyHand::screen() {
    const glm::vec2 s = e().input().screenSize();
    return {0.f, 0.f, s.x - 1.f, s.y - 1.f};
}

void MonkeyHand::moveMouse(glm::vec2 to) {
    // A captured cursor stays put and looks; a free one points and never looks (as in the window).
    if (captured_) {
        feed().mouseMoved(mouseAt_, to - mouseAt_);
    } else {
        feed().mouseMoved(to, glm::vec2(0.f));
        mouseAt_ = to;
    }
}
void MonkeyHand::mouseButton(int button, bool down, glm::vec2 where) {
    if (!captured_) {
        feed().mouseMoved(where, glm::vec2(0.f));
        mouseAt_ = where;
    }
    feed().mouseButton(button, down);
}

void MonkeyHand::updateCursorCapture() {
    const bool want = feed().mapping().captureCursorWhileAiming && e().input().cursorCaptureRequested() &&
                      e().time().timeScale > 0.f && focused_;
    if (want == captured_) return;
    captured_ = want;
    feed().setCursorCaptured(want);
}

void MonkeyHand::idle(Gesture& g, int frames) {
    for (int i = 0; i < frames; ++i) g.frames.emplace_back([] {});
}

// A press and release on one point, by the mouse or a finger, held for some frames.
Gesture MonkeyHand::tapAt(glm::vec2 p, const std::string& what) {
    Gesture g;
    const int hold = pick(1, 8);
    if (chance(0.35)) {
        const int id = newFinger();
        g.label = fmt::format("finger tap on {} at {}", what, at(p));
        g.frames.emplace_back([this, id, p] { feed().finger(id, engine::TouchPhase::Began, p); });
        idle(g, hold);
        g.frames.emplace_back([this, id, p] { feed().finger(id, engine::TouchPhase::Ended, p); });
    } else {
        g.label = fmt::format("mouse tap on {} at {}", what, at(p));
        g.frames.emplace_back([this, p] { mouseButton(0, true, p); });
        idle(g, hold);
        g.frames.emplace_back([this, p] { mouseButton(0, false, p); });
    }
    return g;
}

Gesture MonkeyHand::tapControl(const std::vector<Control>& controls) {
    if (controls.empty()) return tapAt(anywhere(), "the screen");
    const Control& c = any(controls);
    return tapAt(pointIn(c.rect), "'" + c.name + "'");
}

// A press on a slider (or any control) dragged about and let go, by the mouse or a finger.
Gesture MonkeyHand::drag(const std::vector<Control>& controls) {
    std::vector<const Control*> sliders;
    for (auto& c : controls)
        if (c.slider) sliders.push_back(&c);
    const Control* c = !sliders.empty() ? any(sliders) : controls.empty() ? nullptr : &any(controls);
    const engine::Rect r = c ? c->rect : screen();
    const glm::vec2 start = pointIn(r);
    const bool finger = chance(0.4);
    const int id = finger ? newFinger() : 0;
    Gesture g;
    g.label = fmt::format("{} drag on {} from {}", finger ? "finger" : "mouse", c ? "'" + c->name + "'" : "the screen", at(start));
    if (finger) g.frames.emplace_back([this, id, start] { feed().finger(id, engine::TouchPhase::Began, start); });
    else g.frames.emplace_back([this, start] { mouseButton(0, true, start); });
    glm::vec2 p = start;
    const int steps = pick(2, 30);
    // Now and then past the ends, as a hurried thumb goes.
    const engine::Rect reach{r.x - r.w * 0.25f, r.y - r.h * 0.25f, r.w * 1.5f, r.h * 1.5f};
    for (int i = 0; i < steps; ++i) {
        p = glm::mix(p, pointIn(reach), 0.5f);
        if (finger) g.frames.emplace_back([this, id, p] { feed().finger(id, engine::TouchPhase::Moved, p); });
        else g.frames.emplace_back([this, p] { moveMouse(p); });
    }
    if (finger) g.frames.emplace_back([this, id, p] { feed().finger(id, engine::TouchPhase::Ended, p); });
    else g.frames.emplace_back([this, p] { mouseButton(0, false, p); });
    return g;
}

// Two fingers at once, on controls or anywhere, moving a little, lifted in either order.
Gesture MonkeyHand::twoFingers(const std::vector<Control>& controls) {
    auto spot = [&] { return controls.empty() || chance(0.3) ? anywhere() : pointIn(any(controls).rect); };
    const glm::vec2 a = spot(), b = spot();
    const int ia = newFinger(), ib = newFinger();
    Gesture g;
    g.label = fmt::format("two fingers at {} and {}", at(a), at(b));
    g.frames.emplace_back([this, ia, a] { feed().finger(ia, engine::TouchPhase::Began, a); });
    g.frames.emplace_back([this, ib, b] { feed().finger(ib, engine::TouchPhase::Began, b); });
    glm::vec2 pa = a, pb = b;
    for (int i = pick(1, 40); i > 0; --i) {
        pa += glm::vec2(between(-12.f, 12.f), between(-12.f, 12.f));
        pb += glm::vec2(between(-12.f, 12.f), between(-12.f, 12.f));
        g.frames.emplace_back([this, ia, ib, pa, pb] {
            feed().finger(ia, engine::TouchPhase::Moved, pa);
            feed().finger(ib, engine::TouchPhase::Moved, pb);
        });
    }
    // Now and then the system takes both away (a call comes in).
    const engine::TouchPhase end = chance(0.1) ? engine::TouchPhase::Canceled : engine::TouchPhase::Ended;
    auto lift = [this, end](int id, glm::vec2 p) { return [this, end, id, p] { feed().finger(id, end, p); }; };
    const bool firstUpFirst = chance(0.5);
    g.frames.emplace_back(firstUpFirst ? lift(ia, pa) : lift(ib, pb));
    g.frames.emplace_back(firstUpFirst ? lift(ib, pb) : lift(ia, pa));
    return g;
}

// The left button held where the cursor is: the trigger while the game has the cursor.
Gesture MonkeyHand::fire() {
    Gesture g;
    g.label = fmt::format("left button held at {}", at(mouseAt_));
    g.frames.emplace_back([this] { mouseButton(0, true, mouseAt_); });
    idle(g, pick(0, 40));
    g.frames.emplace_back([this] { mouseButton(0, false, mouseAt_); });
    return g;
}

// A lucky aim: the reticle lands on a standing bottle (as the autoplay bot lines it up), then the trigger.
// Without it a random hand would hardly ever win a level, and the success path would go untried.
Gesture MonkeyHand::aimedShot() {
    std::vector<range::BreakableObject*> standing;
    for (range::BreakableObject* b : e().findObjectsOfType<range::BreakableObject>())
        if (!b->broken) standing.push_back(b);
    if (standing.empty() || !rifle::findActiveRifle(e())) return fire();
    range::BreakableObject* bottle = any(standing);
    auto* box = bottle->gameObject().getComponent<engine::BoxCollider>();
    const glm::vec3 point = box ? box->bounds().center() : bottle->transform().position();
    Gesture g;
    g.label = fmt::format("aimed shot at a bottle at ({:.1f}, {:.1f}, {:.1f})", point.x, point.y, point.z);
    g.frames.emplace_back([this, point] {
        // Luck needs the game running: with time standing still the hand turns nothing.
        if (e().time().timeScale > 0.f) {
            rifle::aimActiveRifle(e(), point);
            if (ReplayKeeper* keeper = ReplayKeeper::of(e())) keeper->noteAim(point);
        }
        mouseButton(0, true, mouseAt_);
    });
    idle(g, pick(0, 3));
    g.frames.emplace_back([this] { mouseButton(0, false, mouseAt_); });
    return g;
}

Gesture MonkeyHand::scope() {
    Gesture g;
    g.label = "right click (scope)";
    g.frames.emplace_back([this] { mouseButton(1, true, mouseAt_); });
    idle(g, pick(0, 3));
    g.frames.emplace_back([this] { mouseButton(1, false, mouseAt_); });
    return g;
}

Gesture MonkeyHand::wheel() {
    const float notches = static_cast<float>(pick(1, 4) * (chance(0.5) ? 1 : -1));
    Gesture g;
    g.label = fmt::format("wheel {:+.0f}", notches);
    g.frames.emplace_back([this, notches] { feed().mouseWheel(notches); });
    return g;
}

// The mouse wanders for a while: a look while the game has the cursor, pointing otherwise.
Gesture MonkeyHand::look() {
    Gesture g;
    const int frames = pick(5, 90);
    g.label = fmt::format("mouse moved for {} frames", frames);
    const glm::vec2 screen = e().input().screenSize();
    glm::vec2 p = mouseAt_, v(between(-15.f, 15.f), between(-15.f, 15.f));
    for (int i = 0; i < frames; ++i) {
        v = glm::clamp(v + glm::vec2(between(-3.f, 3.f), between(-3.f, 3.f)), glm::vec2(-40.f), glm::vec2(40.f));
        p = glm::clamp(p + v, glm::vec2(0.f), screen - 1.f);
        g.frames.emplace_back([this, p] { moveMouse(p); });
    }
    return g;
}

Gesture MonkeyHand::key() {
    static const char* const keys[] = {"P", "Escape", "Return", "Space", "Tab", "W", "A", "S", "D",
                                       "Up", "Down", "Left", "Right", "F", "1"};
    const std::string name = any(keys);
    const int hold = pick(1, 45);
    Gesture g;
    g.label = fmt::format("key {} held for {} frames", name, hold);
    g.frames.emplace_back([this, name] {
        // The window moves the interface's focus on Tab and hands every key to the feed.
        if (name == "Tab") engine::uiPointer(e()).moveFocus({0.f, 1.f});
        feed().key(name, true);
    });
    idle(g, hold - 1);
    g.frames.emplace_back([this, name] { feed().key(name, false); });
    return g;
}

Gesture MonkeyHand::gamepad() {
    using B = engine::GamepadButton;
    using A = engine::GamepadAxis;
    Gesture g;
    const int hold = pick(1, 40);
    if (chance(0.55)) {
        static const B buttons[] = {B::South, B::East, B::West, B::North, B::Start, B::Back, B::LeftShoulder,
                                    B::RightShoulder, B::DpadUp, B::DpadDown, B::DpadLeft, B::DpadRight};
        const B b = any(buttons);
        g.label = fmt::format("gamepad button {} held for {} frames", static_cast<int>(b), hold);
        g.frames.emplace_back([this, b] {
            feed().gamepadButton(b, true);
            // The window's d-pad also steps the interface's focus.
            if (b == B::DpadUp) engine::uiPointer(e()).moveFocus({0.f, -1.f});
            if (b == B::DpadDown) engine::uiPointer(e()).moveFocus({0.f, 1.f});
            if (b == B::DpadLeft) engine::uiPointer(e()).moveFocus({-1.f, 0.f});
            if (b == B::DpadRight) engine::uiPointer(e()).moveFocus({1.f, 0.f});
        });
        idle(g, hold - 1);
        g.frames.emplace_back([this, b] { feed().gamepadButton(b, false); });
    } else {
        static const A axes[] = {A::LeftX, A::LeftY, A::RightX, A::RightY, A::LeftTrigger, A::RightTrigger};
        const A a = any(axes);
        const bool trigger = a == A::LeftTrigger || a == A::RightTrigger;
        const float v = trigger ? between(0.f, 1.f) : between(-1.f, 1.f);
        g.label = fmt::format("gamepad axis {} at {:.2f} for {} frames", static_cast<int>(a), v, hold);
        g.frames.emplace_back([this, a, v] { feed().gamepadAxis(a, v); });
        idle(g, hold - 1);
        g.frames.emplace_back([this, a] { feed().gamepadAxis(a, 0.f); });
    }
    return g;
}

// The window loses focus for a while (another program in front), as the window's devices report it.
Gesture MonkeyHand::loseFocus() {
    const int away = pick(1, 120);
    Gesture g;
    g.label = fmt::format("focus lost for {} frames", away);
    g.frames.emplace_back([this] {
        feed().releaseAll();
        engine::uiPointer(e()).cancel();
        focused_ = false;
        e().focusChanged(false);
    });
    idle(g, away);
    g.frames.emplace_back([this] {
        focused_ = true;
        e().focusChanged(true);
    });
    return g;
}

Gesture MonkeyHand::wait() {
    Gesture g;
    const int frames = pick(10, 900);
    g.label = fmt::format("no input for {} frames", frames);
    idle(g, frames);
    return g;
}

Gesture MonkeyHand::next() {
    const std::vector<Control> controls = controlsOnScreen(e());
    // A hand in a running level mostly shoots; otherwise the weights are out of 100.
    const bool inPlay = e().time().timeScale > 0.f && rifle::findActiveRifle(e());
    const int roll = inPlay && chance(kShootingInPlay) ? 55 : pick(0, 99);
    Gesture g = roll < 30   ? tapControl(controls)
                : roll < 38 ? tapAt(anywhere(), "the screen")
                : roll < 44 ? drag(controls)
                : roll < 46 ? twoFingers(controls)
                : roll < 54 ? fire()
                : roll < 60 ? aimedShot()
                : roll < 64 ? scope()
                : roll < 68 ? wheel()
                : roll < 76 ? look()
                : roll < 86 ? key()
                : roll < 90 ? gamepad()
                : roll < 92 ? loseFocus()
                            : wait();
    return g;
}
