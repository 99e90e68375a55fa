#include "MonkeyChecks.h"

#include "engine/base/FileRead.h"
#include "engine/core/Scheduler.h"
#include "engine/data/DataDir.h"
#include "engine/data/Store.h"
#include "kits/rifle/Rifle.h"
#include "kits/rifle/RifleInputController.h"
#include "levelplay/GameDialogs_KT7.h"
#include "levelplay/GameManager_KT7.h"
#include "levelplay/GameUI.h"
#include "levelplay/GlobalScripts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// Bounds of what one scene may pile up. Far above what the game reaches (the report prints the peaks), so that
// only a leak gets there.
constexpr size_t kObjectHeadroom = 1000;  // objects beyond those the scene had when it was entered
constexpr int kMostDelayedCalls = 200;
constexpr int kMostRoutines = 200;
// The store is saved and read back this often, in frames (and at every launch).
constexpr long long kStoreCheckFrames = 600;

bool shown(const engine::Ref<GameObject>& go) {
    GameObject* g = go.get();
    return g && g->activeInHierarchy();
}

std::string readFile(const fs::path& file) {
    engine::FileReadError ignored;
    return engine::readWholeFile(file, ignored).value_or("");
}

// What holds time still in front of the player, or "" when nothing does: a dialog of the level, its play panel,
// or a loading wait (a scene change on its way). A loading bar is no reason: it fills with game time, so at a
// time scale of 0 it would wait for ever.
std::string whatHoldsTime(engine::Engine& e) {
    if (e.sceneChangePending()) return "a scene load";
    if (levelplay::GameDialogs_KT7* d = levelplay::GameDialogs_KT7::instance.get()) {
        const std::pair<const char*, const engine::Ref<GameObject>*> panels[] = {
            {"successPanel", &d->successPanel},
            {"failedPanel", &d->failedPanel},
            {"pausedPanel", &d->pausedPanel},
            {"commercialpanel", &d->commercialpanel},
        };
        for (auto& [name, panel] : panels)
            if (shown(*panel)) return name;
    }
    if (levelplay::GameManager_KT7* g = levelplay::GameManager_KT7::instance.get(); g && shown(g->PlayButton))
        return "the play panel";
    // The arena's heads-up display draws its own pause menu and death display in the GUI pass.
    if (auto* hud = e.findObjectOfType<levelplay::GameUI>(); hud && hud->Mode != 0) return "the heads-up display's menu";
    return "";
}

// The dialog under which time must stand still, or "" when none is up.
std::string dialogThatStopsTime() {
    levelplay::GameDialogs_KT7* d = levelplay::GameDialogs_KT7::instance.get();
    if (!d) return "";
    if (shown(d->successPanel)) return "successPanel";
    if (shown(d->failedPanel)) return "failedPanel";
    if (shown(d->pausedPanel)) return "pausedPanel";
    return "";
}

Stillness stillness(engine::Engine& e) {
    Stillness s;
    rifle::Rifle* gun = rifle::findActiveRifle(e);
    if (!gun) return s;
    s.taken = true;
    for (rifle::Rifle* r : e.findObjectsOfType<rifle::Rifle>()) s.shots += r->shotsFired;
    const engine::Transform& root = *gun->transform().root();
    s.body = root.position();
    s.bodyTurn = root.rotation();
    const engine::Transform& eye = gun->camera ? gun->camera->transform() : gun->transform();
    s.eye = eye.position();
    s.view = eye.rotation();
    return s;
}

// The angle of the turn from a to b, in degrees. From the turn's sine, not its cosine: near no turn at all the
// cosine cannot tell float noise from a hundredth of a degree.
float degreesBetween(glm::quat a, glm::quat b) {
    const glm::quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    return glm::degrees(2.f * std::atan2(glm::length(glm::vec3(d.x, d.y, d.z)), std::abs(d.w)));
}

// What moved between two looks at a still game and by how much, or nothing.
std::optional<std::pair<std::string, std::string>> whatMoved(const Stillness& before, const Stillness& after) {
    if (!before.taken || !after.taken) return std::nullopt;
    if (after.shots != before.shots) return {{"the rifle fired", fmt::format("{} shot(s)", after.shots - before.shots)}};
    if (float d = glm::distance(before.body, after.body); d > 1e-4f) return {{"the player moved", fmt::format("{:.3f} m", d)}};
    if (float d = degreesBetween(before.bodyTurn, after.bodyTurn); d > 0.01f) return {{"the player turned", fmt::format("{:.2f} degrees", d)}};
    if (float d = glm::distance(before.eye, after.eye); d > 1e-4f) return {{"the view moved", fmt::format("{:.3f} m", d)}};
    if (float d = degreesBetween(before.view, after.view); d > 0.01f) return {{"the view turned", fmt::format("{:.2f} degrees", d)}};
    return std::nullopt;
}

} // namespace

Stillness MonkeyChecks::beforeFrame(engine::Engine& e) {
    const bool standing = e.time().timeScale <= 0.f && !e.sceneChangePending();
    standingFrames_ = standing ? standingFrames_ + 1 : 0;
    return standingFrames_ > 1 ? stillness(e) : Stillness{};
}

bool MonkeyChecks::storeReadsBack(engine::Store& live, const fs::path& dataDir) {
    ++tally_.storeChecks;
    if (!live.save()) return fail(MonkeyCheck::Store, "the store could not be saved");
    const std::string saved = readFile(live.file());
    const fs::path scratch = dataDir / "readback";
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    const fs::path copy = scratch / std::string(engine::storeFileName);
    std::ofstream(copy, std::ios::binary) << saved;
    engine::Log quiet;
    quiet.echoToStderr = false;
    engine::Store fresh(copy, quiet);
    if (!fresh.load())
        return fail(MonkeyCheck::Store, "the saved store does not load", quiet.captured().empty() ? "" : quiet.captured().back());
    fresh.save();
    if (readFile(copy) != saved) return fail(MonkeyCheck::Store, "the saved store reads back different values");
    for (auto& entry : fs::directory_iterator(dataDir, ec))
        if (entry.path().filename().string().find(".corrupt") != std::string::npos)
            return fail(MonkeyCheck::Store, "the game set its store aside as unreadable", entry.path().filename().string());
    return false;
}

bool MonkeyChecks::afterFrame(engine::Engine& e, unsigned long long inputLoads, unsigned long long frameLoads, const Stillness& before,
                              engine::Store& store, const fs::path& dataDir) {
    engine::Scene* scene = e.activeScene();
    const bool sameScene = !entered_;
    if (entered_ && scene) {
        entered_ = false;
        sceneObjects_ = scene->objects().size();
        ++tally_.scenesEntered[e.activeSceneName()];
        resultsShown_ = 0;
        successShown_ = failedShown_ = false;
        if (e.activeSceneName() == levelplay::scenes::GamePlay_KT7) ++tally_.levelRuns;
    }

    if (inputLoads > 1 && fail(MonkeyCheck::SceneLoad, "one tap requested more than one scene load", fmt::format("{}", inputLoads))) return true;
    if (frameLoads > 1 && fail(MonkeyCheck::SceneLoad, "one frame requested more than one scene load", fmt::format("{}", frameLoads)))
        return true;

    const float scale = e.time().timeScale;
    if (before.taken && sameScene && scale <= 0.f)
        if (auto moved = whatMoved(before, stillness(e)); moved && fail(MonkeyCheck::Still, "while time stood still " + moved->first, moved->second))
            return true;
    if (scale <= 0.f && whatHoldsTime(e).empty() &&
        fail(MonkeyCheck::TimeScale, "time stands still (scale 0) with no dialog, play panel or loading wait in front"))
        return true;
    if (const std::string dialog = dialogThatStopsTime(); scale > 0.f && !dialog.empty() && !e.sceneChangePending() &&
                                                           fail(MonkeyCheck::DialogTime, "time runs under the " + dialog, fmt::format("scale {}", scale)))
        return true;

    if (levelplay::GameDialogs_KT7* d = levelplay::GameDialogs_KT7::instance.get()) {
        const bool success = shown(d->successPanel), failed = shown(d->failedPanel);
        if (success && !successShown_) ++resultsShown_, ++tally_.wins;
        if (failed && !failedShown_) ++resultsShown_, ++tally_.losses;
        successShown_ = success;
        failedShown_ = failed;
        if (resultsShown_ > 1 && fail(MonkeyCheck::ResultDialog, "more than one result dialog in one level run", fmt::format("{}", resultsShown_)))
            return true;
    }

    if (scene) {
        const size_t objects = scene->objects().size();
        const engine::Engine::Counters counters = e.counters();
        const int routines = e.scheduler().liveRoutineCount();
        tally_.peakObjects = std::max(tally_.peakObjects, objects);
        tally_.peakDelayedCalls = std::max(tally_.peakDelayedCalls, counters.delayedCalls);
        tally_.peakRoutines = std::max(tally_.peakRoutines, routines);
        if (objects > sceneObjects_ + kObjectHeadroom &&
            fail(MonkeyCheck::Growth, fmt::format("more than {} objects beyond those the scene was entered with", kObjectHeadroom),
                 fmt::format("{} now, {} at entry", objects, sceneObjects_)))
            return true;
        if (counters.delayedCalls > kMostDelayedCalls &&
            fail(MonkeyCheck::Growth, fmt::format("more than {} delayed calls waiting", kMostDelayedCalls), fmt::format("{}", counters.delayedCalls)))
            return true;
        if (routines > kMostRoutines &&
            fail(MonkeyCheck::Growth, fmt::format("more than {} routines running", kMostRoutines), fmt::format("{}", routines)))
            return true;
    }

    if (tally_.frames % kStoreCheckFrames == 0 && storeReadsBack(store, dataDir)) return true;
    return false;
}

void MonkeyChecks::quitSaved(const fs::path& dataDir) { savedAtQuit_ = readFile(dataDir / std::string(engine::storeFileName)); }

bool MonkeyChecks::relaunched(bool storeLoaded, engine::Store& store) {
    ++tally_.storeChecks;
    if (!storeLoaded) return fail(MonkeyCheck::Store, "the store saved at quit did not load in the next launch");
    if (!store.save()) return fail(MonkeyCheck::Store, "the store could not be saved after a new launch");
    if (readFile(store.file()) != savedAtQuit_)
        return fail(MonkeyCheck::Store, "the next launch read back a store other than the one saved at quit");
    return false;
}
