#include "FrontendFixture.h"

#include "engine/interface/InputMapping.h"

namespace {

// Each screen before a level played with the keyboard or the gamepad alone, through the device routing.
class MenuKeysTest : public FrontendTest {
protected:
    // A key or a gamepad button (by its script name) pressed in one frame and let go in the next.
    void press(const std::string& control) {
        const auto pad = engine::gamepadButtonNamed(control);
        pad ? feed->gamepadButton(*pad, true) : feed->key(control, true);
        frame();
        pad ? feed->gamepadButton(*pad, false) : feed->key(control, false);
        frame();
    }
    std::string focused() {
        engine::UiButton* b = engine::uiPointer(*eng).focused();
        return b ? b->gameObject().name : "<none>";
    }
};

TEST_F(MenuKeysTest, ArrowsAndTheDpadReachEveryScreensButtonsAndEscapeOrEastGoesBack) {
    struct Step {
        const char* control;
        const char* focus;  // the button focused afterwards; null: the scene below changed
        const char* scene;
    };
    struct Case {
        const char* screen;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"Privacy", {{"Down", "PrivacyBack", nullptr}, {"Escape", nullptr, "Startup"}}},
        // The levels are reachable beside the Back button's frame (only the first is open).
        {"Mission_KT7", {{"Down", "Level1", nullptr}, {"Tab", "MiniGame", nullptr}, {"dpup", "Level1", nullptr},
                         {"Escape", nullptr, "MainMenu_KT7"}}},
        {"MissionOneSelection", {{"dpdown", "Level1", nullptr}, {"Down", "BackButton", nullptr},
                                 {"east", nullptr, "MissionSelection"}}},
        {"MissionSelection", {{"Down", "Missions", nullptr}, {"Down", "FreeBattle", nullptr},
                              {"Right", "Weather0", nullptr},
                              {"Escape", nullptr, "HorseSelection"}}},
        // Left and Right keep turning the items here; Up and Down move the focus.
        {"HorseSelection", {{"Down", "Previous", nullptr}, {"Down", "Back", nullptr}, {"Right", "Back", nullptr},
                            {"east", nullptr, "MainMenu_KT7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        open(c.screen);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.control);
            press(s.control);
            if (s.focus) {
                EXPECT_EQ(focused(), s.focus);
            }
            if (s.scene) {
                frame();
                EXPECT_EQ(eng->activeSceneName(), s.scene);
            }
        }
    }
}

TEST_F(MenuKeysTest, TheExitConfirmationTakesEscapeAndGivesTheFocusBackWhenItCloses) {
    open("MainMenu_KT7");
    press("Down");
    ASSERT_EQ(focused(), "Play");
    // Escape asks to quit; the confirmation's buttons are all the keys can reach now.
    press("Escape");
    EXPECT_TRUE(shown("ExitDialog"));
    press("dpdown");
    EXPECT_TRUE(focused() == "Yes" || focused() == "No") << focused();
    // Escape again is No, not a second Exit: the menu is back with the focus where it was.
    press("Escape");
    EXPECT_FALSE(shown("ExitDialog"));
    EXPECT_FALSE(eng->quitRequested());
    EXPECT_EQ(focused(), "Play");
    // Return presses the focused button, which opens the level selection.
    press("Return");
    frame();
    EXPECT_EQ(eng->activeSceneName(), "Mission_KT7");
}

TEST_F(MenuKeysTest, SettingsGiveTheFocusBackToTheButtonThatOpenedThem) {
    open("MainMenu_KT7");
    press("Down");
    for (int i = 0; i < 8 && focused() != "Settings"; ++i) press("Tab");
    ASSERT_EQ(focused(), "Settings");
    press("Return");
    ASSERT_TRUE(shown("SettingsDialog"));
    press("Down");
    EXPECT_NE(focused(), "Settings") << "the dialog's own buttons have the focus";
    press("east");
    frame();
    EXPECT_EQ(eng->find("SettingsDialog"), nullptr);
    EXPECT_EQ(focused(), "Settings");
    EXPECT_EQ(eng->activeSceneName(), "MainMenu_KT7") << "east closed the settings only";
}

} // namespace
