// Surfaces and the five environments.

#include "Environments.h"
#include "Procedural.h"

#include <memory>

namespace procedural {

namespace {

using engine::Color;

// Builds one surface and hands it to the registry. The defaults give an untextured, opaque, lit
// surface, so most calls stop at the gloss or the texture. The flags are positional, transparent
// first and unlit second: an untextured transparent surface still has to pass "" to reach them.
void material(engine::AssetRegistry& r, const char* name, Color color, float gloss, const char* texture = "",
              bool transparent = false, bool unlit = false) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = color;
    m->glossiness = gloss;
    m->texture = texture;
    m->transparent = transparent;
    m->unlit = unlit;
    // The move gives the registry this function's reference, so m is empty afterwards and must not
    // be used below this line.
    r.add(std::move(m));
}

} // namespace

// The names are the keys that environments() uses to dress the scenery, as plain strings. Renaming
// a surface here means renaming it there too, since the compiler cannot catch a mismatch.
void addMaterials(engine::AssetRegistry& r) {
    // Glass: transparent, alpha is how much the bottle hides what stands behind it.
    material(r, "GlassGreen", {0.18f, 0.55f, 0.22f, 0.55f}, 0.95f, "", true);
    material(r, "GlassBrown", {0.5f, 0.28f, 0.1f, 0.6f}, 0.95f, "", true);
    material(r, "GlassClear", {0.85f, 0.92f, 0.95f, 0.3f}, 0.98f, "", true);
    material(r, "GlassBlue", {0.15f, 0.35f, 0.8f, 0.55f}, 0.95f, "", true);

    // The three woods share one grain texture and differ only in colour and gloss, so a change to
    // WoodGrain shows on all of them.
    material(r, "Wood", {0.62f, 0.45f, 0.28f, 1}, 0.2f, "WoodGrain");
    material(r, "WoodDark", {0.35f, 0.24f, 0.15f, 1}, 0.15f, "WoodGrain");
    material(r, "WeatheredWood", {0.55f, 0.53f, 0.5f, 1}, 0.1f, "WoodGrain");
    material(r, "Bark", {0.33f, 0.24f, 0.17f, 1}, 0.05f, "Noise");
    material(r, "Stone", {0.52f, 0.52f, 0.5f, 1}, 0.15f, "StoneGrain");
    material(r, "Sandstone", {0.78f, 0.52f, 0.32f, 1}, 0.1f, "StoneGrain");
    material(r, "Grass", {0.33f, 0.56f, 0.22f, 1}, 0.05f, "GrassBlades");
    material(r, "Sand", {0.9f, 0.76f, 0.5f, 1}, 0.05f, "SandRipples");
    material(r, "Snow", {0.94f, 0.96f, 1.f, 1}, 0.4f, "SnowSparkle");
    // The only ground or scenery surface that is transparent: its alpha of 0.85 lets a little of
    // what lies below show through.
    material(r, "Water", {0.1f, 0.32f, 0.42f, 0.85f}, 0.9f, "WaterRipples", true);
    material(r, "Concrete", {0.6f, 0.6f, 0.62f, 1}, 0.1f, "ConcreteStain");
    material(r, "Brick", {0.55f, 0.25f, 0.18f, 1}, 0.1f, "Noise");
    // The two building meshes scale their uvs by 1/12 per metre, so one repeat of this texture
    // covers 12 m of wall.
    material(r, "Facade", {0.42f, 0.4f, 0.45f, 1}, 0.3f, "Windows");
    material(r, "Metal", {0.75f, 0.76f, 0.78f, 1}, 0.8f);
    material(r, "Gunmetal", {0.2f, 0.21f, 0.23f, 1}, 0.7f);
    material(r, "Rust", {0.5f, 0.28f, 0.16f, 1}, 0.2f, "Noise");
    material(r, "Leaves", {0.25f, 0.48f, 0.17f, 1}, 0.1f, "Noise");
    material(r, "PineNeedles", {0.12f, 0.33f, 0.18f, 1}, 0.1f, "Noise");
    material(r, "SnowyNeedles", {0.62f, 0.72f, 0.7f, 1}, 0.3f, "Noise");
    material(r, "CactusGreen", {0.3f, 0.5f, 0.26f, 1}, 0.2f, "Noise");

    // People.
    material(r, "Skin", {0.92f, 0.72f, 0.6f, 1}, 0.25f);
    material(r, "Hair", {0.28f, 0.16f, 0.08f, 1}, 0.35f);
    material(r, "Dress", {0.85f, 0.15f, 0.2f, 1}, 0.15f);
    material(r, "Cloth", {0.3f, 0.36f, 0.5f, 1}, 0.1f);
    material(r, "Uniform", {0.33f, 0.36f, 0.22f, 1}, 0.1f, "Noise");
    material(r, "Leather", {0.2f, 0.13f, 0.08f, 1}, 0.3f);

    // Range furniture and machines.
    material(r, "MarkerPaint", {1.f, 1.f, 1.f, 1}, 0.4f, "MarkerStripes");
    material(r, "PlanePaint", {0.55f, 0.6f, 0.66f, 1}, 0.6f);
    material(r, "Canopy", {0.2f, 0.3f, 0.4f, 0.5f}, 0.95f, "", true);

    // Overlays and effects: drawn unlit.
    material(r, "ScopeOverlay", {1, 1, 1, 1}, 0.f, "ScopeOverlay", true, true);
    material(r, "LockIcon", {1, 1, 1, 1}, 0.f, "Lock", true, true);
    material(r, "BottleIcon", {1, 1, 1, 1}, 0.f, "BottleIcon", true, true);
    // Sparks and dust use the same Particle texture; only the tint and the alpha, 0.9 against 0.6,
    // tell them apart.
    material(r, "GlassSpark", {0.85f, 1.f, 0.9f, 0.9f}, 0.f, "Particle", true, true);
    material(r, "Dust", {0.8f, 0.72f, 0.6f, 0.6f}, 0.f, "Particle", true, true);
    material(r, "Tracer", {1.f, 0.85f, 0.45f, 0.9f}, 0.f, "", true, true);
    // Unlit but opaque, unlike the overlays above: the lamps keep their full colour whatever the
    // scene's light, and hide what is behind them.
    material(r, "NavRed", {1.f, 0.12f, 0.1f, 1}, 0.f, "", false, true);
    material(r, "NavGreen", {0.15f, 1.f, 0.3f, 1}, 0.f, "", false, true);
    material(r, "NavWhite", {1.f, 1.f, 0.95f, 1}, 0.f, "", false, true);
}

// The list is built on the first call and then lives until the program ends, so references and
// pointers into it stay valid. Where a mesh has several sub-meshes, its material names stand in
// sub-mesh order: Roof gives Concrete to the slab and Brick to the walls round it, TreePine gives
// Bark to the trunk and the second name to the cones.
const std::vector<Environment>& environments() {
    static const std::vector<Environment> list = {
        {"DesertRange", "SkyDesert", "TerrainDunes", {"Sand"},
         {{"Cactus", {"CactusGreen"}}, {"Rock1", {"Sandstone"}}, {"Rock2", {"Sandstone"}}}, "WeatheredWood",
         {1.25f, 1.12f, 0.9f, 1}, {0.55f, 0.5f, 0.45f, 1}, "sand dunes under a hard white sun, cacti and red rocks"},
        {"ForestClearing", "SkyForest", "TerrainMeadow", {"Grass"},
         {{"TreePine", {"Bark", "PineNeedles"}}, {"TreeRound", {"Bark", "Leaves"}}, {"Rock1", {"Stone"}}}, "Wood",
         {1.f, 0.95f, 0.82f, 1}, {0.35f, 0.45f, 0.4f, 1}, "a green meadow ringed by pines and round trees"},
        {"SnowyField", "SkySnow", "TerrainSnow", {"Snow"},
         {{"TreePine", {"Bark", "SnowyNeedles"}}, {"Rock2", {"Stone"}}, {"Fence", {"WoodDark"}}}, "WoodDark",
         {0.85f, 0.9f, 1.f, 1}, {0.6f, 0.65f, 0.75f, 1}, "drifts of snow in grey overcast, frosted pines"},
        {"Harbour", "SkyHarbour", "Quay", {"Stone"},
         {{"Water", {"Water"}}, {"Pier", {"WeatheredWood", "WoodDark"}}, {"Bollard", {"Rust"}}, {"Crate", {"Wood"}}},
         "WeatheredWood", {1.1f, 1.05f, 0.95f, 1}, {0.4f, 0.48f, 0.55f, 1},
         "a stone quay over open sea with a pier, bollards and crates"},
        {"RooftopDusk", "SkyDusk", "Roof", {"Concrete", "Brick"},
         {{"BuildingTall", {"Facade"}}, {"BuildingLow", {"Facade"}}, {"RoofVent", {"Metal"}}}, "WoodDark",
         {1.1f, 0.6f, 0.35f, 1}, {0.3f, 0.25f, 0.4f, 1}, "a city roof at sunset between tall buildings"},
    };
    return list;
}

// A linear search by exact, case-sensitive name. The result points into the static list, so the
// caller must not delete it and has to check for null when the name is unknown.
const Environment* findEnvironment(std::string_view name) {
    // The loop variable must stay a reference: with a copy, the returned address would belong to a
    // local that is gone after the return.
    for (const Environment& e : environments())
        if (e.name == name) return &e;
    return nullptr;
}

} // namespace procedural
