#pragma once

#include "engine/base/Value.h"

#include <string_view>
#include <vector>

// The five places a level can stand in. Each names the assets that make it: ground, terrain, sky, scenery and the
// light. The level data builds its environment templates from these names.
namespace procedural {

// A scenery mesh with the material of each of its sub-meshes.
struct SceneryItem {
    std::string_view mesh;
    std::vector<std::string_view> materials;
};

struct Environment {
    std::string_view name;
    std::string_view sky;                            // sky asset (gradient, sun, clouds or stars, fog)
    std::string_view terrain;                        // the ground mesh; flat within ~10 m of the origin
    std::vector<std::string_view> terrainMaterials;  // one per sub-mesh of the terrain
    std::vector<SceneryItem> scenery;                // what stands around the range there
    std::string_view prop;                           // material of fences, tables and crates there
    engine::Color sunlight;                          // colour and strength of the sun (may exceed 1)
    engine::Color ambient;                           // light from the sky on shaded sides
    std::string_view description;
};

// In level order of first use: "DesertRange", "ForestClearing", "SnowyField", "Harbour", "RooftopDusk".
const std::vector<Environment>& environments();
// Null for an unknown name.
const Environment* findEnvironment(std::string_view name);

} // namespace procedural
