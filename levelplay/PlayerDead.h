#pragma once

#include "kits/aircombat/DeathHook.h"

namespace levelplay {

// The player's death: the game is over.
class PlayerDead : public aircombat::DeathHook {
public:
    void OnDead(engine::GameObject* killer) override;

    static void describe(engine::TypeBuilder<PlayerDead>& t);
};

} // namespace levelplay
