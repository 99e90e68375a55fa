/*
 * Counts the current level's time down and fails the level when it runs out. start() picks the
 * limit by level index, then update() shows the time, takes off the frame's delta and, once below
 * zero, reports to the level controller. isTimeOver, isGamePaused and isAttackMode are static, so
 * all instances share them and they keep their values until start() or starton_failtime() clears
 * them.
 */
#include "TimeController.h"

#include "GameManager_KT7.h"
#include "GlobalScripts.h"
#include "Levels.h"

#include "engine/core/Engine.h"

#include <cmath>

namespace levelplay {

// limit() indexes the list unchecked, so it may be called only after this returned true.
bool TimeController::hasLimit() const {
    return remainder >= 0 && remainder < static_cast<int>(timeToCompleteLevels.size());
}

float TimeController::limit() const {
    return static_cast<float>(timeToCompleteLevels[static_cast<size_t>(remainder)]);
}

void TimeController::start() {
    remainder = GlobalScripts::CurrLevelIndex % kTimeLimitCycle;
    isAttackMode = false;
    if (hasLimit()) timeToCompleteLevel = limit();
    else logError("timeToCompleteLevels has no entry {}; the level has no time limit", remainder);
    checkIt = false;
    isTimeOver = false;
    isGamePaused = false;
}

std::string TimeController::formatTime(float secondsLeft) {
    // 125.7 seconds give s = 5 and m = 2, so "02:05"; the leading "0" is fixed, so 600 seconds
    // read "010:00".
    const int s = static_cast<int>(secondsLeft) % 60;
    const int m = static_cast<int>(std::fabs(secondsLeft / 60.f));
    std::string text = "0";
    text += std::to_string(m);
    text += s <= 9 ? ":0" : ":";
    text += std::to_string(s);
    return text;
}

void TimeController::update() {
    if (!hasLimit()) return;
    // Formatted before the subtraction, so the frame that crosses zero still shows the time it
    // began with.
    const std::string shown = formatTime(timeToCompleteLevel);
    if (timeToCompleteLevel >= 0.f && !isGamePaused) timeToCompleteLevel -= engine().time().deltaTime;
    if (timeToCompleteLevel <= limit() - 10.f) isAttackMode = true;
    // The time stays below zero on later frames; isTimeOver keeps the message and the failure to
    // one report.
    if (timeToCompleteLevel < 0.f && !isTimeOver) {
        if (engine::UiText* t = TimeUptext.get()) {
            if (engine::Transform* box = t->transform().parent()) box->gameObject().setActive(true);
            t->setText("Time's Up You Are Late ");
        }
        if (GameManager_KT7* controller = GameManager_KT7::instance.get()) controller->OnFailAfter(0.f);
        else logError("no level controller to report the time-up to");
        isTimeOver = true;
    }
    if (engine::UiText* t = timecounterText.get()) t->setText(shown);
}

// Clearing isTimeOver lets the next run-out report again.
void TimeController::starton_failtime() {
    isAttackMode = false;
    checkIt = false;
    isTimeOver = false;
    isGamePaused = false;
    timeToCompleteLevel = 10.f;
}

engine::Routine TimeController::Delay(float seconds) {
    co_await engine::waitSeconds(seconds);
    // Looked up after the wait, since the controller may be gone by then.
    if (GameManager_KT7* controller = GameManager_KT7::instance.get()) controller->OnFail();
}

void TimeController::describe(engine::TypeBuilder<TimeController>& t) {
    t.field("timecounterText", &TimeController::timecounterText)
        .field("TimeUptext", &TimeController::TimeUptext)
        .field("timeToCompleteLevels", &TimeController::timeToCompleteLevels)
        .state("timeToCompleteLevel", &TimeController::timeToCompleteLevel)
        .state("remainder", &TimeController::remainder)
        .state("checkIt", &TimeController::checkIt)
        .stateStatic("isTimeOver", &TimeController::isTimeOver)
        .stateStatic("isGamePaused", &TimeController::isGamePaused)
        .stateStatic("isAttackMode", &TimeController::isAttackMode);
    t.op("starton_failtime", &TimeController::starton_failtime).op("Delay", &TimeController::Delay);
}

} // namespace levelplay
