#pragma once

#include "kits/aircombat/ScoreKeeper.h"

namespace levelplay {

// The round's score keeper: adds the points of each kill, and at the player's death puts the heads-up display
// into its death mode.
class GameManager : public aircombat::ScoreKeeper {
public:
    // Sets Mode 1 (dead) on the scene's GameUI, when there is one.
    void GameOver() override;

    static void describe(engine::TypeBuilder<GameManager>& t);
};

} // namespace levelplay
