#pragma once

#include "ObjectiveRecords.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <string>
#include <vector>

namespace levelplay {

// Decides when a level is won: counts the targets of the current Kill objective down as hits are reported,
// fades between objectives, and after the last one slows time and asks the level controller for success.
class ObjectiveHandler : public engine::Behaviour {
public:
    static inline engine::Ref<ObjectiveHandler> instance;

    // Entry i holds the objectives of level index i.
    std::vector<Level> AllObjectives;
    // Level index in use (CurrLevelIndex at start).
    int currentLevel = 0;
    // Index of the current objective of that level.
    int Progress = 0;
    // Targets left in the current Kill objective. With an intro in the scene the first objective is counted
    // when the level is built (the intro hands the same count over); without one it keeps the scene's value.
    int Enemies = 0;
    bool Started = false;
    bool fading = false;
    bool fadeIn = false;
    bool fadeOut = false;
    // Full-screen picture faded in and out between objectives.
    engine::Ref<engine::UiImage> toFade;
    // Hidden when the last objective is reached.
    engine::Ref<engine::GameObject> cam1;
    // Objective message; its parent object is the message box.
    engine::Ref<engine::UiText> lastcheckpointtext;

    // Scene references kept for the scene's sake; nothing here uses them.
    engine::Ref<engine::GameObject> malestretcher, cam2, bullet, croshier, hitmark, enemytext;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;

    void EnemyKilled();
    void InitObjeiveMech();
    void Progressed();
    void OutOfViewProcess();
    void level_caseScenerio();
    void checklastobjective(std::string text);
    void settextontext(std::string text);
    void on_highlightedtext();
    void off_highlightedtext();
    void setcheck();

    static void describe(engine::TypeBuilder<ObjectiveHandler>& t);

private:
    // The objectives of the level in use, or null when the list has no entry for it.
    const std::vector<Objective>* objectives() const;
    const Objective* objectiveAt(int index) const;
    // One target of the current objective is done (the work of EnemyKilled past its delayed call).
    void countKill();
    // After Progress moved on: the fade to the next objective, or the success path after the last one.
    void afterProgress();
    // The first objective's targets into Enemies, when it is a Kill objective; whether it was one.
    bool countFirstObjective();
    // A LevelIntro of the scene will start the objectives and has not done so yet.
    bool introRunning();
    void showMessageBox(bool show);

    static constexpr float kLastKillTimeScale = 0.001f;
    // Kills reported while the intro ran: they count once it hands the objectives over, so no shot fired
    // before that wins the level early or is lost to the intro's count.
    int heldKills = 0;
    // The frame in which the last kill slowed time, or -1.
    long long slowedAtFrame = -1;
};

} // namespace levelplay
