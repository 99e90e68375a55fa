#include "MissionOneSelection_KT7.h"

#include "ScreenHelpers.h"

#include "levelplay/GlobalScripts.h"
#include "levelplay/Levels.h"
#include "services/CustomAnalytics.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"

namespace frontend {

using levelplay::GlobalScripts;
using services::CustomAnalytics;
namespace keys = levelplay::keys;

namespace {
// Seconds of game time the loading panel shows before the range opens.
constexpr float loadingSeconds = 10.f;
// Level texts that open the range.
constexpr int firstPlayableLevel = 1;
constexpr int lastPlayableLevel = 25;
} // namespace

void MissionOneSelection_KT7::start() {
    engine::Store& store = engine().store();
    // The range may have left game time stopped.
    engine().time().timeScale = 1.f;
    engine().log().info("Levlssss" + std::to_string(store.getInt(keys::LevelOpen)));
    if (!store.hasKey(keys::CurrentLevel)) store.setInt(keys::CurrentLevel, 1);
    levelOpen = clampStoredInt(engine(), keys::LevelOpen, 1, levelplay::kMostOpenLevels);
    engine().log().info(std::to_string(levelOpen));
    store.save();
}

void MissionOneSelection_KT7::update() { unlockEntries(levelsContent, levelOpen, 1); }

void MissionOneSelection_KT7::ChangeScene(const std::string& level) {
    // The first pick wins: a second tap while the panel loads would schedule the range twice.
    if (isInvoking("waiting")) return;
    // A binding with a text that is no level number must not leave the screen stuck behind the loading panel.
    std::optional<int> n = parseDecimal(level);
    if (!n) {
        logError("'{}' is not a level number; the button's ChangeScene text must be a whole number 1-25", level);
        return;
    }
    const bool playable = *n >= firstPlayableLevel && *n <= lastPlayableLevel;
    if (playable) OnLoading();
    engine::Store& store = engine().store();
    store.setInt(keys::CurrentLevel, *n);
    store.save();
    if (!playable) {
        logError("level {} has no range to open; staying on the level selection", *n);
        return;
    }
    engine().time().timeScale = 1.f;
    invoke("waiting", loadingSeconds);
}

void MissionOneSelection_KT7::setGlobalIndex(int index) {
    GlobalScripts::CurrLevelIndex = index;
    CustomAnalytics::logLevelStarted(engine(), "Select_Level", std::to_string(GlobalScripts::CurrLevelIndex));
}

void MissionOneSelection_KT7::OnBtnBack() {
    loadRelative(engine(), -1);
    CustomAnalytics::logLevelStarted(engine(), "Level_Back", "levelselection");
}

void MissionOneSelection_KT7::OnLoading() {
    setShown(button_back, false);
    setShown(loading, true);
    setShown(back, false);
}

void MissionOneSelection_KT7::waiting() { loadAfterPanel(engine(), levelplay::scenes::GamePlay_KT7); }

void MissionOneSelection_KT7::describe(engine::TypeBuilder<MissionOneSelection_KT7>& t) {
    t.field("back", &MissionOneSelection_KT7::back)
        .field("button_back", &MissionOneSelection_KT7::button_back)
        .field("loading", &MissionOneSelection_KT7::loading)
        .field("levelsContent", &MissionOneSelection_KT7::levelsContent)
        .state("levelOpen", &MissionOneSelection_KT7::levelOpen);
    t.op("ChangeScene", &MissionOneSelection_KT7::ChangeScene)
        .op("setGlobalIndex", &MissionOneSelection_KT7::setGlobalIndex)
        .op("OnBtnBack", &MissionOneSelection_KT7::OnBtnBack)
        .op("OnLoading", &MissionOneSelection_KT7::OnLoading)
        .op("waiting", &MissionOneSelection_KT7::waiting);
}

} // namespace frontend
