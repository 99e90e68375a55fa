#pragma once

#include "EnemySpawner1.h"

#include "levelplay/GameUI.h"

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace enemies {

// How hard one round of the arena is.
struct ArenaLevel {
    // Live enemies each spawner keeps, and seconds between its spawns.
    int MaxEnemies = 4;
    float SpawnSeconds = 4.f;
    // Hit points of every enemy spawned.
    int EnemyHitPoints = 100;
    // How many of the sentries stand guard.
    int Sentries = 0;
    // The enemy plane flies.
    bool Plane = false;

    // What a round can play: past these a spawner keeps a crowd no frame can carry.
    static constexpr int kMostEnemies = 64;
    static constexpr float kLeastSpawnSeconds = 0.1f;
    static constexpr int kMostHitPoints = 1000000;

    static void describe(engine::StructBuilder<ArenaLevel>& s) {
        s.field("MaxEnemies", &ArenaLevel::MaxEnemies)
            .field("SpawnSeconds", &ArenaLevel::SpawnSeconds)
            .field("EnemyHitPoints", &ArenaLevel::EnemyHitPoints)
            .field("Sentries", &ArenaLevel::Sentries)
            .field("Plane", &ArenaLevel::Plane);
    }
};

// Sets up one round of the arena from what the front end chose: the level index (CurrLevelIndex) picks the
// round's difficulty and the objective's kill count, the stored environment ("Enviroment") its sky. Leaving
// goes back to the screen the round was opened from: the mode screen after free battle ("Mode" 2), else the
// level list of the index's mission group.
class ArenaRound : public engine::Behaviour {
public:
    // Entry i is level index i.
    std::vector<ArenaLevel> levels;
    // One sky per environment number.
    std::vector<std::shared_ptr<engine::SkyMaterial>> skies;
    std::vector<engine::Ref<EnemySpawner1>> spawners;
    // Templates whose hit points the round sets.
    std::vector<engine::Ref<engine::GameObject>> enemyTemplates;
    // In order: the first Sentries of them stand guard, the others are hidden.
    std::vector<engine::Ref<engine::GameObject>> sentries;
    engine::Ref<engine::GameObject> plane;
    engine::Ref<levelplay::GameUI> hud;
    // Show the objective ("Kill 12 enemies"): on the heads-up display and on the start card.
    engine::Ref<engine::UiText> objectiveText;
    engine::Ref<engine::UiText> goalText;
    // The start card's title: "Free battle" or "Mission G-L".
    engine::Ref<engine::UiText> titleText;
    // The screens a round returns to.
    std::string freeBattleScreen = "MissionSelection";
    std::vector<std::string> groupScreens{"MissionOneSelection", "MissionTwoSelection", "MissionThreeSelection",
                                          "MissionFourSelection"};
    // The progress key of each mission group's level list.
    std::vector<std::string> groupProgressKeys{"Tank1", "Tank2", "Tank3", "Tank4"};

    // Run-time state.
    int levelIndex = 0;
    int environment = 0;
    bool freeBattle = false;
    // Enemies to kill this round.
    int killTarget = 0;

    // The screen Leave loads.
    std::string openerScreen() const;
    // Back to the opener screen, with time running again.
    void Leave();
    // The next level of the group (free battle: the next index), unlocking it in the group's list; the arena
    // starts again.
    void NextRound();

    void awake() override;
    void start() override;

    static std::optional<engine::FieldProblem> check(const ArenaRound& r);
    static void describe(engine::TypeBuilder<ArenaRound>& t);
};

} // namespace enemies
