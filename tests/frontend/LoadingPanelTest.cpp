/*
 * Follows the loading panel from a level pick to the scene behind it. The bar gains a tenth of its
 * length per second of game time, so it is full after ten seconds. LoadingPanelTest switches the
 * panel on directly to watch the bar, its percent text and the bottle, while LoadingShortcutTest
 * makes a real pick and checks when the next scene opens, with and without a key press. One more
 * test covers the PopUp message.
 */
#include "FrontendFixture.h"

#include "frontend/PopUp.h"
#include "frontend/sliderloading.h"

namespace {

// The loading panel of the level selection, shown the way a level pick shows it.
class LoadingPanelTest : public FrontendTest {
protected:
    void SetUp() override {
        open("Mission_KT7");
        // Activating the panel starts the bar without a pick, so no change of scene takes the
        // panel away while a test runs past ten seconds.
        object("Loading").setActive(true);
    }
    float bar() { return object("LoadingBar").getComponent<engine::UiSlider>()->value(); }
};

TEST_F(LoadingPanelTest, CountsEveryPercentAndBreaksTheBottleAtNinetyTwo) {
    std::vector<int> shownPercents;
    double brokeAt = -1.0;
    const double start = eng->time().time;
    for (int i = 0; i < 700; ++i) {
        frame();
        int p = std::stoi(text("LoadingText"));
        // A percent is noted only when it differs from the last one. Exactly 101 entries, equal to
        // 0 to 100 in order, then prove that none was skipped or shown again later.
        if (shownPercents.empty() || shownPercents.back() != p) shownPercents.push_back(p);
        if (brokeAt < 0 && shown("BrokenBottle")) {
            brokeAt = eng->time().time - start;
            EXPECT_FALSE(shown("Bottle"));
        }
    }
    ASSERT_EQ(shownPercents.size(), 101u);
    for (int p = 0; p <= 100; ++p) EXPECT_EQ(shownPercents[p], p);
    // At 10% a second, 92% is reached after 9.2 s; the tolerance leaves room for the length of a
    // frame.
    EXPECT_NEAR(brokeAt, 9.2, 0.06);
    EXPECT_FLOAT_EQ(bar(), 1.f);
    EXPECT_FALSE(behaviour<frontend::sliderloading>().loadcheck);
}

TEST_F(LoadingPanelTest, LongFramesCanJumpOverTheBreakingPoint) {
    // 0.3 s a frame adds 3% a frame: 90% is followed by 93%.
    run(12.0, 0.3f);
    EXPECT_EQ(text("LoadingText"), "100%");
    // The bottle breaks on showing exactly 92, not on having passed it, so a bar that goes from 90
    // to 93 fills up with the bottle whole.
    EXPECT_TRUE(shown("Bottle"));
    EXPECT_FALSE(shown("BrokenBottle"));
}

TEST_F(LoadingPanelTest, StoppedTimeHaltsTheBar) {
    run(2.0);
    eng->time().timeScale = 0.f;
    // The value to compare with is read after a frame at scale 0. The bar is then near 20%, and 5
    // s of running time would add another 50%.
    frame();
    const float halted = bar();
    run(5.0);
    EXPECT_FLOAT_EQ(bar(), halted);
}

TEST_F(LoadingPanelTest, ReenablingAFullBarShowsFullAtOnceAndChangesNothing) {
    run(10.5);
    ASSERT_EQ(text("LoadingText"), "100%");
    object("Loading").setActive(false);
    object("Loading").setActive(true);
    // Enabling the panel raises loadcheck again; the next frame finds the bar full and lowers it.
    EXPECT_TRUE(behaviour<frontend::sliderloading>().loadcheck);
    frame();
    EXPECT_EQ(text("LoadingText"), "100%");
    EXPECT_FLOAT_EQ(bar(), 1.f);
    EXPECT_FALSE(behaviour<frontend::sliderloading>().loadcheck);
}

// The bar the player sees is a picture filling up, not a slider that looks as if it could be dragged.
TEST_F(FrontendTest, EveryLoadingPanelFillsAProgressBarAndShowsNoSlider) {
    for (const char* scene : {"Mission_KT7", "MissionSelection", "MissionOneSelection", "MissionTwoSelection",
                              "MissionThreeSelection", "MissionFourSelection"}) {
        SCOPED_TRACE(scene);
        open(scene);
        object("Loading").setActive(true);
        run(3.0);
        const float value = object("LoadingBar").getComponent<engine::UiSlider>()->value();
        // 3 s at a tenth per second.
        EXPECT_NEAR(value, 0.3f, 0.01f);
        EXPECT_TRUE(shown("LoadingFill"));
        // The slider only holds the value, and the picture has to show the same amount. The loop
        // below makes sure that no slider is itself visible.
        EXPECT_FLOAT_EQ(object("LoadingFill").getComponent<engine::UiImage>()->fillAmount(), value);
        for (engine::UiSlider* slider : eng->findObjectsOfType<engine::UiSlider>())
            EXPECT_FALSE(slider->gameObject().activeInHierarchy()) << slider->gameObject().name << " is on screen";
    }
}

TEST_F(FrontendTest, PopUpShowsItsMessageEachTimeItIsEnabled) {
    open("Mission_KT7");
    auto* host = eng->createObject("Notice");
    auto* panel = eng->createObject("NoticePanel");
    auto* label = panel->addComponent<engine::UiText>();
    panel->setActive(false);
    // The host is off before PopUp is added, so the component is first enabled with its panel,
    // label and text already set.
    host->setActive(false);
    auto* pop = host->addComponent<frontend::PopUp>();
    pop->pop_up_panel = panel;
    pop->pop_up_text = label;
    pop->text_to_show = "Level locked ";
    for (int round = 0; round < 2; ++round) {
        host->setActive(true);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(label->text, "Level locked ");
        host->setActive(false);
        panel->setActive(false);
        // Cleared so that the second round cannot pass on the text left by the first.
        label->text.clear();
    }
}

} // namespace

namespace {

// A loading panel opened by a pick, and the scene it leads to.
struct Pick {
    const char* scene;
    const char* button;
    const char* leadsTo;
};
const Pick kPicks[] = {{"Mission_KT7", "Level1", "GamePlay_KT7"},
                       {"MissionSelection", "FreeBattle", "GamePlay"},
                       {"MissionOneSelection", "Level1", "GamePlay"}};

class LoadingShortcutTest : public FrontendTest {
protected:
    void press(const std::string& key) {
        // Down for one frame and up for the next, so a later press counts as a new one.
        feed->key(key, true);
        frame();
        feed->key(key, false);
        frame();
    }
};

TEST_F(LoadingShortcutTest, AKeyGoesOnOnceTheSceneIsReadAndNotBefore) {
    for (const Pick& p : kPicks) {
        SCOPED_TRACE(p.scene);
        open(p.scene);
        pointAndClick(p.button);
        ASSERT_TRUE(shown("Loading"));
        EXPECT_FALSE(shown("LoadingPrompt"));
        press("space");  // too early: the pick's own press must not end the panel
        EXPECT_EQ(eng->activeSceneName(), p.scene);
        // The prompt is up about a second after the pick. The key pressed then opens the next
        // scene some nine seconds before the panel would do so by itself.
        run(1.0);
        EXPECT_TRUE(shown("LoadingPrompt"));
        EXPECT_EQ(text("LoadingPrompt"), "Press any key");
        press("return");
        EXPECT_EQ(eng->activeSceneName(), p.leadsTo);
    }
}

TEST_F(LoadingShortcutTest, WithoutAKeyThePanelKeepsItsTenSeconds) {
    for (const Pick& p : kPicks) {
        SCOPED_TRACE(p.scene);
        open(p.scene);
        pointAndClick(p.button);
        // No key is pressed, so the prompt alone must not shorten the wait: the scene is unchanged
        // at 9.8 s and replaced by 10.1 s.
        run(9.8);
        EXPECT_EQ(eng->activeSceneName(), p.scene);
        EXPECT_TRUE(shown("LoadingPrompt"));
        run(0.3);
        EXPECT_EQ(eng->activeSceneName(), p.leadsTo);
    }
}

TEST_F(LoadingShortcutTest, TheArenaPanelsShowTheArena) {
    for (const char* scene : {"MissionSelection", "MissionOneSelection", "MissionFourSelection"}) {
        SCOPED_TRACE(scene);
        open(scene);
        EXPECT_EQ(text("LoadingCaption"), "Loading the arena...");
        // In these scenes the object is still called Bottle, but it carries the target picture.
        auto* picture = object("Bottle").getComponent<engine::UiImage>()->texture.get();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->name, "TargetIcon");
    }
}

} // namespace
