/*
 * Takes a level from its load to its result and on to the next scene. After start, the intro
 * routine stops time behind the play button; StartGame sets it going and marks GamePlayed, without
 * which a pause is refused. Results arrive through OnFail or, delayed, through OnSuccessAfter, and
 * GameDialogs_KT7 shows them. Without dialogs an error is logged and the rest of the step goes on.
 * The time scale is shared with the dialogs: they set it to 0, and resume, restart and next set it
 * back to 1 here.
 */
#include "GameManager_KT7.h"

#include "GameDialogs_KT7.h"
#include "GlobalScripts.h"
#include "LevelManger.h"
#include "LevelStartSounds.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/media/Audio.h"
#include "kits/rifle/Rifle.h"
#include "services/AGameUtils.h"
#include "services/CustomAnalytics.h"

namespace levelplay {

namespace {

void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->setActive(on);
}

// Logs the absence itself and returns null, so callers need a check but no message of their own.
GameDialogs_KT7* dialogs(const engine::Behaviour& owner) {
    GameDialogs_KT7* d = GameDialogs_KT7::instance.get();
    if (!d) owner.logError("no GameDialogs_KT7 in the scene");
    return d;
}

} // namespace

void GameManager_KT7::awake() {
    services::CustomAnalytics::logLevelStarted(engine(), "Level_Started", levelIndexText());
    restart = false;
    addcall = 0;
    instance = this;
}

void GameManager_KT7::start() { startRoutine(introRoutine()); }

engine::Routine GameManager_KT7::introRoutine() {
    co_await engine::waitSeconds(0);
    StratGameAfterIntro();
}

// Behind the play button the level stands still and nothing of play shows: no pause button (pause and resume
// there would set the level running behind the card) and no crosshair over the card. Play brings both.
void GameManager_KT7::StratGameAfterIntro() {
    if (GameDialogs_KT7* d = dialogs(*this)) {
        setActive(d->RccCanvas, false);
        setActive(d->PauseBtn, false);
    }
    setActive(PlayButton, true);
    rifle::Rifle::showOverlay = false;
    // Holds until StartTheGamePlay sets it to 1; delays counted in game time do not advance
    // meanwhile.
    engine().time().timeScale = 0.f;
}

// Dia_Success and Dia_TimesUp set the same key back to 0, so a 1 tells that the application quit
// after the last of them.
void GameManager_KT7::onApplicationQuit() { engine().store().setInt(keys::InventoryStoredToLoad, 1); }

void GameManager_KT7::OnFail() {
    if (GameDialogs_KT7* d = dialogs(*this)) d->Dia_Failed();
}

// The method is named by a string that matches its op in describe, so a rename has to change both.
void GameManager_KT7::OnFailAfter(float seconds) { invoke("OnFail", seconds); }

void GameManager_KT7::OnSuccessAfter() {
    if (GameDialogs_KT7* d = dialogs(*this)) setActive(d->PauseBtn, false);
    // The delay runs on game time, so pausing within that second holds the result back. If a
    // failure dialog opens first, time stops, and diaCalled would turn the success away in any
    // case.
    invoke("OnSuccess", 1.f);
}

void GameManager_KT7::OnSuccessAfter(bool NoNext) {
    // False leaves the button as it is; it does not show it again.
    if (NoNext) setActive(ContinueBtn, false);
    if (GameDialogs_KT7* d = dialogs(*this)) {
        setActive(d->mobileControls, false);
        setActive(d->PauseBtn, false);
    }
    invoke("OnSuccess", 1.f);
}

void GameManager_KT7::OnSuccess() {
    if (GameDialogs_KT7* d = dialogs(*this)) d->Dia_Success();
}

// Undoes StratGameAfterIntro: time, overlay and pause button return through StartTheGamePlay, the
// RccCanvas directly. Start sounds and rain are not required; a missing one is logged and play
// begins all the same.
void GameManager_KT7::StartGame() {
    if (auto* source = gameObject().getComponent<engine::AudioSource>(); source && buttonSound)
        source->playOneShot(buttonSound);
    if (LevelStartSounds* sounds = LevelStartSounds::current.get()) {
        sounds->ApplySoundClipOnPlayer();
        sounds->PlayWindSound();
    } else {
        logError("no SoundsClinkshot in the scene");
    }
    StartTheGamePlay();
    if (GameDialogs_KT7* d = dialogs(*this)) setActive(d->RccCanvas, true);
    if (LevelManger* setup = engine().findObjectOfType<LevelManger>()) {
        engine::GameObject* rain = setup->RainObject.get();
        engine::AudioSource* source = rain ? rain->getComponent<engine::AudioSource>() : nullptr;
        // Rain is heard on level 1 only: a CurrentLevel of 1 makes the test false and unmutes the
        // source, while 2 makes it true and mutes it.
        if (source) source->setMute(engine().store().getInt(keys::CurrentLevel) != 1);
        else logError("the level's RainObject has no audio source");
    } else {
        logError("no LevelManger in the scene");
    }
    setActive(inAppIcon, true);
}

void GameManager_KT7::StartTheGamePlay() {
    engine().time().timeScale = 1.f;
    if (GameDialogs_KT7* d = dialogs(*this)) d->ShowUI();
    // From here on OnTapPause and the pause on lost focus take effect, as both test this flag.
    GamePlayed = true;
}

void GameManager_KT7::OnTapPause() {
    if (!GamePlayed) return;
    services::CustomAnalytics::logLevelStarted(engine(), "GP_Pause", levelIndexText());
    GameDialogs_KT7* d = dialogs(*this);
    // d is tested twice instead of returning early, so that time stops even without dialogs.
    // Dia_Paused clears the view and stops time again, which does no harm.
    if (d) d->ClearUI();
    engine().time().timeScale = 0.f;
    if (d) d->Dia_Paused();
}

// Regained focus changes nothing; the player resumes from the dialog. Slow motion at 0.3 passes
// the test and pauses, while 0.001 does not.
void GameManager_KT7::onApplicationFocus(bool focused) {
    // Time stands still behind the play button and under every dialog; the 0.001 before the success dialog is
    // left alone too, so only a level in play (slow motion included) pauses.
    if (!focused && GamePlayed && engine().time().timeScale > 0.01f) OnTapPause();
}

void GameManager_KT7::OnTapResume() {
    // Needed here because Dia_Resume restores only the view; without it the level would stay still
    // after the panel closes.
    engine().time().timeScale = 1.f;
    if (GameDialogs_KT7* d = dialogs(*this)) d->Dia_Resume();
}

void GameManager_KT7::OnTapRestart() {
    // The scene loads asynchronously, so the button can be pressed again meanwhile. The flag lets
    // one load through, and awake clears it for the next run.
    if (restart) return;
    restart = true;
    // Btn_Restart sets this too; doing it here as well keeps restart working when there are no
    // dialogs.
    engine().time().timeScale = 1.f;
    if (GameDialogs_KT7* d = dialogs(*this)) d->Btn_Restart();
    engine().loadSceneAsync(engine().activeSceneName());
}

void GameManager_KT7::OnTapMain() {
    if (GameDialogs_KT7* d = dialogs(*this)) d->Btn_Main();
    engine().loadScene(scenes::MainMenu_KT7);
}

void GameManager_KT7::OnTapNext() {
    if (GameDialogs_KT7* d = dialogs(*this)) d->Btn_Next();
    // The success dialog stopped time and Btn_Next does not restart it, so the next level would
    // otherwise begin with the clock at 0.
    engine().time().timeScale = 1.f;
}

void GameManager_KT7::HideAttempts() { setActive(AttemptImage, false); }

void GameManager_KT7::closeCAdds() {
    GameDialogs_KT7* d = dialogs(*this);
    engine::GameObject* o = obj1.get();
    // activeInHierarchy also needs obj1's parents to be active, so a hidden parent keeps the
    // mobile controls away. The pause button does not depend on obj1.
    if (d && o && o->activeInHierarchy() && d->mobileControls) setActive(d->mobileControls, true);
    setActive(CAdd, false);
    if (d) setActive(d->PauseBtn, true);
    engine().time().timeScale = 1.f;
}

// Only counts; ShowAltAddsAfter chooses its branch by this number, which awake sets to 0.
void GameManager_KT7::ShowAltAdds() { ++addcall; }

// Chooses what is called in 5 seconds. With Rated and RateSeen both 0, an addcall of 2 picks
// OnSuccessRate; 3 picks ShowAltAdds, which makes it 4; 5 picks OnSuccessRate again.
void GameManager_KT7::ShowAltAddsAfter() {
    engine::Store& store = engine().store();
    const int rated = store.getInt(keys::Rated, 0);
    const int rateSeen = store.getInt(keys::RateSeen, 0);
    if (GameDialogs_KT7* d = dialogs(*this)) {
        setActive(d->mobileControls, false);
        setActive(d->PauseBtn, false);
    }
    if (addcall == 2 && rateSeen < 2) {
        // For a player who has rated, ShowAltAdds is called instead, so the count moves on to 3.
        if (rated == 1) {
            invoke("ShowAltAdds", 5.f);
        } else {
            engine().log().info("rateShow");
            invoke("OnSuccessRate", 5.f);
        }
    } else if (addcall == 5 && rateSeen <= 1 && rated != 1) {
        invoke("OnSuccessRate", 5.f);
    } else {
        invoke("ShowAltAdds", 5.f);
    }
}

void GameManager_KT7::OnRated() {
    GameDialogs_KT7::rateUsFlag = true;
    // Kept in the store, so it outlasts the run and rules out OnSuccessRate later, while
    // rateUsFlag is cleared when the dialogs next start.
    engine().store().setInt(keys::Rated, 1);
    services::AGameUtils::rateUsLink(engine());
}

void GameManager_KT7::OnLater() {
    engine::Store& store = engine().store();
    // Two of these take RateSeen from 0 to 2, which fails both rating tests in ShowAltAddsAfter.
    store.setInt(keys::RateSeen, store.getInt(keys::RateSeen, 0) + 1);
}

void GameManager_KT7::OnSuccessRate() {}

void GameManager_KT7::describe(engine::TypeBuilder<GameManager_KT7>& t) {
    t.field("PlayButton", &GameManager_KT7::PlayButton)
        .field("inAppIcon", &GameManager_KT7::inAppIcon)
        .field("AttemptImage", &GameManager_KT7::AttemptImage)
        .field("CAdd", &GameManager_KT7::CAdd)
        .field("obj1", &GameManager_KT7::obj1)
        .field("ContinueBtn", &GameManager_KT7::ContinueBtn)
        .field("buttonSound", &GameManager_KT7::buttonSound)
        .field("maincamera", &GameManager_KT7::maincamera)
        .field("tourCamera", &GameManager_KT7::tourCamera)
        .field("skipButton", &GameManager_KT7::skipButton)
        .field("attempText", &GameManager_KT7::attempText)
        .field("water", &GameManager_KT7::water)
        .field("obj2", &GameManager_KT7::obj2)
        .field("TimeDelay", &GameManager_KT7::TimeDelay)
        .field("time", &GameManager_KT7::time)
        .state("GamePlayed", &GameManager_KT7::GamePlayed)
        .state("addcall", &GameManager_KT7::addcall)
        .state("restart", &GameManager_KT7::restart)
        .state("walkerShot", &GameManager_KT7::walkerShot);
    using G = GameManager_KT7;
    // OnSuccessAfter is overloaded, so its cast picks the bool version; the one without arguments
    // is not registered and is for calls from C++.
    t.op("OnFail", &G::OnFail)
        .op("OnFailAfter", &G::OnFailAfter)
        .op("OnSuccessAfter", static_cast<void (G::*)(bool)>(&G::OnSuccessAfter))
        .op("OnSuccess", &G::OnSuccess)
        .op("StartGame", &G::StartGame)
        .op("OnTapPause", &G::OnTapPause)
        .op("OnTapResume", &G::OnTapResume)
        .op("OnTapRestart", &G::OnTapRestart)
        .op("OnTapMain", &G::OnTapMain)
        .op("OnTapNext", &G::OnTapNext)
        .op("StartTheGamePlay", &G::StartTheGamePlay)
        .op("HideAttempts", &G::HideAttempts)
        .op("closeCAdds", &G::closeCAdds)
        .op("ShowAltAdds", &G::ShowAltAdds)
        .op("ShowAltAddsAfter", &G::ShowAltAddsAfter)
        .op("OnRated", &G::OnRated)
        .op("OnLater", &G::OnLater)
        .op("OnSuccessRate", &G::OnSuccessRate)
        .op("StratGameAfterIntro", &G::StratGameAfterIntro);
}

} // namespace levelplay
