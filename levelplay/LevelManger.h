#pragma once

#include "Levels.h"

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"
#include "kits/rifle/Rifle.h"

#include <memory>
#include <optional>
#include <vector>

namespace levelplay {

// The catalogue row of level n, or nothing outside 1..kLevelCount.
std::optional<LevelRow> levelRow(int n);
// Environment entry (0..4) of level n, or -1 outside 1..kLevelCount.
int environmentOf(int n);

// Builds the level that "CurrentLevel" names while the gameplay scene is created: environment, player spot,
// target group, objective text, sky and magazine, with the app-wide level index brought in line with it. Each
// frame it shows the tracker's targets left.
class LevelManger : public engine::Behaviour {
public:
    static inline engine::Ref<LevelManger> Inatance;

    // Environment templates 0..4.
    std::vector<engine::Ref<engine::GameObject>> Environments;
    // Player spots, one per environment (spot 3 serves environments 3 and 4).
    std::vector<engine::Ref<engine::GameObject>> PlayerPositionLevelVise;
    // Target group of level n at entry n - 1.
    std::vector<engine::Ref<engine::GameObject>> ActiveLevels;
    // Spawn point of level n at entry n - 1.
    std::vector<engine::Ref<engine::GameObject>> LevelObjectsSpawn;
    std::vector<std::shared_ptr<engine::SkyMaterial>> skybox;
    engine::Ref<engine::UiText> textStatment;
    // Targets left, as a decimal number.
    engine::Ref<engine::UiText> texttarget;
    // Its magazine gets TotalBullets[n - 1] cartridges at start.
    engine::Ref<rifle::Rifle> playerGun;
    std::vector<int> TotalBullets;
    // Carries the rain's audio source (the level controller mutes it on every level but 1).
    engine::Ref<engine::GameObject> RainObject;
    // Played once by playSound.
    std::shared_ptr<engine::AudioClip> clip;
    // Only logged at start.
    int remainder = 0;

    // Run-time state.
    int totalenemies = 0;
    bool totalcheck = false;
    bool change = false;

    // Scene references kept for the scene's sake; nothing here uses them.
    engine::Ref<engine::GameObject> game, RainSpawnObject, textScore, camera, mainCamera, minimap, PlayerModel,
        playerminimap, Env, cam;

    void awake() override;
    void start() override;
    void update() override;

    void StartGame();
    void Active_Levels();
    void RotationPlayerLvl_11();
    void playSound();

    static void describe(engine::TypeBuilder<LevelManger>& t);

private:
    // The list entry, or null with one logged line when the scene lacks it.
    engine::GameObject* entry(const std::vector<engine::Ref<engine::GameObject>>& list, int index, const char* what);
    engine::GameObject* player();
    int currentLevel();
};

} // namespace levelplay
