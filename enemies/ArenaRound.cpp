/*
 * Configures one arena round and moves on from it. On awake it reads the chosen level, mode and
 * environment, picks the sky and hands the level's numbers to the spawners, enemy templates,
 * sentries and plane; on start it takes the kill count from the objective tracker and fills in the
 * texts. A round ends by loading a scene, with the time scale set back to 1 first. The level index
 * passes to the next round through GlobalScripts::CurrLevelIndex, while unlocked progress is kept
 * in the store.
 */
#include "ArenaRound.h"

#include "kits/aircombat/DamageReceiver.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/ObjectiveHandler.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace enemies {

namespace {
// Level indices run through the mission groups in tens: index 23 is group 2, place 3, and is
// titled "Mission 3-4".
constexpr int kLevelsPerGroup = 10;
}

void ArenaRound::awake() {
    engine::Engine& e = engine();
    levelIndex = levelplay::GlobalScripts::CurrLevelIndex;
    // After this, levelIndex is a valid position whenever levels has entries: with 12 levels,
    // index 15 is logged and played as 11. With an empty list the index stays as it came.
    if (!levels.empty() && (levelIndex < 0 || levelIndex >= static_cast<int>(levels.size()))) {
        const int played = std::clamp(levelIndex, 0, static_cast<int>(levels.size()) - 1);
        logError("level index {} is not one of the arena's 0 to {}; playing {}", levelIndex, levels.size() - 1, played);
        levelIndex = played;
    }
    freeBattle = e.store().getInt(levelplay::keys::Mode) == 2;
    environment = e.store().getInt(levelplay::keys::Enviroment);
    if (!skies.empty()) {
        // An environment outside the list takes the nearest sky without logging, and the
        // environment field keeps the stored number. An empty entry leaves the scene's sky alone.
        int k = std::clamp(environment, 0, static_cast<int>(skies.size()) - 1);
        if (skies[static_cast<size_t>(k)]) e.activeScene()->sky = skies[static_cast<size_t>(k)];
    }
    // Without levels, the spawners, templates, sentries and plane keep the settings they have in
    // the scene.
    if (levels.empty()) return;
    const ArenaLevel& level = levels[static_cast<size_t>(levelIndex)];
    for (auto& s : spawners)
        if (EnemySpawner1* spawner = s.get()) {
            spawner->MaxObject = level.MaxEnemies;
            spawner->TimeSpawn = level.SpawnSeconds;
        }
    for (auto& t : enemyTemplates)
        if (t)
            if (auto* health = t->getComponent<aircombat::DamageReceiver>()) health->hitPoints = level.EnemyHitPoints;
    // With Sentries at 2 and five in the list, entries 0 and 1 are shown and 2 to 4 hidden. A
    // number beyond the list simply shows them all.
    for (size_t k = 0; k < sentries.size(); ++k)
        if (engine::GameObject* sentry = sentries[k].get()) sentry->setActive(static_cast<int>(k) < level.Sentries);
    if (engine::GameObject* p = plane.get()) p->setActive(level.Plane);
}

void ArenaRound::start() {
    // The kill count is the objective's: the tracker holds one Kill objective per level index.
    killTarget = 0;
    // Only the first objective of the level's entry is counted, by the number of its objects.
    // Without a tracker, an entry for this index or an objective in it, the target stays 0.
    if (levelplay::ObjectiveHandler* tracker = levelplay::ObjectiveHandler::instance.get())
        if (levelIndex >= 0 && levelIndex < static_cast<int>(tracker->AllObjectives.size()))
            if (const auto& all = tracker->AllObjectives[static_cast<size_t>(levelIndex)].All; !all.empty())
                killTarget = static_cast<int>(all.front().AsociatedObjects.size());
    if (levelplay::GameUI* h = hud.get()) h->totalenemies = killTarget;
    const std::string goal = "Kill " + std::to_string(killTarget) + (killTarget == 1 ? " enemy" : " enemies");
    for (auto* text : {objectiveText.get(), goalText.get()})
        if (text) text->setText(goal);
    if (engine::UiText* title = titleText.get())
        title->setText(freeBattle ? std::string("Free battle")
                                  : "Mission " + std::to_string(levelIndex / kLevelsPerGroup + 1) + "-" +
                                        std::to_string(levelIndex % kLevelsPerGroup + 1));
    // Without an intro the tracker counts down from its scene value: the round's kill count.
    if (levelplay::ObjectiveHandler* tracker = levelplay::ObjectiveHandler::instance.get()) tracker->Enemies = killTarget;
}

std::string ArenaRound::openerScreen() const {
    if (freeBattle || groupScreens.empty()) return freeBattleScreen;
    // Indices past the last group use the last screen: with four screens, index 47 gives group 4,
    // held to 3.
    const int group = std::clamp(levelIndex / kLevelsPerGroup, 0, static_cast<int>(groupScreens.size()) - 1);
    return groupScreens[static_cast<size_t>(group)];
}

void ArenaRound::Leave() {
    engine::Engine& e = engine();
    e.time().timeScale = 1.f;
    e.loadScene(openerScreen());
}

void ArenaRound::NextRound() {
    engine::Engine& e = engine();
    const int last = static_cast<int>(levels.size()) - 1;
    int next = levelIndex + 1;
    if (!freeBattle) {
        const int group = std::clamp(levelIndex / kLevelsPerGroup, 0, 3);
        // Missions do not run on into the next group: from index 19 the next would be 20, but it
        // is held at 19, so the group's last level is played again.
        next = std::min(next, group * kLevelsPerGroup + kLevelsPerGroup - 1);
        if (group < static_cast<int>(groupProgressKeys.size())) {
            const std::string& key = groupProgressKeys[static_cast<size_t>(group)];
            // The number of levels open in this group, counting the next one: from index 12, next
            // is 13, and 13 - 10 + 1 = 4. It is saved only when it exceeds the stored number, so
            // replaying an early level does not take progress back.
            const int unlocked = std::min(next - group * kLevelsPerGroup + 1, kLevelsPerGroup);
            if (e.store().getInt(key) < unlocked) {
                e.store().setInt(key, unlocked);
                levelplay::writeStoreToDisk(e);
            }
        }
    }
    // This must be set before the load, because awake reads it. The inner max keeps the range
    // valid when levels is empty and last is -1, as std::clamp requires the low bound not to
    // exceed the high one.
    levelplay::GlobalScripts::CurrLevelIndex = std::clamp(next, 0, std::max(last, 0));
    e.time().timeScale = 1.f;
    e.loadScene(e.activeSceneName());
}

// Stops at the first problem and names it by path, such as levels/2/Sentries; nullopt means that
// every level passed.
std::optional<engine::FieldProblem> ArenaRound::check(const ArenaRound& r) {
    for (size_t k = 0; k < r.levels.size(); ++k) {
        const ArenaLevel& l = r.levels[k];
        auto problem = [&](const char* field, std::string reason) {
            return engine::FieldProblem{fmt::format("levels/{}/{}", k, field), std::move(reason)};
        };
        if (l.MaxEnemies < 0 || l.MaxEnemies > ArenaLevel::kMostEnemies)
            return problem("MaxEnemies", fmt::format("must be from 0 to {} (got {})", ArenaLevel::kMostEnemies, l.MaxEnemies));
        // NaN compares false against both limits and would pass the range tests alone, hence the
        // separate isfinite.
        if (!std::isfinite(l.SpawnSeconds) || l.SpawnSeconds < ArenaLevel::kLeastSpawnSeconds ||
            l.SpawnSeconds > EnemySpawner1::kMostSpawnSeconds)
            return problem("SpawnSeconds", fmt::format("must be from {} to {} seconds (got {})", ArenaLevel::kLeastSpawnSeconds,
                                                       EnemySpawner1::kMostSpawnSeconds, l.SpawnSeconds));
        if (l.EnemyHitPoints < 1 || l.EnemyHitPoints > ArenaLevel::kMostHitPoints)
            return problem("EnemyHitPoints",
                           fmt::format("must be from 1 to {} (got {})", ArenaLevel::kMostHitPoints, l.EnemyHitPoints));
        // No upper limit is needed, since awake only compares this number with list positions.
        if (l.Sentries < 0) return problem("Sentries", fmt::format("must not be negative (got {})", l.Sentries));
    }
    return std::nullopt;
}

void ArenaRound::describe(engine::TypeBuilder<ArenaRound>& t) {
    t.field("levels", &ArenaRound::levels)
        .field("skies", &ArenaRound::skies)
        .field("spawners", &ArenaRound::spawners)
        .field("enemyTemplates", &ArenaRound::enemyTemplates)
        .field("sentries", &ArenaRound::sentries)
        .field("plane", &ArenaRound::plane)
        .field("hud", &ArenaRound::hud)
        .field("objectiveText", &ArenaRound::objectiveText)
        .field("goalText", &ArenaRound::goalText)
        .field("titleText", &ArenaRound::titleText)
        .field("freeBattleScreen", &ArenaRound::freeBattleScreen)
        .field("groupScreens", &ArenaRound::groupScreens)
        .field("groupProgressKeys", &ArenaRound::groupProgressKeys)
        .state("levelIndex", &ArenaRound::levelIndex)
        .state("environment", &ArenaRound::environment)
        .state("freeBattle", &ArenaRound::freeBattle)
        .state("killTarget", &ArenaRound::killTarget)
        .op("Leave", &ArenaRound::Leave)
        .op("NextRound", &ArenaRound::NextRound);
    t.validate(&ArenaRound::check);
}

} // namespace enemies
