// A run played through the devices, recorded and played again: the same shots, hits, result and final state;
// and the files the game refuses to play.

#include "LevelplayFixture.h"

#include "app/Autoplay.h"
#include "app/GameTypes.h"
#include "app/ReplayCommand.h"
#include "app/ReplayKeeper.h"
#include "app/ReplayOverlay.h"
#include "engine/data/Settings.h"
#include "engine/interface/Replay.h"

#include <fmt/format.h>

#include <fstream>
#include <functional>

namespace levelplay_test {
namespace {

class ReplayTest : public LevelplayTest {
protected:
    // Runs a script with the whole game, replays kept in the run's data folder; its lines go to `lines`.
    void play(const Json& script) {
        if (dir.empty()) dir = freshDir("replay");
        headless::ScriptOptions options;
        options.scenesDir = SR_DATA_DIR;
        options.dataDir = dir;
        options.configDir = configDir;
        options.registerTypes = registerGameTypes;
        options.prepareEngine = prepareGameEngine;
        addKitVerbs(options);
        addReplayVerbs(options);
        options.beforeFrame = [this](engine::Engine& e) {
            ReplayKeeper* keeper = ReplayKeeper::of(e);
            if (!keeper) return;
            keeper->watchable = watchable;
            if (duringFrames) duringFrames(e, *keeper);
            if (keeper->watching()) {
                ++escapes;
                keeper->watchKey("Escape");
            }
        };
        levelplay::registerGlobals(options.globals);
        std::ostringstream out, err;
        ASSERT_EQ(headless::runScriptJson(script, "test", options, out, err), headless::RanToEnd) << err.str();
        lines.clear();
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    }
    // `replay FILE`: its exit code, its first line in `result`, its error line in `refusal`.
    int replay(const fs::path& file) {
        ReplayOptions options{SR_DATA_DIR, file, false, {}};
        std::ostringstream out, err;
        const int code = runReplay(options, out, err);
        refusal = err.str();
        std::istringstream in(out.str());
        std::string first;
        std::getline(in, first);
        result = first.empty() ? Json() : Json::parse(first);
        return code;
    }
    Json result;
    std::string refusal;
    fs::path configDir;
    // Looks at the game before each frame (after the keeper is told whether it may show replays).
    std::function<void(engine::Engine&, ReplayKeeper&)> duringFrames;
    bool watchable = false;
    int escapes = 0;
};

// Level 1 through the mouse only: PLAY clicked where it stands, looks, six shots, the scope and the wheel, to
// the failure dialog (three bottles stand when the cartridges run out).
const char* kRangeRun = R"({"scene": "GamePlay_KT7", "prefs": {"CurrentLevel": 1}, "steps": [
  {"frames": 2}, {"mouse": "click", "x": 640, "y": 225}, {"seconds": 2},
  {"mouse": "move", "x": 700, "y": 300}, {"mouse": "click", "x": 700, "y": 300}, {"seconds": 4},
  {"mouse": "move", "x": 660, "y": 300}, {"mouse": "click", "x": 660, "y": 300}, {"seconds": 4},
  {"mouse": "move", "x": 620, "y": 300}, {"mouse": "click", "x": 620, "y": 300}, {"seconds": 4},
  {"mouse": "move", "x": 600, "y": 310}, {"mouse": "click", "x": 600, "y": 310}, {"seconds": 4},
  {"wheel": 1}, {"mouse": "click", "x": 600, "y": 310, "button": "right"}, {"seconds": 1},
  {"mouse": "move", "x": 560, "y": 300}, {"mouse": "click", "x": 560, "y": 300}, {"seconds": 4},
  {"mouse": "move", "x": 700, "y": 330}, {"mouse": "click", "x": 700, "y": 330}, {"seconds": 6},
  {"probe": ["active:FailedPanel", "field:Rifle.shotsFired", "count:tag=BreakableGlass", "pos:Player", "frame", "time"]}]})";

TEST_F(ReplayTest, ARangeRunPlayedWithTheMouseReplaysToTheSameShotsResultAndState) {
    play(Json::parse(kRangeRun));
    const Json end = lines.at(0);
    ASSERT_EQ(end["active:FailedPanel"], true) << end.dump();
    const fs::path file = dir / "replays" / "L1-last.replay";
    ASSERT_TRUE(fs::exists(file));
    // Two minutes of play would be far under a megabyte; this half-minute is a few kilobytes.
    EXPECT_LT(fs::file_size(file), 64u * 1024u);
    EXPECT_FALSE(fs::exists(dir / "replays" / "L1-best.replay"));

    ASSERT_EQ(replay(file), 0) << refusal;
    EXPECT_EQ(result["result"], "lost");
    EXPECT_EQ(result["shots"], end["field:Rifle.shotsFired"]);
    EXPECT_EQ(result["standing"], end["count:tag=BreakableGlass"]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(result["player"][k].get<double>(), end["pos:Player"][k].get<double>(), 1e-6);
    EXPECT_EQ(result["round"], "L1");
}

TEST_F(ReplayTest, AnArenaRoundPlayedWithMouseAndKeysReplaysToTheSameKillsAndState) {
    const fs::path file = freshDir("arena") / "round.replay";
    play(Json::parse(R"({"seed": 1, "scene": "MissionSelection", "steps": [
      {"frames": 1}, {"mouse": "click", "x": 640, "y": 340}, {"until": "scene", "equals": "GamePlay", "timeout": 15},
      {"frames": 2}, {"mouse": "click", "x": 640, "y": 231}, {"frames": 20},
      {"mouse": "down", "x": 900, "y": 300}, {"frames": 40}, {"mouse": "up", "x": 900, "y": 300},
      {"key": "W"}, {"mouse": "move", "x": 950, "y": 320}, {"frames": 50}, {"key": "Q"}, {"frames": 30},
      {"saveReplay": ")" + file.string() + R"("}]})"));
    const Json saved = lines.at(0);
    ASSERT_EQ(saved["kills"], 1) << saved.dump();
    ASSERT_EQ(replay(file), 0) << refusal;
    for (const char* key : {"kills", "health", "player", "frame", "time", "scene"}) EXPECT_EQ(result[key], saved[key]) << key;
    EXPECT_EQ(result["round"], "F10");
    fs::remove_all(file.parent_path());
}

TEST_F(ReplayTest, FilesOfAnotherVersionAChangedLevelOrDamagedAreRefusedWithOneLine) {
    play(Json::parse(kRangeRun));
    const fs::path file = dir / "replays" / "L1-last.replay";
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    std::optional<engine::Replay> good = engine::decodeReplay(bytes, why);
    ASSERT_TRUE(good) << why;

    auto writeAs = [&](const std::string& name, const std::string& content) {
        const fs::path f = dir / name;
        std::ofstream(f, std::ios::binary) << content;
        return f;
    };
    auto refused = [&](const fs::path& f, const std::string& reason) {
        EXPECT_EQ(replay(f), 2) << f;
        EXPECT_NE(refusal.find(reason), std::string::npos) << refusal;
        EXPECT_EQ(std::count(refusal.begin(), refusal.end(), '\n'), 1) << refusal;
    };
    engine::Replay other = *good;
    other.header["game"] = "0.9";
    refused(writeAs("version.replay", engine::encodeReplay(other)), "recorded by version 0.9 of the game; this is version");
    engine::Replay changed = *good;
    changed.header["levelHash"] = "0123456789abcdef";
    refused(writeAs("level.replay", engine::encodeReplay(changed)), "has changed since");

    std::string edited = bytes;
    edited[edited.size() / 2] ^= 0x20;
    refused(writeAs("edited.replay", edited), "damaged: its check does not match");
    refused(writeAs("cut.replay", bytes.substr(0, bytes.size() / 3)), "damaged");
    refused(writeAs("empty.replay", ""), "damaged: it is not a replay file");
    refused(writeAs("text.replay", "{\"steps\": []}"), "damaged: it is not a replay file");
    refused(dir / "absent.replay", "cannot read it");
    // A file whose check was made over a bad body: the body's reading refuses it.
    std::string body = std::string("SRREPLAY") + "\x05" + "{\"a\":";
    const std::uint64_t check = engine::hash64(body);
    for (int i = 0; i < 8; ++i) body.push_back(static_cast<char>(check >> (8 * i)));
    refused(writeAs("body.replay", body), "damaged");
}

TEST_F(ReplayTest, WatchingTheLastRunPlaysItAgainAndLeavesTheDialogAndTheProgressAsTheyWere) {
    // As in a window: the keeper can show a replay, and Escape while watching goes to its end and leaves.
    Json script = Json::parse(kRangeRun);
    script["steps"].push_back({{"probe", {"rect:failReplay", "active:failReplay", "prefs:onfail"}}});
    watchable = true;
    play(script);
    const Json shown = lines.at(1);
    ASSERT_EQ(shown["active:failReplay"], true) << shown.dump();
    const Json& r = shown["rect:failReplay"];
    const double x = r[0].get<double>() + r[2].get<double>() / 2, y = r[1].get<double>() + r[3].get<double>() / 2;

    fs::remove_all(dir);
    dir.clear();
    script = Json::parse(kRangeRun);
    script["steps"].push_back({{"mouse", "click"}, {"x", x}, {"y", y}});
    script["steps"].push_back({{"frames", 4}});
    script["steps"].push_back({{"probe", {"active:FailedPanel", "prefs:onfail", "field:Rifle.shotsFired", "count:tag=BreakableGlass",
                                          "timeScale", "events"}}});
    play(script);
    EXPECT_EQ(escapes, 1);
    const Json after = lines.at(1);
    EXPECT_EQ(after["active:FailedPanel"], true) << after.dump();
    EXPECT_EQ(after["field:Rifle.shotsFired"], lines.at(0)["field:Rifle.shotsFired"]);
    EXPECT_EQ(after["count:tag=BreakableGlass"], lines.at(0)["count:tag=BreakableGlass"]);
    EXPECT_EQ(after["timeScale"], 0);
    // The replay's failure counted in its own copy of the progress, not in the player's.
    EXPECT_EQ(after["prefs:onfail"], shown["prefs:onfail"]);
}

// Watching from the dialog: the pad's buttons drive the replay as the keys do, and the window's overlay says what
// it is, how far it has come and what pausing and double speed set, until only leaving is left.
TEST_F(ReplayTest, WhileWatchingThePadAndKeysDriveItAndTheOverlayShowsItsStateAndProgress) {
    Json script = Json::parse(kRangeRun);
    script["steps"].push_back({{"probe", {"rect:failReplay"}}});
    watchable = true;
    play(script);
    const Json& r = lines.at(1)["rect:failReplay"];
    fs::remove_all(dir);
    dir.clear();
    script = Json::parse(kRangeRun);
    script["steps"].push_back({{"mouse", "click"}, {"x", r[0].get<double>() + r[2].get<double>() / 2},
                               {"y", r[1].get<double>() + r[3].get<double>() / 2}});
    script["steps"].push_back({{"frames", 4}});
    bool checked = false;
    duringFrames = [&](engine::Engine&, ReplayKeeper& k) {
        if (!k.watching() || checked) return;
        checked = true;
        const auto shows = [&](const std::string& words) {
            for (const engine::GuiDraw& d : replayOverlay({1280, 720}, k.watchShown()))
                if (d.text == words) return true;
            return false;
        };
        EXPECT_TRUE(shows("REPLAY") && shows("pause") && shows("2× speed") && shows("skip to the end"));
        EXPECT_GT(k.runSeconds(), 20.0);
        for (int i = 0; i < 3; ++i) k.watchTick(0.3f);
        const double at = k.playedSeconds();
        EXPECT_NEAR(at, 0.9, 0.05);
        EXPECT_TRUE(shows("0:00 / " + fmt::format("{}:{:02}", int(k.runSeconds()) / 60, int(k.runSeconds()) % 60)));

        k.watchKey("Pad a");
        k.watchTick(0.3f);
        EXPECT_EQ(k.playedSeconds(), at);
        EXPECT_TRUE(shows("PAUSED") && shows("play on"));
        k.watchKey("Pad rightshoulder");
        k.watchKey("Space");
        k.watchTick(0.3f);
        EXPECT_NEAR(k.playedSeconds() - at, 0.6, 0.05);
        EXPECT_TRUE(shows("2×") && shows("normal speed"));

        k.watchKey("Pad y");
        EXPECT_TRUE(k.done());
        EXPECT_EQ(k.playedSeconds(), k.runSeconds());
        k.watchKey("Pad a");
        EXPECT_TRUE(shows("END") && shows("leave the replay") && !shows("pause") && !shows("PAUSED"));
    };
    play(script);
    EXPECT_TRUE(checked);
    EXPECT_EQ(escapes, 1);
}

// A run is played again with the settings it was recorded with (here no bullet camera, which changes how much
// game time each shot takes), whatever the player's are now; the player's own come back afterwards, and only
// they ever reach the settings file.
TEST_F(ReplayTest, AReplayPlaysWithTheSettingsItWasRecordedWithAndTheFileKeepsThePlayersOwn) {
    configDir = freshDir("config");
    const fs::path settingsFile = configDir / std::string(engine::settingsFileName);
    std::ofstream(settingsFile) << R"({"bulletCamera": "off", "reduceMotion": true})";
    auto bulletCameraInFile = [&] {
        std::ifstream in(settingsFile);
        return Json::parse(in).at("bulletCamera").get<std::string>();
    };
    Json script = Json::parse(kRangeRun);
    script["steps"].push_back({{"probe", {"rect:failReplay", "time"}}});
    watchable = true;
    play(script);
    const Json ran = lines.at(0), shown = lines.at(1);
    // With the player's settings at their defaults (the bullet camera on), the command still plays the run.
    ASSERT_EQ(replay(dir / "replays" / "L1-last.replay"), 0) << refusal;
    EXPECT_EQ(result["time"], ran["time"]);

    // In the game: the player turns the bullet camera back on at the dialog, then watches the run.
    fs::remove_all(dir);
    dir.clear();
    const Json& r = shown["rect:failReplay"];
    script = Json::parse(kRangeRun);
    script["steps"].push_back({{"mouse", "click"}, {"x", r[0].get<double>() + r[2].get<double>() / 2},
                               {"y", r[1].get<double>() + r[3].get<double>() / 2}});
    script["steps"].push_back({{"frames", 4}});
    script["steps"].push_back({{"probe", {"time"}}});
    std::vector<std::string> seen;
    duringFrames = [&](engine::Engine& e, ReplayKeeper& keeper) {
        if (keeper.canWatch() && !keeper.watching() && seen.empty()) {
            e.settings().setChoice(engine::setting::BulletCamera, "always");
            seen.push_back("before: " + e.settings().choiceName(engine::setting::BulletCamera));
        } else if (keeper.watching() && seen.size() == 1) {
            // A look at the first frame the replay plays (the Escape that follows runs them all).
            e.hooks().endFrame.push_back([&] {
                if (seen.size() != 1 || !keeper.playing()) return;
                seen.push_back("watching: " + e.settings().choiceName(engine::setting::BulletCamera) +
                               (e.settings().flag(engine::setting::ReduceMotion) ? ", still" : ", moving"));
                // The window losing the focus while a replay plays saves the settings: the player's, not the run's.
                e.settings().save();
                seen.push_back("file: " + bulletCameraInFile());
            });
        } else if (!keeper.watching() && seen.size() == 3) {
            seen.push_back("after: " + e.settings().choiceName(engine::setting::BulletCamera));
        }
    };
    play(script);
    EXPECT_EQ(escapes, 1);
    const std::vector<std::string> expected{"before: always", "watching: off, still", "file: always", "after: always"};
    EXPECT_EQ(seen, expected);
    // Played to the very frame its dialog opened in: the same game time.
    EXPECT_EQ(lines.at(1)["time"], ran["time"]);
    EXPECT_EQ(bulletCameraInFile(), "always");
}

// Hands other than the devices': a script's click step is kept as the button it clicked, so its run plays again
// to its end; the bot turns the rifle itself, which no replay could follow, so its runs are not kept at all.
TEST_F(ReplayTest, AScriptsClickStepReplaysAndTheBotKeepsNoReplays) {
    Json script = Json::parse(kRangeRun);
    ASSERT_EQ(script["steps"][1]["mouse"], "click");
    script["steps"][1] = {{"click", "playButton"}};
    play(script);
    const Json end = lines.at(0);
    ASSERT_EQ(end["active:FailedPanel"], true) << end.dump();
    ASSERT_EQ(replay(dir / "replays" / "L1-last.replay"), 0) << refusal;
    EXPECT_EQ(result["shots"], end["field:Rifle.shotsFired"]);

    const fs::path botData = freshDir("bot");
    AutoplayOptions options;
    options.scenesDir = SR_DATA_DIR;
    options.dataDir = botData;
    options.firstLevel = options.lastLevel = 1;
    std::ostringstream out, err;
    ASSERT_EQ(runAutoplay(options, out, err), 0) << out.str() << err.str();
    EXPECT_FALSE(fs::exists(botData / "replays"));
}

TEST(ReplayFormat, FramesRoundTripAndRunsOfStillFramesCostAlmostNothing) {
    engine::Replay r;
    r.header = {{"scene", "GamePlay_KT7"}};
    // Axes stay once set, as the game's input keeps them.
    engine::Input::Snapshot rest;
    rest.axes["Mouse X"] = 0.f;
    auto still = std::make_shared<const engine::Input::Snapshot>(rest);
    engine::Input::Snapshot moving;
    moving.axes["Mouse X"] = 0.5f;
    moving.buttons = {"Fire1"};
    moving.keys = {"W"};
    moving.mouse = {0};
    moving.touches.push_back({3, engine::TouchPhase::Moved, {10.f, 20.f}, {1.f, -1.f}});
    for (int i = 0; i < 7200; ++i) r.frames.push_back({1.f / 60.f, {}, still});
    r.frames.push_back({0.02f, {{engine::ReplayEvent::Press, {640.f, 225.f, 0.f}}},
                        std::make_shared<const engine::Input::Snapshot>(moving)});
    r.frames.push_back({0.02f, {{engine::ReplayEvent::Aim, {1.f, 2.f, 3.f}}}, still});
    const std::string bytes = engine::encodeReplay(r);
    EXPECT_LT(bytes.size(), 300u);
    std::string why;
    const auto back = engine::decodeReplay(bytes, why);
    ASSERT_TRUE(back) << why;
    ASSERT_EQ(back->frames.size(), r.frames.size());
    const engine::ReplayFrame& f = back->frames[7200];
    EXPECT_FLOAT_EQ(f.dt, 0.02f);
    EXPECT_EQ(f.input->axes.at("Mouse X"), 0.5f);
    EXPECT_EQ(f.input->buttons, moving.buttons);
    EXPECT_EQ(f.input->keys, moving.keys);
    EXPECT_EQ(f.input->mouse, moving.mouse);
    ASSERT_EQ(f.input->touches.size(), 1u);
    EXPECT_EQ(f.input->touches[0].fingerId, 3);
    ASSERT_EQ(f.ui.size(), 1u);
    EXPECT_EQ(f.ui[0].first, engine::ReplayEvent::Press);
    EXPECT_TRUE(back->frames[7201].input->buttons.empty());
    EXPECT_EQ(back->frames[7201].ui.at(0).second, glm::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(engine::encodeReplay(*back), bytes);
}

} // namespace
} // namespace levelplay_test
