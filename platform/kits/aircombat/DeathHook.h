#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace aircombat {

// What happens when the object dies: the damage receiver calls OnDead on every hook of its object, with the
// object whose damage killed it (null when there is none, or when it is gone). The base does nothing; games
// derive their own hooks.
class DeathHook : public engine::Behaviour {
public:
    virtual void OnDead(engine::GameObject* killer);

    static void describe(engine::TypeBuilder<DeathHook>& t);
};

} // namespace aircombat
