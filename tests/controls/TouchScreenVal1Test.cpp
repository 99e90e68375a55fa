/*
 * Feeds scripted fingers to a touch pad, one frame at a time, and checks its layout, hit test,
 * press look, joystick and drag output, knob and drawing. A test sets the fingers of a frame
 * through the fixture, then queries the pad, so the touches must be set before the query that is
 * to see them. The reference point, the knob and IsPressed live in the pad and outlast a frame.
 * That is why the gesture tests begin with a touch-down frame and one query, which sets the
 * reference, before they move the finger.
 */
#include "controls/TouchScreenVal1.h"

#include "engine/input/Input.h"
#include "engine/interface/Gui.h"

#include <gtest/gtest.h>

#include <vector>

using controls::TouchPosition;
using controls::TouchScreenVal1;
using engine::Rect;
using engine::Touch;
using engine::TouchPhase;

namespace {

// A pad on a screen whose touches the test sets frame by frame.
struct PadFixture {
    // Declared before the pad so that it is built first and destroyed last: the pad's rig is made
    // from this input and goes on seeing the touches set on it later.
    engine::Input input;
    TouchScreenVal1 pad;

    explicit PadFixture(Rect area = {0, 0, 200, 200}, TouchPosition position = TouchPosition::TopLeft, glm::ivec2 screen = {1280, 720}) {
        // The size has to be set before the pad is built, because construction already lays the
        // region out on the screen. The layout test reads AreaTouch without calling Update.
        input.setScreenSize(screen);
        pad = TouchScreenVal1(area, position, touch::TouchRig(input));
    }

    // Touches are given in GUI space (y down) and handed to the input in touch space.
    void touches(std::vector<std::pair<TouchPhase, glm::vec2>> list) {
        std::vector<Touch> out;
        // Finger ids follow the place in the list, so a finger keeps its id across frames only
        // while it keeps its place.
        int id = 0;
        for (auto& [phase, gui] : list) {
            Touch t;
            t.fingerId = id++;
            t.phase = phase;
            // Flips y by the current screen height: GUI y 100 on a 720 high screen becomes touch y
            // 620.
            t.position = {gui.x, static_cast<float>(input.screenSize().y) - gui.y};
            out.push_back(t);
        }
        input.setTouches(out);
        input.beginFrame();
    }
    void finger(TouchPhase phase, glm::vec2 gui) { touches({{phase, gui}}); }
};

// Compares side by side with a tolerance of a few float steps, and the label tells which table row
// failed.
void expectRect(const Rect& r, Rect want, const char* what) {
    EXPECT_FLOAT_EQ(r.x, want.x) << what;
    EXPECT_FLOAT_EQ(r.y, want.y) << what;
    EXPECT_FLOAT_EQ(r.w, want.w) << what;
    EXPECT_FLOAT_EQ(r.h, want.h) << what;
}

} // namespace

// The offset is added to the anchored place and keeps its GUI direction, so -20 means left and up
// at any anchor. Top gives x = 640 - 100 - 20 = 520, BottomRight gives y = 720 - 200 - 20 = 500,
// and TopLeft ends up partly off the screen.
TEST(TouchScreenVal1, LaysOutEachAnchorWithTheOffsetInGuiSpace) {
    struct Case {
        const char* name;
        TouchPosition position;
        glm::ivec2 screen;
        Rect area;
        Rect want;
    };
    const Rect a{-20, -20, 200, 100};
    // In the odd rows 1081 / 2 becomes 540 and 540 - 100 = 440, where an unrounded half would give
    // 440.5. Likewise 721 / 2 becomes 360 and 360 - 25 = 335.
    const std::vector<Case> cases = {
        {"Top", TouchPosition::Top, {1280, 720}, a, {520, -20, 200, 100}},
        {"Middle", TouchPosition::Middle, {1280, 720}, a, {520, 290, 200, 100}},
        {"Bottom", TouchPosition::Bottom, {1280, 720}, a, {520, 600, 200, 100}},
        {"TopLeft", TouchPosition::TopLeft, {1280, 720}, a, {-20, -20, 200, 100}},
        {"TopRight", TouchPosition::TopRight, {1280, 720}, a, {1060, -20, 200, 100}},
        {"MiddleLeft", TouchPosition::MiddleLeft, {1280, 720}, a, {-20, 290, 200, 100}},
        {"MiddleRight", TouchPosition::MiddleRight, {1280, 720}, a, {1060, 290, 200, 100}},
        {"BottomLeft", TouchPosition::BottomLeft, {1280, 720}, a, {-20, 600, 200, 100}},
        {"BottomRight", TouchPosition::BottomRight, {1280, 720}, {-20, -20, 200, 200}, {1060, 500, 200, 200}},
        // Halves of odd sizes are rounded down before the region's own half is taken off.
        {"Top, odd width", TouchPosition::Top, {1081, 720}, {0, 0, 200, 50}, {440, 0, 200, 50}},
        {"Middle, odd sizes", TouchPosition::Middle, {1081, 721}, {0, 0, 200, 50}, {440, 335, 200, 50}},
    };
    for (const Case& c : cases) {
        PadFixture f(c.area, c.position, c.screen);
        expectRect(f.pad.AreaTouch, c.want, c.name);
        EXPECT_EQ(f.pad.restPosition(), glm::vec2(c.want.x + c.want.w * 0.5f, c.want.y + c.want.h * 0.5f)) << c.name;
    }
}

TEST(TouchScreenVal1, UnknownAnchorKeepsTheStoredRegionAndOnlyRecentres) {
    PadFixture f({0, 0, 100, 100}, TouchPosition::TopLeft);
    // Differs from the region the constructor laid out, so the check can tell a kept region from a
    // recomputed one. The new centre is (300 + 30, 400 + 10).
    f.pad.AreaTouch = {300, 400, 60, 20};
    f.pad.Position = static_cast<TouchPosition>(42);
    f.pad.Initial();
    expectRect(f.pad.AreaTouch, {300, 400, 60, 20}, "stored");
    EXPECT_EQ(f.pad.restPosition(), glm::vec2(330, 410));
}

TEST(TouchScreenVal1, HitTestCountsEveryEdgeAsInside) {
    struct Case {
        glm::vec2 gui;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{100, 100}, true}, {{150, 150}, true}, {{100, 150}, true}, {{150, 100}, true}, {{125, 125}, true},
        {{99.9f, 125}, false}, {{150.1f, 125}, false}, {{125, 99.9f}, false}, {{125, 150.1f}, false},
    };
    for (const Case& c : cases) {
        PadFixture f({100, 100, 50, 50});
        // Stationary counts as a press by itself, so a single frame without a touch-down is enough
        // to probe a point.
        f.finger(TouchPhase::Stationary, c.gui);
        EXPECT_EQ(f.pad.OnTouchPress(), c.inside) << c.gui.x << ", " << c.gui.y;
    }

    // Touch y = 0 is the bottom edge of the screen, GUI y = H.
    PadFixture bottom({0, 0, 100, 10}, TouchPosition::BottomLeft);  // GUI y from 710 to 720
    // Built by hand because the point is given in touch space here, without the helper's flip. It
    // lands on GUI y 720, the region's last row, which still counts as inside.
    engine::Touch t;
    t.phase = TouchPhase::Began;
    t.position = {50, 0};
    bottom.input.setTouches({t});
    bottom.input.beginFrame();
    EXPECT_TRUE(bottom.pad.OnTouchPress());

    // A negative width is not turned round: x = 75 lies between the two edges and x = 100 on the
    // stored one, yet neither is a hit.
    PadFixture negative({100, 100, -50, 50});
    negative.finger(TouchPhase::Stationary, {75, 125});
    EXPECT_FALSE(negative.pad.OnTouchPress());
    negative.finger(TouchPhase::Stationary, {100, 125});
    EXPECT_FALSE(negative.pad.OnTouchPress());
}

TEST(TouchScreenVal1, PressAndReleaseFollowTheirPhaseTable) {
    struct Case {
        TouchPhase phase;
        bool inside;
        bool press, pressedAfterPress;      // result and IsPressed of OnTouchPress, IsPressed starting true
        bool release, pressedAfterRelease;  // the same for OnTouchRelease, IsPressed starting false
    };
    using P = TouchPhase;
    const std::vector<Case> cases = {
        {P::Began, true, true, true, false, false},       {P::Began, false, false, true, false, false},
        {P::Stationary, true, true, true, false, false},  {P::Stationary, false, false, true, false, false},
        {P::Moved, true, false, false, false, false},     {P::Moved, false, false, false, false, false},
        {P::Ended, true, false, false, true, true},       {P::Ended, false, false, false, false, false},
        {P::Canceled, true, false, false, true, true},    {P::Canceled, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        PadFixture f({100, 100, 50, 50});
        f.finger(c.phase, c.inside ? glm::vec2(120, 120) : glm::vec2(500, 500));
        const std::string what = "phase " + std::to_string(static_cast<int>(c.phase)) + (c.inside ? " inside" : " outside");
        // Each flag starts opposite to the change worth seeing: true before the press query, so
        // that clearing shows, and false before the release query, so that setting shows. Both
        // queries read the same frame, since asking does not use a touch up.
        f.pad.IsPressed = true;
        EXPECT_EQ(f.pad.OnTouchPress(), c.press) << what;
        EXPECT_EQ(f.pad.IsPressed, c.pressedAfterPress) << what;
        f.pad.IsPressed = false;
        EXPECT_EQ(f.pad.OnTouchRelease(), c.release) << what;
        EXPECT_EQ(f.pad.IsPressed, c.pressedAfterRelease) << what;
    }
}

TEST(TouchScreenVal1, WithNoTouchesQueriesAnswerNothingAndKeepThePressLook) {
    PadFixture f({100, 100, 50, 50});
    f.touches({});
    // Both values are tried because a pad that forced the look either way would pass with one of
    // them.
    for (bool pressed : {false, true}) {
        f.pad.IsPressed = pressed;
        EXPECT_FALSE(f.pad.OnTouchPress());
        EXPECT_FALSE(f.pad.OnTouchRelease());
        EXPECT_EQ(f.pad.OnTouchDirection(true), glm::vec2(0.f));
        EXPECT_EQ(f.pad.OnDragDirection(false), glm::vec2(0.f));
        EXPECT_EQ(f.pad.IsPressed, pressed);
    }
}

TEST(TouchScreenVal1, TwoFingersPressOnceAnyIsInsideAndTheLastDecidesTheLook) {
    PadFixture f({100, 100, 50, 50});
    // The press result sticks, but the moving second finger clears the look.
    f.touches({{TouchPhase::Stationary, {120, 120}}, {TouchPhase::Moved, {500, 500}}});
    EXPECT_TRUE(f.pad.OnTouchPress());
    EXPECT_FALSE(f.pad.IsPressed);
    // The look is false after the first frame, so ending true shows that the touch-down inside set
    // it after the moving finger was handled.
    f.touches({{TouchPhase::Moved, {500, 500}}, {TouchPhase::Began, {120, 120}}});
    EXPECT_TRUE(f.pad.OnTouchPress());
    EXPECT_TRUE(f.pad.IsPressed);
}

TEST(TouchScreenVal1, JoystickPointsFromTheTouchDownPoint) {
    PadFixture f({0, 0, 400, 400});
    f.finger(TouchPhase::Began, {100, 100});
    // On the touch-down frame the reference is placed under the finger, so there is no distance to
    // report yet.
    EXPECT_EQ(f.pad.OnTouchDirection(false), glm::vec2(0.f));
    EXPECT_EQ(f.pad.gestureReference(), glm::vec2(100, 100));
    EXPECT_EQ(f.pad.knobPosition(), glm::vec2(100, 100));
    EXPECT_TRUE(f.pad.IsPressed);

    // Right and up the screen (GUI y shrinking): positive x and y.
    f.finger(TouchPhase::Moved, {130, 60});
    // The motion is (30, -40) in GUI space. With y flipped it is (30, 40), of length 50, which
    // normalises to (0.6, 0.8).
    glm::vec2 d = f.pad.OnTouchDirection(false);
    EXPECT_NEAR(d.x, 0.6f, 1e-6f);
    EXPECT_NEAR(d.y, 0.8f, 1e-6f);
    EXPECT_EQ(f.pad.knobPosition(), glm::vec2(130, 60));
    // Without fixdrag the reference stays at the touch-down point, so a finger held still keeps
    // steering in the same direction.
    for (int i = 0; i < 5; ++i) {
        f.finger(TouchPhase::Stationary, {130, 60});
        EXPECT_EQ(f.pad.OnTouchDirection(false), d) << "held still, call " << i;
    }
    EXPECT_EQ(f.pad.gestureReference(), glm::vec2(100, 100));
}

TEST(TouchScreenVal1, FixdragHalvesTheGapUntilItIsNoLongerThanATenThousandthOfAThousandth) {
    // Near the origin floats split the gap exactly: 10, 5, 2.5, ... pixels. The gap of the twentieth call is
    // 10 / 2^19 (more than 0.00001), that of the twenty-first 10 / 2^20 (less).
    PadFixture f({0, 0, 100, 100});
    f.finger(TouchPhase::Began, {1, 1});
    f.pad.OnTouchDirection(true);
    f.finger(TouchPhase::Moved, {11, 1});
    // The direction is taken before the reference moves and is normalised, so it stays (1, 0)
    // however small the gap gets, until the cutoff turns it into zero.
    for (int call = 1; call <= 20; ++call) {
        EXPECT_EQ(f.pad.OnTouchDirection(true), glm::vec2(1, 0)) << "call " << call;
        f.finger(TouchPhase::Stationary, {11, 1});
    }
    EXPECT_EQ(f.pad.OnTouchDirection(true), glm::vec2(0, 0));
    EXPECT_NEAR(f.pad.gestureReference().x, 11.f, 1e-5f);

    // Far from the origin the float grid is coarser than 0.00001: the reference still catches up with the
    // finger instead of hovering one step short of it for ever.
    PadFixture far({900, 500, 300, 200});
    far.finger(TouchPhase::Began, {1000, 600});
    far.pad.OnTouchDirection(true);
    far.finger(TouchPhase::Moved, {1010, 600});
    int calls = 0;
    glm::vec2 d;
    // Near 1010 neighbouring floats lie about 0.00006 apart, so a gap of 10 is down to one step
    // after some 18 halvings. The bound of 40 leaves room for rounding, and the limit of 100 keeps
    // a reference that never arrives from hanging the test.
    do {
        d = far.pad.OnTouchDirection(true);
        far.finger(TouchPhase::Stationary, {1010, 600});
        ++calls;
        if (d != glm::vec2(0.f)) {
            EXPECT_EQ(d, glm::vec2(1, 0)) << "call " << calls;
        }
    } while (d != glm::vec2(0.f) && calls < 100);
    EXPECT_LT(calls, 40);
    EXPECT_EQ(far.pad.gestureReference(), glm::vec2(1010, 600));
}

TEST(TouchScreenVal1, DragReportsPixelsYDownAndTheHigherFingerWins) {
    PadFixture f({0, 0, 400, 400});
    f.touches({{TouchPhase::Began, {100, 100}}, {TouchPhase::Began, {300, 300}}});
    EXPECT_EQ(f.pad.OnDragDirection(false), glm::vec2(0.f));
    // Both fingers measure from the one reference, set by the later touch-down.
    EXPECT_EQ(f.pad.gestureReference(), glm::vec2(300, 300));

    f.touches({{TouchPhase::Moved, {310, 320}}, {TouchPhase::Moved, {290, 330}}});
    // Measured from (300, 300) the fingers give (10, 20) and (-10, 30). The later one replaces the
    // earlier, and the result is left in pixels, not normalised.
    EXPECT_EQ(f.pad.OnDragDirection(false), glm::vec2(-10, 30));
    EXPECT_EQ(f.pad.knobPosition(), glm::vec2(290, 330));

    // Direction adds both motions, y flipped, before normalising: (10, -20) + (-10, -30) = (0, -50).
    f.touches({{TouchPhase::Moved, {310, 320}}, {TouchPhase::Moved, {290, 330}}});
    EXPECT_EQ(f.pad.OnTouchDirection(false), glm::vec2(0, -1));

    // With fixdrag the reference moves halfway after each finger, so the second measures from the new one.
    PadFixture g({0, 0, 400, 400});
    g.finger(TouchPhase::Began, {100, 100});
    g.pad.OnDragDirection(true);
    // The first finger moves the reference from 100 to 120, the second measures 160 - 120 = 40 and
    // moves it on to 140.
    g.touches({{TouchPhase::Moved, {140, 100}}, {TouchPhase::Moved, {160, 100}}});
    EXPECT_EQ(g.pad.OnDragDirection(true), glm::vec2(40, 0));  // 160 - (100 + 140) / 2
    EXPECT_EQ(g.pad.gestureReference(), glm::vec2(140, 100));
}

TEST(TouchScreenVal1, AFingerSlidingInIsMeasuredFromThePreviousGesture) {
    PadFixture f({0, 0, 200, 200});
    f.finger(TouchPhase::Began, {50, 50});
    f.pad.OnTouchDirection(false);
    f.finger(TouchPhase::Ended, {50, 50});
    // Queried on the lifting frame as well, to show that the end of a gesture leaves the reference
    // where it was.
    f.pad.OnTouchDirection(false);

    // A new finger comes down outside, then slides in: its first motion is taken from (50, 50).
    f.finger(TouchPhase::Began, {300, 50});
    // A touch-down outside the region does not set the reference, unlike one inside.
    EXPECT_EQ(f.pad.OnDragDirection(false), glm::vec2(0.f));
    EXPECT_EQ(f.pad.gestureReference(), glm::vec2(50, 50));
    f.finger(TouchPhase::Moved, {150, 50});
    EXPECT_EQ(f.pad.OnDragDirection(false), glm::vec2(100, 0));
}

TEST(TouchScreenVal1, EveryQueryPutsTheKnobBackToRestFirst) {
    PadFixture f({0, 0, 200, 200});
    f.finger(TouchPhase::Began, {30, 40});
    f.pad.OnTouchDirection(false);
    EXPECT_EQ(f.pad.knobPosition(), glm::vec2(30, 40));
    // Even a query that has no use for the knob resets it, although the finger is still down at
    // (30, 40). Code that wants the knob under the finger must read it before the next query.
    f.pad.OnTouchPress();
    EXPECT_EQ(f.pad.knobPosition(), glm::vec2(100, 100));
    f.finger(TouchPhase::Moved, {500, 500});  // outside: the walk leaves the knob at rest
    f.pad.OnDragDirection(false);
    EXPECT_EQ(f.pad.knobPosition(), glm::vec2(100, 100));
}

TEST(TouchScreenVal1, UpdateLetsGoOfLiftedFingersAnywhereAndFollowsTheScreen) {
    PadFixture f({-20, -20, 200, 200}, TouchPosition::BottomRight);
    f.pad.IsPressed = true;
    f.finger(TouchPhase::Stationary, {10, 10});
    // The pad covers (1060, 500) to (1260, 700), so this finger is off it, and a resting finger
    // does not clear the look.
    f.pad.Update();
    EXPECT_TRUE(f.pad.IsPressed);
    f.finger(TouchPhase::Ended, {10, 10});  // far from the pad
    f.pad.Update();
    EXPECT_FALSE(f.pad.IsPressed);

    // Update lays the region out again from the anchor and offset: 1920 - 200 - 20 = 1700 and 1080
    // - 200 - 20 = 860.
    f.input.setScreenSize({1920, 1080});
    f.pad.Update();
    expectRect(f.pad.AreaTouch, {1700, 860, 200, 200}, "after the resize");
}

TEST(TouchScreenVal1, DrawsTheKnobHalfTheRegionWideAndHalfAsLargeAgainWhilePressed) {
    PadFixture f({0, 0, 200, 100});
    auto bg = std::make_shared<engine::Texture>();
    bg->name = "PadBack";
    auto knob = std::make_shared<engine::Texture>();
    knob->name = "PadKnob";
    f.pad.ImgBG = bg;
    f.pad.ImgButton = knob;
    engine::Gui gui(f.input);

    // Returns the items of one complete pass in drawing order, so the background must come first
    // for the knob to lie on top.
    auto drawOnce = [&] {
        gui.beginPass();
        f.pad.Draw(gui);
        gui.endPass();
        return gui.lastPass();
    };
    f.touches({});
    auto rest = drawOnce();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].text, "PadBack");
    EXPECT_EQ(rest[0].rect, (Rect{0, 0, 200, 100}));
    EXPECT_EQ(rest[1].text, "PadKnob");
    EXPECT_EQ(rest[1].rect, (Rect{50, 0, 100, 100}));

    f.finger(TouchPhase::Began, {60, 40});
    f.pad.OnTouchDirection(false);
    auto pressed = drawOnce();
    ASSERT_EQ(pressed.size(), 2u);
    // Pressed, the side grows from 100 to 150 and the square is centred on the knob at (60, 40):
    // 60 - 75 = -15 and 40 - 75 = -35.
    EXPECT_EQ(pressed[1].rect, (Rect{-15, -35, 150, 150}));

    // Without pictures nothing is drawn.
    f.pad.ImgBG = nullptr;
    f.pad.ImgButton = nullptr;
    EXPECT_TRUE(drawOnce().empty());
}
