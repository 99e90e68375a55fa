#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace aircombat {

// A shot in flight: flies straight along its forward axis, and the first solid collider on the way takes its
// damage, credited to its owner. It is removed on a hit or when its life runs out.
class Projectile : public engine::Behaviour {
public:
    // Units per second of game time; default 150.
    float speed = 150.f;
    // Seconds of game time before it is removed unhit; default 3.
    float lifeTime = 3.f;
    // Set by the launcher that fired it.
    int damage = 25;
    engine::Ref<engine::GameObject> owner;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<Projectile>& t);
};

} // namespace aircombat
