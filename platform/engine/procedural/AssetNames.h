/*
 * Holds a constant table that pairs asset names with their kind and a short text. It carries no
 * geometry, sound or pixels and registers nothing; it only says what a name stands for. To look
 * something up, walk the array and compare both kind and name, because a name alone can match two
 * rows. The table is built at compile time, so it needs no set-up call and cannot change while the
 * program runs. The figure code spells its mesh and material names as literals of its own instead
 * of reading them from here, so the two must be kept in step by hand.
 */
#pragma once

#include <string_view>

// Every built-in asset a scene file can name, with what it is. Meshes are in metres, y up, facing +z, with their
// origin at the base unless said otherwise. The engine's own few (Cube, Quad, Default, Click, DefaultSky) are
// listed too; Click is replaced by the richer one below.
namespace procedural {

// Says which sort of asset a row names, and so which of the assets sharing a name is meant. The
// enumerators count from 0 in this order, but the table below is grouped differently: meshes,
// materials, skies, textures, then clips. Do not use a kind's value to work out where its rows
// begin. The enum is scoped, so a kind does not turn into an integer without a cast. Clip means a
// sound, and a Sky row covers the fog that goes with it.
enum class AssetKind { Mesh, Material, Clip, Texture, Sky };

// One row of the table, a plain aggregate filled by position inside braces, so the order of the
// members is part of how each row is written. The name and the description have the same type:
// swapping them in a row still compiles and leaves a row that no search by name will find. A row
// owns no text. Its views point at string literals, which live as long as the program, so copying
// a row is cheap and the copy stays valid.
struct AssetName {
    // Kind and name together identify a row. Three names appear under two kinds: Water is a mesh
    // and a material, while ScopeOverlay and BottleIcon are each a material and a texture. A
    // search for BottleIcon that ignores the kind stops at the material, because materials are
    // listed before textures. Within one kind each name appears once, and a new row should keep it
    // so, since the compiler does not report a repeated pair.
    AssetKind kind;
    // The exact, case-sensitive spelling. Renaming WalkerArm, for example, also means changing the
    // part list in makeWalkerFigure() and the builder name in addWalkerParts(). Numbered families
    // do not all count alike: shards, rocks and cheers start at 0 (BottleShard0 to BottleShard2,
    // Rock0 to Rock2, Cheer0 to Cheer2), but the second shattering sound is GlassBreak2 beside a
    // plain GlassBreak. Code that forms a name from an index has to allow for that.
    std::string_view name;
    // Text for people, holding what the name cannot tell: size, origin, loop length and, for many
    // meshes, the sub-meshes in order. That order matters to whoever assigns materials. EnemyHead
    // reads head (Skin), then helmet (Gunmetal), the same order as the materials of that part in
    // makeEnemyFigure(). If a mesh's sub-meshes are reordered, change this text along with the
    // material lists.
    std::string_view description;
};

// Being inline, the array is one object shared by all source files that include this header, not a
// copy in each. Its length is deduced from the rows, so adding one needs no count to be updated,
// and a range-based for loop visits them all without an end marker. Rows are grouped by kind and
// then by theme, not sorted by name, so a binary search would fail; search from front to back.
// Because the array is constexpr, each entry must be a compile-time constant, and a name cannot be
// put together at run time.
inline constexpr AssetName assetNames[] = {
    // Meshes: bottles and what is left of them.
    {AssetKind::Mesh, "BottleTall", "wine bottle, 0.30 m, closed"},
    {AssetKind::Mesh, "BottleRound", "round-bellied bottle, 0.22 m, closed"},
    {AssetKind::Mesh, "BottleSlim", "slim soda bottle, 0.26 m, closed"},
    {AssetKind::Mesh, "BottleLow", "the wine bottle in 80 triangles, for shattering one piece per triangle"},
    {AssetKind::Mesh, "BottleShard0", "curved glass shard, in the bottle's frame (spawn it at the bottle's pose)"},
    {AssetKind::Mesh, "BottleShard1", "small curved glass shard, in the bottle's frame"},
    {AssetKind::Mesh, "BottleShard2", "large curved glass shard, in the bottle's frame"},
    {AssetKind::Mesh, "BottleBase", "broken-off bottom of a bottle with a jagged rim, in the bottle's frame"},
    {AssetKind::Mesh, "BottleNeck", "broken-off neck of a bottle, in the bottle's frame"},
    // Figures: whole meshes in the rest pose, and the parts the renderer poses (Figure.h).
    {AssetKind::Mesh, "Walker", "the woman on the range, 1.72 m, rest pose; materials Skin, Hair, Dress, Leather"},
    {AssetKind::Mesh, "WalkerTorso", "walker part: dress and body, origin at the hips"},
    {AssetKind::Mesh, "WalkerHead", "walker part: neck, head (Skin) and hair (Hair), origin at the neck"},
    {AssetKind::Mesh, "WalkerArm", "walker part: bare arm, origin at the shoulder"},
    {AssetKind::Mesh, "WalkerLeg", "walker part: leg (Skin) and shoe (Leather), origin at the hip"},
    {AssetKind::Mesh, "Enemy", "the arena's soldier, 1.8 m, rest pose; materials Skin, Gunmetal, Uniform, Leather"},
    {AssetKind::Mesh, "EnemyTorso", "enemy part: body with pack and belt, origin at the hips"},
    {AssetKind::Mesh, "EnemyHead", "enemy part: head (Skin) and helmet (Gunmetal), origin at the neck"},
    {AssetKind::Mesh, "EnemyArm", "enemy part: sleeve (Uniform) and hand (Skin), origin at the shoulder"},
    {AssetKind::Mesh, "EnemyLeg", "enemy part: trouser leg (Uniform) and boot (Leather), origin at the hip"},
    // Range furniture.
    {AssetKind::Mesh, "Marker", "path-end post, 1.3 m; sub-meshes: striped post (MarkerPaint), foot (Metal)"},
    {AssetKind::Mesh, "Table", "wooden table 1.2 x 0.6 m, top at 0.75 m"},
    {AssetKind::Mesh, "Crate", "wooden crate, 0.6 m cube with framed edges"},
    {AssetKind::Mesh, "Fence", "2 m fence section: posts, rails and pickets"},
    {AssetKind::Mesh, "Bollard", "harbour mooring bollard, 0.66 m"},
    {AssetKind::Mesh, "RoofVent", "roof ventilation box with a chimney, 1.75 m"},
    // Scenery.
    {AssetKind::Mesh, "Rock0", "small rock, 0.4 m"},
    {AssetKind::Mesh, "Rock1", "rock, 1.1 m, flattish"},
    {AssetKind::Mesh, "Rock2", "boulder, 2.4 m"},
    {AssetKind::Mesh, "TreePine", "pine, 5.6 m; sub-meshes: trunk, needles"},
    {AssetKind::Mesh, "TreeRound", "broad-leaved tree, 5.1 m; sub-meshes: trunk, crown"},
    {AssetKind::Mesh, "Cactus", "column cactus with two arms, 2.2 m"},
    {AssetKind::Mesh, "BuildingTall", "city block 12 x 30 x 12 m, facade texture of 4 x 4 windows per 12 m"},
    {AssetKind::Mesh, "BuildingLow", "city block 16 x 12 x 14 m"},
    {AssetKind::Mesh, "Roof", "roof 30 x 30 m, top at 0; sub-meshes: slab, parapet"},
    {AssetKind::Mesh, "Quay", "stone quay 40 x 30 m, top at 0, 1.5 m above the sea"},
    {AssetKind::Mesh, "Pier", "wooden pier 6 x 20 m, deck at 0; sub-meshes: planks, piles"},
    // Ground: 80 m patches, flat within 10 m of the origin where the range stands.
    {AssetKind::Mesh, "TerrainDunes", "desert dunes rising beyond the range"},
    {AssetKind::Mesh, "TerrainMeadow", "gently rolling meadow"},
    {AssetKind::Mesh, "TerrainSnow", "soft snow drifts"},
    {AssetKind::Mesh, "TerrainFlat", "flat ground"},
    {AssetKind::Mesh, "Water", "sea surface 200 m with a light swell, at 0"},
    // Machines and primitives.
    {AssetKind::Mesh, "Plane", "jet, 8 m long, 9 m span, nose along +z, origin at its centre; sub-meshes: body, canopy"},
    {AssetKind::Mesh, "Rifle", "the player's rifle, 1.1 m along +z, origin at the grip; sub-meshes: wood, metal"},
    {AssetKind::Mesh, "Pistol", "a pistol, 0.2 m along +z, origin at the grip; sub-meshes: body, metal"},
    {AssetKind::Mesh, "Carbine", "a carbine with a red-dot sight, 0.8 m along +z, origin at the grip; sub-meshes: body, metal"},
    {AssetKind::Mesh, "Shotgun", "a pump shotgun, 1.1 m along +z, origin at the grip; sub-meshes: wood, metal"},
    {AssetKind::Mesh, "Bullet", "rifle bullet, 3.4 cm along +z, origin at its middle"},
    {AssetKind::Mesh, "Sphere", "sphere of diameter 1, centred"},
    {AssetKind::Mesh, "Cylinder", "cylinder of diameter 1 and height 1, centred"},
    {AssetKind::Mesh, "Cube", "cube of side 1, centred (engine)"},
    {AssetKind::Mesh, "Quad", "square of side 1 facing -z, centred (engine)"},

    // Materials.
    {AssetKind::Material, "GlassGreen", "green bottle glass, transparent"},
    {AssetKind::Material, "GlassBrown", "brown bottle glass, transparent"},
    {AssetKind::Material, "GlassClear", "clear bottle glass, transparent"},
    {AssetKind::Material, "GlassBlue", "blue bottle glass, transparent"},
    {AssetKind::Material, "Wood", "light planed wood"},
    {AssetKind::Material, "WoodDark", "dark stained wood"},
    {AssetKind::Material, "WeatheredWood", "grey sun-bleached wood"},
    {AssetKind::Material, "Bark", "tree bark"},
    {AssetKind::Material, "Stone", "grey stone"},
    {AssetKind::Material, "Sandstone", "red desert stone"},
    {AssetKind::Material, "Grass", "meadow grass"},
    {AssetKind::Material, "Sand", "desert sand"},
    {AssetKind::Material, "Snow", "fresh snow"},
    {AssetKind::Material, "Water", "sea water, transparent, glossy"},
    {AssetKind::Material, "Concrete", "roof concrete"},
    {AssetKind::Material, "Brick", "red brick"},
    {AssetKind::Material, "Facade", "building wall with windows, some lit"},
    {AssetKind::Material, "Metal", "bright steel"},
    {AssetKind::Material, "Gunmetal", "dark blued steel"},
    {AssetKind::Material, "Rust", "rusted iron"},
    {AssetKind::Material, "Leaves", "broad leaves"},
    {AssetKind::Material, "PineNeedles", "dark pine needles"},
    {AssetKind::Material, "SnowyNeedles", "frosted pine needles"},
    {AssetKind::Material, "CactusGreen", "cactus skin"},
    {AssetKind::Material, "Skin", "skin"},
    {AssetKind::Material, "Hair", "brown hair"},
    {AssetKind::Material, "Dress", "the walker's red dress"},
    {AssetKind::Material, "Cloth", "plain blue-grey cloth"},
    {AssetKind::Material, "Uniform", "olive uniform cloth"},
    {AssetKind::Material, "Leather", "dark leather (shoes, boots)"},
    {AssetKind::Material, "MarkerPaint", "red and white bands (texture MarkerStripes)"},
    {AssetKind::Material, "PlanePaint", "grey aircraft paint"},
    {AssetKind::Material, "Canopy", "tinted cockpit glass, transparent"},
    {AssetKind::Material, "ScopeOverlay", "the scope mask, unlit and transparent, for a screen quad"},
    {AssetKind::Material, "LockIcon", "the padlock picture, unlit"},
    {AssetKind::Material, "BottleIcon", "the bottle picture, unlit"},
    {AssetKind::Material, "GlassSpark", "glass burst particle, unlit"},
    {AssetKind::Material, "Dust", "dust particle, unlit"},
    {AssetKind::Material, "Tracer", "the bullet's glowing trail, unlit"},
    {AssetKind::Material, "NavRed", "a plane's left navigation light, unlit"},
    {AssetKind::Material, "NavGreen", "a plane's right navigation light, unlit"},
    {AssetKind::Material, "NavWhite", "a plane's tail light, unlit"},
    {AssetKind::Material, "Default", "light grey (engine)"},

    // Skies (with their fog).
    {AssetKind::Sky, "SkyDesert", "hard high sun, bleached horizon, dusty haze"},
    {AssetKind::Sky, "SkyForest", "soft blue with fair-weather clouds"},
    {AssetKind::Sky, "SkySnow", "overcast grey, thick fog"},
    {AssetKind::Sky, "SkyHarbour", "bright sea sky with drifting clouds"},
    {AssetKind::Sky, "SkyDusk", "sunset: violet above, orange horizon, low red sun, first stars"},
    {AssetKind::Sky, "SkyNight", "deep blue night, pale moon, many stars"},
    {AssetKind::Sky, "DefaultSky", "plain day gradient (engine)"},

    // Textures (RGBA8). Surface textures are grey detail tinted by their material.
    {AssetKind::Texture, "Noise", "128 px tiling grey noise"},
    {AssetKind::Texture, "WoodGrain", "128 px tiling wood grain"},
    {AssetKind::Texture, "SandRipples", "128 px tiling wind ripples"},
    {AssetKind::Texture, "GrassBlades", "128 px tiling grass"},
    {AssetKind::Texture, "SnowSparkle", "128 px tiling snow with glints"},
    {AssetKind::Texture, "StoneGrain", "128 px tiling stone with cracks"},
    {AssetKind::Texture, "ConcreteStain", "128 px tiling stained concrete"},
    {AssetKind::Texture, "WaterRipples", "128 px tiling water highlights"},
    {AssetKind::Texture, "MarkerStripes", "64 px red and white bands along v"},
    {AssetKind::Texture, "Windows", "128 px facade of 4 x 4 windows"},
    {AssetKind::Texture, "ScopeOverlay", "512 px: black outside a clear circle, crosshair and range dots, pale-edged"},
    {AssetKind::Texture, "Lock", "128 px padlock on transparent"},
    {AssetKind::Texture, "BottleIcon", "128 px green bottle on transparent"},
    {AssetKind::Texture, "TargetIcon", "128 px round arena target on transparent"},
    {AssetKind::Texture, "TargetHitIcon", "128 px the arena target shot through"},
    {AssetKind::Texture, "Particle", "64 px soft white dot"},

    // Clips: mono, 44.1 kHz. Loops repeat without a seam.
    {AssetKind::Clip, "GlassBreak", "a bottle shattering, 1.1 s"},
    {AssetKind::Clip, "GlassBreak2", "another bottle shattering, 1.1 s"},
    {AssetKind::Clip, "GlassClink", "a bullet glancing off glass, 0.5 s"},
    {AssetKind::Clip, "Cheer0", "crowd cheer, 2 s"},
    {AssetKind::Clip, "Cheer1", "short crowd cheer, 1.6 s"},
    {AssetKind::Clip, "Cheer2", "long crowd cheer, 2.4 s"},
    {AssetKind::Clip, "Applause", "applause of a small crowd, 3 s"},
    {AssetKind::Clip, "Breath", "the shooter breathing in and out, 3.2 s loop"},
    {AssetKind::Clip, "Wind", "gusting wind, 6 s loop"},
    {AssetKind::Clip, "Rain", "steady rain, 5 s loop"},
    {AssetKind::Clip, "DeathCue", "three falling notes over a low swell, 2 s"},
    {AssetKind::Clip, "Click", "UI button click, 0.06 s"},
    {AssetKind::Clip, "Success", "rising bell arpeggio, 1.6 s"},
    {AssetKind::Clip, "Failure", "falling muted-brass slide, 1.6 s"},
    {AssetKind::Clip, "Gunshot", "rifle shot with the range's echo, 1.6 s"},
    {AssetKind::Clip, "JetEngine", "jet roar and turbine whine, 4 s loop"},
    {AssetKind::Clip, "HitTick", "the short bright tick of a hit, 0.08 s"},
    {AssetKind::Clip, "MenuMusic", "the main menu's tune, a seamless 16 s loop (music volume)"},
};

} // namespace procedural
