#include "LevelplayFixture.h"

#include "engine/data/Settings.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/media/Audio.h"

#include <fstream>

namespace levelplay_test {
namespace {

class SettingsScreenTest : public LevelplayTest {
protected:
    void play(Json steps, Json screen = Json::array({1280, 720})) {
        Json script = {{"scene", "GamePlay_KT7"}, {"screen", screen}, {"prefs", {{"CurrentLevel", 1}}}, {"steps", steps}};
        ASSERT_EQ(runScript(script, configDir), headless::RanToEnd) << errors;
    }
    // The settings folder of the run; empty: settings of its own at their defaults.
    fs::path configDir;
};

// Paused in the range, with the settings dialog opened over the pause dialog.
Json pausedWithSettings() {
    return Json::parse(R"([
      {"frames": 2}, {"click": "playButton"}, {"frames": 2}, {"key": "P"}, {"frames": 2},
      {"click": "pauseSettings"}, {"frames": 2}
    ])");
}

TEST_F(SettingsScreenTest, TheKeyboardAloneWorksItAndEscapeGoesBackToThePausedRange) {
    Json steps = pausedWithSettings();
    for (const char* step : {R"({"probe": ["timeScale", "active:PausedPanel", "active:SettingsDialog",
                                          "text:Setting.masterVolume.Value"]})",
                             // The first arrow focuses the first page's tab; Right the next one, Sound.
                             R"({"key": "Down"})", R"({"frames": 2})", R"({"key": "Right"})", R"({"frames": 2})",
                             R"({"key": "Return"})", R"({"frames": 2})",
                             // Down from the tab: the master volume's "-" button; Return turns it down a step.
                             R"({"key": "Down"})", R"({"frames": 2})", R"({"key": "Return"})", R"({"frames": 2})",
                             R"({"probe": ["text:Setting.masterVolume.Value", "prefs:SoundValue", "timeScale"]})",
                             R"({"key": "Escape"})", R"({"frames": 3})",
                             R"({"probe": ["timeScale", "active:PausedPanel", "active:SettingsDialog"]})",
                             // The pause dialog has the keys again: P resumes.
                             R"({"key": "P"})", R"({"frames": 3})", R"({"probe": ["timeScale"]})"})
        steps.push_back(Json::parse(step));
    play(steps);
    const int first = static_cast<int>(pausedWithSettings().size());
    EXPECT_EQ(step(first)["timeScale"], 0);
    EXPECT_EQ(step(first)["active:PausedPanel"], true);
    EXPECT_EQ(step(first)["active:SettingsDialog"], true);
    EXPECT_EQ(step(first)["text:Setting.masterVolume.Value"], "100%");
    const Json& turned = step(first + 11);
    EXPECT_EQ(turned["text:Setting.masterVolume.Value"], "95%");
    EXPECT_NEAR(turned["prefs:SoundValue"].get<double>(), 0.95, 1e-6) << "the progress file's volume follows";
    EXPECT_EQ(turned["timeScale"], 0);
    // Escape closed the settings only: the range is still paused under its dialog.
    const Json& back = step(first + 14);
    EXPECT_EQ(back["timeScale"], 0);
    EXPECT_EQ(back["active:PausedPanel"], true);
    EXPECT_TRUE(back["active:SettingsDialog"].is_null() || back["active:SettingsDialog"] == false);
    EXPECT_EQ(step(first + 17)["timeScale"], 1);
}

// The pause dialog with the keys alone: Tab and the arrows move the focus, Return opens the settings or the
// controls page, and closing either gives the focus back to the button that opened it; east resumes.
TEST_F(SettingsScreenTest, ThePauseDialogsPagesGiveTheFocusBackToTheButtonThatOpenedThem) {
    Json steps = Json::parse(R"([
      {"frames": 2}, {"key": "Return"}, {"frames": 2}, {"key": "P"}, {"frames": 2},
      {"key": "Tab"}, {"frames": 2}, {"probe": ["focus"]},
      {"key": "Return"}, {"frames": 2}, {"key": "Down"}, {"frames": 2}, {"probe": ["focus", "active:SettingsDialog"]},
      {"key": "Escape"}, {"frames": 2}, {"probe": ["focus", "active:SettingsDialog", "timeScale"]},
      {"key": "Right"}, {"frames": 2}, {"probe": ["focus"]},
      {"key": "Return"}, {"frames": 2}, {"probe": ["focus", "active:PauseControlsPage"]},
      {"pad": "east", "down": true}, {"frames": 1}, {"pad": "east", "down": false}, {"frames": 2},
      {"probe": ["focus", "active:PauseControlsPage", "timeScale"]},
      {"pad": "east", "down": true}, {"frames": 1}, {"pad": "east", "down": false}, {"frames": 2}, {"probe": ["timeScale"]}
    ])");
    play(steps);
    EXPECT_EQ(step(7)["focus"], "pauseSettings");
    EXPECT_EQ(step(12)["active:SettingsDialog"], true);
    EXPECT_NE(step(12)["focus"], "pauseSettings");
    EXPECT_EQ(step(15)["focus"], "pauseSettings");
    EXPECT_EQ(step(15)["timeScale"], 0);
    EXPECT_EQ(step(18)["focus"], "pauseControls");
    EXPECT_EQ(step(21)["active:PauseControlsPage"], true);
    const Json& back = step(26);
    EXPECT_EQ(back["active:PauseControlsPage"], false);
    EXPECT_EQ(back["focus"], "pauseControls");
    EXPECT_EQ(back["timeScale"], 0) << "east took the page down only";
    EXPECT_EQ(step(31)["timeScale"], 1) << "east on the pause dialog resumes";
}

TEST_F(SettingsScreenTest, ResetToDefaultsPutsEveryPageBack) {
    Json steps = pausedWithSettings();
    for (const char* step : {R"({"click": "SettingsTabComfort"})", R"({"frames": 1})",
                             R"({"click": "Setting.bulletCamera.Value"})", R"({"click": "Setting.textSize.More"})",
                             R"({"frames": 1})", R"({"probe": ["text:Setting.bulletCamera.ValueLabel", "text:Setting.textSize.ValueLabel"]})",
                             R"({"click": "SettingsReset"})", R"({"frames": 1})",
                             R"({"probe": ["text:Setting.bulletCamera.ValueLabel", "text:Setting.textSize.ValueLabel"]})"})
        steps.push_back(Json::parse(step));
    play(steps);
    const int first = static_cast<int>(pausedWithSettings().size());
    EXPECT_EQ(step(first + 5)["text:Setting.bulletCamera.ValueLabel"], "Skippable");
    EXPECT_EQ(step(first + 5)["text:Setting.textSize.ValueLabel"], "125%");
    EXPECT_EQ(step(first + 8)["text:Setting.bulletCamera.ValueLabel"], "Always");
    EXPECT_EQ(step(first + 8)["text:Setting.textSize.ValueLabel"], "100%");
}

TEST_F(SettingsScreenTest, TheDialogShowsWholeOnLandscapeAndPortraitScreens) {
    for (const auto& [w, h] : {std::pair{1280, 720}, {1920, 1080}, {720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Json steps = pausedWithSettings();
        Json probe = {"rect:SettingsDialog", "rect:SettingsBack", "rect:SettingsTabComfort"};
        // The longest page's last row.
        steps.push_back({{"click", "SettingsTabControls"}});
        steps.push_back({{"frames", 1}});
        probe.push_back("rect:Setting.rollWithWheel.More");
        probe.push_back("rect:SettingsBindings");
        probe.push_back("rect:Setting.mouseSensitivity.Label");
        steps.push_back({{"probe", probe}});
        play(steps, Json::array({w, h}));
        const Json& p = step(static_cast<int>(steps.size()) - 1);
        const Json& dialog = p["rect:SettingsDialog"];
        ASSERT_TRUE(dialog.is_array()) << p.dump();
        for (const auto& [key, r] : p.items()) {
            if (!r.is_array()) continue;
            const double x = r[0], y = r[1], rw = r[2], rh = r[3];
            EXPECT_GE(x, 0) << key;
            EXPECT_GE(y, 0) << key;
            EXPECT_LE(x + rw, w + 0.5) << key;
            EXPECT_LE(y + rh, h + 0.5) << key;
            // Everything of the dialog lies inside it, and the page's rows above its bottom buttons.
            EXPECT_GE(x, dialog[0].get<double>() - 0.5) << key;
            EXPECT_LE(y + rh, dialog[1].get<double>() + dialog[3].get<double>() + 0.5) << key;
            if (key != "rect:SettingsBack" && key != "rect:SettingsDialog") {
                EXPECT_GE(y, p["rect:SettingsBack"][1].get<double>() + p["rect:SettingsBack"][3].get<double>()) << key;
            }
        }
        fs::remove_all(dir);
        dir.clear();
    }
}

// A shot at the first bottle with the bullet camera as set, then a press of the fire button during the flight.
TEST_F(SettingsScreenTest, TheBulletCameraFollowsItsSetting) {
    struct Case {
        const char* mode;
        bool followed;  // the camera takes the shot
    };
    for (const Case& c : {Case{"always", true}, Case{"skippable", true}, Case{"off", false}}) {
        SCOPED_TRACE(c.mode);
        const fs::path config = freshDir("config");
        std::ofstream(config / "settings.json") << Json{{"version", 1}, {"bulletCamera", c.mode}}.dump();
        Json steps = Json::parse(R"([
          {"frames": 2}, {"click": "playButton"}, {"frames": 2},
          {"probe": ["count:tag=BreakableGlass"]},
          {"aim": "#BreakableGlass"}, {"fire": true}, {"frames": 4},
          {"probe": ["field:ActionCamera.actionRunning", "timeScale"]},
          {"mouse": "click", "x": 640, "y": 360}, {"frames": 3},
          {"probe": ["field:ActionCamera.actionRunning", "timeScale", "count:tag=BreakableGlass"]}
        ])");
        configDir = config;
        play(steps);
        const int before = step(3)["count:tag=BreakableGlass"];
        EXPECT_EQ(step(7)["field:ActionCamera.actionRunning"], c.followed);
        EXPECT_EQ(step(7)["timeScale"] != 1, c.followed) << "slow motion only with the camera";
        const Json& after = step(10);
        if (std::string(c.mode) == "skippable") {
            // The press ended the slow motion and the shot has landed.
            EXPECT_EQ(after["field:ActionCamera.actionRunning"], false);
            EXPECT_EQ(after["timeScale"], 1);
            EXPECT_EQ(after["count:tag=BreakableGlass"], before - 1);
        } else if (c.followed) {
            EXPECT_EQ(after["field:ActionCamera.actionRunning"], true) << "the press does not cut the camera short";
        }
        fs::remove_all(config);
        fs::remove_all(dir);
        dir.clear();
    }
}

// The bindings list: a press caught for the fire action's key, the clash with Jump swapped and told, the new
// binding kept in the settings file.
TEST_F(SettingsScreenTest, ABindingTakesThePressedKeyAndSwapsTheActionThatHadIt) {
    configDir = freshDir("config");
    Json steps = pausedWithSettings();
    for (const char* step : {R"({"click": "SettingsTabControls"})", R"({"frames": 1})", R"({"click": "SettingsBindings"})",
                             R"({"frames": 1})", R"({"probe": ["text:Binding.fire.KeyLabel"]})",
                             R"({"click": "Binding.fire.Key"})", R"({"frames": 1})",
                             R"({"probe": ["text:Binding.fire.KeyLabel"]})", R"({"key": "Space"})", R"({"frames": 3})",
                             R"({"probe": ["text:Binding.fire.KeyLabel", "text:BindingsNote"]})",
                             R"({"key": "Escape"})", R"({"frames": 2})", R"({"probe": ["active:SettingsDialog"]})"})
        steps.push_back(Json::parse(step));
    play(steps);
    const int first = static_cast<int>(pausedWithSettings().size());
    EXPECT_EQ(step(first + 4)["text:Binding.fire.KeyLabel"], "Left button");
    EXPECT_EQ(step(first + 7)["text:Binding.fire.KeyLabel"], "Press a key...");
    const Json& bound = step(first + 10);
    EXPECT_EQ(bound["text:Binding.fire.KeyLabel"], "Space");
    EXPECT_EQ(bound["text:BindingsNote"], "swapped with Jump");
    const Json saved = Json::parse(std::ifstream(configDir / "settings.json"));
    EXPECT_EQ(saved["bindings"]["fire"]["key"], "Space");
    EXPECT_EQ(saved["bindings"]["jump"]["key"], "Mouse Left") << "Jump takes the control Fire gave up";
    const Json closed = step(first + 13)["active:SettingsDialog"];
    EXPECT_TRUE(closed.is_null() || closed == false) << "once bound, Escape goes back as ever";
    fs::remove_all(configDir);
}

// Reload is on the list too. Binding its pad button to north swaps the gun change onto east, and east still
// goes back out of the dialog.
TEST_F(SettingsScreenTest, ReloadTakesAPadButtonAndTheEastButtonStillGoesBack) {
    configDir = freshDir("config");
    Json steps = pausedWithSettings();
    for (const char* step : {R"({"click": "SettingsTabControls"})", R"({"frames": 1})", R"({"click": "SettingsBindings"})",
                             R"({"frames": 1})", R"({"click": "BindingsNext"})", R"({"frames": 1})",
                             R"({"probe": ["text:Binding.reload.KeyLabel", "text:Binding.reload.PadLabel"]})",
                             R"({"click": "Binding.reload.Pad"})", R"({"frames": 1})",
                             R"({"pad": "north", "down": true})", R"({"frames": 2})", R"({"pad": "north", "down": false})",
                             R"({"frames": 2})",
                             R"({"probe": ["text:Binding.reload.PadLabel", "text:Binding.nextGun.PadLabel", "text:BindingsNote"]})",
                             R"({"pad": "east", "down": true})", R"({"frames": 2})", R"({"pad": "east", "down": false})",
                             R"({"frames": 2})", R"({"probe": ["active:SettingsDialog", "active:PausedPanel"]})"})
        steps.push_back(Json::parse(step));
    play(steps);
    const int first = static_cast<int>(pausedWithSettings().size());
    EXPECT_EQ(step(first + 6)["text:Binding.reload.KeyLabel"], "R");
    EXPECT_EQ(step(first + 6)["text:Binding.reload.PadLabel"], "B");
    const Json& bound = step(first + 13);
    EXPECT_EQ(bound["text:Binding.reload.PadLabel"], "Y");
    EXPECT_EQ(bound["text:Binding.nextGun.PadLabel"], "B");
    EXPECT_EQ(bound["text:BindingsNote"], "swapped with Next gun");
    const Json& closed = step(first + 18);
    EXPECT_TRUE(closed["active:SettingsDialog"].is_null() || closed["active:SettingsDialog"] == false);
    EXPECT_EQ(closed["active:PausedPanel"], true);
    const Json saved = Json::parse(std::ifstream(configDir / "settings.json"));
    EXPECT_EQ(saved["bindings"]["reload"]["pad"], "north");
    fs::remove_all(configDir);
}

// With the gamepad alone: Start pauses, the d-pad finds SETTINGS and south opens it, the d-pad and south turn the
// master volume down a step, east goes back to the still paused range, and Start resumes it.
TEST_F(SettingsScreenTest, TheGamepadAloneWorksItAndEastGoesBackToThePausedRange) {
    Json steps = Json::parse(R"([{"frames": 2}, {"click": "playButton"}, {"frames": 2}])");
    const auto press = [&](const char* button, int times = 1) {
        for (int k = 0; k < times; ++k)
            for (bool down : {true, false}) steps.push_back({{"pad", button}, {"down", down}}), steps.push_back({{"frames", 2}});
    };
    const auto probe = [&](std::vector<std::string> keys) { steps.push_back({{"probe", keys}}); return static_cast<int>(steps.size()) - 1; };
    press("start");
    const int paused = probe({"timeScale", "active:PausedPanel"});
    press("dpup", 2);
    press("south");
    const int shownAt = probe({"active:SettingsDialog"});
    press("dpdown", 2);
    press("south");
    const int turned = probe({"text:Setting.masterVolume.Value"});
    press("east");
    const int back = probe({"active:SettingsDialog", "active:PausedPanel", "timeScale"});
    press("start");
    const int resumed = probe({"timeScale", "active:PausedPanel"});
    play(steps);
    EXPECT_EQ(step(paused)["active:PausedPanel"], true);
    EXPECT_EQ(step(shownAt)["active:SettingsDialog"], true);
    EXPECT_EQ(step(turned)["text:Setting.masterVolume.Value"], "95%");
    EXPECT_TRUE(step(back)["active:SettingsDialog"].is_null() || step(back)["active:SettingsDialog"] == false);
    EXPECT_EQ(step(back)["active:PausedPanel"], true);
    EXPECT_EQ(step(back)["timeScale"], 0);
    EXPECT_EQ(step(resumed)["timeScale"], 1);
}

// The pause dialog's CONTROLS page names the controls for the device used last; Escape or the pad's east
// button go back to the pause dialog, and the range stays paused.
TEST_F(SettingsScreenTest, ThePauseDialogsControlsPageFollowsTheDeviceAndGoesBackToThePause) {
    // The CONTROLS button's middle at 1280 x 720, origin bottom-left.
    const Json open = Json::parse(R"({"mouse": "click", "x": 760, "y": 342})");
    const Json shown = Json::parse(R"({"probe": ["active:PauseControlsPage", "text:PauseControlsKeys", "active:PausedPanel",
                                               "timeScale"]})");
    Json steps = Json::parse(R"([{"frames": 2}, {"click": "playButton"}, {"frames": 2}, {"key": "P"}, {"frames": 2}])");
    for (const Json& step : {open, Json{{"frames", 2}}, shown, Json{{"key", "Escape"}}, Json{{"frames", 3}}, shown,
                             open, Json{{"frames", 2}}, Json{{"pad", "rightx"}, {"value", 0.6}}, Json{{"frames", 2}},
                             Json{{"pad", "rightx"}, {"value", 0}}, shown, Json{{"pad", "east"}, {"down", true}},
                             Json{{"frames", 3}}, shown})
        steps.push_back(step);
    play(steps);
    const Json& keys = step(7);
    EXPECT_EQ(keys["active:PauseControlsPage"], true);
    EXPECT_EQ(keys["text:PauseControlsKeys"], "Mouse\nRight button\nMouse wheel\nLeft button\nLeft Shift\nP");
    for (int back : {10, 19}) {
        EXPECT_EQ(step(back)["active:PauseControlsPage"], false) << back;
        EXPECT_EQ(step(back)["active:PausedPanel"], true) << back;
        EXPECT_EQ(step(back)["timeScale"], 0) << back;
    }
    EXPECT_EQ(step(16)["text:PauseControlsKeys"], "Right stick\nLT\nRB/LB\nRT\nleft stick press\nStart");
}

TEST_F(SettingsScreenTest, TheHighContrastReticleIsLargerAndMoreStronglyEdged) {
    // The crosshair is drawn as five edge marks, then the five marks over them (four arms and a dot).
    struct Mark {
        float arm = 0.f;   // the left arm's length
        float edge = 0.f;  // the left arm's edge, across
    };
    Mark marks[2];
    for (const bool strong : {false, true}) {
        SCOPED_TRACE(strong);
        configDir = freshDir("config");
        std::ofstream(configDir / "settings.json") << Json{{"version", 1}, {"highContrastReticle", strong}}.dump();
        play(Json::parse(R"([{"frames": 2}, {"click": "playButton"}, {"frames": 2}, {"probe": ["gui"]}])"));
        const Json& at = step(3);
        // The middle of the scripts' screen (1280 x 720).
        const float cx = 640.f, cy = 360.f;
        std::vector<Json> fills;
        for (const Json& d : at["gui"]) {
            if (d["kind"] != "fill") continue;
            const auto& r = d["rect"];
            const float x = r[0].get<float>() + r[2].get<float>() * 0.5f, y = r[1].get<float>() + r[3].get<float>() * 0.5f;
            if (std::abs(x - cx) < 60.f && std::abs(y - cy) < 60.f) fills.push_back(r);
        }
        ASSERT_EQ(fills.size(), 10u);
        marks[strong] = {fills[5][2].get<float>(), fills[0][3].get<float>()};
        fs::remove_all(configDir);
        fs::remove_all(dir);
        dir.clear();
    }
    EXPECT_GT(marks[1].arm, marks[0].arm * 1.5f);
    EXPECT_GT(marks[1].edge, marks[0].edge * 1.5f);
}

class SettingsLinkTest : public EngineTest {};

TEST_F(SettingsLinkTest, VolumesReachTheSoundAtOnceAndTheProgressFileKeepsTheMaster) {
    namespace s = engine::setting;
    engine::Settings& settings = e.settings();
    engine::RecordingSoundDevice* device = engine::audio(e).recorder();
    ASSERT_TRUE(device);
    settings.set(s::MasterVolume, 0.4f);
    settings.set(s::AmbientVolume, 0.3f);
    EXPECT_FLOAT_EQ(device->masterVolume(), 0.4f);
    EXPECT_FLOAT_EQ(e.store().getFloat("SoundValue", -1.f), 0.4f);
    EXPECT_FLOAT_EQ(device->categoryVolume(engine::SoundCategory::Ambient), 0.3f);
    EXPECT_FLOAT_EQ(device->categoryVolume(engine::SoundCategory::Effects), 1.f);

    // The window in the background: silent only when the setting asks for it.
    e.focusChanged(false);
    EXPECT_FLOAT_EQ(device->masterVolume(), 0.4f);
    e.focusChanged(true);
    settings.setFlag(s::MuteInBackground, true);
    e.focusChanged(false);
    EXPECT_FLOAT_EQ(device->masterVolume(), 0.f);
    EXPECT_FLOAT_EQ(engine::audio(e).masterVolume(), 0.4f) << "the player's volume is kept";
    e.focusChanged(true);
    EXPECT_FLOAT_EQ(device->masterVolume(), 0.4f);

    settings.setFlag(s::Fullscreen, true);
    EXPECT_EQ(e.store().getInt("WindowFullscreen", 0), 1);
}

// A hand-edited file's binding that cannot be had (a reserved key, a pad control that is none) costs only itself:
// the rest apply, and the file is written again without it, as a bad value is. An action this version does not
// know is kept for the version that does.
TEST_F(SettingsLinkTest, BindingsThatCannotBeHadAreDroppedFromTheFileAndUnknownActionsKept) {
    namespace s = engine::setting;
    e.settings().setRaw(s::Bindings, Json::parse(R"({"reload": {"key": "Escape"}, "jump": {"pad": "Space"},
                                                     "fire": {"key": "F"}, "crouch": {"key": "C"}})"));
    EXPECT_EQ(engine::boundControl(e.input().controls(), "fire", engine::BindingSlot::Key), "F");
    EXPECT_EQ(engine::boundControl(e.input().controls(), "reload", engine::BindingSlot::Key), "R");
    EXPECT_EQ(e.settings().raw(s::Bindings),
              Json::parse(R"({"fire": {"key": "F", "pad": "righttrigger"}, "crouch": {"key": "C"}})"));
}

} // namespace
} // namespace levelplay_test