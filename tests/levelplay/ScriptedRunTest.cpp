/*
 * Plays the real gameplay scene through the headless script runner and checks what its probes
 * print. A test writes its steps as JSON, play runs them to the end, and step(n) finds the output
 * of the n-th step, counted from 0, so adding a step shifts the numbers of those after it. Each
 * run replaces the lines of the one before, so a reference from step must not be kept across runs.
 * For a level above 1 a test also sets CurrLevelIndex, which is one less than the stored
 * CurrentLevel.
 */
#include "LevelplayFixture.h"

#include "levelplay/LevelManger.h"

#include <fstream>

namespace levelplay_test {
namespace {

using levelplay::GlobalScripts;

// The runner's folder is made only when dir is empty, so a second run in one test would share the
// first one's folder and saved store unless dir is cleared in between.
class ScriptedRunTest : public LevelplayTest {
protected:
    // Runs the gameplay scene with these stored values and steps; every run must reach its end.
    void play(Json prefs, const char* steps) {
        Json script = {{"scene", "GamePlay_KT7"}, {"dt", 0.02}, {"prefs", prefs}, {"steps", Json::parse(steps)}};
        // This leaves play only. The calling test goes on, and step then reports an output it
        // cannot find together with the run's errors.
        ASSERT_EQ(runScript(script), headless::RanToEnd) << errors;
    }
    // The player's click on PLAY: a mouse step at the button's place on screen, found by a first run.
    std::string clickPlay() {
        // This is a run of its own and replaces the output lines, so it has to finish before the
        // run whose output a test reads.
        play({{"CurrentLevel", 1}}, R"([{"frames": 2}, {"probe": ["rect:playButton"]}])");
        const Json& r = step(1)["rect:playButton"];
        // The rectangle is x, y, width and height: [600, 300, 80, 40] would give a click at 640,
        // 320.
        const double x = r[0].get<double>() + r[2].get<double>() / 2, y = r[1].get<double>() + r[3].get<double>() / 2;
        // Removes the folder and forgets its name, so the test's own run starts in a new one
        // without the values stored by this one.
        fs::remove_all(dir);
        dir.clear();
        return Json{{"mouse", "click"}, {"x", x}, {"y", y}}.dump();
    }
    // An events probe lists what was sent since the previous events probe, so a count covers that
    // stretch and not the whole run.
    static int count(const Json& events, const std::string& name) {
        int n = 0;
        for (auto& ev : events) n += ev == name;
        return n;
    }
};

TEST_F(ScriptedRunTest, LevelThreeStandsTenUnitsAlongSpotZerosForwardAxisAndNamesSixBottles) {
    // The zero-based index has to agree with the stored level 3. Tests of level 1 set nothing,
    // because reset() leaves the index at 0.
    GlobalScripts::CurrLevelIndex = 2;
    play({{"CurrentLevel", 3}}, R"([
      {"frames": 1},
      {"probe": ["pos:Player", "pos:PlayerSpot0", "euler:PlayerSpot0", "text:ObjectiveText", "count:tag=BreakableGlass"]}
    ])");
    const Json& p = step(1);
    EXPECT_EQ(p["text:ObjectiveText"], "Shoot 6 bottles");
    EXPECT_EQ(p["count:tag=BreakableGlass"], 6);
    // Spot 0 faces +z, so its forward axis is the z axis.
    EXPECT_EQ(p["euler:PlayerSpot0"], Json::array({0, 0, 0}));
    // Standing on the forward axis means that x matches the spot and z alone carries the ten
    // units.
    EXPECT_NEAR(p["pos:Player"][0].get<double>(), p["pos:PlayerSpot0"][0].get<double>(), 1e-3);
    EXPECT_NEAR(p["pos:Player"][2].get<double>() - p["pos:PlayerSpot0"][2].get<double>(), 10.0, 1e-3);
}

TEST_F(ScriptedRunTest, TheSceneHoldsStillBehindThePlayButtonUntilItIsClicked) {
    // The seconds step is measured in frames and not in game time, so it ends even though the
    // scene's clock stands still. The two probes around it must then agree exactly, with no
    // tolerance.
    play({{"CurrentLevel", 1}}, R"([
      {"frames": 2},
      {"probe": ["timeScale", "active:StartPanel", "active:PlayHud", "field:TimeController.timeToCompleteLevel", "time"]},
      {"seconds": 3},
      {"probe": ["timeScale", "field:TimeController.timeToCompleteLevel", "time", "events"]},
      {"click": "playButton"},
      {"frames": 1},
      {"probe": ["timeScale", "active:StartPanel", "active:PlayHud", "active:pauseButton", "active:InAppIcon"]}
    ])");
    EXPECT_EQ(step(1)["timeScale"], 0);
    EXPECT_EQ(step(1)["active:StartPanel"], true);
    EXPECT_EQ(step(1)["active:PlayHud"], false);
    EXPECT_EQ(step(3)["time"], step(1)["time"]);
    EXPECT_EQ(step(3)["field:TimeController.timeToCompleteLevel"], step(1)["field:TimeController.timeToCompleteLevel"]);
    // The start is reported when the level loads, before the click on PLAY, and waiting sends
    // nothing more.
    EXPECT_EQ(step(3)["events"], Json::array({"Level_Started_0"}));
    EXPECT_EQ(step(6)["timeScale"], 1);
    EXPECT_EQ(step(6)["active:StartPanel"], false);
    EXPECT_EQ(step(6)["active:PlayHud"], true);
    EXPECT_EQ(step(6)["active:pauseButton"], true);
    EXPECT_EQ(step(6)["active:InAppIcon"], true);
}

// Where a UI object is on screen, from a first run: its centre in the script's pixels.
Json centreOf(const Json& rect) {
    return Json::array({rect[0].get<double>() + rect[2].get<double>() / 2, rect[1].get<double>() + rect[3].get<double>() / 2});
}

TEST_F(ScriptedRunTest, MouseClicksOnTheInterfaceWorkItAndSpendNoCartridge) {
    // A panel has a place on screen only while it is shown, so this first run opens each one by
    // name to measure its button. The second run then clicks those places with the mouse.
    play({{"CurrentLevel", 1}}, R"([
      {"frames": 2},
      {"probe": ["rect:playButton", "rect:PausedPanel", "rect:NoSuchObject"]},
      {"click": "playButton"},
      {"frames": 2},
      {"probe": ["rect:pauseButton"]},
      {"click": "pauseButton"},
      {"frames": 2},
      {"probe": ["rect:pauseResume"]}
    ])");
    ASSERT_TRUE(step(1)["rect:playButton"].is_array()) << step(1).dump();
    EXPECT_TRUE(step(1)["rect:PausedPanel"].is_null()) << "not on screen before a pause";
    // An unknown object gives null just as a hidden one does, so the assertion on playButton above
    // is what shows that a rectangle can be read at all.
    EXPECT_TRUE(step(1)["rect:NoSuchObject"].is_null());
    // centreOf builds new values, so these outlast the second run, which clears the lines they
    // were read from.
    const Json play = centreOf(step(1)["rect:playButton"]), pause = centreOf(step(4)["rect:pauseButton"]),
               resume = centreOf(step(7)["rect:pauseResume"]);

    // A mouse click goes by its place on screen and is also the trigger, unlike a click step that
    // names its button. Only this form can show whether the interface keeps a click from the
    // rifle.
    auto click = [](const Json& at) { return Json{{"mouse", "click"}, {"x", at[0]}, {"y", at[1]}}; };
    Json steps = Json::array({
        Json{{"frames", 2}},
        Json{{"probe", {"field:FPSInputControllerMobile.bulletCount"}}},
        click(play),
        Json{{"frames", 3}},
        Json{{"probe", {"timeScale", "active:StartPanel", "field:FPSInputControllerMobile.bulletCount"}}},
        click(pause),
        Json{{"frames", 3}},
        Json{{"probe", {"timeScale", "active:PausedPanel", "field:FPSInputControllerMobile.bulletCount"}}},
        click(resume),
        Json{{"frames", 3}},
        Json{{"probe", {"timeScale", "active:PausedPanel", "field:FPSInputControllerMobile.bulletCount"}}},
        // A click on the open range is the trigger.
        Json{{"mouse", "click"}, {"x", 640}, {"y", 360}},
        Json{{"frames", 3}},
        Json{{"probe", {"field:FPSInputControllerMobile.bulletCount"}}},
    });
    ASSERT_EQ(runScript({{"scene", "GamePlay_KT7"}, {"prefs", {{"CurrentLevel", 1}}}, {"steps", steps}}), headless::RanToEnd)
        << errors;
    // The count before the first click is the measure, so the test does not depend on the size of
    // the magazine.
    const Json full = step(1)["field:FPSInputControllerMobile.bulletCount"];
    EXPECT_EQ(step(4)["timeScale"], 1);
    EXPECT_EQ(step(4)["active:StartPanel"], false);
    EXPECT_EQ(step(4)["field:FPSInputControllerMobile.bulletCount"], full) << "the PLAY click fired";
    EXPECT_EQ(step(7)["timeScale"], 0);
    EXPECT_EQ(step(7)["active:PausedPanel"], true);
    EXPECT_EQ(step(7)["field:FPSInputControllerMobile.bulletCount"], full) << "the pause click fired";
    EXPECT_EQ(step(10)["timeScale"], 1);
    EXPECT_EQ(step(10)["active:PausedPanel"], false);
    EXPECT_EQ(step(10)["field:FPSInputControllerMobile.bulletCount"], full) << "the resume click fired";
    // The shot on the open range shows that the rifle was able to fire. Without it, the unchanged
    // counts above would also fit a rifle that never reacts.
    EXPECT_EQ(step(13)["field:FPSInputControllerMobile.bulletCount"], full.get<int>() - 1);
}

TEST_F(ScriptedRunTest, PauseResumeAndATwiceTappedRestartThatReloadsOnce) {
    GlobalScripts::CurrLevelIndex = 1;
    // The events probe before the first pause takes the level's start out of the list, so the
    // later probes hold the pause events alone.
    play({{"CurrentLevel", 2}}, R"([
      {"frames": 2},
      {"click": "playButton"},
      {"seconds": 1},
      {"probe": ["events"]},
      {"click": "pauseButton"},
      {"frames": 1},
      {"probe": ["timeScale", "active:PausedPanel", "active:pauseButton", "active:GameControls", "events"]},
      {"click": "pauseResume"},
      {"frames": 1},
      {"probe": ["timeScale", "active:PausedPanel", "active:pauseButton", "active:GameControls", "events"]},
      {"click": "pauseButton"},
      {"click": "pauseRestart"},
      {"click": "pauseRestart"},
      {"frames": 5},
      {"probe": ["events", "scene", "timeScale", "field:GameManager_KT7.restart", "active:StartPanel"]}
    ])");
    EXPECT_EQ(step(6)["timeScale"], 0);
    EXPECT_EQ(step(6)["active:PausedPanel"], true);
    EXPECT_EQ(step(6)["active:pauseButton"], false);
    EXPECT_EQ(step(6)["active:GameControls"], false);
    EXPECT_EQ(step(6)["events"], Json::array({"GP_Pause_1"}));
    EXPECT_EQ(step(9)["timeScale"], 1);
    EXPECT_EQ(step(9)["active:PausedPanel"], false);
    EXPECT_EQ(step(9)["active:pauseButton"], true);
    EXPECT_EQ(step(9)["active:GameControls"], true);
    EXPECT_EQ(step(9)["events"], Json::array({"GP_Pause_Resume_1"}));
    // Two taps report twice but load once: one new level start, on a fresh controller.
    const Json& after = step(14);
    EXPECT_EQ(count(after["events"], "GP_Pause_Restart_1"), 2);
    EXPECT_EQ(count(after["events"], "Level_Started_1"), 1);
    EXPECT_EQ(after["scene"], "GamePlay_KT7");
    // The scene has the same name before and after a restart. The start card back on screen and
    // the flag at false are what show a new controller.
    EXPECT_EQ(after["field:GameManager_KT7.restart"], false);
    EXPECT_EQ(after["active:StartPanel"], true);
}

TEST_F(ScriptedRunTest, TheLastOfThreeKillsSlowsTimeAndTheSuccessDialogFollowsOneGameSecondLater) {
    // The two seconds after PLAY let the intro end, so all three kills count towards a running
    // objective. IntroText being inactive at step 3 confirms it.
    play({{"CurrentLevel", 1}}, R"([
      {"frames": 2},
      {"click": "playButton"},
      {"seconds": 2},
      {"probe": ["field:ObjectiveHandler.Enemies", "text:TargetsText", "active:IntroText"]},
      {"call": "ObjectiveHandler.EnemyKilled"},
      {"call": "ObjectiveHandler.EnemyKilled"},
      {"probe": ["timeScale", "field:ObjectiveHandler.Enemies"]},
      {"call": "ObjectiveHandler.EnemyKilled"},
      {"probe": ["timeScale", "active:pauseButton", "active:ObjectiveMarker", "log"]},
      {"frames": 1},
      {"probe": ["text:TargetsText"]},
      {"until": "timeScale", "equals": 1, "timeout": 2},
      {"probe": ["active:SuccessPanel", "time"]},
      {"until": "active:SuccessPanel", "equals": true, "timeout": 3},
      {"probe": ["timeScale", "time", "events"]},
      {"call": "GameManager_KT7.OnSuccess"},
      {"call": "GameManager_KT7.OnFail"},
      {"frames": 1},
      {"probe": ["events", "active:FailedPanel"]}
    ])");
    EXPECT_EQ(step(3)["field:ObjectiveHandler.Enemies"], 3);
    EXPECT_EQ(step(3)["text:TargetsText"], "3");
    EXPECT_EQ(step(3)["active:IntroText"], false);
    EXPECT_EQ(step(6)["timeScale"], 1);
    EXPECT_EQ(step(6)["field:ObjectiveHandler.Enemies"], 1);
    // The scale is a float. Read as a double it differs from 0.001 by about 5e-11, so an exact
    // comparison would fail.
    EXPECT_NEAR(step(8)["timeScale"].get<double>(), 0.001, 1e-9);
    EXPECT_EQ(step(8)["active:pauseButton"], false);
    EXPECT_EQ(step(8)["active:ObjectiveMarker"], false);
    // The label follows on the next frame, so one is stepped before it is read.
    EXPECT_EQ(step(10)["text:TargetsText"], "0");
    // The time scale is back at 1 here, yet the dialog still waits, so the end of the slow motion
    // is not what opens it.
    EXPECT_EQ(step(12)["active:SuccessPanel"], false);
    // One second of game time after the request, whatever real time the slow motion took.
    const Json& shown = step(14);
    EXPECT_EQ(shown["timeScale"], 0);
    EXPECT_EQ(count(shown["events"], "GP_Success_0"), 1);
    // The level already has its result: a later success or failure sends no event and opens no
    // second panel.
    EXPECT_EQ(step(18)["events"], Json::array());
    EXPECT_EQ(step(18)["active:FailedPanel"], false);
}

TEST_F(ScriptedRunTest, NextAfterWinningUnlocksTheFollowingLevelUpToFifteen) {
    struct Case {
        int level, open;
        int storedLevel, storedOpen, index;
    };
    // Winning level 4 with 4 open moves both values to 5. Winning level 2 with 4 open moves on to
    // 3 and leaves 4 open. Level 15 is the last, so there everything stays.
    for (Case c : {Case{4, 4, 5, 5, 4}, Case{2, 4, 3, 4, 2}, Case{15, 15, 15, 15, 14}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GlobalScripts::CurrLevelIndex = c.level - 1;
        // The folder of the previous case is already deleted, but its name is still set. Clearing
        // it makes the runner create a new one.
        dir.clear();
        play({{"CurrentLevel", c.level}, {"LevelOpen", c.open}}, R"([
          {"frames": 2},
          {"click": "playButton"},
          {"frames": 1},
          {"call": "GameDialogs_KT7.Dia_Success"},
          {"frames": 1},
          {"click": "successNext"},
          {"probe": ["prefs:CurrentLevel", "prefs:LevelOpen", "global:CurrLevelIndex", "events"]},
          {"frames": 2},
          {"probe": ["scene", "text:ObjectiveText", "timeScale", "events"]}
        ])");
        // No frame passes between the click and this probe, so the values must be stored by the
        // click itself, before the next scene loads.
        const Json& p = step(6);
        EXPECT_EQ(p["prefs:CurrentLevel"], c.storedLevel);
        EXPECT_EQ(p["prefs:LevelOpen"], c.storedOpen);
        EXPECT_EQ(p["global:CurrLevelIndex"], c.index);
        EXPECT_EQ(count(p["events"], "GP_Success_Next_" + std::to_string(c.level - 1)), 1);
        EXPECT_EQ(step(8)["scene"], "GamePlay_KT7");
        EXPECT_EQ(step(8)["text:ObjectiveText"], levelplay::levelRow(c.storedLevel)->objectiveText);
        // The success event above carries the index of the level just won, while this one carries
        // the index of the level that follows.
        EXPECT_EQ(count(step(8)["events"], "Level_Started_" + std::to_string(c.index)), 1);
        // The step wrote the store to disk.
        std::ifstream in(dir / "prefs.json");
        Json saved = Json::parse(in);
        EXPECT_EQ(saved["values"]["CurrentLevel"]["int"], c.storedLevel);
        EXPECT_EQ(saved["values"]["LevelOpen"]["int"], c.storedOpen);
        // The fixture deletes only the folder that dir names at the end, so each case has to
        // remove its own.
        fs::remove_all(dir);
    }
}

TEST_F(ScriptedRunTest, TheTimerCountsDownInGameTimeAndFailsTheLevelWhenItRunsOut) {
    GlobalScripts::CurrLevelIndex = 6;  // limit entry 6: 90 seconds
    // starton_failtime brings the timer down to ten seconds, which saves playing through ninety.
    // The limit of 11 on the wait leaves about a second to spare.
    play({{"CurrentLevel", 7}}, R"([
      {"frames": 1},
      {"probe": ["text:TimerText"]},
      {"frames": 1},
      {"click": "playButton"},
      {"seconds": 0.5},
      {"probe": ["text:TimerText"]},
      {"call": "TimeController.starton_failtime"},
      {"frames": 1},
      {"probe": ["text:TimerText"]},
      {"until": "active:FailedPanel", "equals": true, "timeout": 11},
      {"probe": ["text:TimeUpText", "active:TimeUpBox", "timeScale", "field:TimeController.isTimeOver", "events", "text:TimerText",
                 "text:FailReason"]},
      {"seconds": 1},
      {"probe": ["events", "text:TimerText"]}
    ])");
    EXPECT_EQ(step(1)["text:TimerText"], "01:30");
    // Half a second of play leaves about 89.5 seconds, and the fraction is cut off.
    EXPECT_EQ(step(5)["text:TimerText"], "01:29");
    EXPECT_EQ(step(8)["text:TimerText"], "00:10");
    const Json& up = step(10);
    // The space at the end belongs to the expected text.
    EXPECT_EQ(up["text:TimeUpText"], "Time's Up You Are Late ");
    EXPECT_EQ(up["active:TimeUpBox"], true);
    EXPECT_EQ(up["timeScale"], 0);
    EXPECT_EQ(up["field:TimeController.isTimeOver"], true);
    EXPECT_EQ(count(up["events"], "GP_Fail_6"), 1);
    EXPECT_EQ(up["text:TimerText"], "00:00");
    EXPECT_EQ(up["text:FailReason"], "Time's up");
    // The failure was reported once, by step 10. A timer that stays at zero must not report it
    // again.
    EXPECT_EQ(step(12)["events"], Json::array());
}

// The trigger as a player pulls it: a left click on the open range, then time for the bolt.
const char* kTrigger = R"({"mouse": "click", "x": 640, "y": 360}, {"seconds": 1.5})";

TEST_F(ScriptedRunTest, TheFailureDialogSaysWhyTheLevelWasLost) {
    struct Case {
        const char* how;
        std::string steps;  // after play starts
        const char* reason;
    };
    // Level 1's six cartridges into the dunes: the magazine runs dry with the bottles standing.
    std::string allMissed = R"({"aim": "Cactus"})";
    // One aim serves all six shots. Each trigger waits for the bolt, so that every click can fire
    // a cartridge.
    for (int shot = 0; shot < 6; ++shot) allMissed += std::string(", ") + kTrigger;
    const Case cases[] = {
        {"a shot at the walker", std::string(R"({"aim": "GirlData"}, )") + kTrigger, "You hit the walker"},
        {"every cartridge missed", allMissed, "Out of cartridges"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // clickPlay does its measuring run while this text is put together, and by then has
        // forgotten the previous case's folder as well.
        const std::string steps = R"([{"frames": 2}, )" + clickPlay() + R"(, {"frames": 3}, )" + c.steps +
                                  R"(, {"until": "active:FailedPanel", "equals": true, "timeout": 30},
                                       {"probe": ["text:FailReason"]}])";
        dir.clear();
        play({{"CurrentLevel", 1}}, steps.c_str());
        // With fewer than two lines the unsigned subtraction below would wrap round and index far
        // outside the vector.
        ASSERT_GE(lines.size(), 2u) << errors;
        // The cases differ in length, so the probe is found from the end: it is step 7 for the
        // walker and step 17 for the six misses. One more line follows it in the output.
        EXPECT_EQ(lines[lines.size() - 2]["text:FailReason"], c.reason);  // the closing probe
        fs::remove_all(dir);
    }
}

// Kills made while the intro still runs: the count drops at once, and the intro's end does not reset it.
TEST_F(ScriptedRunTest, ABottleBrokenBeforeTheIntroEndsIsCountedOnce) {
    // Only three frames lie between PLAY and the shot, so the bottle breaks while the intro still
    // runs. Started being false at step 8 confirms this; otherwise the run would not cover the
    // case.
    const std::string steps = R"([
      {"frames": 1},
      {"probe": ["text:TargetsText"]},
      {"frames": 1},
      )" + clickPlay() + R"(,
      {"frames": 3},
      {"aim": "Bottle"},
      {"mouse": "click", "x": 640, "y": 360},
      {"until": "count:tag=BreakableGlass", "equals": 2, "timeout": 5},
      {"probe": ["text:TargetsText", "field:ObjectiveHandler.Started", "count:tag=BreakableGlass"]},
      {"until": "field:ObjectiveHandler.Started", "equals": true, "timeout": 10},
      {"frames": 1},
      {"probe": ["text:TargetsText", "field:ObjectiveHandler.Started", "field:ObjectiveHandler.Progress", "active:SuccessPanel"]}
    ])";
    play({{"CurrentLevel", 1}}, steps.c_str());
    EXPECT_EQ(step(1)["text:TargetsText"], "3");
    EXPECT_EQ(step(8)["field:ObjectiveHandler.Started"], false);
    EXPECT_EQ(step(8)["count:tag=BreakableGlass"], 2);
    EXPECT_EQ(step(8)["text:TargetsText"], "2");
    EXPECT_EQ(step(11)["field:ObjectiveHandler.Started"], true);
    // Had the intro's end counted the targets afresh from the level's setup, the label would be
    // back at 3. Had it taken the kill off a second time, it would show 1.
    EXPECT_EQ(step(11)["text:TargetsText"], "2");
    EXPECT_EQ(step(11)["field:ObjectiveHandler.Progress"], 0);
    EXPECT_EQ(step(11)["active:SuccessPanel"], false);
}

// Behind the play button there is no pause to take: P leaves the level standing still behind the card. Once
// play has started the same key pauses and resumes.
TEST_F(ScriptedRunTest, ThePauseKeyWaitsForPlay) {
    // P is pressed twice behind the card. If the key worked there, the second press would resume
    // and set the clock going, and the second of waiting that follows would show it in the time.
    const std::string steps = R"([
      {"frames": 2},
      {"probe": ["rect:pauseButton", "time"]},
      {"key": "P"},
      {"frames": 3},
      {"key": "P"},
      {"seconds": 1},
      {"probe": ["timeScale", "time", "active:PausedPanel", "active:StartPanel", "events"]},
      )" + clickPlay() + R"(,
      {"frames": 3},
      {"key": "P"},
      {"frames": 3},
      {"probe": ["timeScale", "active:PausedPanel"]},
      {"key": "P"},
      {"frames": 3},
      {"probe": ["timeScale", "active:PausedPanel", "active:StartPanel"]}
    ])";
    play({{"CurrentLevel", 1}}, steps.c_str());
    EXPECT_TRUE(step(1)["rect:pauseButton"].is_null()) << "no pause button before play";
    const Json& behind = step(6);
    EXPECT_EQ(behind["timeScale"], 0);
    EXPECT_EQ(behind["time"], step(1)["time"]);
    EXPECT_EQ(behind["active:PausedPanel"], false);
    EXPECT_EQ(behind["active:StartPanel"], true);
    // A time scale of 0 fits both a paused level and one that has not begun, so the closed panel
    // and the absent event tell them apart.
    EXPECT_EQ(count(behind["events"], "GP_Pause_0"), 0);
    EXPECT_EQ(step(11)["timeScale"], 0);
    EXPECT_EQ(step(11)["active:PausedPanel"], true);
    EXPECT_EQ(step(14)["timeScale"], 1);
    EXPECT_EQ(step(14)["active:PausedPanel"], false);
    EXPECT_EQ(step(14)["active:StartPanel"], false);
}

TEST_F(ScriptedRunTest, EachResultDialogShowsOnceAndSendsItsEventOnce) {
    // The failure counter starts at 4, so one counted failure takes it to 0 and two would take it
    // to 1. The 0 expected below therefore also shows that the second Dia_Failed was ignored.
    play({{"CurrentLevel", 1}, {"onfail", 4}}, R"([
      {"frames": 2},
      {"click": "playButton"},
      {"frames": 1},
      {"call": "GameDialogs_KT7.Dia_Failed"},
      {"call": "GameDialogs_KT7.Dia_Failed"},
      {"call": "GameDialogs_KT7.Dia_Success"},
      {"frames": 1},
      {"probe": ["events", "active:FailedPanel", "active:SuccessPanel", "timeScale", "prefs:onfail", "field:GameDialogs_KT7.isGameOver"]},
      {"click": "failRestart"},
      {"frames": 2},
      {"probe": ["events", "scene", "active:FailedPanel"]}
    ])");
    const Json& p = step(7);
    EXPECT_EQ(count(p["events"], "GP_Fail_0"), 1);
    EXPECT_EQ(count(p["events"], "GP_Success_0"), 0);
    EXPECT_EQ(p["active:FailedPanel"], true);
    // The first result holds, so a success asked for after a failure neither opens its panel nor
    // sends its event.
    EXPECT_EQ(p["active:SuccessPanel"], false);
    EXPECT_EQ(p["timeScale"], 0);
    EXPECT_EQ(p["prefs:onfail"], 0);
    EXPECT_EQ(p["field:GameDialogs_KT7.isGameOver"], true);
    EXPECT_EQ(count(step(10)["events"], "GP_Fail_Restart_0"), 1);
    // The first start of the level was already listed by step 7, so the single one here belongs to
    // the restart.
    EXPECT_EQ(count(step(10)["events"], "Level_Started_0"), 1);
    EXPECT_EQ(step(10)["active:FailedPanel"], false);
}

} // namespace
} // namespace levelplay_test
