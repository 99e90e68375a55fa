#pragma once

#include "engine/core/Component.h"

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace aircombat {

// Marks the player's object: kills credited to an object carrying it are the player's.
class CombatPlayer : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<CombatPlayer>& t);
};

} // namespace aircombat
