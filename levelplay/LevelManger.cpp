#include "LevelManger.h"

#include "GlobalScripts.h"
#include "ObjectiveHandler.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/media/Audio.h"
#include "kits/rifle/FirstPersonController.h"

namespace levelplay {

namespace {

// This level puts the player this much further along its local z axis than its spot does.
constexpr int kSteppedForwardLevel = 3;
constexpr float kStepForward = 10.f;

// The real part comes first in this constructor, so 1, 0, 0, 0 is the identity rotation.
constexpr glm::quat kNoRotation{1.f, 0.f, 0.f, 0.f};

// The player's look controller keeps its own yaw and rewrites the rotation every frame, so it is told too.
void turnPlayer(engine::GameObject& player, glm::quat rotation) {
    player.transform().setRotation(rotation);
    // The yaw is read back after the rotation has been set, so controller and transform agree; the
    // pitch stays as the player had it. Without this call the next frame would turn the player
    // back.
    if (auto* look = player.getComponent<rifle::FirstPersonController>())
        look->setView(player.transform().localEulerAngles().y, look->pitch);
}

} // namespace

std::optional<LevelRow> levelRow(int n) {
    if (n < 1 || n > kLevelCount) return std::nullopt;
    return kLevelCatalogue[static_cast<size_t>(n - 1)];
}

int environmentOf(int n) {
    const std::optional<LevelRow> row = levelRow(n);
    return row ? row->environment : -1;
}

int LevelManger::currentLevel() { return engine().store().getInt(keys::CurrentLevel); }

engine::GameObject* LevelManger::player() {
    engine::GameObject* p = engine().find("Player");
    if (!p) logError("no object named 'Player' in the scene");
    return p;
}

// An index outside the list and an entry that refers to nothing are treated alike: one logged line
// and null. Callers can therefore pass an unchecked index but must test the result.
engine::GameObject* LevelManger::entry(const std::vector<engine::Ref<engine::GameObject>>& list, int index,
                                       const char* what) {
    engine::GameObject* go = index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
    if (!go) logError("{} has no entry {}", what, index);
    return go;
}

void LevelManger::awake() {
    Inatance = this;
    totalcheck = true;
    // The level selection sets the app-wide index beside the stored level. A run that enters the range with the
    // stored level alone (a script's prefs) takes the index from it, so that the objectives, the time limit and
    // the rating read the level that is built here rather than level 1's.
    if (const int n = currentLevel(); levelRow(n)) GlobalScripts::CurrLevelIndex = n - 1;
    StartGame();
    Active_Levels();
}

void LevelManger::start() {
    totalcheck = true;
    int n = currentLevel();
    // Outside the catalogue the magazine keeps what the scene gave it.
    if (n >= 1 && n <= kLevelCount) {
        if (n > static_cast<int>(TotalBullets.size())) {
            logError("TotalBullets has no entry {}", n - 1);
        } else if (rifle::Rifle* gun = playerGun.get()) {
            gun->magazineCount = TotalBullets[static_cast<size_t>(n - 1)];
        } else {
            logError("playerGun is not set");
        }
    }
    change = false;
    engine().log().info("Level is " + std::to_string(remainder));
    engine::audio(engine()).setMasterVolume(engine().store().getFloat(keys::SoundValue, 0.f));
}

void LevelManger::update() {
    ObjectiveHandler* tracker = ObjectiveHandler::instance.get();
    if (!tracker) return;
    // Takes the starting number of targets once, in the first update that finds a tracker. Later
    // frames leave totalenemies alone while the tracker's own count goes down.
    if (totalcheck) {
        totalenemies = tracker->Enemies;
        totalcheck = false;
    }
    if (auto* t = texttarget.get()) t->setText(std::to_string(tracker->Enemies));
}

void LevelManger::StartGame() {
    int n = currentLevel();
    int env = environmentOf(n);
    if (env < 0) return;
    static constexpr const char* kEnvLogs[] = {"Env1", "Env2", "Env3", "Env4", "Env5"};
    engine().log().info(kEnvLogs[env]);
    // Environment 4 has no spot of its own: level 21 has environment 4 and uses spot 3, as level
    // 16 does with environment 3.
    int spotIndex = env == 4 ? 3 : env;

    if (engine::GameObject* tmpl = entry(Environments, env, "Environments"))
        engine().instantiate(*tmpl, glm::vec3(0.f), kNoRotation);
    engine::GameObject* spot = entry(PlayerPositionLevelVise, spotIndex, "PlayerPositionLevelVise");
    engine::GameObject* p = player();
    // The environment is already in place here, so without a spot or a player the level still gets
    // its surroundings and the player stays where the scene put it.
    if (!spot || !p) return;
    p->transform().setPosition(spot->transform().position());
    // Environment 2, levels 11 to 15, gets its position now but its rotation 1.5 seconds later.
    // Until then the player keeps the rotation it had.
    if (env == 2) invoke("RotationPlayerLvl_11", 1.5f);
    else turnPlayer(*p, spot->transform().rotation());
}

// Looks up the spot and the player again when the timer fires, so no pointer is held over the
// delay. Despite its name it serves each level of environment 2.
void LevelManger::RotationPlayerLvl_11() {
    engine::GameObject* spot = entry(PlayerPositionLevelVise, 2, "PlayerPositionLevelVise");
    engine::GameObject* p = player();
    if (spot && p) turnPlayer(*p, spot->transform().rotation());
}

void LevelManger::Active_Levels() {
    int n = currentLevel();
    std::optional<LevelRow> row = levelRow(n);
    if (!row) return;
    if (row->log) engine().log().info(row->log);
    int index = n - 1;

    engine::GameObject* group = entry(ActiveLevels, index, "ActiveLevels");
    // Without a group or a spawn point nothing is placed, but the objective text and the sky below
    // are still set.
    if (group) {
        // Handled before the spawn point is looked up, so level 24, the one row with Origin, needs
        // no spawn entry and logs no error about it.
        if (row->placement == GroupPlacement::Origin) {
            engine().instantiate(*group, glm::vec3(0.f), kNoRotation);
        } else if (engine::GameObject* spawn = entry(LevelObjectsSpawn, index, "LevelObjectsSpawn")) {
            engine::Transform& at = spawn->transform();
            switch (row->placement) {
            case GroupPlacement::Child: engine().instantiate(*group, &at, false); break;
            case GroupPlacement::World: engine().instantiate(*group, at.position(), at.rotation()); break;
            // Uses the spawn point's local values as the placement of a group without a parent. If
            // the spawn point has a parent that is moved or turned, the result differs from World.
            // Level 16 is placed this way.
            case GroupPlacement::Local: engine().instantiate(*group, at.localPosition, at.localRotation); break;
            case GroupPlacement::Origin: break;
            }
        }
        // This acts on the list entry, not on the copy just made. It comes after instantiate, so
        // the copy is taken from the entry as the scene left it.
        if (row->activateEntry) group->setActive(true);
    }

    if (auto* t = textStatment.get()) t->setText(row->objectiveText);
    else logError("textStatment is not set");

    if (n == kSteppedForwardLevel) {
        // Adds to the local z coordinate, so the direction does not depend on where the player
        // faces.
        if (engine::GameObject* p = player()) p->transform().localPosition.z += kStepForward;
    }

    // The lower bound needs no check because the rows hold 0 to 5. Levels 11 to 23 use entry 5, so
    // the scene has to supply six skies for them.
    if (row->skyEntry < static_cast<int>(skybox.size()) && skybox[static_cast<size_t>(row->skyEntry)]) {
        if (engine::Scene* scene = gameObject().scene()) scene->sky = skybox[static_cast<size_t>(row->skyEntry)];
    } else {
        logError("skybox has no entry {}", row->skyEntry);
    }
}

// Does nothing, and logs nothing, when the object has no audio source or no clip is set.
void LevelManger::playSound() {
    auto* source = gameObject().getComponent<engine::AudioSource>();
    if (source && clip) source->playOneShot(clip);
}

void LevelManger::describe(engine::TypeBuilder<LevelManger>& t) {
    t.field("Environments", &LevelManger::Environments)
        .field("PlayerPositionLevelVise", &LevelManger::PlayerPositionLevelVise)
        .field("ActiveLevels", &LevelManger::ActiveLevels)
        .field("LevelObjectsSpawn", &LevelManger::LevelObjectsSpawn)
        .field("skybox", &LevelManger::skybox)
        .field("textStatment", &LevelManger::textStatment)
        .field("texttarget", &LevelManger::texttarget)
        .field("playerGun", &LevelManger::playerGun)
        .field("TotalBullets", &LevelManger::TotalBullets)
        .field("RainObject", &LevelManger::RainObject)
        .field("clip", &LevelManger::clip)
        .field("remainder", &LevelManger::remainder)
        .field("game", &LevelManger::game)
        .field("RainSpawnObject", &LevelManger::RainSpawnObject)
        .field("textScore", &LevelManger::textScore)
        .field("camera", &LevelManger::camera)
        .field("mainCamera", &LevelManger::mainCamera)
        .field("minimap", &LevelManger::minimap)
        .field("PlayerModel", &LevelManger::PlayerModel)
        .field("playerminimap", &LevelManger::playerminimap)
        .field("Env", &LevelManger::Env)
        .field("cam", &LevelManger::cam)
        .state("totalenemies", &LevelManger::totalenemies)
        .state("totalcheck", &LevelManger::totalcheck)
        .state("change", &LevelManger::change);
    // The name given to invoke in StartGame is listed here with the same text; keep the two alike
    // when renaming.
    t.op("StartGame", &LevelManger::StartGame)
        .op("Active_Levels", &LevelManger::Active_Levels)
        .op("RotationPlayerLvl_11", &LevelManger::RotationPlayerLvl_11)
        .op("playSound", &LevelManger::playSound);
}

} // namespace levelplay
