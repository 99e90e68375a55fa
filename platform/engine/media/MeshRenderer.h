#pragma once

#include "engine/base/Bounds.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

template <typename T>
struct TypeBuilder;

// Draws a mesh at its object's transform.
class MeshRenderer : public Component {
public:
    // The shape; nothing is drawn without one.
    std::shared_ptr<Mesh> mesh;
    // The look of every sub-mesh that `materials` does not cover; null draws with the engine's default material.
    std::shared_ptr<Material> material;
    // One material per sub-mesh, optional.
    std::vector<std::shared_ptr<Material>> materials;
    // A disabled renderer draws nothing (default on).
    bool enabled = true;
    // Default on.
    bool castShadows = true;

    // The material of sub-mesh i: materials[i] when set, else `material` (may be null).
    const Material* materialFor(size_t submesh) const;
    // The world-space box around the mesh's bounds under the object's transform; a box of size 0 at the
    // object's position when there is no mesh.
    Bounds worldBounds() const;

    static void describe(TypeBuilder<MeshRenderer>& t);
};

} // namespace engine
