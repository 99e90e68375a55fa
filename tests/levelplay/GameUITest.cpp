/*
 * Runs the combat display together with a score keeper, the level's dialogs, a player and four
 * weapons, and checks the texts, icons, menu and pauses that result. Score, damage, ammunition and
 * weapon choice are changed on their components, menu input comes as key and mouse events, and a
 * frame has to run before the display shows a change. The level's pause dialog and the display's
 * own menu both stop the one time scale of the engine, so the tests check that one key press does
 * not work both. In Mode, 0 is the running round, 1 the end after the player's death and 2 the
 * menu.
 */
#include "aircombat/CombatFixture.h"

#include "kits/aircombat/DamageReceiver.h"
#include "kits/aircombat/PlayerController.h"
#include "levelplay/GameManager.h"
#include "levelplay/GameManager_KT7.h"
#include "levelplay/GameUI.h"

#include "engine/interface/Gui.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/Ui.h"

namespace combat_test {
namespace {

// The display, its score keeper, the level's dialogs and controller, and a player with four weapons.
const char* kRound = R"([
  {"name": "Failed", "active": false},
  {"name": "Paused", "active": false},
  {"name": "Dialogs", "components": [{"type": "GameDialogs_KT7", "failedPanel": "@Failed", "pausedPanel": "@Paused"}]},
  {"name": "Controller", "components": [{"type": "GameManager_KT7"}]},
  {"name": "Keeper", "components": [{"type": "GameManager"}]},
  {"name": "Killed", "components": [{"type": "UiText"}]},
  {"name": "Health", "components": [{"type": "UiText"}]},
  {"name": "Reloading", "components": [{"type": "UiText"}]},
  {"name": "Ammo", "components": [{"type": "UiText"}]},
  {"name": "Icon0"}, {"name": "Icon1", "active": false}, {"name": "Icon2", "active": false}, {"name": "Icon3"},
  {"name": "Hud", "components": [{"type": "AudioSource", "playOnAwake": false},
     {"type": "GameUI", "killedtext": "@Killed:UiText", "healthtext": "@Health:UiText",
      "Reloadingtext": "@Reloading:UiText", "ammotext": "@Ammo:UiText", "totalenemies": 2, "Logo": "BottleIcon",
      "weaponicons": ["@Icon0", "@Icon1", "@Icon2", "@Icon3"], "buttonsound": "Click", "mainMenuScene": "Elsewhere",
      "dialogs": ["@Failed", "@Paused"]}]},
  {"name": "MenuKey", "components": [{"type": "KeyBinding", "key": "Escape", "whileRunning": false,
     "onPress": [{"target": "@Hud:GameUI", "op": "ToggleMenu"}]}]},
  {"name": "Player", "components": [{"type": "DamageReceiver", "hitPoints": 80, "removeOnDeath": false},
     {"type": "PlayerDead"}, {"type": "WeaponController"}, {"type": "PlayerController"}]},
  {"name": "Gun0", "parent": "Player", "components": [{"type": "Launcher", "ammo": 3, "magazineSize": 3, "reloadTime": 1, "fireInterval": 0}]},
  {"name": "Gun1", "parent": "Player", "components": [{"type": "Launcher", "infinite": true}]},
  {"name": "Gun2", "parent": "Player", "components": [{"type": "Launcher"}]},
  {"name": "Gun3", "parent": "Player", "components": [{"type": "Launcher"}]}
])";

class GameUITest : public CombatTest {
protected:
    void SetUp() override {
        // Comes before load(), because the scene names its logo and its button sound as assets.
        procedural::buildAssets(e->assets());
        load(kRound);
        frames(2);
        // The level controller holds time behind its play button; the round is under way here.
        component<levelplay::GameManager_KT7>("Controller").StartTheGamePlay();
        frames(1);
    }
    levelplay::GameUI& hud() { return component<levelplay::GameUI>("Hud"); }
    std::string textOf(const std::string& name) { return component<engine::UiText>(name).text; }
    aircombat::WeaponController& weapons() { return component<aircombat::WeaponController>("Player"); }
    // A left click at a GUI point (origin top-left), through the mouse.
    void clickAt(glm::vec2 gui) {
        // The mouse counts y from the bottom and the GUI from the top: on a screen 720 high, 430
        // becomes 290.
        e->input().setMousePosition({gui.x, static_cast<float>(e->input().screenSize().y) - gui.y});
        e->input().pressMouse(0);
        // Press and release get a frame each, so that the GUI sees the button go down and come up.
        frames(1);
        e->input().releaseMouse(0);
        frames(1);
    }
};

TEST_F(GameUITest, PlayingShowsKillsUntilTheyPassTheTotalAndTheHealthOfThePlayer) {
    EXPECT_EQ(textOf("Killed"), "0/2");
    EXPECT_EQ(textOf("Health"), "80");
    auto& keeper = component<levelplay::GameManager>("Keeper");
    // The third kill goes past the total of 2: the text stays at 2/2 while the keeper counts on to
    // 3. Each AddScore() is one kill, whatever its points.
    for (const char* shown : {"1/2", "2/2", "2/2"}) {
        keeper.AddScore(250);
        frames(1);
        EXPECT_EQ(textOf("Killed"), shown);
    }
    EXPECT_EQ(keeper.Score, 750);
    EXPECT_EQ(keeper.Killed, 3);
    component<aircombat::DamageReceiver>("Player").applyDamage(30, nullptr);
    frames(1);
    EXPECT_EQ(textOf("Health"), "50");
    // 30 of 80 hit points leave the player alive and still under control.
    EXPECT_TRUE(component<aircombat::PlayerController>("Player").active);
}

TEST_F(GameUITest, AmmunitionAndReloadTexts) {
    auto& gun = component<aircombat::Launcher>("Gun0");
    EXPECT_EQ(textOf("Ammo"), "3");
    EXPECT_FALSE(object("Reloading").activeSelf());
    // A fireInterval of 0 lets all three rounds go within one frame; the emptied magazine then
    // starts the reload of 1 s.
    gun.fire();
    gun.fire();
    gun.fire();
    // The text counts up while the reload runs, and hides from 97% on though the reload goes on.
    bool sawHidden = false;
    while (gun.reloading()) {
        frames(1);
        // The reload may have ended within the frame just run, and the text then no longer
        // describes one.
        if (!gun.reloading()) break;
        const std::string shown = textOf("Reloading");
        // Tests that the text begins with the word and its blank, ten characters in all; stoi
        // below relies on digits following them.
        ASSERT_EQ(shown.rfind("Reloading ", 0), 0u) << shown;
        const int p = std::stoi(shown.substr(10));
        EXPECT_EQ(shown, "Reloading " + std::to_string(p) + "%");
        // The text goes on being updated while its object is hidden, so the percentage can still
        // be read from 97 on.
        EXPECT_EQ(object("Reloading").activeSelf(), p < 97) << shown;
        sawHidden = sawHidden || p >= 97;
    }
    // Without this the test would also pass if no frame had ever landed at 97% or above.
    EXPECT_TRUE(sawHidden);
    frames(5);
    EXPECT_EQ(textOf("Ammo"), "3");
    // An infinite launcher shows no count.
    weapons().SelectWeapon(1);
    frames(1);
    EXPECT_FALSE(object("Ammo").activeSelf());
}

TEST_F(GameUITest, ReloadTextReadsZeroPercentAtTheStartOfAReload) {
    auto& gun = component<aircombat::Launcher>("Gun0");
    gun.ammo = 0;
    // reloadProgress is what remains, 1 at the start, and the text shows the part already done: 1
    // - 1 = 0%. The state is set by hand and time is stopped, so that the frame cannot move it on.
    gun.reloadProgress = 1.f;
    e->time().timeScale = 0.f;
    frames(1);
    EXPECT_EQ(textOf("Reloading"), "Reloading 0%");
}

TEST_F(GameUITest, WeaponIconsFollowTheWeaponInHandOneStepAtATimeWithAClick) {
    // The first pass showed icon 0 and hid icon 3.
    EXPECT_TRUE(object("Icon0").activeSelf());
    EXPECT_FALSE(object("Icon3").activeSelf());
    EXPECT_EQ(hud().i, 1);
    // Four steps visit weapons 1, 2, 3 and, wrapping round, 0.
    for (int step = 1; step <= 4; ++step) {
        weapons().NextWeapon();
        frames(1);
        const int shown = step % 4;
        // Looks at all four icons, so one left over from the step before fails as well.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(object("Icon" + std::to_string(k)).activeSelf(), k == shown) << step;
    }
    EXPECT_EQ(hud().i, 1);
}

TEST_F(GameUITest, PTogglesTheLevelsPauseAndEscapeClosesItWithoutOpeningTheMenu) {
    // As the keyboard's events arrive: P and Escape both hold the pause binding.
    engine::InputFeed keyboard(e->input());
    // Down and up are flushed in separate frames, so each tap is one complete press and the next
    // one counts as new.
    auto tap = [&](const char* key) {
        keyboard.key(key, true);
        keyboard.flush();
        frames(1);
        keyboard.key(key, false);
        keyboard.flush();
        frames(1);
    };
    // P opens the pause in both rounds; the key under test closes it.
    for (const char* closer : {"P", "Escape"}) {
        tap("P");
        EXPECT_TRUE(object("Paused").activeSelf()) << closer;
        EXPECT_EQ(e->time().timeScale, 0.f) << closer;
        tap(closer);
        EXPECT_FALSE(object("Paused").activeSelf()) << closer;
        EXPECT_EQ(e->time().timeScale, 1.f) << closer;
        // Escape also works the scene's MenuKey, so the press that closes the pause could open the
        // menu in the same frame.
        EXPECT_EQ(hud().Mode, 0) << closer << " opened the menu as well";
    }
    // With the round running, Escape is the menu's.
    tap("Escape");
    EXPECT_EQ(hud().Mode, 2);
    EXPECT_FALSE(object("Paused").activeSelf());
    tap("P");
    EXPECT_EQ(hud().Mode, 2) << "P works nothing under the menu";
    EXPECT_FALSE(object("Paused").activeSelf());
    tap("Escape");
    EXPECT_EQ(hud().Mode, 0);
    EXPECT_EQ(e->time().timeScale, 1.f);

    // Over another dialog that holds time P neither pauses nor, closing a pause over it, lets time run.
    object("Failed").setActive(true);
    e->time().timeScale = 0.f;
    tap("P");
    EXPECT_FALSE(object("Paused").activeSelf());
    // Opens the pause by hand on top of the failure dialog. P must leave it open, since closing it
    // would set time running under a dialog that needs it stopped.
    object("Paused").setActive(true);
    tap("P");
    EXPECT_TRUE(object("Paused").activeSelf());
    EXPECT_EQ(e->time().timeScale, 0.f);
}

TEST_F(GameUITest, ThePlayersDeathEndsTheGameAndTheFailureDialogOpensTwoSecondsLater) {
    // 100 is more than the 80 hit points. The death is reported within this call, so Mode changes
    // before another frame runs.
    component<aircombat::DamageReceiver>("Player").applyDamage(100, nullptr);
    EXPECT_EQ(hud().Mode, 1);
    // 99 frames fall just short of the two seconds, and the two after them go past; opening the
    // dialog then stops time.
    frames(99);
    EXPECT_FALSE(object("Failed").activeSelf());
    frames(2);
    EXPECT_TRUE(object("Failed").activeSelf());
    EXPECT_EQ(e->time().timeScale, 0.f);
}

TEST_F(GameUITest, ThePauseMenuStopsTimeAndItsButtonsResumeOrLeave) {
    hud().SetMode(2);
    frames(1);
    EXPECT_EQ(e->time().timeScale, 0.f);
    EXPECT_FALSE(component<aircombat::PlayerController>("Player").active);
    // What the GUI drew in its last pass, in drawing order. It is read in full before the clicks
    // below, which run further passes.
    const auto& drawn = engine::gui(*e).lastPass();
    // Stops the test on a wrong count, since the lines below index up to 4.
    ASSERT_EQ(drawn.size(), 5u);
    // 1280 x 720: halves 640 and 360; the logo is 128 px square.
    EXPECT_EQ(drawn[0].kind, "label");
    EXPECT_EQ(drawn[0].text, "Pause");
    EXPECT_EQ(drawn[0].rect, (engine::Rect{0, 370, 1280, 30}));
    EXPECT_EQ(drawn[0].align, "MiddleCenter");
    EXPECT_EQ(drawn[1].kind, "texture");
    // Centred across, 640 - 64 = 576, with its top 150 above the middle: 360 - 150 = 210.
    EXPECT_EQ(drawn[1].rect, (engine::Rect{576, 210, 128, 128}));
    EXPECT_EQ(drawn[2].text, "Resume");
    // Buttons are 300 wide, so they start at 640 - 150 = 490. The first is 50 below the middle, at
    // 410, and the others follow every 50, which leaves gaps of 10.
    EXPECT_EQ(drawn[2].rect, (engine::Rect{490, 410, 300, 40}));
    EXPECT_EQ(drawn[3].text, "Main menu");
    EXPECT_EQ(drawn[3].rect, (engine::Rect{490, 460, 300, 40}));
    EXPECT_EQ(drawn[4].text, "Settings");
    EXPECT_EQ(drawn[4].rect, (engine::Rect{490, 510, 300, 40}));

    // The centre of Resume, 410 + 20; the click at 480 further down is the centre of Main menu.
    clickAt({640, 430});
    EXPECT_EQ(hud().Mode, 0);
    EXPECT_EQ(e->time().timeScale, 1.f);

    hud().SetMode(2);
    frames(1);
    clickAt({640, 480});
    // Leaving closes the menu and sets time running again too, so the stopped time is not carried
    // out of it.
    EXPECT_EQ(hud().Mode, 0);
    EXPECT_EQ(e->time().timeScale, 1.f);
    // The scene list has no such name, so the request is only logged and this scene stays. A count
    // of one also shows that a single click asked once.
    EXPECT_EQ(logCount("Cannot load scene 'Elsewhere': it is not in the scene list"), 1) << "it asked for its main-menu scene";
}

} // namespace
} // namespace combat_test
