/*
 * Runs the main menu's buttons and its volume slider. A button operation plays the click, then
 * changes scene, turns to the ads service, swaps the menu for the exit dialog or quits; all but
 * Continue and OpenItemPicker also log an event. The volume is kept in the store under SoundValue:
 * start reads it back and SetSound writes it.
 */
#include "MainMenu_KT7.h"

#include "engine/data/Settings.h"

#include "ScreenHelpers.h"

#include "levelplay/GlobalScripts.h"
#include "services/CustomAnalytics.h"
#include "services/VantorAds.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/media/Audio.h"

namespace frontend {

using services::CustomAnalytics;
namespace keys = levelplay::keys;

// The item picker's scene: first stop of the mode and mission path.
constexpr const char* itemPickerScene = "HorseSelection";

void MainMenu_KT7::start() {
    // Home from a paused or finished level arrives with time still stopped; the menu runs.
    engine().time().timeScale = 1.f;
    engine::Store& store = engine().store();
    // Only a missing key gets full volume; a stored 0 is a muted game and stays 0.
    if (!store.hasKey(keys::SoundValue)) store.setFloat(keys::SoundValue, 1.f);
    engine::audio(engine()).setMasterVolume(store.getFloat(keys::SoundValue));
}

void MainMenu_KT7::click() { playClick(*this, buttonSound); }

// The dialog and the three buttons always get opposite states. Exit passes false, ButtonNo passes
// true.
void MainMenu_KT7::showMenu(bool menu) {
    setShown(dialogexit, !menu);
    setShown(play, menu);
    setShown(feedback, menu);
    setShown(exitbt, menu);
}

void MainMenu_KT7::Play() {
    click();
    loadRelative(engine(), +1);
    CustomAnalytics::logLevelStarted(engine(), "Play ", "");
}

// Goes the same way as Play, but without logging an event.
void MainMenu_KT7::Continue() {
    click();
    loadRelative(engine(), +1);
}

void MainMenu_KT7::FeedBack() {
    click();
    // With no ads service in the scene the press only logs an error; the event below is logged
    // either way.
    if (auto* ads = services::VantorAds::Instance(engine())) ads->RateUs();
    else logError("no VantorAds in the scene; cannot open the rating page");
    CustomAnalytics::logLevelStarted(engine(), "Rate ", "");
}

void MainMenu_KT7::moreapps() {
    click();
    if (auto* ads = services::VantorAds::Instance(engine())) ads->MoreApps();
    else logError("no VantorAds in the scene; cannot open the list of apps");
    CustomAnalytics::logLevelStarted(engine(), "More ", "");
}

void MainMenu_KT7::Exit() {
    click();
    showMenu(false);
    CustomAnalytics::logLevelStarted(engine(), "Exit ", "");
}

void MainMenu_KT7::ButtonNo() {
    click();
    showMenu(true);
    CustomAnalytics::logLevelStarted(engine(), "Exit_No", "");
}

void MainMenu_KT7::ButtonYes() {
    click();
    // Logged before quit is called, so the event does not depend on what still runs afterwards.
    CustomAnalytics::logLevelStarted(engine(), "Exit_Yes", "");
    engine().quit();
}

// Keeps three places in step: the audio now, the store that start reads, and the settings. Setting
// only the first would lose the value when the menu next starts.
void MainMenu_KT7::SetSound(float value) {
    engine::audio(engine()).setMasterVolume(value);
    engine().store().setFloat(keys::SoundValue, value);
    // The same volume as the settings' master.
    engine().settings().set(engine::setting::MasterVolume, value);
}

// Loads by name, so unlike Play it does not depend on the order of the scene list.
void MainMenu_KT7::OpenItemPicker() {
    click();
    engine().loadScene(itemPickerScene);
}

void MainMenu_KT7::describe(engine::TypeBuilder<MainMenu_KT7>& t) {
    t.field("dialogexit", &MainMenu_KT7::dialogexit)
        .field("play", &MainMenu_KT7::play)
        .field("feedback", &MainMenu_KT7::feedback)
        .field("exitbt", &MainMenu_KT7::exitbt)
        .field("buttonSound", &MainMenu_KT7::buttonSound);
    // SetSound is the only operation here that takes a value.
    t.op("Play", &MainMenu_KT7::Play)
        .op("Continue", &MainMenu_KT7::Continue)
        .op("FeedBack", &MainMenu_KT7::FeedBack)
        .op("moreapps", &MainMenu_KT7::moreapps)
        .op("Exit", &MainMenu_KT7::Exit)
        .op("ButtonNo", &MainMenu_KT7::ButtonNo)
        .op("ButtonYes", &MainMenu_KT7::ButtonYes)
        .op("SetSound", &MainMenu_KT7::SetSound)
        .op("OpenItemPicker", &MainMenu_KT7::OpenItemPicker);
}

} // namespace frontend
