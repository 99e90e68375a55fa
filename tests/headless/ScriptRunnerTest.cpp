/*
 * Runs short JSON scripts against a game of two scenes and checks the exit code, the JSON lines
 * printed and the error text. Exit code 0 means the script ran to its end, a quit or the frame
 * limit, 1 that a step failed while the game ran, and 2 that the script was refused before
 * anything ran. A fresh folder holds the scenes and the data, so a prefs.json in it shows that a
 * run got as far as saving. Each call of run() replaces the lines and the error text of the one
 * before.
 */
#include "backend/headless/ScriptRunner.h"

#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::Json;
namespace fs = std::filesystem;

// A two-scene game: a menu whose button counts into a text and loads the second scene.
const char* kMenu = R"({"objects": [
  {"id": "canvas", "name": "Canvas", "components": [{"type": "UiCanvas"}]},
  {"id": "label", "name": "Label", "parent": "canvas", "tag": "Finish", "components": [{"type": "UiText", "text": "ready"}]},
  {"id": "go", "name": "Go", "parent": "canvas", "components": [{"type": "UiButton",
     "onClick": [{"target": "@label:UiText", "op": "SetText", "arg": "clicked"}]}]},
  {"id": "locked", "name": "Locked", "parent": "canvas", "components": [{"type": "UiButton", "interactable": false}]},
  {"id": "volume", "name": "Volume", "parent": "canvas", "components": [{"type": "UiSlider", "value": 1}]}
]})";
const char* kField = R"({"objects": [{"id": "a", "name": "Field"}]})";

class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunnerTest() {
        // The process id and the test's name together give each test its own folder, even when
        // several run side by side.
        root = fs::temp_directory_path() / ("runner-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "scenes");
        std::ofstream(root / "scenes" / "build.json") << R"({"scenes": ["Menu", "Field"]})";
        std::ofstream(root / "scenes" / "Menu.json") << kMenu;
        std::ofstream(root / "scenes" / "Field.json") << kField;
        options.scenesDir = root / "scenes";
        options.dataDir = root / "data";
        options.registerTypes = [](engine::TypeRegistry& r) { engine::registerEngineTypes(r); };
    }
    ~ScriptRunnerTest() override { fs::remove_all(root); }

    // Runs the script; returns the exit code and keeps the output lines.
    int run(const std::string& script) {
        // The script is parsed here, before the runner sees it, so it must be valid JSON. Text
        // that the parser itself refuses has to go through a file and runScript, as the test with
        // 1e999 does.
        std::ostringstream o, e;
        int code = headless::runScriptJson(Json::parse(script), "test.json", options, o, e);
        lines.clear();
        std::istringstream in(o.str());
        // Each line of output has to be a complete JSON document by itself.
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        err = e.str();
        return code;
    }

    fs::path root;
    headless::ScriptOptions options;
    std::vector<Json> lines;
    std::string err;
};

TEST_F(ScriptRunnerTest, ProbesReadTheGameAndTheLastLineEndsTheRun) {
    // At 0.02 seconds a frame, 0.1 seconds are 5 frames, and the click and the slider take none,
    // so the second probe reads frame 5. Every step counts, from 0, which makes that probe step 4.
    ASSERT_EQ(run(R"({"dt": 0.02, "prefs": {"Level": 3, "Volume": 0.5, "Name": "x"}, "steps": [
        {"probe": ["scene", "index", "frame", "text:Label", "prefs:Level", "prefs:Volume", "prefs:Name", "prefs:None"]},
        {"click": "Go"},
        {"slider": "Volume", "value": 0.25},
        {"seconds": 0.1},
        {"probe": ["frame", "time", "text:#Finish", "slider:Volume", "clickable:Locked", "active:Nobody",
                   "count:name=Go", "pos:Go"]},
        {"quit": true},
        {"probe": ["frame"]}]})"),
              0)
        << err;
    // Two probes and the closing line: the probe behind the quit must not run.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], Json::parse(R"({"step": 0, "frame": 0, "scene": "Menu", "index": 0, "text:Label": "ready",
        "prefs:Level": 3, "prefs:Volume": 0.5, "prefs:Name": "x", "prefs:None": null})"));
    // The time is a sum of steps and is compared with a tolerance, then taken out so that the rest
    // can be compared exactly.
    EXPECT_NEAR(lines[1]["time"].get<double>(), 0.1, 1e-6);
    lines[1].erase("time");
    EXPECT_EQ(lines[1], Json::parse(R"({"step": 4, "frame": 5, "text:#Finish": "clicked",
        "slider:Volume": 0.25, "clickable:Locked": false, "active:Nobody": null, "count:name=Go": 1,
        "pos:Go": [0, 0, 0]})"));
    EXPECT_EQ(lines[2], Json::parse(R"({"end": true, "frame": 5, "scene": "Menu"})"));
    // Quitting saved the store, prefs included.
    EXPECT_TRUE(fs::exists(root / "data" / "prefs.json"));
}

TEST_F(ScriptRunnerTest, MalformedScriptsExitTwoAndRunNothing) {
    // These are all valid JSON, so it is the runner that must refuse them. Some are wrong only in
    // size: 4294967296 is 2 to the power 32, which would wrap to 0 in 32 bits, and 1e300 is beyond
    // the range of a float.
    const char* scripts[] = {
        R"([1, 2])",
        R"({"steps": [{"jump": 3}]})",
        R"({"steps": [{"frames": -1}]})",
        R"({"steps": [{"probe": ["colour:Go"]}]})",
        R"({"scene": "Nowhere", "steps": []})",
        R"({"steps": [{"call": "NoSuchType.Op"}]})",
        R"({"dt": 0, "steps": []})",
        // Nothing a script asks for may run forever or wrap around.
        R"({"dt": 1e-30, "steps": []})",
        R"({"screen": [100000, 720], "steps": []})",
        R"({"prefs": {"Level": 4294967296}, "steps": []})",
        R"({"prefs": {"Volume": 1e300}, "steps": []})",
        R"({"steps": [{"frames": 99999999999}]})",
        R"({"steps": [{"seconds": 1e12}]})",
        R"({"steps": [{"hold": "Fire1", "frames": 0}]})",
        R"({"steps": [{"until": "frame", "equals": -1, "timeout": 1e300}]})",
        R"({"steps": [{"call": "UiText@Label.SetText", "arg": 9999999999}]})",
        R"({"steps": [{"probe": ["text:UiButton.onClick[x]"]}]})",
        R"({"steps": [{"click": "ButtonShortcut.buttons[12345678901]"}]})",
        R"({"steps": [{"mouse": "click", "x": 10}]})",
        R"({"steps": [{"mouse": "press", "x": 10, "y": 10}]})",
        R"({"steps": [{"touches": [{"id": -1, "phase": "began", "x": 1, "y": 1}]}]})",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        EXPECT_EQ(run(script), 2);
        EXPECT_TRUE(lines.empty());
        EXPECT_NE(err.find("test.json"), std::string::npos) << err;
        // A finished run saves this file, so its absence shows that the refusal came before the
        // game started, even for the scripts that set prefs.
        EXPECT_FALSE(fs::exists(root / "data" / "prefs.json"));
    }
}

// An input step naming a key, button or axis nobody has would do nothing: the script is wrong, and says where.
TEST_F(ScriptRunnerTest, InputStepsWithUnknownNamesExitTwoNamingTheStep) {
    // The messages for buttons and axes are cut off at the opening quote of the list of valid
    // names, so that list may grow without touching this test.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"key": "Esc"})", "step 1: key: unknown key 'Esc'"},
        {R"({"key": "escape"})", "step 1: key: unknown key 'escape'"},
        {R"({"hold": "Fier1", "frames": 2})", "step 1: hold: unknown button 'Fier1'; the buttons are '"},
        {R"({"axis": "Horizonal", "value": 1})", "step 1: axis: unknown axis 'Horizonal'; the axes are '"},
    };
    for (const auto& [step, said] : cases) {
        SCOPED_TRACE(step);
        EXPECT_EQ(run(std::string(R"({"steps": [{"frames": 1}, )") + step + "]}"), 2);
        EXPECT_TRUE(lines.empty());
        EXPECT_NE(err.find(said), std::string::npos) << err;
    }
    // The other side of the check: names with spaces in them and names of controller buttons are
    // accepted.
    EXPECT_EQ(run(R"({"steps": [{"key": "Left Shift"}, {"hold": "xbox y button", "frames": 1},
                                {"axis": "Mouse ScrollWheel", "value": 1}, {"key": "F3"}]})"), 0) << err;
}

// A run with a frame limit stops there as on a quit, however many frames its steps ask for.
TEST_F(ScriptRunnerTest, AFrameLimitEndsTheRunAsAQuitDoes) {
    // The script plays 4 frames and then asks for 1000 seconds. The limit cuts that step at frame
    // 10, the second probe never runs, and the exit code is still 0.
    options.frameLimit = 10;
    ASSERT_EQ(run(R"({"steps": [{"frames": 4}, {"probe": ["frame"]}, {"seconds": 1000}, {"probe": ["frame"]}]})"), 0) << err;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["frame"], 4);
    EXPECT_EQ(lines[1], Json::parse(R"({"end": true, "frame": 10, "scene": "Menu"})"));
    EXPECT_TRUE(fs::exists(root / "data" / "prefs.json")) << "the quit saved the store";
}

TEST_F(ScriptRunnerTest, FailingStepsExitOneNamingTheStep) {
    struct Case {
        const char* step;
        const char* error;
    };
    // An empty error text means that only the step number is checked. The wording of a timeout is
    // looked at in the test for "until".
    const Case cases[] = {
        {R"({"click": "Locked"})", "click: the button on 'Locked' is not clickable"},
        {R"({"click": "Label"})", "click: 'Label' has no button"},
        {R"({"click": "Nobody"})", "no object 'Nobody' in scene 'Menu'"},
        {R"({"until": "text:Label", "equals": "never", "timeout": 0.1})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(run(std::string(R"({"steps": [{"frames": 1}, )") + c.step + "]}"), 1);
        // A failed run prints the error line alone, without the closing line that a finished run
        // has.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["step"], 1);
        if (*c.error) {
            EXPECT_EQ(lines[0]["error"], c.error);
        }
    }
}

TEST_F(ScriptRunnerTest, ANumberBeyondADoubleNamesItsStep) {
    // The largest double is about 1.8e308, so 1e999 fails in the parser, before the steps are
    // looked at one by one.
    std::ofstream(root / "huge.json") << R"({"steps": [{"frames": 1}, {"axis": "Horizontal", "value": 1e999}]})";
    std::ostringstream o, e;
    EXPECT_EQ(headless::runScript(root / "huge.json", options, o, e), 2);
    EXPECT_NE(e.str().find("step 1"), std::string::npos) << e.str();
    EXPECT_TRUE(o.str().empty());
}

TEST_F(ScriptRunnerTest, LogLinesWithBrokenTextPrintWithTheBadBytesEscaped) {
    options.verbs["say"] = {nullptr, [](const Json&, engine::Engine& e) -> Json {
                                // The bytes ff and fe never occur in UTF-8, and c3 opens a pair
                                // whose second byte is missing. The last three bytes form one
                                // whole character and must come through unchanged, while the
                                // broken ones are printed as their hexadecimal codes.
                                e.log().info("bad \xff\xfe bytes, a cut \xc3 and \xe2\x82\xac fine");
                                return Json();
                            }};
    ASSERT_EQ(run(R"({"steps": [{"say": true}, {"probe": ["log"]}]})"), 0) << err;
    ASSERT_EQ(lines.size(), 2u);
    const Json& logged = lines[0]["log"];
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "bad \\xFF\\xFE bytes, a cut \\xC3 and \xe2\x82\xac fine");
}

TEST_F(ScriptRunnerTest, UntilEndsAtItsTimeoutCountedInFrames) {
    // At 0.5 seconds a frame, a timeout of 2 seconds is used up after 4 frames.
    ASSERT_EQ(run(R"({"dt": 0.5, "steps": [{"until": "text:Label", "equals": "never", "timeout": 2}]})"), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0]["error"].get<std::string>().find("within 2"), std::string::npos) << lines[0];
}

TEST_F(ScriptRunnerTest, SameScriptAndSeedGiveTheSameOutput) {
    // The probe includes "realtime", so the outputs can only match if that value does not come
    // from the clock on the wall.
    const char* script = R"({"seed": 7, "steps": [{"frames": 3}, {"probe": ["frame", "time", "realtime"]}]})";
    ASSERT_EQ(run(script), 0) << err;
    // A copy is needed because the next run clears the lines.
    auto first = lines;
    ASSERT_EQ(run(script), 0) << err;
    EXPECT_EQ(lines, first);
}

} // namespace
