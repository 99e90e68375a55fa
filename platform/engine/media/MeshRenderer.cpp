/*
 * Chooses the material for a sub-mesh, computes the renderer's world-space box and binds its
 * fields to names.
 */
#include "MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

const Material* MeshRenderer::materialFor(size_t submesh) const {
    // An index past the list and a null entry both fall through to the shared material.
    if (submesh < materials.size() && materials[submesh]) return materials[submesh].get();
    return material.get();
}

Bounds MeshRenderer::worldBounds() const {
    const Transform& t = transform();
    if (!mesh || mesh->vertices.empty()) {
        const glm::vec3 p = t.position();
        return {p, p};
    }
    const glm::vec3 lo = mesh->boundsMin();
    const glm::vec3 hi = mesh->boundsMax();
    // All eight corners are transformed, since under rotation any of them can become an extreme.
    const glm::mat4 m = t.localToWorld();
    Bounds b;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 pick x, y and z: corner 5 (binary 101) is (hi.x, lo.y, hi.z).
        const glm::vec3 local(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
        const glm::vec3 world = glm::vec3(m * glm::vec4(local, 1.f));
        if (corner == 0) b = {world, world};
        else b.encapsulate(world);
    }
    return b;
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("materials", &MeshRenderer::materials)
        .field("enabled", &MeshRenderer::enabled)
        .field("castShadows", &MeshRenderer::castShadows);
}

} // namespace engine
