/*
 * A marker without fields; its presence is what Spawner1 checks for.
 */
#include "Terrain.h"

#include "engine/TypeRegistry.h"

namespace enemies {

void Terrain::describe(engine::TypeBuilder<Terrain>&) {}

} // namespace enemies
