/*
 * Drives a level from its play button to its success or failure dialog on a few objects built from
 * JSON, and checks the clock format, the rating offer and the range sounds beside it. Tests call
 * the manager, tracker and dialogs directly in place of buttons and bullets, then read object
 * activity, the time scale, the store, the log or the recorded sounds. Order matters: the clock
 * stands at 0 until StartTheGamePlay, and the tests that need objectives without a LevelIntro call
 * InitObjeiveMech themselves. The three controllers are taken from static instances, so entering a
 * scene again means fetching them again.
 */
#include "LevelplayFixture.h"

#include "engine/media/Audio.h"
#include "levelplay/GameDialogs_KT7.h"
#include "levelplay/GameManager_KT7.h"
#include "levelplay/ObjectiveHandler.h"
#include "levelplay/TimeController.h"
#include "range/SoundsClinkshot.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>

namespace levelplay_test {
namespace {

using levelplay::GlobalScripts;
namespace keys = levelplay::keys;

// Seconds are cut, not rounded: 89.98 shows 01:29. The zero is put before the minutes whatever
// their length, so 600 seconds give 010:00, and a clock that has slipped just below zero still
// shows 00:00.
TEST(TimeDisplay, MinutesAlwaysGetALeadingZeroAndSecondsTwoDigits) {
    const std::pair<float, const char*> cases[] = {
        {90.f, "01:30"}, {89.98f, "01:29"}, {600.f, "010:00"}, {61.f, "01:01"}, {9.99f, "00:09"}, {-0.01f, "00:00"}};
    for (auto [seconds, shown] : cases) EXPECT_EQ(levelplay::TimeController::formatTime(seconds), shown) << seconds;
}

// A small level: the controller, the dialogs, a tracker with two Kill objectives, a fade picture, a marker to
// hide; with or without the bullet-time kit's action camera.
Json spineScene(bool withActionCamera) {
    // The objects differ on purpose: a1 carries DisableOnNext and a2 does not, so a change of
    // objective must hide one and leave the other. The b objects start inactive, which lets a test
    // see the second objective switch them on. Two targets against three tell the two counts
    // apart.
    Json scene = Json::parse(R"({"objects": [
      {"id": "canvas", "components": [{"type": "UiCanvas"}]},
      {"id": "pause", "parent": "canvas", "components": [{"type": "UiButton"}]},
      {"id": "success", "active": false, "parent": "canvas"},
      {"id": "failed", "active": false, "parent": "canvas"},
      {"id": "paused", "active": false, "parent": "canvas"},
      {"id": "fade", "active": false, "parent": "canvas", "components": [{"type": "UiImage", "color": [0, 0, 0, 0]}]},
      {"id": "marker"},
      {"id": "a1"}, {"id": "a2"}, {"id": "b1", "active": false}, {"id": "b2", "active": false}, {"id": "b3", "active": false},
      {"id": "dialogs", "components": [{"type": "AudioSource", "playOnAwake": false},
        {"type": "GameDialogs_KT7", "successPanel": "@success", "failedPanel": "@failed", "pausedPanel": "@paused",
         "PauseBtn": "@pause", "buttonSound": "Click", "lvlComplete": "Success", "lvlFail": "Failure"}]},
      {"id": "manager", "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "GameManager_KT7"}]},
      {"id": "tracker", "components": [{"type": "ObjectiveHandler", "toFade": "@fade:UiImage", "cam1": "@marker",
        "AllObjectives": [{"All": [
          {"type": 1, "AsociatedObjects": [{"DisableOnNext": true, "AObject": "@a1"}, {"AObject": "@a2"}]},
          {"type": 1, "AsociatedObjects": [{"AObject": "@b1"}, {"AObject": "@b2"}, {"AObject": "@b3"}]}]}]}]}
    ]})");
    // Without this camera nothing in the scene eases a slowed clock back, which is the case that
    // ASlowedClockThatNothingEasesBackRunsAgainAFrameLater needs.
    if (withActionCamera)
        scene["objects"].push_back(Json::parse(R"({"id": "actionCam", "components": [{"type": "Camera"}, {"type": "ActionCamera"}]})"));
    return scene;
}

// Holds borrowed pointers to the scene's controllers. They are valid only for the scene last
// entered, and a test that calls enter itself has to set the ones it uses.
class LevelSpineTest : public EngineTest {
protected:
    // The frames run before the instances are read, and they also bring the scene to its held
    // state with the time scale at 0. A failed assertion here leaves only this helper, not the
    // calling test.
    void enterSpine(bool withActionCamera = true) {
        ASSERT_NO_FATAL_FAILURE(enter(spineScene(withActionCamera)));
        e.frame(0.02f);
        e.frame(0.02f);
        tracker = levelplay::ObjectiveHandler::instance.get();
        dialogs = levelplay::GameDialogs_KT7::instance.get();
        manager = levelplay::GameManager_KT7::instance.get();
        ASSERT_TRUE(tracker && dialogs && manager);
    }
    // Walks the scene's own list and takes the first object of that name. The answer covers the
    // parents too, and a name that is not in the scene reads as inactive.
    bool active(const char* name) {
        for (auto& go : e.activeScene()->objects())
            if (go->name == name) return go->activeInHierarchy();
        return false;
    }
    // Counts real seconds, whatever the time scale. The small margin absorbs float error in the
    // sum, so that 0.2 seconds at 0.02 take ten frames and not an eleventh.
    void runSeconds(float seconds, float dt = 0.02f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += dt) e.frame(dt);
    }

    levelplay::ObjectiveHandler* tracker = nullptr;
    levelplay::GameDialogs_KT7* dialogs = nullptr;
    levelplay::GameManager_KT7* manager = nullptr;
};

TEST_F(LevelSpineTest, TwoObjectivesFadeFromTheFirstToTheSecondAndSucceedAfterTheLast) {
    enterSpine();
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.f);  // held behind the play button
    manager->StartTheGamePlay();
    tracker->InitObjeiveMech();
    EXPECT_EQ(tracker->Enemies, 2);
    tracker->EnemyKilled();
    tracker->EnemyKilled();
    // The first objective's last kill already counts as reaching the last objective.
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.001f);
    EXPECT_FALSE(active("marker"));
    EXPECT_TRUE(tracker->fading && tracker->fadeIn);
    EXPECT_TRUE(active("fade"));
    // At a scale of 0.001 the 1.2 real seconds below would be about a thousandth of a second of
    // game time, so the test restores the clock itself.
    e.time().timeScale = 1.f;  // as the action camera brings it back
    runSeconds(1.2f);
    // Faded in: the first objective's objects go as marked, the second's appear and are counted.
    EXPECT_FALSE(active("a1"));
    EXPECT_TRUE(active("a2"));
    EXPECT_TRUE(active("b1") && active("b2") && active("b3"));
    EXPECT_EQ(tracker->Enemies, 3);
    // The fade has two halves: the objects are swapped when the picture has covered the screen,
    // and this second stretch lets it clear and switch itself off.
    runSeconds(1.2f);
    EXPECT_FALSE(tracker->fading);
    EXPECT_FALSE(active("fade"));

    for (int i = 0; i < 3; ++i) tracker->EnemyKilled();
    EXPECT_EQ(tracker->Progress, 2);
    EXPECT_FALSE(active("pause"));
    // The success dialog comes about one second of game time after the last kill. The two runs
    // below bracket it: still hidden at 0.9 seconds, shown by 1.1.
    e.time().timeScale = 1.f;
    runSeconds(0.9f);
    EXPECT_FALSE(active("success"));
    runSeconds(0.2f);
    EXPECT_TRUE(active("success"));
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.f);
    // A kill after the last objective finds nothing to count.
    tracker->EnemyKilled();
    EXPECT_EQ(tracker->Progress, 2);
}

// Shots that land while the intro still runs: the count shows them at once, and they count towards the level
// when the intro hands the objectives over, neither winning it early nor being counted again.
TEST_F(LevelSpineTest, KillsDuringTheIntroShowAtOnceAndCountWhenItEnds) {
    struct Case {
        int before, after;  // kills while the intro runs, and after it
    };
    // Both cases add up to the two targets. With one kill before and one after, the later kill
    // wins the level; with two before, the count is already 0 and the end of the intro alone must
    // raise Progress to 1.
    for (Case c : {Case{1, 1}, Case{2, 0}}) {
        SCOPED_TRACE(std::to_string(c.before) + " before the intro ends");
        Json scene = spineScene(false);
        // With a single objective left, clearing it wins the level directly, with no fade to a
        // second one in between.
        for (Json& o : scene["objects"])
            if (o["id"] == "tracker") o["components"][0]["AllObjectives"][0]["All"].erase(1);  // one objective of two
        scene["objects"].push_back(Json::parse(R"({"id": "intro", "components": [{"type": "LevelIntro", "delay": 1}]})"));
        ASSERT_NO_FATAL_FAILURE(enter(scene));
        e.frame(0.02f);
        tracker = levelplay::ObjectiveHandler::instance.get();
        manager = levelplay::GameManager_KT7::instance.get();
        EXPECT_EQ(tracker->Enemies, 2) << "counted as the level is built";
        e.frame(0.02f);
        manager->StartTheGamePlay();
        for (int k = 0; k < c.before; ++k) tracker->EnemyKilled();
        EXPECT_EQ(tracker->Enemies, 2 - c.before);
        // The intro lasts one second: 0.8 falls short of it, and the 0.3 more below passes it.
        runSeconds(0.8f);
        EXPECT_FALSE(tracker->Started);
        EXPECT_EQ(tracker->Progress, 0) << "nothing is won before the intro ends";
        EXPECT_FLOAT_EQ(e.time().timeScale, 1.f);
        runSeconds(0.3f);
        ASSERT_TRUE(tracker->Started);
        // A fresh count at the handover would put this back to 2 and lose the early kills.
        EXPECT_EQ(tracker->Enemies, 2 - c.before);
        for (int k = 0; k < c.after; ++k) tracker->EnemyKilled();
        EXPECT_EQ(tracker->Enemies, 0);
        EXPECT_EQ(tracker->Progress, 1);
        runSeconds(1.3f);
        EXPECT_TRUE(active("success"));
    }
}

TEST_F(LevelSpineTest, ASlowedClockThatNothingEasesBackRunsAgainAFrameLater) {
    struct Case {
        bool eased;       // something (the action camera) moves the time scale in the frame after the kill
        float expected;   // the scale after that frame
        float dialogAfter;  // real seconds until the success dialog
    };
    // The dialog's wait follows game time: at full speed 1.1 real seconds cover it, at half speed
    // 2.2 are needed. The eased case also shows that the tracker leaves the scale alone once
    // something else has moved it from 0.001.
    for (Case c : {Case{false, 1.f, 1.1f}, Case{true, 0.5f, 2.2f}}) {
        SCOPED_TRACE(c.eased ? "eased" : "not eased");
        enterSpine(false);
        manager->StartTheGamePlay();
        tracker->InitObjeiveMech();
        tracker->Progressed();  // on to the last objective
        // Long enough for both halves of the fade, so the change of objective is over before the
        // kill under test.
        runSeconds(2.5f);
        // Set by hand so that a single kill finishes the three-target objective.
        tracker->Enemies = 1;
        tracker->EnemyKilled();
        EXPECT_FLOAT_EQ(e.time().timeScale, 0.001f);
        if (c.eased) e.time().timeScale = 0.5f;
        e.frame(0.02f);
        EXPECT_FLOAT_EQ(e.time().timeScale, c.expected);
        runSeconds(c.dialogAfter);
        EXPECT_TRUE(active("success"));
    }
}

TEST_F(LevelSpineTest, TheFailureCounterRunsOneToFourThenZero) {
    enterSpine();
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        // Cleared before each call so that six calls in one scene stand for six separate failures;
        // the sixth shows the counter starting over at 1 after the 0.
        dialogs->diaCalled = false;
        dialogs->Dia_Failed();
        seen.push_back(e.store().getInt(keys::onfail));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0, 1}));
}

TEST_F(LevelSpineTest, NextAfterLevelTwentyFourLeadsBackToTheLevelSelection) {
    // Btn_Next changes scene by name, so the names have to exist in a build list; empty scenes are
    // enough.
    dir = freshDir("scenes");
    std::ofstream(dir / "Mission_KT7.json") << R"({"objects": []})";
    std::ofstream(dir / "GamePlay_KT7.json") << R"({"objects": []})";
    e.setBuildList({"GamePlay_KT7", "Mission_KT7"}, dir);
    // A stored level past the last (a damaged store) is said once and played as the last.
    for (int stored : {24, std::numeric_limits<int>::max()}) {
        enterSpine();
        e.store().setInt(keys::CurrentLevel, stored);
        e.store().setInt(keys::LevelOpen, 24);
        GlobalScripts::CurrLevelIndex = 23;
        dialogs->Btn_Next();
        EXPECT_EQ(e.store().getInt(keys::CurrentLevel), 23) << stored;
        EXPECT_EQ(e.store().getInt(keys::LevelOpen), 24);
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, 14);
        EXPECT_TRUE(logged("Next Press"));
        // The captured log is not emptied between the rounds here, so the quiet round with 24 has
        // to come before the one that logs the message.
        const bool said = std::any_of(log.captured().begin(), log.captured().end(),
                                      [](const std::string& l) { return l.find("is not a level") != std::string::npos; });
        EXPECT_EQ(said, stored != 24) << stored;
        e.frame(0.02f);
        EXPECT_EQ(e.activeSceneName(), "Mission_KT7");
    }
}

TEST_F(LevelSpineTest, TheRatingCadenceOffersOnTheThirdCallUnlessRatedOrPostponedTwice) {
    struct Case {
        std::map<std::string, int> stored;
        std::vector<std::string> scheduled;  // what each of five calls schedules
    };
    const Case cases[] = {
        {{}, {"ShowAltAdds", "ShowAltAdds", "OnSuccessRate", "OnSuccessRate", "OnSuccessRate"}},
        {{{"Rated", 1}}, {"ShowAltAdds", "ShowAltAdds", "ShowAltAdds", "ShowAltAdds", "ShowAltAdds"}},
        {{{"RateSeen", 2}}, {"ShowAltAdds", "ShowAltAdds", "ShowAltAdds", "ShowAltAdds", "ShowAltAdds"}},
    };
    for (const Case& c : cases) {
        enterSpine();
        // Wipes what the previous case stored, and so has to come before this case's own values
        // are written.
        e.store().deleteAll();
        for (auto& [k, v] : c.stored) e.store().setInt(k, v);
        manager->StartTheGamePlay();
        for (size_t i = 0; i < c.scheduled.size(); ++i) {
            // Empties the log so that rateShow can only come from the call below.
            log.takeCaptured();
            manager->ShowAltAddsAfter();
            // Only OnSuccessRate is asked about; ShowAltAdds in the table stands for its absence.
            const bool offer = manager->isInvoking("OnSuccessRate");
            EXPECT_EQ(offer ? "OnSuccessRate" : "ShowAltAdds", c.scheduled[i]) << "call " << i;
            EXPECT_EQ(logged("rateShow"), offer);
            // Lets the scheduled call come due, since one still pending would make isInvoking
            // answer for the next round.
            runSeconds(5.1f);
        }
    }
}

TEST_F(LevelSpineTest, RatingStoresTheChoiceAndOpensTheStore) {
    enterSpine();
    manager->OnRated();
    // Each postponement adds one, and 2 is the value at which the cadence test above sees no more
    // offers. The single entry in opened shows that postponing opens nothing.
    manager->OnLater();
    manager->OnLater();
    EXPECT_EQ(e.store().getInt(keys::Rated), 1);
    EXPECT_EQ(e.store().getInt(keys::RateSeen), 2);
    EXPECT_TRUE(levelplay::GameDialogs_KT7::rateUsFlag);
    ASSERT_EQ(opened.size(), 1u);
}

TEST_F(LevelSpineTest, QuittingFromARunningLevelIsRemembered) {
    enterSpine();
    // Quitting while the level is still held behind the play button is enough; StartTheGamePlay is
    // not called.
    e.quit();
    EXPECT_EQ(e.store().getInt(keys::InventoryStoredToLoad), 1);
}

TEST_F(LevelSpineTest, CheersAreDrawnEvenlyAndOverlapAsOneShots) {
    enter(Json::parse(R"({"objects": [
      {"id": "Player", "components": [{"type": "AudioSource", "playOnAwake": false}]},
      {"id": "GirlData", "components": [{"type": "AudioSource", "playOnAwake": false}]},
      {"id": "board", "components": [{"type": "AudioSource", "playOnAwake": false},
        {"type": "SoundsClinkshot", "AppreciationSoundAry": ["Cheer0", "Cheer1", "Cheer2"], "clapSound": "Applause",
         "GirlKilled": "DeathCue"}]}]})"));
    e.frame(0.02f);
    range::SoundsClinkshot* board = range::SoundsClinkshot::instance.get();
    ASSERT_NE(board, nullptr);
    auto* own = e.find("board")->getComponent<engine::AudioSource>();
    EXPECT_TRUE(own->loop);
    // Drops whatever was recorded while the scene started, so that the count below can equal the
    // number of draws exactly.
    engine::audio(e).recorder()->takeEvents();

    std::map<std::string, int> picks;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        board->AppreciataSound();
        ++picks[board->appreciationClip()->name];
    }
    // An even draw gives 1000 of each clip with a standard deviation of about 26, so a margin of
    // 120 lets chance pass and still catches a skewed choice.
    for (auto& [clip, n] : picks) EXPECT_NEAR(n, draws / 3, 120) << clip;
    EXPECT_EQ(picks.size(), 3u);
    auto heard = engine::audio(e).recorder()->takeEvents();
    // No frame runs between the draws, yet each one leaves its own event: a new cheer neither
    // replaces nor suppresses the one before.
    ASSERT_EQ(heard.size(), static_cast<size_t>(draws));
    EXPECT_EQ(heard[0].object, "GirlData");
    EXPECT_EQ(heard[0].kind, "oneshot");

    // Unlike the cheers, which sound from GirlData, applause and the death cue come from the
    // board's own source, and a repeated clap is played twice.
    board->ClapFunction();
    board->ClapFunction();
    board->GirlKilledFunction();
    std::vector<std::string> kinds;
    for (auto& ev : engine::audio(e).recorder()->takeEvents()) kinds.push_back(ev.object + ":" + ev.clip + ":" + ev.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"board:Applause:oneshot", "board:Applause:oneshot", "board:DeathCue:oneshot"}));
}

} // namespace
} // namespace levelplay_test
