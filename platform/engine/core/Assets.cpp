/*
 * Builds the small assets the engine makes for itself, computes mesh bounds and maps sound
 * categories to and from their names. The private makers fill in geometry or samples by formula,
 * and addEngineDefaults registers the results under their own names, so adding an asset of the
 * same kind and name later replaces the default.
 */
#include "Assets.h"

#include <cmath>

namespace engine {

namespace {
// Indexed by the enum's value, so the order here must match SoundCategory.
constexpr const char* kSoundCategoryNames[kSoundCategoryCount] = {"effects", "ambient", "interface", "music"};
}

const char* soundCategoryName(SoundCategory category) { return kSoundCategoryNames[static_cast<int>(category)]; }

bool soundCategoryFromName(const std::string& name, SoundCategory& out) {
    for (int i = 0; i < kSoundCategoryCount; ++i)
        if (name == kSoundCategoryNames[i]) {
            out = static_cast<SoundCategory>(i);
            return true;
        }
    // The output keeps its old value when no name matches.
    return false;
}

glm::vec3 Mesh::boundsMin() const {
    // An empty mesh gives a zero-size box at the origin, and vertices[0] below needs at least one
    // vertex.
    if (vertices.empty()) return glm::vec3(0.f);
    glm::vec3 m = vertices[0];
    for (auto& v : vertices) m = glm::min(m, v);
    return m;
}

glm::vec3 Mesh::boundsMax() const {
    if (vertices.empty()) return glm::vec3(0.f);
    glm::vec3 m = vertices[0];
    for (auto& v : vertices) m = glm::max(m, v);
    return m;
}

namespace {

std::shared_ptr<Mesh> makeCube() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<unsigned> idx;
    for (auto normal : n) {
        // The helper axis must not be parallel to the normal, or the cross product would be zero.
        // As b is normal x a, a x b gives the normal back, so the corners wind around it.
        glm::vec3 a = std::abs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 b = glm::cross(normal, a);
        unsigned base = static_cast<unsigned>(m->vertices.size());
        const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : s) {
            m->vertices.push_back(0.5f * (normal + c[0] * a + c[1] * b));
            m->normals.push_back(normal);
            m->uvs.push_back({(c[0] + 1) / 2, (c[1] + 1) / 2});
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->submeshes.push_back(std::move(idx));
    return m;
}

std::shared_ptr<Mesh> makeQuad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m->normals.assign(4, {0, 0, -1});
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Wound so that the triangles face -z, like the normals.
    m->submeshes.push_back({0, 2, 1, 0, 3, 2});
    return m;
}

std::shared_ptr<AudioClip> makeClick() {
    auto c = std::make_shared<AudioClip>();
    c->name = "Click";
    // A twentieth of a second: 2205 samples at 44100.
    const int n = c->sampleRate / 20;
    c->samples.resize(n);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / c->sampleRate;
        c->samples[i] = std::sin(2.f * 3.14159265f * 1800.f * t) * std::exp(-t * 90.f) * 0.6f;
    }
    return c;
}

} // namespace

void AssetRegistry::addEngineDefaults() {
    add(makeCube());
    add(makeQuad());
    auto material = std::make_shared<Material>();
    material->name = "Default";
    material->color = Color{0.8f, 0.8f, 0.8f, 1.f};
    add(material);
    add(makeClick());
    auto sky = std::make_shared<SkyMaterial>();
    sky->name = "DefaultSky";
    add(sky);
}

} // namespace engine
