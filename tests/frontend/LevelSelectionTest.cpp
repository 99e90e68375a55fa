/*
 * Runs the level selection scene from stored progress to the picked scene. A test fills the store,
 * opens the scene, then clicks a button or calls ChangeScene and compares the screen, the reported
 * events and the stored values. The store has to be filled before open(), because the screen
 * brings LevelOpen into range and fills in missing values while it opens. The last tests cover the
 * mode switch and how locked levels look in the other level lists.
 */
#include "FrontendFixture.h"

#include "frontend/MissionOneSelection_KT7.h"

namespace {

using Strings = std::vector<std::string>;
using levelplay::GlobalScripts;

class LevelSelectionTest : public FrontendTest {
protected:
    int clickableLevels() {
        int n = 0;
        for (int i = 1; i <= 15; ++i) n += clickable("Level" + std::to_string(i));
        return n;
    }
    // The first `open` levels are clickable with their locks hidden; the rest are locked.
    void expectUnlocked(int open) {
        // Button and lock are checked together, so they cannot disagree: with open = 7, Level7 is
        // clickable and Level7Lock hidden, while Level8 is not clickable and Level8Lock is shown.
        for (int i = 1; i <= 15; ++i) {
            std::string b = "Level" + std::to_string(i);
            EXPECT_EQ(clickable(b), i <= open) << b;
            EXPECT_EQ(shown(b + "Lock"), i > open) << b;
        }
    }
};

TEST_F(LevelSelectionTest, FirstLaunchOpensLevelOneAndSavesTheDefaults) {
    open("Mission_KT7");
    EXPECT_TRUE(logged("Levlssss0"));
    expectUnlocked(1);
    engine::Store saved = reread();
    // The fallback of -1 tells a missing key from a stored 1.
    EXPECT_EQ(saved.getInt("CurrentLevel", -1), 1);
    EXPECT_EQ(saved.getInt("LevelOpen", -1), 1);
}

TEST_F(LevelSelectionTest, StoredProgressIsHeldWithinOneToFifteen) {
    struct Case {
        int stored, open;
    };
    // -3 and 0 are raised to 1, 20 is lowered to 15, and 7 and 15 stay as they are.
    for (Case c : {Case{-3, 1}, Case{0, 1}, Case{7, 7}, Case{15, 15}, Case{20, 15}}) {
        SCOPED_TRACE(c.stored);
        store->setInt("LevelOpen", c.stored);
        // 9 lies above the open count in the first three cases, so this also shows that the
        // current level is not cut down to the open ones.
        store->setInt("CurrentLevel", 9);
        open("Mission_KT7");
        EXPECT_EQ(behaviour<frontend::MissionOneSelection_KT7>().levelOpen, c.open);
        EXPECT_EQ(reread().getInt("LevelOpen"), c.open);
        EXPECT_EQ(store->getInt("CurrentLevel"), 9) << "a present level number is kept";
        expectUnlocked(c.open);
    }
}

TEST_F(LevelSelectionTest, PickingALevelStoresItAtOnceAndOpensTheRangeTenSecondsLater) {
    store->setInt("LevelOpen", 8);
    eng->time().timeScale = 0.f;  // as the range leaves it
    open("Mission_KT7");
    // A scale of 0 halts the loading bar, so the screen has to set the clock going again when it
    // opens.
    EXPECT_FLOAT_EQ(eng->time().timeScale, 1.f);
    takeEvents();

    click("Level7");
    EXPECT_EQ(reread().getInt("CurrentLevel"), 7) << "saved before the wait begins";
    // The stored level counts from 1, but the index and the event count from 0: Level7 gives 7 in
    // the store and 6 in both of these.
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 6);
    EXPECT_EQ(takeEvents(), Strings{"Select_Level_6"});
    EXPECT_TRUE(shown("Loading"));
    EXPECT_FALSE(shown("BackButton"));
    EXPECT_FALSE(shown("BackPanel"));

    // The two runs bracket the ten seconds: at 9.9 s the selection is still there, at 10.1 s the
    // range is open.
    run(9.9);
    EXPECT_EQ(eng->activeSceneName(), "Mission_KT7");
    run(0.2);
    EXPECT_EQ(eng->activeSceneName(), "GamePlay_KT7");
}

TEST_F(LevelSelectionTest, LevelTextsThatAreNoNumberChangeNothing) {
    open("Mission_KT7");
    auto& screen = behaviour<frontend::MissionOneSelection_KT7>();
    // Empty, letters, a trailing letter, a fraction, a gap after the sign, and a number too large
    // for a 32-bit int: the whole text has to be one int.
    for (const char* bad : {"", "abc", "7x", "3.5", "- 4", "99999999999"}) {
        SCOPED_TRACE(bad);
        // Empties the captured log, so the single message counted below belongs to this text
        // alone.
        log.takeCaptured();
        screen.ChangeScene(bad);
        EXPECT_EQ(loggedContaining("is not a level number"), 1);
        EXPECT_EQ(store->getInt("CurrentLevel"), 1);
        EXPECT_FALSE(shown("Loading"));
        EXPECT_TRUE(shown("BackButton"));
    }
    // Longer than the ten-second wait, so a change of scene started by one of the bad texts would
    // have happened by now.
    run(11.0);
    EXPECT_EQ(eng->activeSceneName(), "Mission_KT7");
}

TEST_F(LevelSelectionTest, NumbersOutsideTheLevelsAreStoredButOpenNothing) {
    open("Mission_KT7");
    auto& screen = behaviour<frontend::MissionOneSelection_KT7>();
    // 0 and 26 lie directly outside the range 1 to 25 that leads on; the number is written to the
    // store even so.
    for (int n : {0, 26, -2}) {
        SCOPED_TRACE(n);
        screen.ChangeScene(std::to_string(n));
        EXPECT_EQ(reread().getInt("CurrentLevel"), n);
        EXPECT_TRUE(shown("BackButton")) << "the player can still leave";
    }
    // 25 still opens the range although the screen has only 15 level buttons. Spaces around the
    // number and a leading plus are accepted.
    screen.ChangeScene(" +25 ");
    EXPECT_EQ(store->getInt("CurrentLevel"), 25);
    run(10.1);
    EXPECT_EQ(eng->activeSceneName(), "GamePlay_KT7");
}

TEST_F(LevelSelectionTest, BackReturnsToTheMainMenuAndReports) {
    open("Mission_KT7");
    takeEvents();
    click("BackButton");
    EXPECT_EQ(takeEvents(), Strings{"Level_Back_levelselection"});
    frame();
    EXPECT_EQ(eng->activeSceneName(), "MainMenu_KT7");
}

TEST_F(LevelSelectionTest, StandaloneButtonsOpenPagesOrTheFirstScene) {
    open("Mission_KT7");
    takeEvents();
    clicksHeard();
    click("RateUs");
    click("MoreGames");
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(takeEvents().empty()) << "the standalone buttons report nothing";
    EXPECT_EQ(clicksHeard(), 0);
    click("MiniGame");
    frame();
    EXPECT_EQ(eng->activeSceneIndex(), 0);
}

} // namespace

namespace {

TEST_F(LevelSelectionTest, TheModeSwitchTurnsClassicIntoMarksmanAndBackAndIsRemembered) {
    open("Mission_KT7");
    EXPECT_EQ(text("ModeSwitchLabel"), "Mode: Classic");
    pointAndClick("ModeSwitch");
    EXPECT_EQ(text("ModeSwitchLabel"), "Mode: Marksman");
    // Marksman is stored as 1 and Classic as 0; -1 would mean that the switch stored nothing.
    EXPECT_EQ(eng->store().getInt("RangeMode", -1), 1);
    // The next visit shows the stored choice; a second click goes back.
    open("Mission_KT7");
    EXPECT_EQ(text("ModeSwitchLabel"), "Mode: Marksman");
    pointAndClick("ModeSwitch");
    EXPECT_EQ(text("ModeSwitchLabel"), "Mode: Classic");
    EXPECT_EQ(eng->store().getInt("RangeMode", -1), 0);
}

// The position of an object in drawing order (the scene's objects are drawn parent first, children in order).
int drawOrder(engine::Engine& eng, const engine::GameObject& target) {
    // Counts objects in the order they are visited, inactive ones included: a root with one child
    // followed by a second root gives 0, 1 and 2. The result is -1 if the target is not in the
    // active scene.
    int n = 0, found = -1;
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& go) {
        if (&go == &target) found = n;
        ++n;
        for (engine::Transform* child : go.transform().children()) walk(child->gameObject());
    };
    // Walks start at objects without a parent only; a child is reached through its parent and
    // would otherwise be counted twice.
    for (auto& go : eng.activeScene()->objects())
        if (!go->transform().parent()) walk(*go);
    return found;
}

// Every level list greys a locked level out under a padlock, drawn over its number; the range's selection and the
// four mission lists alike.
TEST_F(FrontendTest, LockedLevelsLookLockedInEveryList) {
    for (const char* scene : {"Mission_KT7", "MissionOneSelection", "MissionTwoSelection", "MissionThreeSelection",
                              "MissionFourSelection"}) {
        SCOPED_TRACE(scene);
        open(scene);
        engine::GameObject& lock = object("Level2Lock");
        ASSERT_TRUE(lock.activeInHierarchy()) << "level 2 is locked on a first launch";
        auto* shade = lock.getComponent<engine::UiImage>();
        ASSERT_TRUE(shade);
        EXPECT_GT(shade->color.a, 0.5f);
        engine::UiImage* icon = object("Level2LockIcon").getComponent<engine::UiImage>();
        ASSERT_TRUE(icon && icon->texture);
        EXPECT_EQ(icon->texture->name, "Lock");
        // The number is drawn before the lock, wherever it is kept.
        const engine::GameObject* number = nullptr;
        // Searched by text among active objects, whatever their names; if several match, the last
        // one is kept.
        for (auto& go : eng->activeScene()->objects())
            if (auto* t = go->getComponent<engine::UiText>(); t && t->text == "2" && go->activeInHierarchy()) number = go.get();
        ASSERT_TRUE(number);
        EXPECT_LT(drawOrder(*eng, *number), drawOrder(*eng, lock));
    }
}

} // namespace
