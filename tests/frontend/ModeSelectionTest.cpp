/*
 * Drives the item picker, the mode screen and the four mission lists as a player would: a scene is
 * opened, named objects are clicked, frames pass, and then visibility, stored values and the
 * active scene are checked. The store links the screens, so a test that needs a certain progress
 * writes its keys before opening the scene. Opening may clamp such a value and write it back. A
 * scene change is looked for after a frame has passed, or after about ten seconds where a loading
 * panel comes first.
 */
#include "FrontendFixture.h"

#include "frontend/HorseSelection.h"
#include "frontend/MissionLevelList.h"
#include "frontend/MissionSelection.h"

#include "engine/media/Animation.h"
#include "engine/media/MeshRenderer.h"
#include "engine/procedural/Figure.h"

namespace {

using levelplay::GlobalScripts;

class ItemPickerTest : public FrontendTest {
protected:
    frontend::HorseSelection& picker() { return behaviour<frontend::HorseSelection>(); }
    // The one item shown, or -1 when it is not exactly one.
    int shownItem() {
        // The count is kept apart from the last index found, so that two visible items do not pass
        // for one: with Item1 and Item3 shown, found is 3 but count is 2, and the result is -1.
        int found = -1, count = 0;
        for (int i = 0; i < 4; ++i)
            if (shown("Item" + std::to_string(i))) found = i, ++count;
        return count == 1 ? found : -1;
    }
    // The posed figures on screen (whole figure meshes, which the renderer poses from their animator).
    std::vector<std::string> figuresShown() {
        std::vector<std::string> out;
        // The mesh pointer is tested before its name is read. A figure without an animator is left
        // out, as are inactive ones, so an item that was stepped away from must not turn up here.
        for (engine::MeshRenderer* r : eng->findObjectsOfType<engine::MeshRenderer>())
            if (r->gameObject().activeInHierarchy() && r->mesh && procedural::findFigure(r->mesh->name) &&
                r->gameObject().getComponent<engine::Animator>())
                out.push_back(r->gameObject().name);
        return out;
    }
};

TEST_F(ItemPickerTest, StepsGoRoundTheRingAndAreRemembered) {
    open("HorseSelection");
    EXPECT_EQ(shownItem(), 0);
    // The default of -1 tells a stored 0 from a missing key, so this shows that opening the picker
    // writes the choice.
    EXPECT_EQ(store->getInt("SelectedHorse", -1), 0);
    struct Step {
        const char* button;
        int item;
    };
    EXPECT_EQ(figuresShown(), std::vector<std::string>{"Recruit"});
    // From item 0 the steps run 3, 2, 3, 0, 1, which crosses the seam of the ring once backwards
    // (0 to 3) and once forwards (3 to 0).
    for (Step s : {Step{"Previous", 3}, Step{"Previous", 2}, Step{"Next", 3}, Step{"Next", 0}, Step{"Next", 1}}) {
        pointAndClick(s.button);
        EXPECT_EQ(shownItem(), s.item) << s.button;
        // Each item is a shooter standing there, named as its caption says.
        const std::vector<std::string> figures = figuresShown();
        // Stops the test here, because the next line reads the first entry and would run past an
        // empty list.
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(figures[0], text("Item" + std::to_string(s.item) + "Name"));
        EXPECT_EQ(picker()._currentID, s.item);
        EXPECT_EQ(store->getInt("SelectedHorse", -1), s.item);
    }
    // Item 1 is showing at this point and 17 modulo 4 is also 1, so a result of 0 can come neither
    // from ignoring the index nor from wrapping it.
    picker().ShowID(17);
    EXPECT_EQ(shownItem(), 0) << "a bad index from a binding is taken as the start of the ring";
}

TEST_F(ItemPickerTest, ArrowKeysStepWithAnExtraClick) {
    open("HorseSelection");
    // Reading the count also resets it, as the two separate readings of 2 below show. This call
    // throws away whatever was heard while the scene opened.
    clicksHeard();
    eng->input().pressKey("Right");
    frame();
    eng->input().releaseKey("Right");
    EXPECT_EQ(shownItem(), 1);
    EXPECT_EQ(clicksHeard(), 2);
    eng->input().pressKey("Left");
    frame();
    EXPECT_EQ(shownItem(), 0);
    EXPECT_EQ(clicksHeard(), 2);
}

TEST_F(ItemPickerTest, UnlockedItemsAreClampedAndLockedOnesLeaveTheControlsAlone) {
    struct Case {
        int stored;  // 99: absent
        int open;
    };
    // The range is 0 to 3: a missing key and -2 both give 0, 7 gives 3, and values inside the
    // range stay as they are. The clamped number must also be in the store afterwards, even where
    // the key was absent.
    for (Case c : {Case{99, 0}, Case{-2, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{7, 3}}) {
        SCOPED_TRACE(c.stored);
        if (c.stored == 99) store->deleteKey("Playerselect1");
        else store->setInt("Playerselect1", c.stored);
        open("HorseSelection");
        EXPECT_EQ(picker().levelOpen, c.open);
        EXPECT_EQ(store->getInt("Playerselect1", -1), c.open);
        EXPECT_TRUE(shown("NextButton"));
        EXPECT_EQ(text("SelectText"), "");
    }
    store->setInt("Playerselect1", 1);
    open("HorseSelection");
    // Both controls are put by hand into the state that an unlocked item would undo. If the step
    // shows the button and clears the text, it acted on them; if they stay like this, it left them
    // alone.
    object("NextButton").setActive(false);
    object("SelectText").getComponent<engine::UiText>()->text = "Locked";
    click("Next");  // item 1: unlocked
    EXPECT_TRUE(shown("NextButton"));
    EXPECT_EQ(text("SelectText"), "");
    object("NextButton").setActive(false);
    object("SelectText").getComponent<engine::UiText>()->text = "Locked";
    // With 1 stored, items 0 and 1 are open and item 2 is the first locked one. The hidden button
    // and the text set just above must survive the step.
    click("Next");  // item 2: locked
    EXPECT_FALSE(shown("NextButton"));
    EXPECT_EQ(text("SelectText"), "Locked");
}

TEST_F(ItemPickerTest, ForwardLandsOnTheModeScreenAndBackOnTheMenuThatOpenedIt) {
    open("MainMenu_KT7");
    pointAndClick("Modes");
    frame();
    // An assertion rather than an expectation, since the clicks that follow need objects of this
    // scene.
    ASSERT_EQ(eng->activeSceneName(), "HorseSelection");
    pointAndClick("NextButton");
    frame();
    EXPECT_EQ(eng->activeSceneName(), "MissionSelection");
    pointAndClick("Back");  // the mode screen's back returns to the picker
    frame();
    ASSERT_EQ(eng->activeSceneName(), "HorseSelection");
    pointAndClick("Back");
    frame();
    EXPECT_EQ(eng->activeSceneName(), "MainMenu_KT7");
}

class ModeScreenTest : public FrontendTest {
protected:
    int clickableGroups() {
        int n = 0;
        // Adds 1 for a group whose button is interactable and 0 otherwise. It reads the flag
        // alone, so the groups count even while the panel around them is hidden.
        for (int g = 1; g <= 4; ++g) n += object("Group" + std::to_string(g)).getComponent<engine::UiButton>()->interactable;
        return n;
    }
};

TEST_F(ModeScreenTest, OwnGroupCountStaysWithinOneToThreeWithoutCuttingSniperProgress) {
    struct Case {
        int stored, open, storedAfter;
    };
    // Low values are raised in the store too, so 0 and -5 both end as 1. High ones only limit the
    // groups: 5 and 15 open three but stay stored, because the same key carries the sniper
    // progress.
    for (Case c : {Case{0, 1, 1}, Case{-5, 1, 1}, Case{2, 2, 2}, Case{5, 3, 5}, Case{15, 3, 15}}) {
        SCOPED_TRACE(c.stored);
        store->setInt("LevelOpen", c.stored);
        // Starts from 2 so that the 0 read further down must have been written by the screen as it
        // opened.
        store->setInt("Mode", 2);
        open("MissionSelection");
        // The log line carries the number as it was read, before any clamping, so -5 appears as
        // -5.
        EXPECT_TRUE(logged("Levlssss" + std::to_string(c.stored)));
        EXPECT_EQ(behaviour<frontend::MissionSelection>().levelOpen, c.open);
        EXPECT_EQ(store->getInt("LevelOpen"), c.storedAfter);
        EXPECT_EQ(store->getInt("Mode", -1), 0);
        EXPECT_EQ(clickableGroups(), c.open);
    }
}

TEST_F(ModeScreenTest, MissionsRevealsTheGroupsWhichOpenTheirListsByName) {
    // Group3 can be clicked only when three groups are open, which is also the most this screen
    // opens.
    store->setInt("LevelOpen", 3);
    open("MissionSelection");
    EXPECT_FALSE(shown("Scroll"));
    click("Missions");
    EXPECT_TRUE(shown("Scroll"));
    EXPECT_FALSE(shown("Missions"));
    EXPECT_FALSE(shown("FreeBattle"));
    click("Group3");
    // The name is set by the click itself, so it is read before the frame that brings the new
    // scene.
    EXPECT_EQ(frontend::MissionSelection::levelLoaded, "MissionThreeSelection");
    frame();
    EXPECT_EQ(eng->activeSceneName(), "MissionThreeSelection");
}

TEST_F(ModeScreenTest, FreeBattleFixesItsChoicesAndOpensTheArenaAfterTenSeconds) {
    open("MissionSelection");
    // Picks weather 1 first, so that the 3 found after the click on FreeBattle is seen to replace
    // a real choice.
    click("Weather1");
    EXPECT_EQ(store->getInt("Enviroment"), 1);
    click("FreeBattle");
    EXPECT_EQ(store->getInt("Mode"), 2);
    EXPECT_EQ(store->getInt("Enviroment"), 3);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 10);
    EXPECT_TRUE(shown("Loading"));
    for (const char* hidden : {"Missions", "FreeBattle", "Background", "Scroll", "Buttons"}) EXPECT_FALSE(shown(hidden)) << hidden;
    // The two runs add up to 10.1 seconds: at 9.9 the mode screen must still be active, and just
    // past ten the arena must be.
    run(9.9);
    EXPECT_EQ(eng->activeSceneName(), "MissionSelection");
    run(0.2);
    EXPECT_EQ(eng->activeSceneName(), "GamePlay");
}

// The arena's file gone from the scene folder: the load fails with one line and the mode screen comes back,
// instead of its loading panel staying up for good.
TEST_F(ModeScreenTest, FreeBattleWithTheArenaMissingComesBackToTheModeScreen) {
    fs::remove(scenes.path() / "GamePlay.json");
    open("MissionSelection");
    pointAndClick("FreeBattle");
    ASSERT_TRUE(shown("Loading"));
    // Empties the captured log, so that the count at the end covers the failed load and nothing
    // from opening the scene.
    log.takeCaptured();
    run(10.2);
    EXPECT_EQ(eng->activeSceneName(), "MissionSelection");
    EXPECT_FALSE(shown("Loading"));
    EXPECT_TRUE(shown("FreeBattle"));
    const auto lines = log.takeCaptured();
    // Exactly one line is wanted; a load tried again on later frames would leave more.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("GamePlay.json is missing") != std::string::npos; }), 1)
        << ::testing::PrintToString(lines);
}

TEST_F(ModeScreenTest, BackLandsOnTheItemPicker) {
    open("MissionSelection");
    click("Back");
    frame();
    EXPECT_EQ(eng->activeSceneName(), "HorseSelection");
}

TEST_F(FrontendTest, MissionGroupListsUnlockPickAndGoBackToTheModeScreen) {
    struct Group {
        const char* scene;
        const char* key;
        const char* logText;
        int firstIndex;
    };
    // The lists share one run of level indexes, ten to a list. Level n of a list has index
    // firstIndex + n - 1, so Level4 of the second list is 10 + 3 = 13.
    for (Group g : {Group{"MissionOneSelection", "Tank1", "Open Truck1 Level: ", 0},
                    Group{"MissionTwoSelection", "Tank2", "Open Truck2 Level: ", 10},
                    Group{"MissionThreeSelection", "Tank3", "Open Truck1 Level: ", 20},
                    Group{"MissionFourSelection", "Tank4", "Open Truck1 Level: ", 30}}) {
        SCOPED_TRACE(g.scene);
        // Counts the open levels and checks on the way that each level shows its lock exactly when
        // it cannot be clicked.
        auto unlocked = [&] {
            int n = 0;
            for (int i = 1; i <= 10; ++i) {
                std::string b = "Level" + std::to_string(i);
                bool open = clickable(b);
                EXPECT_EQ(shown(b + "Lock"), !open) << b;
                n += open;
            }
            return n;
        };
        store->deleteKey(g.key);
        open(g.scene);
        // The log gives the 0 read for the missing key, while the store holds 1 afterwards, as the
        // first level is open from the start.
        EXPECT_TRUE(logged(std::string(g.logText) + "0"));
        EXPECT_EQ(unlocked(), 1);
        EXPECT_EQ(store->getInt(g.key), 1);

        // Unlike the group count of the mode screen, a number above the limit is cut in the store
        // as well: 12 becomes 10.
        store->setInt(g.key, 12);
        open(g.scene);
        EXPECT_EQ(unlocked(), 10);
        EXPECT_EQ(store->getInt(g.key), 10);

        click("Level4");
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, g.firstIndex + 3);
        EXPECT_TRUE(shown("Loading"));
        EXPECT_FALSE(shown("BackButton"));
        EXPECT_FALSE(shown("BackPanel"));
        run(10.1);
        EXPECT_EQ(eng->activeSceneName(), "GamePlay");

        // The game scene is active by now, so the list is opened afresh to try its back button.
        open(g.scene);
        click("BackButton");
        frame();
        EXPECT_EQ(eng->activeSceneName(), "MissionSelection");
    }
}

} // namespace

namespace {

TEST_F(FrontendTest, AStepThatWouldLeaveTheSceneListIsLoggedAndIgnored) {
    // A list that holds only this level list: its back step points before the first scene.
    eng->setBuildList({"MissionFourSelection"}, scenes.path());
    open("MissionFourSelection");
    log.takeCaptured();
    click("BackButton");
    EXPECT_EQ(log.captured().size(), 1u);
    EXPECT_EQ(loggedContaining("-4"), 1);
    // Gives a load that was put off to a later frame time to show itself.
    run(0.5);
    EXPECT_EQ(eng->activeSceneName(), "MissionFourSelection");
}

} // namespace

namespace {

// The weather the player picked stands out from the others, and stays so on the next visit.
TEST_F(FrontendTest, TheChosenWeatherShowsAsChosen) {
    open("MissionSelection");
    // Looks the object up on each call instead of keeping it, so the lambda still works once the
    // scene has been opened a second time.
    auto panel = [&](int i) { return object("Weather" + std::to_string(i)).getComponent<engine::UiPanel>()->color; };
    frame();
    EXPECT_NE(panel(0), panel(1)) << "the default, day, is marked";
    pointAndClick("Weather3");
    EXPECT_EQ(store->getInt("Enviroment"), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NE(panel(i), panel(3)) << i;
    // Day, marked at first, must be back to the colour of an unchosen panel. Comparing panels with
    // each other leaves the colours themselves free to change.
    EXPECT_EQ(panel(0), panel(1));
    open("MissionSelection");
    frame();
    EXPECT_NE(panel(2), panel(3));
}

} // namespace
