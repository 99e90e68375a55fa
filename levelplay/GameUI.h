#pragma once

#include "GameManager.h"

#include "kits/aircombat/Hud.h"
#include "kits/aircombat/PlayerController.h"

#include "engine/core/Assets.h"
#include "engine/core/Object.h"
#include "engine/interface/Ui.h"

#include <memory>
#include <string>
#include <vector>

namespace levelplay {

// The heads-up display of a combat round: kill counter, health, weapon icons, ammunition and reload, a P-key
// pause, its own pause menu and the death display. Its work happens in the GUI pass, by Mode: 0 playing,
// 1 dead (the failure dialog follows), 2 paused.
class GameUI : public aircombat::Hud {
public:
    engine::Ref<engine::UiText> killedtext, healthtext, Reloadingtext, ammotext;
    int totalenemies = 0;
    // Optional.
    engine::Ref<aircombat::HudSkin> skin;
    // Drawn at its own size above the pause menu.
    std::shared_ptr<engine::Texture> Logo;
    int Mode = 0;
    // At least 4; the one of the weapon in hand is shown.
    std::vector<engine::Ref<engine::GameObject>> weaponicons;
    std::shared_ptr<engine::AudioClip> buttonsound;
    // Where the pause menu's "Main menu" goes.
    std::string mainMenuScene = "MainMenu_KT7";
    // Panels that stop time while they are up (the start card, the pause and result dialogs): the pause menu
    // does not open over them, and its Resume leaves time standing while one of them is up. Optional.
    std::vector<engine::Ref<engine::GameObject>> dialogs;
    // Shown only while the round runs with no dialog or menu over it. Optional.
    engine::Ref<engine::GameObject> crosshair;
    // Hidden while the pause menu is up, so that no second pause opens under it. Optional.
    engine::Ref<engine::GameObject> pauseButton;
    // The pause menu as a panel of the scene's interface, shown while Mode is 2, whose buttons call Resume and
    // MainMenu: the menu then looks like the scene's other dialogs. Unset: the menu is drawn in the GUI pass.
    engine::Ref<engine::GameObject> menuPanel;

    // Run-time state.
    engine::Ref<GameManager> game;
    engine::Ref<aircombat::PlayerController> play;
    engine::Ref<aircombat::WeaponController> weapon;
    // The next weapon icon, 0..3.
    int i = 0;

    // Declared for the scene's sake; nothing uses them.
    std::shared_ptr<engine::Texture> weaponicon;
    engine::Rect weaponiconpos;

    void start() override;
    void onGUI() override;
    // Opens the failure dialog.
    void death();
    // Puts the display in a mode (a scene binding opens the pause menu with 2).
    void SetMode(int mode) { Mode = mode; }
    // Opens the pause menu, or closes it as its Resume does; nothing while a dialog of `dialogs` is up.
    void ToggleMenu();
    // The pause menu's buttons.
    void Resume();
    void MainMenu();
    // Opens the settings dialog over the menu.
    void OpenSettings();
    // A panel of `dialogs` is up.
    bool dialogUp() const;

    static void describe(engine::TypeBuilder<GameUI>& t);

private:
    void playing();
    void paused();
    void resume();
    // P, the pad's Start and Escape over the level controller's pause dialog.
    void readPauseKeys();
    // The level's pause dialog is up and no other panel of `dialogs` with it.
    bool onlyPauseDialogUp() const;
    // The frame in which a key closed the pause dialog.
    long long pauseClosedFrame_ = -1;
    // The pause button's activity before the menu hid it.
    bool pauseButtonWasUp_ = false;
    bool menuHidPauseButton_ = false;
};

} // namespace levelplay
