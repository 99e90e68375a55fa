#include "PlaneFixture.h"

#include <string>
#include <vector>

using namespace aircraft_test;

namespace {

// A run of frames for one control: '#' held, '.' let go; and what to expect after the frames marked in `checks`.
struct Frames {
    std::string held;
    std::vector<std::pair<size_t, int>> checks;  // (frame number from 1, expected value)
};

TEST_F(PlaneTest, LandingGearTogglesOnAPressAfterAReleaseAndTheFiftyFrameLockout) {
    load();
    // The first press raises the gear. Holding on does nothing; nor does a press inside the lockout (1 - 0.02 a
    // frame, which in 32-bit floats first reaches 0 in the 51st frame), nor one in the frame it runs out, since
    // the gear is only ready again after a frame with the d-pad let go once the lockout is over.
    Frames gear;
    // Frames 1 to 80 held, 81 let go, 82 pressed, 83 to 132 let go, then 133 pressed, 134 let go, 135 pressed,
    // 136 let go, 137 pressed.
    gear.held = std::string(80, '#') + ".#" + std::string(50, '.') + "#.#.#";
    gear.checks = {{1, 1}, {80, 1}, {82, 0}, {133, 0}, {135, 1}, {137, 1}};
    std::vector<int> selects;
    for (char c : gear.held) {
        feed->gamepadButton(GamepadButton::DpadDown, c == '#');
        frame();
        selects.push_back(state("dpad_down_select").get<int>());
    }
    for (auto [at, expected] : gear.checks) EXPECT_EQ(selects[at - 1], expected) << "frame " << at;
    // Gear up is "wheels off", gear down "wheels on".
    EXPECT_FALSE(planeBool("RERIVE PLANE WHEELS BOOL"));
    feed->gamepadButton(GamepadButton::DpadDown, false);
    frames(60);
    feed->gamepadButton(GamepadButton::DpadDown, true);
    frame();
    EXPECT_TRUE(planeBool("RERIVE PLANE WHEELS BOOL"));
}

TEST_F(PlaneTest, WeaponBayOpensOnItsPressAndClosesOnlySixFramesAfterItWasLastHeldOpen) {
    load();
    auto* cannon = object("RERIVE CANNON ANIMATED").getComponent<engine::Animator>();
    auto* second = object("RERIVE CANNON ANIMATED (1)").getComponent<engine::Animator>();
    struct Step {
        char x;           // '#' X held this frame
        int requested;    // xbutton_current after the frame
        bool open;        // the door after the frame
    };
    const std::vector<Step> steps = {
        {'#', 1, true},   // 1: the press that asks for it opens the bay
        {'.', 1, true},
        {'#', 0, true},   // 3: a closing press two frames after it was held open: still in the lockout
        {'#', 0, true},
        {'.', 0, true},   // released within 5 frames: open although closed is asked for
        {'#', 1, true},   // 6: the next press asks for open again
        {'.', 1, true}, {'.', 1, true}, {'.', 1, true}, {'.', 1, true}, {'.', 1, true},
        {'#', 0, false},  // 12: six frames after frame 6 the closing press closes it
        {'#', 0, false},  // held on: no second flip
        {'.', 0, false},
        {'#', 1, true},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        feed->gamepadButton(GamepadButton::West, steps[i].x == '#');
        frame();
        EXPECT_EQ(state("xbutton_current").get<int>(), steps[i].requested);
        EXPECT_EQ(planeBool("RERIVE PLANE WEAPONS DOOR BOOL"), steps[i].open);
        EXPECT_EQ(cannon->getBool("RERIVE CANNON BOOL"), steps[i].open);
        EXPECT_EQ(second->getBool("RERIVE CANNON BOOL"), steps[i].open);
    }
}

TEST_F(PlaneTest, ExhaustFlameShowsAboveOnePointThreeAndFadesWithoutThrottle) {
    load();
    feed->gamepadButton(GamepadButton::North, true);
    // 0.1 a frame: 1.3000002 in 32-bit floats after 13 frames, which is above 1.3.
    frames(12);
    EXPECT_FALSE(planeBool("RERIVE PLANE EXAUST BOOL"));
    frame();
    EXPECT_TRUE(planeBool("RERIVE PLANE EXAUST BOOL"));
    frames(20);
    EXPECT_NEAR(number("exaustfloat"), 2.f, 1e-5f) << "no higher than 2";
    feed->gamepadButton(GamepadButton::North, false);
    frames(3);  // 2 -> 1.8 -> 1.6 -> 1.4
    EXPECT_TRUE(planeBool("RERIVE PLANE EXAUST BOOL"));
    frame();
    EXPECT_FALSE(planeBool("RERIVE PLANE EXAUST BOOL"));
    frames(20);
    EXPECT_LE(number("exaustfloat"), 0.1f + 1e-6f);
    EXPECT_GT(number("exaustfloat"), -0.1f);
}

} // namespace
