#pragma once

#include "engine/base/Value.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Triangle mesh: per-vertex arrays (normals and uvs may be empty) and one index list per sub-mesh.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::vector<unsigned>> submeshes;
    // Axis-aligned bounds of the vertices, in mesh space.
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
};

// Surface look; the renderer reads it.
struct Material {
    std::string name;
    Color color;
    bool transparent = false;
    float glossiness = 0.3f;
    std::string texture;  // a texture asset's name, or empty
    bool unlit = false;
};

// A sound made by our code: mono float samples.
// Which volume of the settings a sound follows besides the master volume.
enum class SoundCategory { Effects, Ambient, Interface, Music };
inline constexpr int kSoundCategoryCount = 4;
// "effects", "ambient", "interface", "music".
const char* soundCategoryName(SoundCategory category);
// The category of that name; false for a name that is none.
bool soundCategoryFromName(const std::string& name, SoundCategory& out);

struct AudioClip {
    std::string name;
    // The volume it follows unless its source says otherwise; default effects.
    SoundCategory category = SoundCategory::Effects;
    int sampleRate = 44100;
    std::vector<float> samples;
    // Length in seconds.
    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.f; }
};

// RGBA8 pixels, row 0 at the bottom.
struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// The sky of a scene: a vertical gradient with a sun, clouds or stars.
struct SkyMaterial {
    std::string name;
    Color top{0.3f, 0.5f, 0.9f, 1.f}, horizon{0.8f, 0.85f, 0.9f, 1.f}, ground{0.4f, 0.35f, 0.3f, 1.f};
    Color sunColor{1.f, 0.95f, 0.8f, 1.f};
    glm::vec3 sunDirection{0.3f, -0.8f, 0.5f};
    float clouds = 0.f;  // 0..1 cover
    float stars = 0.f;   // 0..1 brightness
    Color fog{0.8f, 0.85f, 0.9f, 1.f};
    float fogDensity = 0.004f;
    // Light added to the sky's own on every side (a night's moonlit haze); default none.
    Color ambientFill{0.f, 0.f, 0.f, 1.f};
};

// Named built-in assets, made at start-up by our own code. Scene files name them.
class AssetRegistry {
public:
    template <typename T>
    std::shared_ptr<T> find(const std::string& name) const {
        auto& m = table<T>();
        auto it = m.find(name);
        return it == m.end() ? nullptr : it->second;
    }
    template <typename T>
    void add(std::shared_ptr<T> asset) {
        table<T>()[asset->name] = std::move(asset);
    }
    template <typename T>
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& [k, v] : table<T>()) out.push_back(k);
        return out;
    }

    // The few assets the engine itself needs (a cube, a quad, a default material, a click).
    void addEngineDefaults();

private:
    template <typename T>
    std::map<std::string, std::shared_ptr<T>>& table() const {
        if constexpr (std::is_same_v<T, Mesh>) return meshes_;
        else if constexpr (std::is_same_v<T, Material>) return materials_;
        else if constexpr (std::is_same_v<T, AudioClip>) return clips_;
        else if constexpr (std::is_same_v<T, Texture>) return textures_;
        else return skies_;
    }
    mutable std::map<std::string, std::shared_ptr<Mesh>> meshes_;
    mutable std::map<std::string, std::shared_ptr<Material>> materials_;
    mutable std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    mutable std::map<std::string, std::shared_ptr<Texture>> textures_;
    mutable std::map<std::string, std::shared_ptr<SkyMaterial>> skies_;
};

template <typename T>
inline constexpr const char* assetKindName = "asset";
template <> inline constexpr const char* assetKindName<Mesh> = "mesh";
template <> inline constexpr const char* assetKindName<Material> = "material";
template <> inline constexpr const char* assetKindName<AudioClip> = "clip";
template <> inline constexpr const char* assetKindName<Texture> = "texture";
template <> inline constexpr const char* assetKindName<SkyMaterial> = "sky";

} // namespace engine
