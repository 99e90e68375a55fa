/*
 * Pairs the scatter settings with the names under which the type builder knows them; it holds no
 * behaviour of its own.
 */
#include "TerrainRand.h"

#include "engine/core/TypeRegistry.h"

namespace enemies {

void TerrainRand::describe(engine::TypeBuilder<TerrainRand>& t) {
    t.field("prefab", &TerrainRand::prefab)
        .field("count", &TerrainRand::count)
        .field("randomRotationX", &TerrainRand::randomRotationX)
        .field("randomRotationY", &TerrainRand::randomRotationY)
        .field("randomRotationZ", &TerrainRand::randomRotationZ);
}

} // namespace enemies
