#pragma once

#include "RunRating.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <string>

namespace levelplay {

// Rates a won run of the scene's level (the range's, or an arena round with `arena` set), keeps the round's best
// results in the store, and shows the run's stars and score on the success dialog. The start card shows the rule.
class LevelRating : public engine::Behaviour {
public:
    // Set in the arena's scene: the round is rated by kills, health and time.
    bool arena = false;
    // On the start card: the rule of the stars.
    engine::Ref<engine::UiText> ruleText;
    // On the success dialog: "★★☆", and "Score 1450" (with "  New best" when it is one).
    engine::Ref<engine::UiText> starsText;
    engine::Ref<engine::UiText> scoreText;

    // Run-time state: this run's rating once it was won.
    bool rated = false;
    int score = 0;
    int stars = 0;
    bool newBest = false;
    // Seconds of game time the run took from PLAY.
    float seconds = 0.f;
    // The round's name in the best-result keys ("L3", "A12", "F10").
    std::string round;

    void start() override;
    void update() override;

    // The run is won: rate it, keep its best and show it. Once per run.
    void RateWin();

    static void describe(engine::TypeBuilder<LevelRating>& t);

private:
    RangeRun rangeFacts();
    ArenaRun arenaFacts();
    int killTarget();

    // Game time when PLAY started the run, or below 0 before.
    double playedFrom = -1.0;
};

} // namespace levelplay
