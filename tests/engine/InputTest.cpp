/*
 * Plays device events into Input and checks what a game would read from it, frame by frame. Events
 * given to Input are only queued; beginFrame() turns them into the state that the getters return.
 * The first tests call Input directly, the later ones go through InputFeed, which collects raw
 * device events and passes them on, mapped to axes, buttons and touches, in flush(). So the order
 * there is events, flush(), beginFrame(), then reading.
 */
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Input;
using engine::InputFeed;
using engine::Touch;
using engine::TouchPhase;

namespace {

// What a control reads in one frame: held, went down, came up.
struct Reading {
    // The three flags are compared together, so a case that expects "held" also checks that
    // neither edge is reported.
    bool held, down, up;
    bool operator==(const Reading&) const = default;
};

// Lets GoogleTest print a failed comparison in words. It must stay in the namespace of Reading,
// where the lookup by argument type finds it.
std::ostream& operator<<(std::ostream& os, const Reading& r) {
    return os << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}

// One control kind of Input, driven and read the same way.
struct ControlKind {
    const char* name;
    // True sends a press, false a release.
    std::function<void(Input&, bool)> send;
    std::function<Reading(const Input&)> read;
};

// Keys, buttons and mouse buttons share one set of rules, so the same cases run on all three
// through this table.
const std::vector<ControlKind>& controlKinds() {
    static const std::vector<ControlKind> kinds = {
        {"key", [](Input& in, bool p) { p ? in.pressKey("P") : in.releaseKey("P"); },
         [](const Input& in) { return Reading{in.getKey("P"), in.getKeyDown("P"), in.getKeyUp("P")}; }},
        {"button", [](Input& in, bool p) { p ? in.pressButton("Fire1") : in.releaseButton("Fire1"); },
         [](const Input& in) { return Reading{in.getButton("Fire1"), in.getButtonDown("Fire1"), in.getButtonUp("Fire1")}; }},
        {"mouse", [](Input& in, bool p) { p ? in.pressMouse(1) : in.releaseMouse(1); },
         [](const Input& in) { return Reading{in.mouseButton(1), in.mouseButtonDown(1), in.mouseButtonUp(1)}; }},
    };
    return kinds;
}

constexpr bool P = true;   // press
constexpr bool R = false;  // release

struct DownUpCase {
    const char* name;
    // The events queued before each frame.
    std::vector<std::vector<bool>> events;
    // One reading per frame; its length decides how many frames the case runs.
    std::vector<Reading> expected;
};

} // namespace

TEST(Input, DownAndUpLastExactlyOneFrame) {
    const Reading idle{false, false, false}, wentDown{true, true, false}, held{true, false, false},
        cameUp{false, false, true};
    // A control changes at most once per frame, and what is left over waits. Two taps within one
    // frame, P R P R, therefore take four frames: down, up, down, up. An event that changes
    // nothing costs no frame: in "key repeat while held" the last {P, R} finds the key held, skips
    // the press and shows the release at once.
    const std::vector<DownUpCase> cases = {
        {"press, hold", {{P}, {}, {}}, {wentDown, held, held}},
        {"press, release", {{P}, {R}, {}}, {wentDown, cameUp, idle}},
        {"press and release within one frame", {{P, R}, {}, {}}, {wentDown, cameUp, idle}},
        {"two taps within one frame", {{P, R, P, R}, {}, {}, {}, {}}, {wentDown, cameUp, wentDown, cameUp, idle}},
        {"release and press again within one frame", {{P}, {R, P}, {}}, {wentDown, cameUp, wentDown}},
        {"key repeat while held", {{P}, {P, P}, {P, R}}, {wentDown, held, cameUp}},
        {"release of a free control", {{R}, {}}, {idle, idle}},
        {"events between later frames", {{P, R}, {P}, {}}, {wentDown, cameUp, wentDown}},
    };
    for (const ControlKind& kind : controlKinds()) {
        for (const DownUpCase& c : cases) {
            // A new Input for each case, so no held control or waiting event is carried over.
            Input in;
            for (size_t f = 0; f < c.expected.size(); ++f) {
                // Frames without an entry get no events.
                if (f < c.events.size())
                    for (bool e : c.events[f]) kind.send(in, e);
                in.beginFrame();
                EXPECT_EQ(kind.read(in), c.expected[f]) << kind.name << ", " << c.name << ", frame " << f;
            }
        }
    }
}

TEST(Input, OneControlWaitingDoesNotHoldBackOthers) {
    Input in;
    in.pressKey("W");
    in.releaseKey("W");
    in.pressKey("Space");
    // The release of W has to wait for the next frame. The press of Space was queued after it but
    // belongs to another control, so it shows now.
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown("W"));
    EXPECT_TRUE(in.getKeyDown("Space"));
    in.beginFrame();
    EXPECT_TRUE(in.getKeyUp("W"));
    EXPECT_TRUE(in.getKey("Space"));
    EXPECT_FALSE(in.getKeyDown("Space"));
}

TEST(Input, ReleaseAllLetsGoOfEverythingNextFrame) {
    Input in;
    in.pressKey("W");
    in.pressButton("Jump");
    in.pressMouse(0);
    in.beginFrame();
    // Queues a release for what is held, so the controls come up through the normal path and
    // report their up edge.
    in.releaseAll();
    EXPECT_TRUE(in.getKey("W"));  // nothing changes before the frame starts
    in.beginFrame();
    EXPECT_TRUE(in.getKeyUp("W"));
    EXPECT_TRUE(in.getButtonUp("Jump"));
    EXPECT_TRUE(in.mouseButtonUp(0));
}

TEST(Input, AxesHoldUntilSetAgainAndUnknownReadsZero) {
    Input in;
    EXPECT_EQ(in.getAxis("Horizontal"), 0.f);
    in.setAxis("Horizontal", -0.5f);
    // Two frames pass without a new value; unlike the down and up edges, an axis keeps what was
    // last set.
    in.beginFrame();
    in.beginFrame();
    EXPECT_EQ(in.getAxis("Horizontal"), -0.5f);
    EXPECT_EQ(in.getAxis("horizontal"), 0.f);  // names are case-sensitive
    EXPECT_EQ(in.screenSize(), glm::ivec2(1280, 720));
}

TEST(Input, TouchesBelongToTheirFrameAndLiftedOnesDisappearAfter) {
    Input in;
    // The fields are finger id, phase, position and movement since the last report.
    in.setTouches({{7, TouchPhase::Began, {100.f, 50.f}, {0.f, 0.f}}, {9, TouchPhase::Ended, {300.f, 20.f}, {4.f, 0.f}}});
    EXPECT_EQ(in.touchCount(), 0);  // the touches of the next frame
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).fingerId, 7);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Ended);

    // No news from the source: the lifted finger is gone, the other rests where it was.
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 7);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touch(0).position, glm::vec2(100.f, 50.f));

    // The list replaces the previous one. A cancelled finger is shown for one frame and then
    // removed, just like a lifted one.
    in.setTouches({{7, TouchPhase::Canceled, {100.f, 50.f}, {0.f, 0.f}}});
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

// ---- the device feed through the game's mapping ----

TEST(InputFeed, KeysAndStickMakeClampedMovementAxes) {
    Input in;
    InputFeed feed(in);
    feed.key("W", true);
    feed.key("D", true);
    feed.gamepadAxis(engine::GamepadAxis::LeftX, 0.8f);
    feed.gamepadAxis(engine::GamepadAxis::LeftY, 0.1f);  // inside the dead zone
    feed.flush();
    in.beginFrame();
    EXPECT_EQ(in.getAxis("Vertical"), 1.f);
    EXPECT_EQ(in.getAxis("Horizontal"), 1.f);  // 1 + 0.8, clamped
    EXPECT_TRUE(in.getKeyDown("W"));

    // W is still held, so S works against it: 1 - 1 = 0. The stick's 0.1 would show up in this sum
    // if the dead zone did not remove it.
    feed.key("S", true);
    feed.key("D", false);
    feed.flush();
    in.beginFrame();
    EXPECT_EQ(in.getAxis("Vertical"), 0.f);
    // With D released only the stick is left. It sent nothing new, so its last position still
    // counts.
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.8f);
}

TEST(InputFeed, MouseMotionIsPerFrame) {
    Input in;
    InputFeed feed(in);
    feed.mouseMoved({110.f, 100.f}, {10.f, 0.f});
    feed.mouseMoved({115.f, 98.f}, {5.f, -2.f});
    feed.mouseWheel(1.f);
    feed.flush();
    in.beginFrame();
    // Both moves of the frame are added and scaled by 0.1: (10 + 5) * 0.1 = 1.5. The position is
    // not added up; the last one counts.
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), -0.2f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0.1f);
    EXPECT_EQ(in.mousePosition(), glm::vec2(115.f, 98.f));
    // Input keeps an axis until it is set again, so a flush without motion has to write zero;
    // otherwise the view would go on turning.
    feed.flush();
    in.beginFrame();
    EXPECT_EQ(in.getAxis("Mouse X"), 0.f);
    EXPECT_EQ(in.getAxis("Mouse ScrollWheel"), 0.f);
}

TEST(InputFeed, ButtonFedByTwoControlsIsHeldWhileEitherIs) {
    Input in;
    InputFeed feed(in);
    feed.mouseButton(0, true);
    // The trigger gives a range and not an on or off: 0.9 counts as pressed, and 0.2 further down
    // as released.
    feed.gamepadAxis(engine::GamepadAxis::RightTrigger, 0.9f);
    feed.flush();
    in.beginFrame();
    EXPECT_TRUE(in.getButtonDown("Fire1"));
    feed.mouseButton(0, false);
    feed.flush();
    in.beginFrame();
    EXPECT_TRUE(in.getButton("Fire1"));
    // The button must not come up while the trigger still holds it, even though the mouse button
    // was released in this frame.
    EXPECT_FALSE(in.getButtonUp("Fire1"));
    feed.gamepadAxis(engine::GamepadAxis::RightTrigger, 0.2f);
    feed.flush();
    in.beginFrame();
    EXPECT_TRUE(in.getButtonUp("Fire1"));
}

TEST(InputFeed, QuickTapShowsItsTouchDownBeforeItsLift) {
    Input in;
    InputFeed feed(in);
    feed.finger(3, TouchPhase::Began, {10.f, 10.f});
    feed.finger(3, TouchPhase::Moved, {14.f, 10.f});
    // The whole tap arrives before the first flush. The feed shows Began first and keeps the lift
    // for the next flush; the move in between never appears as a phase of its own.
    feed.finger(3, TouchPhase::Ended, {14.f, 10.f});
    std::vector<TouchPhase> phases;
    for (int frame = 0; frame < 3; ++frame) {
        feed.flush();
        in.beginFrame();
        // Stationary stands here for "no touch", so the last entry means that the finger is gone.
        phases.push_back(in.touchCount() ? in.touch(0).phase : TouchPhase::Stationary);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Stationary}));
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputFeed, MouseDoublesAsOneFingerWhenAsked) {
    Input in;
    engine::InputMapping mapping = engine::InputMapping::standard();
    // Set before the feed is built, since the mapping is given to its constructor.
    mapping.mouseAsTouch = true;
    InputFeed feed(in, mapping);
    feed.mouseMoved({50.f, 60.f}, {0.f, 0.f});
    feed.mouseButton(0, true);
    feed.flush();
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, engine::kMouseFingerId);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    // Nothing happened since the last flush, but the button is still down, so the finger stays and
    // rests.
    feed.flush();
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    feed.mouseMoved({58.f, 60.f}, {8.f, 0.f});
    feed.flush();
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    // The finger's movement is the mouse's own: from x 50 to 58 makes 8.
    EXPECT_EQ(in.touch(0).deltaPosition, glm::vec2(8.f, 0.f));
    feed.mouseButton(0, false);
    feed.flush();
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
}
