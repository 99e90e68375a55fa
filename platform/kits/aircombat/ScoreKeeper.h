#pragma once

#include "engine/core/Component.h"

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace aircombat {

// The round's score and kill count. Games derive their own keeper to decide what the end of the game does.
class ScoreKeeper : public engine::Behaviour {
public:
    // Both 0 at start.
    int Score = 0;
    int Killed = 0;

    // Score + points, Killed + 1.
    void AddScore(int points);
    // The player is dead; the base does nothing.
    virtual void GameOver();

    static void describe(engine::TypeBuilder<ScoreKeeper>& t);
};

} // namespace aircombat
