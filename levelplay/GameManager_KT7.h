#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

#include <memory>

namespace levelplay {

// Runs one level from the outside: reports its start, holds the scene still behind the play button, starts the
// level's sounds and controls, and carries out success, failure, pause, resume, restart, main menu and next.
class GameManager_KT7 : public engine::Behaviour {
public:
    static inline engine::Ref<GameManager_KT7> instance;

    engine::Ref<engine::GameObject> PlayButton;
    engine::Ref<engine::GameObject> inAppIcon;
    engine::Ref<engine::GameObject> AttemptImage;
    // The commercial-break panel.
    engine::Ref<engine::GameObject> CAdd;
    // While it is active, closing the commercial break brings the mobile controls back.
    engine::Ref<engine::GameObject> obj1;
    // Hidden by OnSuccessAfter(true).
    engine::Ref<engine::GameObject> ContinueBtn;
    // Played once on this object's audio source when play starts.
    std::shared_ptr<engine::AudioClip> buttonSound;

    // Run-time state.
    bool GamePlayed = false;
    int addcall = 0;
    bool restart = false;
    // The walker was shot this run (the range's walker says so as she falls); the failure dialog gives it as why.
    bool walkerShot = false;

    // Scene references and values kept for the scene's sake; nothing here uses them.
    engine::Ref<engine::GameObject> maincamera, tourCamera, skipButton, attempText, water, obj2;
    float TimeDelay = 0.f;
    float time = 0.f;

    void awake() override;
    void start() override;
    void onApplicationQuit() override;
    // A running level pauses when the window loses focus, so it never plays on unseen.
    void onApplicationFocus(bool focused) override;

    // Entry points of the other behaviours.
    void OnFail();
    void OnFailAfter(float seconds);
    // Hides the pause button; the success dialog opens 1 second of game time later.
    void OnSuccessAfter();
    // The scene's variant: with NoNext the continue button goes too; the controls and pause button are hidden.
    void OnSuccessAfter(bool NoNext);
    void OnSuccess();
    void StartGame();
    // Pauses a level in play; behind the play button there is nothing to pause yet.
    void OnTapPause();
    void OnTapResume();
    void OnTapRestart();
    void OnTapMain();
    void OnTapNext();

    // Bound to scene controls.
    void StartTheGamePlay();
    void HideAttempts();
    void closeCAdds();
    void ShowAltAdds();
    void ShowAltAddsAfter();
    void OnRated();
    void OnLater();
    void OnSuccessRate();

    void StratGameAfterIntro();

    static void describe(engine::TypeBuilder<GameManager_KT7>& t);

private:
    engine::Routine introRoutine();
};

} // namespace levelplay
