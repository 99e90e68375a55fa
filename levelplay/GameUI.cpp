#include "GameUI.h"
#include "SettingsScreen.h"

#include "GameDialogs_KT7.h"
#include "GameManager_KT7.h"

#include "kits/aircombat/DamageReceiver.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/media/Audio.h"

#include <cmath>

namespace levelplay {

namespace {

// Switches the whole object that carries the text, not just its content.
void showText(const engine::Ref<engine::UiText>& text, bool on) {
    if (engine::UiText* t = text.get()) t->gameObject().setActive(on);
}

void write(const engine::Ref<engine::UiText>& text, const std::string& value) {
    if (engine::UiText* t = text.get()) t->setText(value);
}

} // namespace

void GameUI::start() {
    game = engine().findObjectOfType<GameManager>();
    play = findPlayerController();
    weapon = weaponsOf(play.get());
    if (aircombat::WeaponController* w = weapon.get()) engine().log().info(std::to_string(w->currentWeapon));
}

bool GameUI::dialogUp() const {
    for (const auto& d : dialogs)
        if (const engine::GameObject* g = d.get(); g && g->activeInHierarchy()) return true;
    return false;
}

void GameUI::ToggleMenu() {
    // Escape over the settings dialog is the dialog's: it closes that, not the menu beneath.
    if (SettingsScreen::holdsKeys(engine())) return;
    // The Escape that just closed the pause dialog does not open the menu as well.
    if (pauseClosedFrame_ == engine().time().frameCount) return;
    if (Mode == 2) resume();
    else if (Mode == 0 && !dialogUp()) Mode = 2;
}

void GameUI::onGUI() {
    if (aircombat::HudSkin* s = skin.get()) applySkin(*s);
    if (engine::GameObject* panel = menuPanel.get(); panel && panel->activeSelf() != (Mode == 2)) panel->setActive(Mode == 2);
    if (engine::GameObject* c = crosshair.get()) {
        const bool shown = Mode == 0 && !dialogUp();
        if (c->activeSelf() != shown) c->setActive(shown);
    }
    switch (Mode) {
    case 0:
        playing();
        break;
    case 1:
        invoke("death", 2.f);
        break;
    case 2:
        paused();
        break;
    default:
        break;
    }
}

void GameUI::playing() {
    readPauseKeys();
    aircombat::PlayerController* player = play.get();
    if (!player) {
        play = findPlayerController();
        weapon = weaponsOf(play.get());
        return;
    }
    player->active = true;
    labelStyle.alignment = engine::TextAnchor::UpperLeft;
    labelStyle.fontSize = 30;
    if (GameManager* g = game.get(); g && g->Killed <= totalenemies)
        write(killedtext, std::to_string(g->Killed) + "/" + std::to_string(totalenemies));
    labelStyle.alignment = engine::TextAnchor::UpperRight;
    if (aircombat::DamageReceiver* health = healthOf(player)) write(healthtext, std::to_string(health->hitPoints));
    labelStyle.fontSize = 16;

    aircombat::WeaponController* w = weapon.get();
    if (w && i == w->currentWeapon) {
        auto icon = [&](int k) -> engine::GameObject* {
            return k >= 0 && k < static_cast<int>(weaponicons.size()) ? weaponicons[static_cast<size_t>(k)].get() : nullptr;
        };
        if (engine::GameObject* previous = icon(i == 0 ? 3 : i - 1)) previous->setActive(false);
        showText(Reloadingtext, false);
        if (engine::GameObject* shown = icon(i)) shown->setActive(true);
        if (buttonsound)
            if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->playOneShot(buttonsound);
        i = i == 3 ? 0 : i + 1;
    }

    labelStyle.alignment = engine::TextAnchor::UpperRight;
    if (aircombat::Launcher* l = currentLauncher(w)) {
        if (l->ammo <= 0 && l->reloadProgress > 0.f) {
            if (l->infinite) {
                showText(Reloadingtext, false);
            } else {
                showText(Reloadingtext, true);
                const int p = static_cast<int>(std::floor((1.f - l->reloadProgress) * 100.f));
                write(Reloadingtext, "Reloading " + std::to_string(p) + "%");
                if (p >= 97) showText(Reloadingtext, false);
            }
        } else if (l->infinite) {
            showText(ammotext, false);
        } else {
            showText(ammotext, true);
            showText(Reloadingtext, false);
            write(ammotext, std::to_string(l->ammo));
        }
    }
    labelStyle.alignment = engine::TextAnchor::UpperLeft;
}

bool GameUI::onlyPauseDialogUp() const {
    const GameDialogs_KT7* d = GameDialogs_KT7::instance.get();
    const engine::GameObject* panel = d ? d->pausedPanel.get() : nullptr;
    if (!panel || !panel->activeInHierarchy()) return false;
    for (const auto& other : dialogs)
        if (const engine::GameObject* g = other.get(); g && g != panel && g->activeInHierarchy()) return false;
    return true;
}

void GameUI::readPauseKeys() {
    engine::Engine& e = engine();
    // The pause binding (P, the pad's Start unless changed) opens the pause dialog and closes it again, as its
    // RESUME does; Escape, which also holds the binding, closes the dialog too but otherwise opens the menu.
    // The settings dialog keeps its keys, and no pause opens over a dialog that already holds time.
    if (SettingsScreen::holdsKeys(e)) return;
    const engine::Input& in = e.input();
    if (!in.getButtonDown(engine::InputMapping::standard().pauseButton)) return;
    GameManager_KT7* controller = GameManager_KT7::instance.get();
    if (!controller) {
        logError("no level controller to pause");
        return;
    }
    if (onlyPauseDialogUp()) {
        controller->OnTapResume();
        pauseClosedFrame_ = e.time().frameCount;
    } else if (!in.getKeyDown("Escape") && !dialogUp()) {
        controller->OnTapPause();
    }
}

void GameUI::paused() {
    engine::Engine& e = engine();
    if (aircombat::PlayerController* player = play.get()) player->active = false;
    // With time standing still the device layer lets the cursor go.
    e.time().timeScale = 0.f;
    // No pause dialog opens under the menu.
    if (engine::GameObject* b = pauseButton.get(); b && !menuHidPauseButton_) {
        pauseButtonWasUp_ = b->activeSelf();
        menuHidPauseButton_ = true;
        b->setActive(false);
    }
    if (menuPanel) return;
    engine::Gui& gui = engine::gui(e);
    const int w = gui.screenWidth(), h = gui.screenHeight();
    const int halfW = w / 2, halfH = h / 2;
    labelStyle.alignment = engine::TextAnchor::MiddleCenter;
    auto at = [](int x, int y, int width, int height) {
        return engine::Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
    };
    // The settings dialog stands in for the menu while it is open, and the menu comes back when it closes.
    if (SettingsScreen::holdsKeys(e)) return;
    gui.label(at(0, halfH + 10, w, 30), "Pause", labelStyle);
    if (engine::Texture* logo = Logo.get())
        gui.texture(at(halfW - logo->width / 2, halfH - 150, logo->width, logo->height), Logo);
    if (gui.button(at(halfW - 150, halfH + 50, 300, 40), "Resume", buttonStyle)) resume();
    if (gui.button(at(halfW - 150, halfH + 100, 300, 40), "Main menu", buttonStyle)) MainMenu();
    if (gui.button(at(halfW - 150, halfH + 150, 300, 40), "Settings", buttonStyle)) OpenSettings();
}

void GameUI::OpenSettings() {
    if (SettingsScreen* settings = engine().findObjectOfType<SettingsScreen>()) settings->Open();
    else logError("no settings dialog in the scene");
}

void GameUI::Resume() {
    if (Mode == 2) resume();
}

void GameUI::MainMenu() {
    engine().time().timeScale = 1.f;
    Mode = 0;
    engine().loadScene(mainMenuScene);
}

void GameUI::resume() {
    Mode = 0;
    if (engine::GameObject* panel = menuPanel.get()) panel->setActive(false);
    if (engine::GameObject* b = pauseButton.get(); b && menuHidPauseButton_) b->setActive(pauseButtonWasUp_);
    menuHidPauseButton_ = false;
    // A dialog that stops time keeps it stopped: the menu gives back only what it took.
    if (!dialogUp()) engine().time().timeScale = 1.f;
}

void GameUI::death() {
    if (GameDialogs_KT7* d = GameDialogs_KT7::instance.get()) d->Dia_Failed();
    else logError("no dialogs to show the failure");
}

void GameUI::describe(engine::TypeBuilder<GameUI>& t) {
    t.field("killedtext", &GameUI::killedtext)
        .field("healthtext", &GameUI::healthtext)
        .field("Reloadingtext", &GameUI::Reloadingtext)
        .field("ammotext", &GameUI::ammotext)
        .field("totalenemies", &GameUI::totalenemies)
        .field("skin", &GameUI::skin)
        .field("Logo", &GameUI::Logo)
        .field("Mode", &GameUI::Mode)
        .field("weaponicons", &GameUI::weaponicons)
        .field("buttonsound", &GameUI::buttonsound)
        .field("mainMenuScene", &GameUI::mainMenuScene)
        .field("weaponicon", &GameUI::weaponicon)
        .field("weaponiconpos", &GameUI::weaponiconpos)
        .field("dialogs", &GameUI::dialogs)
        .field("crosshair", &GameUI::crosshair)
        .field("pauseButton", &GameUI::pauseButton)
        .field("menuPanel", &GameUI::menuPanel)
        .state("game", &GameUI::game)
        .state("play", &GameUI::play)
        .state("weapon", &GameUI::weapon)
        .state("i", &GameUI::i)
        .op("death", &GameUI::death)
        .op("SetMode", &GameUI::SetMode)
        .op("ToggleMenu", &GameUI::ToggleMenu)
        .op("Resume", &GameUI::Resume)
        .op("MainMenu", &GameUI::MainMenu)
        .op("OpenSettings", &GameUI::OpenSettings);
}

} // namespace levelplay
