#include "engine/data/Settings.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/interface/InputMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using engine::BindingSlot;
using engine::ControlSettings;
using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::InputFeed;

namespace {

// An Input and its feed with these settings, stepped a frame at a time.
struct Rig {
    explicit Rig(const ControlSettings& c = {}) {
        in.setControls(c);
    }
    void frame(float seconds = InputFeed::kReferenceFrameSeconds) {
        feed.flush(seconds);
        in.beginFrame();
    }
    Input in;
    InputFeed feed{in};
};

} // namespace

TEST(Rebinding, TheNewControlDoesTheActionAndTheOldOneNoLonger) {
    ControlSettings c;
    ASSERT_EQ(engine::rebind(c, "fire", BindingSlot::Key, "F").error, "");
    ASSERT_EQ(engine::rebind(c, "jump", BindingSlot::Pad, "east").error, "");
    Rig r(c);
    r.feed.key("F", true);
    r.feed.mouseButton(0, true);
    r.feed.gamepadButton(GamepadButton::East, true);
    r.feed.gamepadButton(GamepadButton::South, true);
    r.frame();
    EXPECT_TRUE(r.in.getButtonDown("Fire1"));
    EXPECT_TRUE(r.in.getButtonDown("Jump"));
    // Settings written again with nothing changed (a slider dragged, the file read back) let go of nothing.
    r.in.setControls(c);
    ControlSettings faster = c;
    faster.mouseSensitivity = 3.f;
    r.in.setControls(faster);
    r.frame();
    EXPECT_TRUE(r.in.getButton("Fire1"));
    r.feed.key("F", false);
    r.feed.gamepadButton(GamepadButton::East, false);
    r.frame();
    // The left button and the south button are still down, and do neither any more.
    EXPECT_FALSE(r.in.getButton("Fire1"));
    EXPECT_FALSE(r.in.getButton("Jump"));
    // South still presses the dialog's button.
    EXPECT_TRUE(r.in.getButton("Submit"));
}

TEST(Rebinding, AControlInUseIsSwappedNeverDoubled) {
    ControlSettings c;
    const engine::RebindResult r = engine::rebind(c, "fire", BindingSlot::Key, "Space");
    EXPECT_EQ(r.swapped, std::vector<std::string>{"jump"});
    EXPECT_EQ(engine::boundControl(c, "jump", BindingSlot::Key), "Mouse Left");
    EXPECT_TRUE(engine::bindingClashes(c).empty());

    Rig rig(c);
    rig.feed.key("Space", true);
    rig.frame();
    EXPECT_TRUE(rig.in.getButton("Fire1"));
    EXPECT_FALSE(rig.in.getButton("Jump"));
    rig.feed.mouseButton(0, true);
    rig.frame();
    EXPECT_TRUE(rig.in.getButton("Jump"));

    // Q turns the plane left and changes the gun on foot: never used together, so no clash and no swap.
    EXPECT_TRUE(engine::rebind(c, "nextGun", BindingSlot::Key, "Left Shift").swapped.empty());
    EXPECT_EQ(engine::boundControl(c, "throttle", BindingSlot::Key), "Left Shift");
    // A key the table used for something else besides the actions (the arrows walk) now does the action only.
    engine::rebind(c, "scope", BindingSlot::Key, "Up");
    Rig up(c);
    up.feed.key("Up", true);
    up.frame();
    EXPECT_TRUE(up.in.getButton("Fire2"));
    EXPECT_EQ(up.in.getAxis("Vertical"), 0.f);
}

TEST(Rebinding, ResetsAndRefusals) {
    ControlSettings c;
    engine::rebind(c, "fire", BindingSlot::Key, "Space");
    engine::rebind(c, "pause", BindingSlot::Pad, "back");
    // Fire's default went to jump by the swap: resetting fire swaps it back.
    engine::resetBinding(c, "fire");
    EXPECT_EQ(engine::boundControl(c, "fire", BindingSlot::Key), "Mouse Left");
    EXPECT_EQ(engine::boundControl(c, "jump", BindingSlot::Key), "Space");
    EXPECT_EQ(engine::boundControl(c, "pause", BindingSlot::Pad), "back");
    engine::resetAllBindings(c);
    EXPECT_EQ(c, ControlSettings{});

    for (auto [slot, control] : {std::pair{BindingSlot::Key, "Escape"}, {BindingSlot::Key, "F2"}, {BindingSlot::Pad, "Space"}}) {
        EXPECT_NE(engine::rebind(c, "fire", slot, control).error, "") << control;
    }
    EXPECT_NE(engine::rebind(c, "nosuch", BindingSlot::Key, "K").error, "");
    EXPECT_EQ(c, ControlSettings{});
}

// The pad's east button reloads on foot, lands the plane and closes a dialog. Moving reload and landing away
// swaps other actions onto it; it goes on closing dialogs whatever it is bound to.
TEST(Rebinding, TheEastButtonKeepsGoingBackOutOfDialogsWhateverIsBoundToIt) {
    ControlSettings c;
    ASSERT_EQ(engine::rebind(c, "reload", BindingSlot::Pad, "north").swapped, std::vector<std::string>{"nextGun"});
    ASSERT_EQ(engine::rebind(c, "land", BindingSlot::Pad, "west").swapped, std::vector<std::string>{"weaponBay"});
    Rig r(c);
    const std::string cancel = engine::InputMapping::standard().cancelButton;
    r.feed.gamepadButton(GamepadButton::East, true);
    r.frame();
    for (const char* held : {cancel.c_str(), "Next Gun", "xbox x button"}) EXPECT_TRUE(r.in.getButtonDown(held)) << held;
    for (const char* free : {"Reload", "Land"}) EXPECT_FALSE(r.in.getButton(free)) << free;
    r.feed.gamepadButton(GamepadButton::East, false);
    r.feed.gamepadButton(GamepadButton::North, true);
    r.feed.gamepadButton(GamepadButton::West, true);
    r.frame();
    EXPECT_TRUE(r.in.getButtonDown("Reload"));
    EXPECT_TRUE(r.in.getButtonDown("Land"));
    EXPECT_FALSE(r.in.getButton(cancel));
}

TEST(Rebinding, AnyRunOfRebindsComesBackFromTheFileAsItWasAndClashFree) {
    const auto& actions = engine::inputActions();
    const std::vector<std::string> keys = {"Space", "Q", "E", "F", "Mouse Left", "Mouse Right", "Left Shift", "Up", ""};
    const std::vector<std::string> pads = {"south", "north", "west", "leftshoulder", "righttrigger", "start", ""};
    ControlSettings c;
    unsigned seed = 7;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        const engine::InputAction& a = actions[(seed >> 8) % actions.size()];
        const bool pad = (seed >> 4) & 1;
        const auto& pool = pad ? pads : keys;
        engine::rebind(c, a.id, pad ? BindingSlot::Pad : BindingSlot::Key, pool[(seed >> 16) % pool.size()]);
        ASSERT_TRUE(engine::bindingClashes(c).empty()) << "after " << i << " rebinds";
        if (i % 50 != 49) continue;
        ControlSettings back;
        std::vector<std::string> problems;
        engine::bindingsFromJson(back, engine::bindingsToJson(c), problems);
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(back.bindings, c.bindings) << engine::bindingsToJson(c).dump();
    }

    std::vector<std::string> problems;
    engine::bindingsFromJson(c, nlohmann::json::parse(R"({"fire": {"key": "Escape"}, "nosuch": {}, "jump": 3,
        "scope": {"pad": "east", "key": 1}})"), problems);
    EXPECT_EQ(problems.size(), 4u);
    EXPECT_EQ(engine::boundControl(c, "scope", BindingSlot::Pad), "east");
    EXPECT_EQ(engine::boundControl(c, "fire", BindingSlot::Key), "Mouse Left");
}

TEST(Rebinding, TheNextPressIsCaughtForThePromptAndGoesNowhereElse) {
    Rig r;
    r.feed.mouseButton(0, true);  // fire held by the mouse
    r.frame();
    r.in.capturePress();
    r.feed.gamepadAxis(GamepadAxis::RightTrigger, 1.f);
    r.frame();
    auto caught = r.in.takeCapturedPress();
    ASSERT_TRUE(caught);
    EXPECT_EQ(caught->slot, BindingSlot::Pad);
    EXPECT_EQ(caught->control, "righttrigger");
    EXPECT_FALSE(r.in.takeCapturedPress());
    // The caught trigger's release does not let go of what the mouse holds.
    r.feed.gamepadAxis(GamepadAxis::RightTrigger, 0.f);
    r.frame();
    EXPECT_TRUE(r.in.getButton("Fire1"));

    r.in.capturePress();
    r.feed.key("K", true);
    r.frame();
    EXPECT_FALSE(r.in.getKeyDown("K"));
    EXPECT_EQ(r.in.takeCapturedPress()->control, "K");
}

TEST(Prompts, NameTheBindingForTheDeviceLastUsed) {
    ControlSettings c;
    engine::rebind(c, "fire", BindingSlot::Key, "F");
    Rig r(c);
    EXPECT_EQ(engine::actionPrompt(r.in, "fire"), "F");
    EXPECT_EQ(engine::actionPrompt(r.in, "pause"), "P");
    EXPECT_EQ(engine::actionPrompt(r.in, "zoomIn"), "Mouse wheel");
    EXPECT_EQ(engine::fillPrompts(r.in.controls(), r.in.lastDevice(), "{walk} walk, {fire} fires, {nosuch}"), "WASD walk, F fires, {nosuch}");
    r.feed.gamepadButton(GamepadButton::North, true);
    EXPECT_EQ(r.in.lastDevice(), engine::InputDevice::Gamepad);
    EXPECT_EQ(engine::actionPrompt(r.in, "fire"), "RT");
    EXPECT_EQ(engine::fillPrompts(r.in.controls(), r.in.lastDevice(), "{zoom} zoom, {look} looks"), "RB/LB zoom, Right stick looks");
    r.feed.finger(0, engine::TouchPhase::Began, {10.f, 10.f});
    EXPECT_EQ(engine::actionPrompt(r.in, "fire"), "FIRE button");
    r.feed.mouseMoved({5.f, 5.f}, {1.f, 0.f});
    EXPECT_EQ(engine::actionPrompt(r.in, "scope"), "Right button");
}

namespace {

struct LookCase {
    const char* name;
    std::function<void(ControlSettings&)> set;
    // The right stick half-way on both axes, else ten pixels of mouse motion on both.
    bool stick;
    float frameSeconds;
    // What the look axes read: a frame's for the mouse, a second's for the stick.
    float x, y;
    // Scoped at this tan ratio (0: not scoped).
    float zoom = 0.f;
};

} // namespace

TEST(LookSettings, ScaleMouseAndStickAsSet) {
    auto none = [](ControlSettings&) {};
    const float s60 = InputFeed::kReferenceFrameSeconds, s120 = 1.f / 120.f;
    const std::vector<LookCase> cases = {
        {"today's mouse", none, false, s60, 1.f, 1.f},
        {"sensitivity 2x", [](ControlSettings& c) { c.mouseSensitivity = 2.f; }, false, s60, 2.f, 2.f},
        {"sensitivity past its range", [](ControlSettings& c) { c.mouseSensitivity = 50.f; }, false, s60, 10.f, 10.f},
        {"mouse y inverted", [](ControlSettings& c) { c.invertMouseY = true; }, false, s60, 1.f, -1.f},
        {"pad inversion leaves the mouse", [](ControlSettings& c) { c.invertPadY = true; }, false, s60, 1.f, 1.f},
        {"scoped, fitted", none, false, s60, 0.25f, 0.25f, 0.25f},
        {"scoped, fitted, 2x scoped", [](ControlSettings& c) { c.scopedSensitivity = 2.f; }, false, s60, 0.5f, 0.5f, 0.25f},
        {"scoped, fit off", [](ControlSettings& c) { c.zoomFittedAim = false; }, false, s60, 1.f, 1.f, 0.25f},
        // Half-way is 60 units a second (120 degrees a second at full deflection) at any frame rate.
        {"stick at 60 Hz", none, true, s60, 30.f, 30.f},
        {"stick at 120 Hz", none, true, s120, 30.f, 30.f},
        {"stick 240 deg/s", [](ControlSettings& c) { c.padLookSpeed = 240.f; }, true, s120, 60.f, 60.f},
        {"stick squared", [](ControlSettings& c) { c.padCurve = engine::StickCurve::Squared; }, true, s60, 15.f, 15.f},
        {"stick y inverted", [](ControlSettings& c) { c.invertPadY = true; }, true, s60, 30.f, -30.f},
        {"stick inside a wider dead zone", [](ControlSettings& c) { c.padDeadZone = 0.6f; }, true, s60, 0.f, 0.f},
        {"stick scoped, fitted", none, true, s120, 7.5f, 7.5f, 0.25f},
    };
    for (const LookCase& k : cases) {
        ControlSettings c;
        k.set(c);
        Rig r(c);
        if (k.zoom > 0.f) r.in.requestAimZoom(k.zoom);
        if (k.stick) {
            r.feed.gamepadAxis(GamepadAxis::RightX, 0.5f);
            r.feed.gamepadAxis(GamepadAxis::RightY, 0.5f);
        } else {
            r.feed.mouseMoved({0.f, 0.f}, {10.f, 10.f});
        }
        r.frame(k.frameSeconds);
        const float per = k.stick ? 1.f / k.frameSeconds : 1.f;
        EXPECT_FLOAT_EQ(r.in.getAxis("Mouse X") * per, k.x) << k.name;
        EXPECT_FLOAT_EQ(r.in.getAxis("Mouse Y") * per, k.y) << k.name;
    }
}

TEST(LookSettings, TheScopedScaleLastsOneFrameAndTheDefaultsKeepTheTable) {
    Input in;
    in.requestAimZoom(0.5f);
    EXPECT_FLOAT_EQ(in.pendingAimScale(), 0.5f);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.aimScale(), 0.5f);
    // Nobody scoped in this frame (the rifle went away with its scene): back to 1.
    in.beginFrame();
    EXPECT_EQ(in.aimScale(), 1.f);

    const engine::InputMapping& m = engine::InputMapping::standard();
    const engine::InputMapping d = m.withControls({});
    EXPECT_EQ(d.keyButtons.size(), m.keyButtons.size());
    EXPECT_EQ(d.keyAxes.size(), m.keyAxes.size());
    EXPECT_EQ(d.mouseButtons.size(), m.mouseButtons.size());
    EXPECT_EQ(d.gamepadButtons.size(), m.gamepadButtons.size());
    EXPECT_EQ(d.gamepadTriggers.size(), m.gamepadTriggers.size());
    // Every action's default is in the table as it stands.
    for (const engine::InputAction& a : engine::inputActions()) {
        ControlSettings c;
        engine::rebind(c, a.id, BindingSlot::Key, "");
        engine::rebind(c, a.id, BindingSlot::Pad, "");
        const engine::InputMapping u = m.withControls(c);
        const size_t before = m.keyButtons.size() + m.keyAxes.size() + m.mouseButtons.size() + m.gamepadButtons.size() +
                              m.gamepadTriggers.size() + m.gamepadButtonAxes.size();
        const size_t after = u.keyButtons.size() + u.keyAxes.size() + u.mouseButtons.size() + u.gamepadButtons.size() +
                             u.gamepadTriggers.size() + u.gamepadButtonAxes.size();
        const size_t defaults = !a.defaults.key.empty() + !a.defaults.pad.empty();
        EXPECT_EQ(before - after, defaults) << a.id;
    }
}

// The settings file and the input bring a control's number into the same range, so a value at either end of the
// settings screen's range reaches the input as it is, and one past it stops where the file stops it.
TEST(LookSettings, TheInputKeepsEachNumberInTheSettingsFilesRange) {
    namespace s = engine::setting;
    const std::pair<const char*, float ControlSettings::*> numbers[] = {
        {s::MouseSensitivity, &ControlSettings::mouseSensitivity},
        {s::ScopedSensitivity, &ControlSettings::scopedSensitivity},
        {s::GamepadLookSpeed, &ControlSettings::padLookSpeed},
        {s::GamepadDeadZone, &ControlSettings::padDeadZone},
    };
    for (const auto& [key, member] : numbers) {
        SCOPED_TRACE(key);
        const auto& table = engine::settingsTable();
        const auto info = std::find_if(table.begin(), table.end(), [&](const engine::SettingInfo& i) { return i.key == key; });
        ASSERT_NE(info, table.end());
        for (const float v : {info->min, info->max, info->min - 0.05f, info->max + 0.05f, info->max * 10.f}) {
            ControlSettings c;
            c.*member = v;
            EXPECT_FLOAT_EQ(c.clamped().*member, std::clamp(v, info->min, info->max)) << v;
        }
    }
}
