/*
 * Opens the main menu and checks what its controls lead to: the stored and audible volume, the
 * next scene, the exit confirmation, the store pages and the music. takeEvents() and clicksHeard()
 * hand over what has gathered since their last call, so a test calls them before an action to drop
 * older entries and after it to see that action's own. Most tests use click(), while
 * pointAndClick() is used where it matters what lies under the pointer.
 */
#include "FrontendFixture.h"

#include "frontend/MainMenu_KT7.h"

#include "engine/data/Settings.h"
#include "engine/interface/Gui.h"

namespace {

using Strings = std::vector<std::string>;

class MainMenuTest : public FrontendTest {};

TEST_F(MainMenuTest, FirstLaunchStoresFullVolumeAndLaterLaunchesUseTheStoredOne) {
    open("MainMenu_KT7");
    EXPECT_FLOAT_EQ(store->getFloat("SoundValue", -1.f), 1.f);
    EXPECT_FLOAT_EQ(engine::audio(*eng).masterVolume(), 1.f);

    store->setFloat("SoundValue", 0.25f);
    // The stored volume is applied when the menu opens, so the scene is opened again after the
    // store has changed.
    open("MainMenu_KT7");
    EXPECT_FLOAT_EQ(engine::audio(*eng).masterVolume(), 0.25f);
    EXPECT_FLOAT_EQ(object("Volume").getComponent<engine::UiSlider>()->value(), 0.25f) << "the slider shows the saved volume";
}

TEST_F(MainMenuTest, VolumeSliderSetsAndStoresTheVolumeWithoutAClick) {
    open("MainMenu_KT7");
    clicksHeard();
    object("Volume").getComponent<engine::UiSlider>()->setValue(0.f);
    EXPECT_FLOAT_EQ(engine::audio(*eng).masterVolume(), 0.f);
    // Compares the stored value with its type: it has to be present and a float, so a missing key
    // or an int 0 would fail. The extra parentheses keep the commas of the template arguments from
    // splitting the macro's arguments.
    EXPECT_EQ(store->value("SoundValue"), (std::optional<std::variant<int, float, std::string>>(0.f)));
    EXPECT_EQ(clicksHeard(), 0);
}

TEST_F(MainMenuTest, PlayAndContinueOpenTheLevelSelectionOnlyPlayReports) {
    for (const char* button : {"Play", "Continue"}) {
        SCOPED_TRACE(button);
        open("MainMenu_KT7");
        takeEvents();
        clicksHeard();
        click(button);
        EXPECT_EQ(clicksHeard(), 1);
        // Continue takes the same way to the level selection but must leave the event list empty.
        EXPECT_EQ(takeEvents(), std::string(button) == "Play" ? Strings{"Play _"} : Strings{});
        frame();
        EXPECT_EQ(eng->activeSceneName(), "Mission_KT7");
        EXPECT_EQ(eng->activeSceneIndex(), 3);
    }
}

TEST_F(MainMenuTest, ExitThenNoRestoresExactlyTheThreeButtons) {
    open("MainMenu_KT7");
    // Exit hides the first three and No brings them back; the other four stay visible under the
    // dialog throughout.
    const Strings menu{"Play", "Rate", "Exit"}, untouched{"Continue", "MoreApps", "Modes", "Volume"};
    click("Exit");
    EXPECT_TRUE(shown("ExitDialog"));
    for (auto& b : menu) EXPECT_FALSE(shown(b)) << b;
    for (auto& b : untouched) EXPECT_TRUE(shown(b)) << b;

    click("No");
    EXPECT_FALSE(shown("ExitDialog"));
    for (auto& b : menu) EXPECT_TRUE(shown(b)) << b;
    for (auto& b : untouched) EXPECT_TRUE(shown(b)) << b;
    EXPECT_EQ(takeEvents(), (Strings{"Exit _", "Exit_No_"}));
    EXPECT_EQ(clicksHeard(), 2);
    EXPECT_FALSE(eng->quitRequested());
}

TEST_F(MainMenuTest, YesReportsThenQuitsInTheSameStep) {
    open("MainMenu_KT7");
    click("Exit");
    takeEvents();
    click("Yes");
    EXPECT_EQ(takeEvents(), Strings{"Exit_Yes_"});
    // Checked without running a frame after the click, so the quit has to be requested within the
    // click itself.
    EXPECT_TRUE(eng->quitRequested());
}

TEST_F(MainMenuTest, RateAndMoreOpenTheStorePagesAndReport) {
    open("MainMenu_KT7");
    click("Rate");
    click("MoreApps");
    // Only the number of opened pages is checked here, not which pages they are.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(logged("RateUs"));
    EXPECT_TRUE(logged("MoreApps"));
    EXPECT_EQ(takeEvents(), (Strings{"Rate _", "More _"}));
    EXPECT_EQ(clicksHeard(), 2);
}

TEST_F(MainMenuTest, ModesButtonOpensTheItemPickerByName) {
    open("MainMenu_KT7");
    click("Modes");
    frame();
    EXPECT_EQ(eng->activeSceneName(), "HorseSelection");
}

} // namespace

namespace {

// The exit confirmation covers the menu: what lies under it can be neither seen through nor pressed.
TEST_F(MainMenuTest, TheExitConfirmationCoversTheButtonsLeftUnderIt) {
    open("MainMenu_KT7");
    click("Exit");
    frame();
    EXPECT_GT(object("ExitDialog").getComponent<engine::UiPanel>()->color.a, 0.8f);
    // Continue stays active while the dialog is open, so only the dialog lying over it can keep
    // this press from reaching it.
    pointAndClick("Continue");
    frame();
    EXPECT_EQ(eng->activeSceneName(), "MainMenu_KT7") << "a press on the covered Continue went through";
}

// A store page that cannot be opened says so on the screen, and only for a few seconds.
TEST_F(MainMenuTest, AStorePageThatCannotOpenSaysSoBriefly) {
    // An opener that throws stands in for a desktop that cannot show the page; the menu has to
    // turn the exception into a notice.
    services::setOpener([](const std::string&) { throw std::runtime_error("could not start the desktop's opener"); });
    open("MainMenu_KT7");
    // Looks through the texts drawn in the last GUI pass, so a frame has to run before each change
    // can be seen.
    auto notice = [&] {
        for (const engine::GuiDraw& d : engine::gui(*eng).lastPass())
            if (d.text.find("could not be opened") != std::string::npos) return true;
        return false;
    };
    frame();
    EXPECT_FALSE(notice());
    pointAndClick("Rate");
    frame();
    EXPECT_TRUE(notice());
    // Half a second past the notice's time, so it must be gone from the last pass.
    run(services::VantorAds::kNoticeSeconds + 0.5);
    EXPECT_FALSE(notice());
}

// The menu's music plays on the music volume (the settings' Sound page).
TEST_F(MainMenuTest, TheMusicPlaysOnTheMusicVolume) {
    open("MainMenu_KT7");
    auto* music = object("MenuMusic").getComponent<engine::AudioSource>();
    ASSERT_TRUE(music && music->clip);
    EXPECT_EQ(music->clip->name, "MenuMusic");
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->category, "music");
}

} // namespace
