#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace enemies {

// Settings for scattering copies of an object over the terrain: what, how many and how much random turn about
// each axis. Nothing reads them while the game runs.
class TerrainRand : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> prefab;
    int count = 1000;
    float randomRotationX = 0.f;
    float randomRotationY = 0.f;
    float randomRotationZ = 0.f;

    static void describe(engine::TypeBuilder<TerrainRand>& t);
};

} // namespace enemies
