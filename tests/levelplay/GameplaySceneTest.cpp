#include "LevelplayFixture.h"

#include "engine/base/MathConventions.h"
#include "engine/media/Audio.h"
#include "kits/bullettime/BulletTarget.h"
#include "levelplay/GameDialogs_KT7.h"
#include "levelplay/GameManager_KT7.h"
#include "levelplay/LevelManger.h"
#include "levelplay/ObjectiveHandler.h"
#include "levelplay/TimeController.h"
#include "range/SoundsClinkshot.h"

#include <regex>

namespace levelplay_test {
namespace {

using levelplay::GlobalScripts;
using levelplay::keys::CurrentLevel;

// The real gameplay scene, entered with a chosen level, on the engine directly.
class GameplaySceneTest : public EngineTest {
protected:
    // The build list must be loaded before any scene can be entered by name.
    GameplaySceneTest() { EXPECT_TRUE(e.loadBuildList(SR_DATA_DIR)); }

    // The level number counts from 1 and lives in the saved store; the index counts from 0 and is
    // a static that outlasts the engine. Both are written before the scene is entered, so that
    // they are in place while it is being built.
    void enterLevel(int level, int index) {
        e.store().setInt(CurrentLevel, level);
        GlobalScripts::CurrLevelIndex = index;
        // The last log line is added as the likely reason for a failure. The check for an empty
        // log matters because back() on an empty list is undefined.
        ASSERT_TRUE(e.enterSceneNow("GamePlay_KT7")) << (log.captured().empty() ? "" : log.captured().back());
        e.frame(0.02f);
    }

    int countTagged(const std::string& tag) { return static_cast<int>(e.findAllWithTag(tag).size()); }
    // Walks the scene's own list, which can still hold inactive objects and objects waiting for
    // removal. Both are skipped, so only what is really present in the level counts.
    int countNamed(const std::string& name) {
        int n = 0;
        for (auto& go : e.activeScene()->objects())
            if (go->activeInHierarchy() && !go->isMarkedForRemoval() && go->name == name) ++n;
        return n;
    }
    // A missing object or text component gives a marker that no check expects, so the comparison
    // fails with a readable message and no null pointer is followed.
    std::string text(const std::string& name) {
        engine::GameObject* go = e.find(name);
        auto* t = go ? go->getComponent<engine::UiText>() : nullptr;
        return t ? t->text : "<none>";
    }
    rifle::Rifle& rifle() { return *e.findObjectOfType<rifle::Rifle>(); }
};

// The whole caption must match: "Shoot 3 bottles" gives 3, and other wording gives -1, which can
// never equal a count of objects.
int bottlesInText(const std::string& caption) {
    std::smatch m;
    std::regex re("^Shoot ([0-9]+) bottles$");
    return std::regex_match(caption, m, re) ? std::stoi(m[1]) : -1;
}

// Every level builds one place with one walker, and its bottles, objective records, magazine and time limit agree.
TEST_F(GameplaySceneTest, EveryLevelIsCoherentAndPlayable) {
    // The position in each array is the number the level code uses, environmentOf for places and
    // skyEntry for skies, so the order matters and not just the names.
    static const char* kPlaces[] = {"Env_DesertRange", "Env_ForestClearing", "Env_SnowyField", "Env_Harbour", "Env_RooftopDusk"};
    static const char* kSkies[] = {"SkyDesert", "SkyForest", "SkySnow", "SkyHarbour", "SkyDusk", "SkyNight"};
    // All levels are entered one after another on the same engine, so anything left over from the
    // previous level would upset the counts.
    for (int n = 1; n <= levelplay::kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        enterLevel(n, n - 1);
        auto row = levelplay::levelRow(n);
        ASSERT_TRUE(row);
        const std::string caption = text("ObjectiveText");
        EXPECT_EQ(caption, row->objectiveText);
        const int bottles = bottlesInText(caption);
        EXPECT_EQ(countTagged("BreakableGlass"), bottles);
        // From the first frame: the bottles left; then the card behind the play button names level and goal.
        EXPECT_EQ(text("TargetsText"), std::to_string(bottles));
        // enterLevel has already run one frame, so the start card is read after the third.
        e.frame(0.02f);
        e.frame(0.02f);
        EXPECT_EQ(text("StartTitle"), "Level " + std::to_string(n));
        EXPECT_EQ(text("StartGoal"), caption);
        EXPECT_EQ(countNamed("GirlData"), 1);
        // Five levels to a place, the last four in the fifth.
        EXPECT_EQ(levelplay::environmentOf(n), n <= 20 ? (n - 1) / 5 : 4);
        EXPECT_EQ(countNamed(kPlaces[levelplay::environmentOf(n)]), 1);
        EXPECT_EQ(e.activeScene()->sky->name, kSkies[row->skyEntry]);

        // Every bottle is a bullet target, and the level's Kill objective has exactly these bottles.
        for (engine::GameObject* b : e.findAllWithTag("BreakableGlass"))
            EXPECT_NE(b->getComponent<bullettime::BulletTarget>(), nullptr);
        auto* tracker = e.findObjectOfType<levelplay::ObjectiveHandler>();
        // The objectives are indexed by level minus one, so the list needs at least n entries
        // before it is read.
        ASSERT_GE(tracker->AllObjectives.size(), static_cast<size_t>(n));
        const auto& objectives = tracker->AllObjectives[static_cast<size_t>(n - 1)].All;
        ASSERT_EQ(objectives.size(), 1u);
        EXPECT_EQ(objectives[0].type, levelplay::ObjectiveTypes::Kill);
        EXPECT_EQ(static_cast<int>(objectives[0].AsociatedObjects.size()), bottles);

        // Strictly more cartridges than bottles, so at least one shot may miss.
        EXPECT_GT(rifle().magazineCount, bottles);
        auto* timer = e.findObjectOfType<levelplay::TimeController>();
        // Room to play: six seconds a bottle and half a minute to spare.
        EXPECT_GE(timer->timeToCompleteLevel, 29.9f + 6.f * static_cast<float>(bottles));
    }
}

TEST_F(GameplaySceneTest, PlayerSpotsFollowTheEnvironmentsAndLevelThreeStandsTenCloser) {
    struct Case {
        int level;
        int spot;
    };
    // Level 22 uses spot 3 like level 18, although its environment is the fifth, so spots and
    // environments are not matched one to one.
    for (Case c : {Case{1, 0}, Case{3, 0}, Case{7, 1}, Case{12, 2}, Case{18, 3}, Case{22, 3}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        enterLevel(c.level, c.level - 1);
        engine::Transform& spot = e.find("PlayerSpot" + std::to_string(c.spot))->transform();
        engine::Transform& player = e.find("Player")->transform();
        glm::vec3 expected = spot.position();
        if (c.level == 3) expected += spot.forward() * 10.f;
        // Only the position on the ground is compared; the player's height may differ from the
        // spot's.
        EXPECT_NEAR(player.position().x, expected.x, 1e-3);
        EXPECT_NEAR(player.position().z, expected.z, 1e-3);
    }
}

TEST_F(GameplaySceneTest, LevelsElevenToFifteenTurnThePlayerOnlyOnceGameTimeHasRunOneAndAHalfSeconds) {
    enterLevel(12, 11);
    engine::Transform& spot = e.find("PlayerSpot2")->transform();
    engine::Transform& player = e.find("Player")->transform();
    // The spot is turned after the scene has been built, so the player can match it only by
    // reading its rotation later.
    spot.setRotation(engine::fromEuler({0.f, 40.f, 0.f}));
    for (int i = 0; i < 200; ++i) e.frame(0.02f);  // held still behind the play button
    // A quaternion and its negative are the same rotation, hence the absolute value. Four seconds
    // of frames have passed here, yet the delay has not run out because game time stands still.
    EXPECT_LT(glm::abs(glm::dot(player.rotation(), spot.rotation())), 0.9999f);
    e.findObjectOfType<levelplay::GameManager_KT7>()->StartGame();
    // 80 frames are 1.6 s of game time, just past the delay of one and a half seconds.
    for (int i = 0; i < 80; ++i) e.frame(0.02f);
    EXPECT_NEAR(glm::abs(glm::dot(player.rotation(), spot.rotation())), 1.f, 1e-4);
}

TEST_F(GameplaySceneTest, ALevelOutsideTheCatalogueBuildsNothingAndKeepsTheScenesMagazine) {
    // 0 and 25 lie just outside the two ends of the catalogue. The index passed along is a valid
    // 0, so it is the level number that keeps the scene empty.
    for (int n : {0, 25, -3}) {
        SCOPED_TRACE("level " + std::to_string(n));
        enterLevel(n, 0);
        EXPECT_EQ(countTagged("BreakableGlass"), 0);
        EXPECT_EQ(countNamed("GirlData"), 0);
        EXPECT_EQ(text("ObjectiveText"), "");
        e.frame(0.02f);
        e.frame(0.02f);
        EXPECT_EQ(text("StartTitle"), "");
        EXPECT_EQ(rifle().magazineCount, 5);
    }
}

// What the player reads keeps clear of where the player aims, and each number sits beside what it counts.
TEST_F(GameplaySceneTest, TheHudKeepsClearOfTheReticleAndItsNumbersCarryCaptions) {
    enterLevel(1, 0);
    auto rect = [&](const char* name, glm::ivec2 screen) {
        return e.find(name) ? e.find(name)->getComponent<engine::UiRect>()->rectOnScreen(screen) : engine::Rect{};
    };
    // The comparisons are strict, so boxes that only share an edge do not overlap: one from 0 to
    // 10 and one starting at 10 are clear of each other.
    auto overlap = [](engine::Rect a, engine::Rect b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (glm::ivec2 screen : {glm::ivec2{1280, 720}, glm::ivec2{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        // The scope's cross lines run through the middle of the screen both ways.
        const engine::Rect timer = rect("TimerText", screen);
        // At 1280 by 720 the lines run through x = 640 and y = 360. The timer has to miss both
        // over its whole extent, not just the point where they cross.
        const float cx = static_cast<float>(screen.x) / 2.f, cy = static_cast<float>(screen.y) / 2.f;
        EXPECT_FALSE(timer.x <= cx && cx <= timer.x + timer.w);
        EXPECT_FALSE(timer.y <= cy && cy <= timer.y + timer.h);
        EXPECT_FALSE(overlap(timer, rect("pauseButton", screen)));
        // The failure dialog's title stays uncovered when the time-up box comes with it.
        EXPECT_FALSE(overlap(rect("TimeUpBox", screen), rect("FailedPanelTitle", screen)));
        for (auto [caption, number] : {std::pair{"TargetsCaption", "TargetsText"}, std::pair{"BulletsCaption", "BulletsText"}}) {
            const engine::Rect c = rect(caption, screen), n = rect(number, screen);
            EXPECT_FALSE(overlap(c, n)) << caption;
            // The caption's right edge may touch the number's left edge but not pass it. The next
            // check only asks that their heights overlap, so they need not be aligned exactly.
            EXPECT_LE(c.x + c.w, n.x) << caption << " stands left of its number";
            EXPECT_TRUE(c.y < n.y + n.h && n.y < c.y + c.h) << caption << " shares its number's line";
        }
    }
    EXPECT_EQ(text("TargetsCaption"), "Bottles left");
    EXPECT_EQ(text("BulletsCaption"), "Cartridges");
}

// A run that enters the range with the stored level alone (a script's prefs) keeps level 1's index unless the
// range takes it from the level it builds: level 6 then read "3" over its four bottles and ran level 1's clock.
TEST_F(GameplaySceneTest, ARangeEnteredWithTheStoredLevelAloneCountsAndTimesThatLevel) {
    enterLevel(6, 0);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 5);
    ASSERT_EQ(countTagged("BreakableGlass"), 4);
    EXPECT_EQ(text("TargetsText"), "4");
    EXPECT_NEAR(e.findObjectOfType<levelplay::TimeController>()->timeToCompleteLevel, 100.f, 0.1f);
    auto* tracker = e.findObjectOfType<levelplay::ObjectiveHandler>();
    tracker->InitObjeiveMech();
    for (int k = 0; k < 3; ++k) tracker->EnemyKilled();
    EXPECT_EQ(tracker->Enemies, 1);
    EXPECT_EQ(tracker->Progress, 0) << "three of four bottles do not win the level";
}

TEST_F(GameplaySceneTest, ATrackerWithoutAnEntryForTheLevelStaysIdle) {
    // Outside the catalogue nothing is built and the index stays as it was.
    enterLevel(levelplay::kLevelCount + 1, 40);
    auto* tracker = e.findObjectOfType<levelplay::ObjectiveHandler>();
    tracker->InitObjeiveMech();
    const int before = tracker->Enemies;
    tracker->EnemyKilled();
    tracker->Progressed();
    EXPECT_EQ(tracker->Enemies, before);
    EXPECT_EQ(tracker->Progress, 0);
}

TEST_F(GameplaySceneTest, StartingPlaySoundsTheRangeAndMutesTheRainExceptOnLevelOne) {
    for (int n : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(n));
        enterLevel(n, n - 1);
        engine::audio(e).recorder()->takeEvents();
        e.findObjectOfType<levelplay::GameManager_KT7>()->StartGame();
        EXPECT_EQ(e.find("Rain")->getComponent<engine::AudioSource>()->mute(), n != 1);
        std::vector<std::string> heard;
        for (auto& ev : engine::audio(e).recorder()->takeEvents()) heard.push_back(ev.object + ":" + ev.clip + ":" + ev.kind);
        EXPECT_EQ(heard, (std::vector<std::string>{"GameManager:Click:oneshot", "Player:Breath:play", "Canvas:Wind:play"}));
        EXPECT_TRUE(e.find("Player")->getComponent<engine::AudioSource>()->loop);
        EXPECT_TRUE(e.find("Canvas")->getComponent<engine::AudioSource>()->loop);
        EXPECT_FLOAT_EQ(e.time().timeScale, 1.f);
    }
}

TEST_F(GameplaySceneTest, LosingFocusPausesALevelInPlayOnly) {
    enterLevel(1, 0);
    e.frame(0.02f);
    // The panel is fetched through the dialogs component and kept, since it has to be checked both
    // while hidden and once shown.
    engine::GameObject* paused = e.findObjectOfType<levelplay::GameDialogs_KT7>()->pausedPanel.get();
    ASSERT_NE(paused, nullptr);
    // Game time already stands still at this point, so the panel is what shows whether a pause
    // took place.
    e.focusChanged(false);  // behind the play button: nothing to pause
    EXPECT_FALSE(paused->activeSelf());
    e.findObjectOfType<levelplay::GameManager_KT7>()->StartGame();
    for (int i = 0; i < 10; ++i) e.frame(0.02f);
    e.focusChanged(false);
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.f);
    EXPECT_TRUE(paused->activeSelf());
}

TEST_F(GameplaySceneTest, AnEmptyMagazineWithTargetsLeftFailsAtOnceAndOnlyOnce) {
    enterLevel(1, 0);
    e.frame(0.02f);  // the intro frame stops the clock behind the play button
    e.findObjectOfType<levelplay::GameManager_KT7>()->StartGame();
    for (int i = 0; i < 100; ++i) e.frame(0.02f);  // the intro ends and counts the bottles
    // The bottles must have been counted before the magazine is emptied, because the failure
    // depends on targets being left.
    ASSERT_EQ(e.findObjectOfType<levelplay::ObjectiveHandler>()->Enemies, 3);
    EXPECT_EQ(text("BulletsText"), std::to_string(rifle().magazineCount));
    // The list is cleared in place, so events from starting the level do not mix with those of the
    // failure.
    services::sentEvents(e).clear();
    // Emptied directly, with no shot fired, so the failure has to come from checking the magazine
    // each frame and not from the act of firing.
    rifle().magazineCount = 0;
    e.frame(0.02f);
    EXPECT_EQ(text("BulletsText"), "0");
    EXPECT_TRUE(e.find("FailedPanel")->activeInHierarchy());
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.f);
    // The failing condition still holds in these frames, and a second report would add another
    // entry to the list compared below.
    for (int i = 0; i < 5; ++i) e.frame(0.02f);
    EXPECT_EQ(services::sentEvents(e), (std::vector<std::string>{"GP_Fail_0"}));
}

} // namespace
} // namespace levelplay_test
