/*
 * Keeps the running totals and leaves the end of the game to derived keepers.
 */
#include "ScoreKeeper.h"

#include "engine/core/TypeRegistry.h"

namespace aircombat {

void ScoreKeeper::AddScore(int points) {
    Score += points;
    // One kill per call, whatever the points, even 0.
    Killed += 1;
}

void ScoreKeeper::GameOver() {}

void ScoreKeeper::describe(engine::TypeBuilder<ScoreKeeper>& t) {
    t.state("Score", &ScoreKeeper::Score)
        .state("Killed", &ScoreKeeper::Killed)
        .op("AddScore", &ScoreKeeper::AddScore)
        .op("GameOver", &ScoreKeeper::GameOver);
}

} // namespace aircombat
