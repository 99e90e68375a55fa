/*
 * Spawner1 looks Terrain up by type alone, so it describes no fields.
 */
#include "Terrain.h"

#include "engine/core/TypeRegistry.h"

namespace enemies {

void Terrain::describe(engine::TypeBuilder<Terrain>&) {}

} // namespace enemies
