/*
 * Tracks a level's objectives from the first hit to the success report. A hit enters through
 * EnemyKilled, which either holds it while an intro runs or passes it to countKill; when the count
 * reaches zero, Progress moves on and afterProgress starts a fade or tells the level controller.
 * The fade runs in update and swaps the objectives' objects while the picture covers the view.
 * Progress, Enemies and the fade flags are shared by these steps, and InitObjeiveMech must run
 * before update will advance a fade.
 */
#include "ObjectiveHandler.h"

#include "GameManager_KT7.h"
#include "GlobalScripts.h"
#include "LevelIntro.h"

#include "engine/core/Engine.h"
#include "kits/bullettime/BulletTarget.h"

#include <algorithm>
#include <utility>

namespace levelplay {

void ObjectiveHandler::awake() { instance = this; }

// The level index set in the scene is replaced by the app-wide one, so objectives() has a valid
// answer only from here on.
void ObjectiveHandler::start() {
    Started = false;
    currentLevel = GlobalScripts::CurrLevelIndex;
    if (!objectives())
        logError("no objectives for level index {}; nothing will be counted", currentLevel);
    // The targets-left display reads the count from the level's first frame, not only once the intro ends.
    heldKills = 0;
    if (introRunning()) countFirstObjective();
}

bool ObjectiveHandler::introRunning() {
    for (LevelIntro* intro : engine().findObjectsOfType<LevelIntro>())
        if (!intro->finished) return true;
    return false;
}

// Returns false without touching Enemies when there is no first objective or it is of another
// kind, so callers can rely on the old value staying.
bool ObjectiveHandler::countFirstObjective() {
    const Objective* first = objectiveAt(0);
    if (!first || first->type != ObjectiveTypes::Kill) return false;
    Enemies = static_cast<int>(first->AsociatedObjects.size());
    return true;
}

// Points into AllObjectives, so the result must not be kept across a change to that list. With 10
// entries, indices 0 to 9 are accepted.
const std::vector<Objective>* ObjectiveHandler::objectives() const {
    if (currentLevel < 0 || currentLevel >= static_cast<int>(AllObjectives.size())) return nullptr;
    return &AllObjectives[static_cast<size_t>(currentLevel)].All;
}

const Objective* ObjectiveHandler::objectiveAt(int index) const {
    const auto* list = objectives();
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}

// Restarts the count from the full number and then replays the held kills through countKill. With
// 3 targets and 2 held kills, Enemies goes to 3 and then down to 1; a third held kill would
// complete the objective here.
void ObjectiveHandler::InitObjeiveMech() {
    Started = true;
    Progress = 0;
    if (countFirstObjective()) engine().log().infof("current level : {} enemies : {}", currentLevel, Enemies);
    // The exchange empties heldKills before the loop, so no held kill can be replayed twice.
    for (int held = std::exchange(heldKills, 0); held > 0; --held) countKill();
}

void ObjectiveHandler::EnemyKilled() {
    // Re-arms the impact of the bullet targets 3 seconds after the hit, whether the hit is counted
    // now or held.
    invoke("setcheck", 3.f);
    if (!Started && introRunning()) {
        ++heldKills;
        // The display follows the break at once; the count proper waits for the intro.
        if (countFirstObjective()) Enemies = std::max(Enemies - heldKills, 0);
        return;
    }
    countKill();
}

void ObjectiveHandler::countKill() {
    // A kill after the last objective (or on a level without objectives) has nothing to count.
    const Objective* current = objectiveAt(Progress);
    if (!current || current->type != ObjectiveTypes::Kill) return;
    --Enemies;
    if (Enemies > 0) return;
    ++Progress;
    level_caseScenerio();
    if (Progress >= static_cast<int>(objectives()->size()) - 1) {
        if (auto* c = cam1.get()) c->setActive(false);
        engine().time().timeScale = kLastKillTimeScale;
        // Marks the slowdown for lateUpdate, which ignores it for the rest of this frame.
        slowedAtFrame = engine().time().frameCount;
        engine().log().infof("{}", engine().time().timeScale);
    }
    afterProgress();
}

// Completes the current objective whatever its kind, without looking at Enemies or slowing time.
// The check also guards afterProgress, which dereferences objectives().
void ObjectiveHandler::Progressed() {
    if (!objectives()) return;
    ++Progress;
    level_caseScenerio();
    afterProgress();
}

// Needs a level that has objectives. With 2 of them, Progress 1 starts the fade to the second and
// Progress 2 reports success.
void ObjectiveHandler::afterProgress() {
    const int count = static_cast<int>(objectives()->size());
    if (Progress < count) {
        if (auto* img = toFade.get()) img->gameObject().setActive(true);
        fading = true;
        fadeIn = true;
        fadeOut = false;
    } else if (GameManager_KT7* controller = GameManager_KT7::instance.get()) {
        controller->OnSuccessAfter();
    } else {
        logError("no level controller to report the success to");
    }
}

// Hides before it shows, so an object listed in both objectives ends up active. At Progress 0
// there is no previous objective, since objectiveAt(-1) is null.
void ObjectiveHandler::OutOfViewProcess() {
    const int p = Progress;
    if (const Objective* previous = objectiveAt(p - 1))
        for (const auto& a : previous->AsociatedObjects)
            if (a.DisableOnNext)
                if (auto* go = a.AObject.get()) go->setActive(false);
    if (const Objective* next = objectiveAt(p)) {
        for (const auto& a : next->AsociatedObjects)
            if (auto* go = a.AObject.get()) go->setActive(true);
        if (next->type == ObjectiveTypes::Kill) Enemies = static_cast<int>(next->AsociatedObjects.size());
    }
}

void ObjectiveHandler::update() {
    if (!Started || !fading) return;
    engine::UiImage* img = toFade.get();
    if (!img) return;
    const float dt = engine().time().deltaTime;
    // Alpha changes by deltaTime, so a full sweep takes about one second of the engine's time each
    // way. The objects are swapped once alpha has reached 1, in a frame that leaves alpha alone,
    // and the fade-out begins in the next.
    if (fadeIn) {
        if (img->color.a < 1.f) {
            img->color.a += dt;
        } else {
            fadeIn = false;
            fadeOut = true;
            OutOfViewProcess();
        }
    } else if (fadeOut) {
        if (img->color.a > 0.f) {
            img->color.a -= dt;
        } else {
            fadeOut = false;
            fading = false;
            fadeIn = false;
            img->gameObject().setActive(false);
        }
    }
}

// The action camera eases the time scale back from the last kill's slow motion. Where nothing does (no camera
// in the scene, or a break that no bullet caused), the success dialog would be a thousand real seconds away:
// if a whole frame later the scale still reads what the last kill set, it goes back to 1.
void ObjectiveHandler::lateUpdate() {
    if (slowedAtFrame < 0 || engine().time().frameCount <= slowedAtFrame) return;
    // Cleared before the comparison, so each slowdown is checked once.
    slowedAtFrame = -1;
    // Exact comparison works because the scale was assigned from this same constant; any other
    // value means something else is driving it, and it is left alone.
    if (engine().time().timeScale == kLastKillTimeScale) engine().time().timeScale = 1.f;
}

void ObjectiveHandler::level_caseScenerio() { engine().log().info("Current " + std::to_string(Progress)); }

void ObjectiveHandler::showMessageBox(bool show) {
    engine::UiText* text = lastcheckpointtext.get();
    if (!text) return;
    if (engine::Transform* box = text->transform().parent()) box->gameObject().setActive(show);
}

// The text changes at once, but the box opens after 3 seconds and closes at 15, so it is shown for
// 12.
void ObjectiveHandler::checklastobjective(std::string text) {
    if (auto* t = lastcheckpointtext.get()) t->setText(text);
    invoke("on_highlightedtext", 3.f);
    invoke("off_highlightedtext", 15.f);
}

// The quick variant: open from 0.1 to 5 seconds after the call.
void ObjectiveHandler::settextontext(std::string text) {
    if (auto* t = lastcheckpointtext.get()) t->setText(text);
    invoke("on_highlightedtext", 0.1f);
    invoke("off_highlightedtext", 5.f);
}

void ObjectiveHandler::on_highlightedtext() { showMessageBox(true); }
void ObjectiveHandler::off_highlightedtext() { showMessageBox(false); }

void ObjectiveHandler::setcheck() { bullettime::BulletTarget::rearmImpact(); }

void ObjectiveHandler::describe(engine::TypeBuilder<ObjectiveHandler>& t) {
    t.field("AllObjectives", &ObjectiveHandler::AllObjectives)
        .field("currentLevel", &ObjectiveHandler::currentLevel)
        .field("Progress", &ObjectiveHandler::Progress)
        .field("Enemies", &ObjectiveHandler::Enemies)
        .field("Started", &ObjectiveHandler::Started)
        .field("fading", &ObjectiveHandler::fading)
        .field("fadeIn", &ObjectiveHandler::fadeIn)
        .field("fadeOut", &ObjectiveHandler::fadeOut)
        .field("toFade", &ObjectiveHandler::toFade)
        .field("cam1", &ObjectiveHandler::cam1)
        .field("lastcheckpointtext", &ObjectiveHandler::lastcheckpointtext)
        .field("malestretcher", &ObjectiveHandler::malestretcher)
        .field("cam2", &ObjectiveHandler::cam2)
        .field("bullet", &ObjectiveHandler::bullet)
        .field("croshier", &ObjectiveHandler::croshier)
        .field("hitmark", &ObjectiveHandler::hitmark)
        .field("enemytext", &ObjectiveHandler::enemytext)
        .state("heldKills", &ObjectiveHandler::heldKills);
    // setcheck, on_highlightedtext and off_highlightedtext are also named as strings in the invoke
    // calls above, so a rename has to cover both places.
    t.op("EnemyKilled", &ObjectiveHandler::EnemyKilled)
        .op("InitObjeiveMech", &ObjectiveHandler::InitObjeiveMech)
        .op("Progressed", &ObjectiveHandler::Progressed)
        .op("OutOfViewProcess", &ObjectiveHandler::OutOfViewProcess)
        .op("level_caseScenerio", &ObjectiveHandler::level_caseScenerio)
        .op("checklastobjective", &ObjectiveHandler::checklastobjective)
        .op("settextontext", &ObjectiveHandler::settextontext)
        .op("on_highlightedtext", &ObjectiveHandler::on_highlightedtext)
        .op("off_highlightedtext", &ObjectiveHandler::off_highlightedtext)
        .op("setcheck", &ObjectiveHandler::setcheck);
}

} // namespace levelplay
