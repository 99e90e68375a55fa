#pragma once

#include "engine/core/Engine.h"

namespace range {

// Keeps its object turned towards a standing bottle while the level has targets left.
class lootbottle : public engine::Behaviour {
public:
    // The bottle it last turned to (its transform is what counts).
    engine::Ref<engine::GameObject> bootlepos;

    void update() override;

    static void describe(engine::TypeBuilder<lootbottle>& t);
};

} // namespace range
