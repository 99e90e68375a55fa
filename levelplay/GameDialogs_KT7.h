#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>

namespace engine {
class UiText;
}

namespace levelplay {

// The panels over a running level: success, failure, pause and the commercial break, with the pause button and
// the on-screen controls. Shows one result per level run, stops game time under every dialog, and carries out
// the next-level step that advances and unlocks levels.
class GameDialogs_KT7 : public engine::Behaviour {
public:
    static inline engine::Ref<GameDialogs_KT7> instance;
    // A result dialog was shown in this level run.
    static inline bool isGameOver = false;
    // The player chose to rate the app.
    static inline bool rateUsFlag = false;

    engine::Ref<engine::GameObject> successPanel, failedPanel, pausedPanel, commercialpanel;
    // Optional.
    engine::Ref<engine::GameObject> GameControls;
    engine::Ref<engine::GameObject> PauseBtn;
    // Optional; the level controller shows and hides it.
    engine::Ref<engine::GameObject> mobileControls;
    // The play-time canvas.
    engine::Ref<engine::GameObject> RccCanvas;
    // Optional: the failure dialog's line saying why the level was lost.
    engine::Ref<engine::UiText> failReasonText;
    // Success sound, failure sound, click: each played once on this object's audio source.
    std::shared_ptr<engine::AudioClip> lvlComplete, lvlFail, buttonSound;

    // Run-time state.
    bool diaCalled = false;
    bool levelStart = false;

    // Values and scene references kept for the scene's sake; nothing here uses them.
    bool adsCheck = false;
    engine::Ref<engine::GameObject> ads, flybtn, flycar, robot, MinimapCanvas, RccCar, effects;

    void awake() override;
    void start() override;

    void ClearUI();
    void ShowUI();
    void Dia_Success();
    void Dia_Failed();
    void Dia_Paused();
    void Dia_Resume();
    void Dia_TimesUp();
    void Dia_CommercialBreak();
    void Btn_Main();
    void Btn_Restart();
    void Btn_Next();
    void Btn_Resume();
    void resetLevel();
    void PlayGame() {}
    void HideBanner() {}
    void ShowAdd() {}

    static void describe(engine::TypeBuilder<GameDialogs_KT7>& t);

    // Why the level in this scene is lost, read from the state the failure left: the walker dead, the clock
    // run out, the magazine empty; empty when it is none of these.
    static std::string failureReason();

private:
    void click();
    void playOnce(const std::shared_ptr<engine::AudioClip>& clip);
};

} // namespace levelplay
