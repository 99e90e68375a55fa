#pragma once

#include "engine/core/Component.h"

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace enemies {

// Marks the level's ground as its terrain (its collider is what terrain placement usually lands on).
class Terrain : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<Terrain>& t);
};

} // namespace enemies
