/*
 * Drives the screen that offers mission groups and free battle. awake settles how many groups are
 * open and start resets the mode; after that the buttons either reveal the group list, load a
 * group's scene by name, or set up free battle. Free battle writes its mode, level and environment
 * first and then waits behind the loading panel until NextScene opens the arena.
 */
#include "MissionSelection.h"

#include "ScreenHelpers.h"

#include "levelplay/GlobalScripts.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"

#include <algorithm>

namespace frontend {

using levelplay::GlobalScripts;
namespace keys = levelplay::keys;

namespace {
// Seconds from showing the loading panel to the NextScene call.
constexpr float loadingSeconds = 10.f;
constexpr int mostOpenGroups = 3;
// What free battle fixes.
constexpr int freeBattleMode = 2;
// One past mission group 1, whose indices are 0..9.
constexpr int freeBattleLevelIndex = 10;
constexpr int freeBattleEnvironment = 3;
} // namespace

void MissionSelection::awake() {
    engine::Store& store = engine().store();
    const int stored = store.getInt(keys::LevelOpen);
    engine().log().info("Levlssss" + std::to_string(stored));
    // "LevelOpen" is also the sniper range's unlock count (up to 15): this screen keeps its own count within
    // 1..3 and never cuts the stored progress.
    if (stored <= 0) store.setInt(keys::LevelOpen, 1);
    // A stored 7 gives levelOpen 3 while the store still holds 7; a stored 0 was raised to 1
    // above.
    levelOpen = std::clamp(store.getInt(keys::LevelOpen), 1, mostOpenGroups);
    engine().log().info(std::to_string(levelOpen));
}

// Clears the mode that an earlier free battle left at 2, so a mission picked from here does not
// inherit it.
void MissionSelection::start() { engine().store().setInt(keys::Mode, 0); }

void MissionSelection::update() { unlockEntries(levelsContent, levelOpen, -1); }

// Swaps the two choices for the list of groups; nothing is loaded or stored yet.
void MissionSelection::Missions() {
    setShown(scroll, true);
    setShown(missions, false);
    setShown(freebattle, false);
}

void MissionSelection::ChangeScene(const std::string& sceneName) {
    playClick(*this, buttonSound);
    // Recorded before the load is asked for. The member is static, so its value does not go away
    // with this object.
    levelLoaded = sceneName;
    engine().loadScene(sceneName);
}

// Stores the number as given, without a range check; the binding must pass a valid one.
void MissionSelection::SelectWeather(int environment) {
    engine::Store& store = engine().store();
    store.setInt(keys::Enviroment, environment);
    engine().log().info(std::to_string(store.getInt(keys::Enviroment)));
}

void MissionSelection::FreeBattle() {
    playClick(*this, buttonSound);
    engine::Store& store = engine().store();
    store.setInt(keys::Mode, freeBattleMode);
    GlobalScripts::CurrLevelIndex = freeBattleLevelIndex;
    // Replaces whatever SelectWeather stored before, so free battle ignores that choice.
    store.setInt(keys::Enviroment, freeBattleEnvironment);
    OnLoading1();
    engine().log().info(std::to_string(store.getInt(keys::Mode)));
}

// Hides the rest of the screen, the back of the list included, whichever part was showing, before
// the panel appears.
void MissionSelection::OnLoading1() {
    setShown(missions, false);
    setShown(freebattle, false);
    setShown(bg, false);
    setShown(scroll, false);
    setShown(btns, false);
    setShown(loading, true);
    // One wait only, however often the button is pressed.
    if (!isInvoking("NextScene")) invoke("NextScene", loadingSeconds);
}

// Reached by name through the delayed call, so the string in OnLoading1, this method and its entry
// in describe must be renamed together.
void MissionSelection::NextScene() { loadAfterPanel(engine(), levelplay::scenes::GamePlay); }

void MissionSelection::OnBtnBack() {
    playClick(*this, buttonSound);
    // One place back in the scene list, so this depends on the order of that list.
    loadRelative(engine(), -1);
}

void MissionSelection::describe(engine::TypeBuilder<MissionSelection>& t) {
    t.field("buttonSound", &MissionSelection::buttonSound)
        .field("loading", &MissionSelection::loading)
        .field("bg", &MissionSelection::bg)
        .field("scroll", &MissionSelection::scroll)
        .field("btns", &MissionSelection::btns)
        .field("missions", &MissionSelection::missions)
        .field("freebattle", &MissionSelection::freebattle)
        .field("levelsContent", &MissionSelection::levelsContent)
        .state("levelOpen", &MissionSelection::levelOpen)
        .stateStatic("levelLoaded", &MissionSelection::levelLoaded);
    t.op("Missions", &MissionSelection::Missions)
        .op("ChangeScene", &MissionSelection::ChangeScene)
        .op("SelectWeather", &MissionSelection::SelectWeather)
        .op("FreeBattle", &MissionSelection::FreeBattle)
        .op("OnLoading1", &MissionSelection::OnLoading1)
        .op("NextScene", &MissionSelection::NextScene)
        .op("OnBtnBack", &MissionSelection::OnBtnBack);
}

} // namespace frontend
