#pragma once

#include "kits/aircombat/DeathHook.h"

namespace enemies {

// The enemy's death: a kill by the player scores for the level and counts for the objectives.
class EnemyDead : public aircombat::DeathHook {
public:
    // Points for the kill.
    int ScoreAdd = 250;

    void OnDead(engine::GameObject* killer) override;

    static void describe(engine::TypeBuilder<EnemyDead>& t);
};

} // namespace enemies
