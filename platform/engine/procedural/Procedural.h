#pragma once

#include "engine/core/Assets.h"

// The game's art and sound, made by code. buildAssets fills the registry once at start-up; scene files then name
// the assets (AssetNames.h lists them). Every asset is a pure function of fixed seeds: the same bytes each run.
namespace procedural {

// Adds every mesh, material, sky, texture and clip of AssetNames.h. Names already present are replaced.
void buildAssets(engine::AssetRegistry& registry);

// The parts, one per kind; buildAssets calls them all.
void addMeshes(engine::AssetRegistry& registry);
void addFigures(engine::AssetRegistry& registry);
void addMaterials(engine::AssetRegistry& registry);
void addSkies(engine::AssetRegistry& registry);
void addTextures(engine::AssetRegistry& registry);
void addSounds(engine::AssetRegistry& registry);

} // namespace procedural
