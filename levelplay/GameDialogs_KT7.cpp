/*
 * Puts the result, pause and break panels over a level, and with them switches the gun's overlay,
 * the pause button, sounds and the time scale. GameManager_KT7 reaches it through the static
 * instance. Dia_Success and Dia_Failed share diaCalled, so the first of them in a run shuts out
 * the other. Resuming is split between the two classes: Dia_Resume restores the view while its
 * caller restarts time. Btn_Next keeps progress both in the store and in
 * GlobalScripts::CurrLevelIndex, which have to move together.
 */
#include "GameDialogs_KT7.h"

#include "GameManager_KT7.h"
#include "GlobalScripts.h"
#include "LevelManger.h"
#include "LevelRating.h"
#include "Levels.h"
#include "TimeController.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/interface/Ui.h"
#include "engine/media/Audio.h"
#include "kits/rifle/Rifle.h"
#include "services/CustomAnalytics.h"

#include <algorithm>

namespace levelplay {

namespace {

// An empty reference is passed over in silence, so a scene may leave panels and controls unset.
void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->setActive(on);
}

engine::AudioSource* mainCameraSource(engine::Engine& e) {
    engine::GameObject* cam = e.findWithTag("MainCamera");
    return cam ? cam->getComponent<engine::AudioSource>() : nullptr;
}

} // namespace

void GameDialogs_KT7::awake() { instance = this; }

void GameDialogs_KT7::start() {
    // isGameOver and rateUsFlag are static and outlive the scene, so a new run has to clear what
    // the last one left.
    isGameOver = false;
    diaCalled = false;
    levelStart = false;
    rateUsFlag = false;
}

void GameDialogs_KT7::playOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    auto* source = gameObject().getComponent<engine::AudioSource>();
    if (source && clip) source->playOneShot(clip);
}

void GameDialogs_KT7::click() { playOnce(buttonSound); }

void GameDialogs_KT7::ClearUI() {
    // A static of Rifle, not tied to this scene's gun: it stays off until ShowUI turns it on
    // again.
    rifle::Rifle::showOverlay = false;
    setActive(PauseBtn, false);
    setActive(GameControls, false);
}

// Does not bring back GameControls, which ClearUI also hides; Dia_Resume shows those itself.
void GameDialogs_KT7::ShowUI() {
    rifle::Rifle::showOverlay = true;
    setActive(PauseBtn, true);
}

void GameDialogs_KT7::Dia_Success() {
    engine::Store& store = engine().store();
    store.setInt(keys::InventoryStoredToLoad, 0);
    engine().log().info("misionsucess");
    engine().log().info("Tank2" + std::to_string(store.getInt(keys::Tank2)));
    engine().log().info("CurrLevelIndex" + std::to_string(GlobalScripts::CurrLevelIndex));
    // Shared with Dia_Failed: whichever result comes first sets it, and a later one ends here with
    // no sound, panel or report. The store write above has been made by then.
    if (diaCalled) return;
    diaCalled = true;
    isGameOver = true;
    ClearUI();
    playOnce(lvlComplete);
    // The run's stars and score, beside the dialog's own texts.
    if (LevelRating* rating = engine().findObjectOfType<LevelRating>()) rating->RateWin();
    setActive(successPanel, true);
    services::CustomAnalytics::logLevelStarted(engine(), "GP_Success", levelIndexText());
    setActive(PauseBtn, false);
    engine().time().timeScale = 0.f;
}

void GameDialogs_KT7::Dia_Failed() {
    // Comes before the check, so the camera's sound stops even when a result is already up.
    if (engine::AudioSource* cam = mainCameraSource(engine())) cam->stop();
    if (diaCalled) return;
    diaCalled = true;
    isGameOver = true;
    playOnce(lvlFail);
    setActive(GameControls, false);
    ClearUI();
    if (engine::UiText* reason = failReasonText.get()) reason->setText(failureReason());
    setActive(failedPanel, true);
    services::CustomAnalytics::logLevelStarted(engine(), "GP_Fail", levelIndexText());
    engine::Store& store = engine().store();
    const int failures = store.getInt(keys::onfail, 0);
    // Runs 0, 1, 2, 3, 4 and back to 0: a stored 3 becomes 4, and a stored 4 becomes 0 on the next
    // failure.
    store.setInt(keys::onfail, failures < 4 ? failures + 1 : 0);
    setActive(PauseBtn, false);
    engine().time().timeScale = 0.f;
}

// The order of the checks is their precedence: a walker shot with the last cartridge gives "You
// hit the walker", although the magazine is empty too. An absent manager, setup or gun just fails
// its check.
std::string GameDialogs_KT7::failureReason() {
    if (GameManager_KT7* manager = GameManager_KT7::instance.get(); manager && manager->walkerShot)
        return "You hit the walker";
    if (TimeController::isTimeOver) return "Time's up";
    if (LevelManger* setup = LevelManger::Inatance.get())
        if (rifle::Rifle* gun = setup->playerGun.get(); gun && gun->magazineCount <= 0) return "Out of cartridges";
    return "";
}

void GameDialogs_KT7::Dia_Paused() {
    click();
    engine().time().timeScale = 0.f;
    setActive(GameControls, false);
    setActive(pausedPanel, true);
    ClearUI();
}

// Leaves the time scale alone: OnTapResume sets it to 1 before calling this, and another caller
// must do the same or the level stays frozen.
void GameDialogs_KT7::Dia_Resume() {
    click();
    ShowUI();
    setActive(PauseBtn, true);
    // Resume undoes what the pause dialog did, whether or not the scene has game controls.
    setActive(pausedPanel, false);
    setActive(GameControls, true);
}

void GameDialogs_KT7::Dia_TimesUp() {
    engine().store().setInt(keys::InventoryStoredToLoad, 0);
    stopAllRoutines();
    engine().time().timeScale = 0.f;
    setActive(GameControls, false);
    setActive(PauseBtn, false);
    ClearUI();
    setActive(failedPanel, true);
}

void GameDialogs_KT7::Dia_CommercialBreak() {
    ClearUI();
    setActive(commercialpanel, true);
    rateUsFlag = false;
}

void GameDialogs_KT7::Btn_Main() { click(); }

// Only clicks and restarts time; GameManager_KT7::OnTapRestart is what loads the scene again.
void GameDialogs_KT7::Btn_Restart() {
    click();
    engine().time().timeScale = 1.f;
}

// Moves on by one level. Below the caps, CurrentLevel 3 and CurrLevelIndex 2 become 4 and 3. Both
// are changed and written to disk before the scene is asked for, so the new level can read them.
void GameDialogs_KT7::Btn_Next() {
    engine::Store& store = engine().store();
    int c = store.getInt(keys::CurrentLevel);
    // A stored level the range does not have is bad data: said once, and played as the nearest real one.
    if (c < 0 || c > kLevelCount) {
        const int nearest = c < 0 ? 0 : kLevelCount;
        logError("stored CurrentLevel {} is not a level (1 to {}); taken as {}", c, kLevelCount, nearest);
        c = nearest;
    }
    // Bounded before the increment, so afterwards the index lies between 1 and kLevelCount.
    if (GlobalScripts::CurrLevelIndex < 0 || GlobalScripts::CurrLevelIndex >= kLevelCount)
        GlobalScripts::CurrLevelIndex = std::clamp(GlobalScripts::CurrLevelIndex, 0, kLevelCount - 1);
    ++GlobalScripts::CurrLevelIndex;
    store.setInt(keys::CurrentLevel, c + 1);
    // The index counts from 0 and the stored level from 1, so the last open level has two forms.
    // If the cap were 10, an index of 10 would go back to 9 and the stored level would be 10.
    if (GlobalScripts::CurrLevelIndex >= kMostOpenLevels) {
        store.setInt(keys::CurrentLevel, kMostOpenLevels);
        GlobalScripts::CurrLevelIndex = kMostOpenLevels - 1;
    }
    writeStoreToDisk(engine());
    engine().loadScene(scenes::GamePlay_KT7);
    engine().log().info("Next Press");
    click();

    // Read again instead of worked out from c, because the cap above may have lowered it.
    const int stored = store.getInt(keys::CurrentLevel);
    if (stored >= 1 && stored <= kMostOpenLevels) {
        const int a = store.getInt(keys::LevelOpen);
        engine().log().info("LevelOpen" + std::to_string(a));
        engine().log().info("CurrentLevel" + std::to_string(c));
        // Opens a level only when it follows the furthest open one. With CurrentLevel now 4, a
        // LevelOpen of 3 matches and becomes 4; a LevelOpen of 6, from replaying an early level,
        // does not match and stays 6.
        if (stored - 1 == store.getInt(keys::LevelOpen)) {
            store.setInt(keys::LevelOpen, a + 1);
            engine().log().info("LevelOpen Increment " + std::to_string(store.getInt(keys::LevelOpen)));
            writeStoreToDisk(engine());
        }
    }
    // c still holds the level just finished, not the stored one, so this is true after the last
    // level, which leads to the mission list.
    if (c == kLevelCount) {
        engine().loadScene(scenes::Mission_KT7);
        store.setInt(keys::CurrentLevel, kLevelCount - 1);
    }
}

// Restarts time itself, unlike Dia_Resume, and plays the main camera's source; the pause panel is
// left as it is.
void GameDialogs_KT7::Btn_Resume() {
    engine().log().info("btn_resue");
    click();
    setActive(PauseBtn, true);
    engine().time().timeScale = 1.f;
    if (engine::AudioSource* cam = mainCameraSource(engine())) cam->play();
}

void GameDialogs_KT7::resetLevel() {
    engine().log().info("Restet");
    engine().loadScene(scenes::GamePlay_KT7);
    if (GameManager_KT7* controller = GameManager_KT7::instance.get()) controller->StartGame();
    else logError("no level controller in the scene");
}

void GameDialogs_KT7::describe(engine::TypeBuilder<GameDialogs_KT7>& t) {
    using D = GameDialogs_KT7;
    t.field("successPanel", &D::successPanel)
        .field("failedPanel", &D::failedPanel)
        .field("pausedPanel", &D::pausedPanel)
        .field("commercialpanel", &D::commercialpanel)
        .field("GameControls", &D::GameControls)
        .field("PauseBtn", &D::PauseBtn)
        .field("mobileControls", &D::mobileControls)
        .field("RccCanvas", &D::RccCanvas)
        .field("failReasonText", &D::failReasonText)
        .field("lvlComplete", &D::lvlComplete)
        .field("lvlFail", &D::lvlFail)
        .field("buttonSound", &D::buttonSound)
        .field("adsCheck", &D::adsCheck)
        .field("ads", &D::ads)
        .field("flybtn", &D::flybtn)
        .field("flycar", &D::flycar)
        .field("robot", &D::robot)
        .field("MinimapCanvas", &D::MinimapCanvas)
        .field("RccCar", &D::RccCar)
        .field("effects", &D::effects)
        .state("diaCalled", &D::diaCalled)
        .state("levelStart", &D::levelStart)
        .stateStatic("isGameOver", &D::isGameOver)
        .stateStatic("rateUsFlag", &D::rateUsFlag);
    t.op("ClearUI", &D::ClearUI)
        .op("ShowUI", &D::ShowUI)
        .op("Dia_Success", &D::Dia_Success)
        .op("Dia_Failed", &D::Dia_Failed)
        .op("Dia_Paused", &D::Dia_Paused)
        .op("Dia_Resume", &D::Dia_Resume)
        .op("Dia_TimesUp", &D::Dia_TimesUp)
        .op("Dia_CommercialBreak", &D::Dia_CommercialBreak)
        .op("Btn_Main", &D::Btn_Main)
        .op("Btn_Restart", &D::Btn_Restart)
        .op("Btn_Next", &D::Btn_Next)
        .op("Btn_Resume", &D::Btn_Resume)
        .op("resetLevel", &D::resetLevel)
        .op("PlayGame", &D::PlayGame)
        .op("HideBanner", &D::HideBanner)
        .op("ShowAdd", &D::ShowAdd);
}

} // namespace levelplay
