#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <string>
#include <vector>

namespace levelplay {

// The level's time limit, counted down in game time and shown as minutes and seconds; when it runs out the
// time-up message shows and the level fails.
class TimeController : public engine::Behaviour {
public:
    engine::Ref<engine::UiText> timecounterText;
    // Time-up message; its parent object is the message box.
    engine::Ref<engine::UiText> TimeUptext;
    // Limits in seconds; entry k serves the level indices k, k + 10, k + 20 ...
    std::vector<int> timeToCompleteLevels;

    // Run-time state.
    // Seconds left.
    float timeToCompleteLevel = 0.f;
    // The entry in use: CurrLevelIndex mod 10.
    int remainder = 0;
    bool checkIt = false;

    static inline bool isTimeOver = false;
    // While set the countdown does not run.
    static inline bool isGamePaused = false;
    // Set once ten seconds of the limit are gone.
    static inline bool isAttackMode = false;

    void start() override;
    void update() override;

    // Back to counting, with 10 seconds left.
    void starton_failtime();
    // Waits the given game time, then fails the level.
    engine::Routine Delay(float seconds);

    // The display for T seconds left: "0" + minutes + ":" + two-digit seconds.
    static std::string formatTime(float secondsLeft);

    static void describe(engine::TypeBuilder<TimeController>& t);

private:
    // The limit in use, or nothing when the list has no entry for this level.
    bool hasLimit() const;
    float limit() const;
};

} // namespace levelplay
