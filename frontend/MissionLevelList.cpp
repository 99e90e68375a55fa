/*
 * Carries a mission group's list from the stored progress to the delayed opening of the arena. The
 * values in group_ decide which key is read, which indices are picked and how far back leads.
 */
#include "MissionLevelList.h"

#include "ScreenHelpers.h"

#include "levelplay/GlobalScripts.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"

namespace frontend {

namespace {
constexpr float loadingSeconds = 10.f;
constexpr int levelsPerGroup = 10;
} // namespace

void MissionLevelList::start() {
    engine::Store& store = engine().store();
    engine().log().info(group_.logText + std::to_string(store.getInt(group_.progressKey)));
    levelOpen = clampStoredInt(engine(), group_.progressKey, 1, levelsPerGroup);
}

void MissionLevelList::update() { unlockEntries(levelsContent, levelOpen, 0); }

void MissionLevelList::pickLevel(int button) {
    playClick(*this, buttonSound);
    // Buttons count from 1 and indices from 0: in the group starting at 30, button 3 gives 30 + 3
    // - 1 = 32. Set before the wait begins.
    levelplay::GlobalScripts::CurrLevelIndex = group_.firstLevelIndex + button - 1;
    OnLoading();
}

void MissionLevelList::OnLoading() {
    setShown(backBtn, false);
    setShown(back, false);
    setShown(loading, true);
    // One wait only, however often a level button is pressed.
    if (!isInvoking("NextScene")) invoke("NextScene", loadingSeconds);
}

void MissionLevelList::NextScene() { loadAfterPanel(engine(), levelplay::scenes::GamePlay); }

void MissionLevelList::OnBtnBack() {
    playClick(*this, buttonSound);
    // Negated because backStep is stored as a positive count: 4 moves four places back in the
    // scene list.
    loadRelative(engine(), -group_.backStep);
}

} // namespace frontend
