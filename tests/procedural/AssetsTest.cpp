/*
 * Checks the procedurally built assets as a set: the published list against the registry, the
 * names by which materials, environments and scenes refer to other assets, and that building twice
 * gives equal bytes. Most of the tests read the shared registry from built(), which is const and
 * made on first use, so they don't depend on the order they run in. Two build assets again: one
 * into a second registry to compare against, one into an engine so that a scene loaded from JSON
 * can look names up.
 */
#include "BuiltAssets.h"
#include "engine/procedural/AssetNames.h"
#include "engine/procedural/Environments.h"
#include "engine/procedural/Procedural.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/EngineTypes.h"
#include "engine/media/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

using procedural::AssetKind;

namespace {

// Turns a run-time kind into the compile-time type that names<T>() needs. A kind without a case
// falls through to the empty list, and the comparison below would then report its listed names as
// not made.
std::vector<std::string> namesOf(const engine::AssetRegistry& r, AssetKind kind) {
    switch (kind) {
    case AssetKind::Mesh: return r.names<engine::Mesh>();
    case AssetKind::Material: return r.names<engine::Material>();
    case AssetKind::Clip: return r.names<engine::AudioClip>();
    case AssetKind::Texture: return r.names<engine::Texture>();
    case AssetKind::Sky: return r.names<engine::SkyMaterial>();
    }
    return {};
}

TEST(Assets, TheListAndTheRegistryAgree) {
    std::map<AssetKind, std::set<std::string>> listed;
    for (const auto& a : procedural::assetNames) {
        // insert().second is false when the name is already in the set. The sets are kept per
        // kind, so a mesh and a material may share a name but two meshes may not.
        EXPECT_TRUE(listed[a.kind].insert(std::string(a.name)).second) << "listed twice: " << a.name;
        EXPECT_FALSE(a.description.empty()) << a.name;
    }
    // The kinds are spelled out here, so a new AssetKind goes unchecked until it is added both to
    // this list and to namesOf.
    for (AssetKind kind : {AssetKind::Mesh, AssetKind::Material, AssetKind::Clip, AssetKind::Texture, AssetKind::Sky}) {
        auto made = namesOf(built(), kind);
        std::set<std::string> madeSet(made.begin(), made.end());
        for (const auto& name : listed[kind]) EXPECT_TRUE(madeSet.count(name)) << "listed but not made: " << name;
        // built() also holds the engine's defaults, so whatever names those bring in these five
        // kinds must be in the list too.
        for (const auto& name : madeSet) EXPECT_TRUE(listed[kind].count(name)) << "made but not listed: " << name;
    }
}

TEST(Assets, EveryMaterialTextureExists) {
    for (const auto& name : built().names<engine::Material>()) {
        auto m = built().find<engine::Material>(name);
        if (!m->texture.empty()) {
            EXPECT_TRUE(built().find<engine::Texture>(m->texture)) << name << " -> " << m->texture;
        }
    }
    // The flag and the alpha are separate fields, so both are checked: a change to one doesn't
    // bring the other along.
    for (const char* glass : {"GlassGreen", "GlassBrown", "GlassClear", "GlassBlue"}) {
        auto m = built().find<engine::Material>(glass);
        EXPECT_TRUE(m->transparent) << glass;
        EXPECT_LT(m->color.a, 1.f) << glass;
    }
}

TEST(Assets, BuildingTwiceGivesTheSameBytes) {
    // Filled in the same order as built(), defaults first, so that the two registries hold the
    // same names and each lookup below has its counterpart.
    engine::AssetRegistry again;
    again.addEngineDefaults();
    procedural::buildAssets(again);
    // Compares bit patterns, not values, so 0.0 and -0.0 count as different. Sizes are compared
    // first so that memcmp can't run past the shorter array, and the empty case returns before
    // data(), which may be null there, is used.
    auto same = [](const auto& a, const auto& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    for (const auto& name : built().names<engine::Mesh>()) {
        auto a = built().find<engine::Mesh>(name), b = again.find<engine::Mesh>(name);
        EXPECT_TRUE(same(a->vertices, b->vertices) && same(a->normals, b->normals) && same(a->uvs, b->uvs)) << name;
        // An ASSERT, because the loop after it indexes b's submeshes by a's count.
        ASSERT_EQ(a->submeshes.size(), b->submeshes.size()) << name;
        for (size_t s = 0; s < a->submeshes.size(); ++s) EXPECT_TRUE(same(a->submeshes[s], b->submeshes[s])) << name;
    }
    for (const auto& name : built().names<engine::Texture>())
        EXPECT_TRUE(same(built().find<engine::Texture>(name)->rgba, again.find<engine::Texture>(name)->rgba)) << name;
    for (const auto& name : built().names<engine::AudioClip>())
        EXPECT_TRUE(same(built().find<engine::AudioClip>(name)->samples, again.find<engine::AudioClip>(name)->samples))
            << name;
}

TEST(Assets, EnvironmentsNameRealAssetsAndDiffer) {
    const auto& envs = procedural::environments();
    ASSERT_EQ(envs.size(), 5u);
    // These hold views, not copies, so the text behind the environments has to outlive the loop.
    std::set<std::string_view> skies, looks;
    for (const auto& e : envs) {
        SCOPED_TRACE(std::string(e.name));
        EXPECT_TRUE(built().find<engine::SkyMaterial>(std::string(e.sky)));
        auto terrain = built().find<engine::Mesh>(std::string(e.terrain));
        ASSERT_TRUE(terrain);
        // Materials are matched to submeshes one for one, so a terrain with two submeshes needs
        // exactly two material names.
        EXPECT_EQ(terrain->submeshes.size(), e.terrainMaterials.size());
        for (auto m : e.terrainMaterials) EXPECT_TRUE(built().find<engine::Material>(std::string(m))) << m;
        EXPECT_TRUE(built().find<engine::Material>(std::string(e.prop)));
        for (const auto& item : e.scenery) {
            auto mesh = built().find<engine::Mesh>(std::string(item.mesh));
            ASSERT_TRUE(mesh) << item.mesh;
            EXPECT_EQ(mesh->submeshes.size(), item.materials.size()) << item.mesh;
            for (auto m : item.materials) EXPECT_TRUE(built().find<engine::Material>(std::string(m))) << m;
        }
        // The range itself stands on level ground.
        for (const auto& v : terrain->vertices)
            if (v.x * v.x + v.z * v.z < 81.f) {
                // 81 is 9 squared, so the check covers vertices less than 9 units from the y axis:
                // (6, 6) gives 72 and is checked, (7, 6) gives 85 and is not.
                ASSERT_NEAR(v.y, 0.f, 0.05f) << v.x << ", " << v.z;
            }
        skies.insert(e.sky);
        looks.insert(e.terrainMaterials.front());
        // Compares addresses: the lookup must return the very element of environments(), not an
        // equal copy.
        EXPECT_EQ(procedural::findEnvironment(e.name), &e);
    }
    EXPECT_EQ(skies.size(), 5u);
    EXPECT_EQ(looks.size(), 5u);
    EXPECT_EQ(procedural::findEnvironment("Moon"), nullptr);
}

TEST(Assets, SkiesLightFromAbove) {
    int count = 0;
    for (const auto& name : built().names<engine::SkyMaterial>()) {
        // DefaultSky is exempt from these rules and is left out of the count below.
        if (name == "DefaultSky") continue;
        auto sky = built().find<engine::SkyMaterial>(name);
        EXPECT_NEAR(glm::length(sky->sunDirection), 1.f, 1e-5f) << name;
        // sunDirection is the way the light travels, so light from above has a negative y.
        EXPECT_LT(sky->sunDirection.y, 0.f) << name;
        EXPECT_GT(sky->fogDensity, 0.f) << name;
        ++count;
    }
    // Fails if the loop found too few skies to test, and has to be raised when a sky is added.
    EXPECT_EQ(count, 6);
}

TEST(Assets, ScenesCanNameThem) {
    engine::TypeRegistry types;
    engine::registerEngineTypes(types);
    engine::Log log;
    log.echoToStderr = false;
    engine::Engine e(types, log);
    // Built into this engine's own registry, and before the scene loads, because the scene text
    // refers to its assets by name alone.
    procedural::buildAssets(e.assets());
    auto doc = engine::Json::parse(R"({"sky": "SkyDusk", "objects": [{"id": "b", "name": "Bottle",
        "components": [{"type": "MeshRenderer", "mesh": "BottleTall", "material": "GlassGreen"}]}]})");
    std::string error;
    auto scene = engine::loadSceneJson(e, doc, "test.json", error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->sky->name, "SkyDusk");
    auto* renderer = scene->objects().front()->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->mesh);
    EXPECT_EQ(renderer->mesh->name, "BottleTall");
}

} // namespace
