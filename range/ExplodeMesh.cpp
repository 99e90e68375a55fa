#include "ExplodeMesh.h"

#include "engine/media/MeshRenderer.h"
#include "physics/Physics.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <memory>
#include <string>

namespace range {

namespace {

// Each piece shows from both sides.
const std::vector<unsigned> kTwoSided{0, 1, 2, 2, 1, 0};

} // namespace

void ExplodeMesh::DivideMesh() {
    engine::Engine& e = engine();
    auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->mesh) {
        logError("no MeshRenderer with a mesh to shatter");
        return;
    }
    const engine::Mesh& mesh = *renderer->mesh;
    const size_t vertexCount = mesh.vertices.size();
    const bool hasNormals = mesh.normals.size() >= vertexCount;
    const bool hasUvs = mesh.uvs.size() >= vertexCount;

    engine::Transform& self = transform();
    const glm::vec3 origin = self.position();
    const glm::quat rotation = self.rotation();
    const glm::vec3 up = self.up();
    // Only x of the local scale, on every axis: right for an evenly scaled object.
    const float scale = self.localScale.x;

    // The pieces fly apart through one another rather than jostling: thousands of neighbours touching each
    // other would make the first steps crawl. They still meet the ground and everything else.
    const unsigned pieceGroup = physics::attach(e).newIgnoreGroup();

    size_t badTriangles = 0, trailingIndices = 0;
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const std::vector<unsigned>& tris = mesh.submeshes[s];
        const std::shared_ptr<engine::Material> material =
            s < renderer->materials.size() ? renderer->materials[s] : renderer->material;
        trailingIndices += tris.size() % 3;
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const unsigned v[3] = {tris[i], tris[i + 1], tris[i + 2]};
            if (v[0] >= vertexCount || v[1] >= vertexCount || v[2] >= vertexCount) {
                ++badTriangles;
                continue;
            }
            auto piece = std::make_shared<engine::Mesh>();
            piece->name = fmt::format("{} Tri{}", mesh.name, i / 3);
            piece->vertices.reserve(3);
            for (unsigned k : v) piece->vertices.push_back(mesh.vertices[k] * scale);
            // A mesh without its own normals or coordinates gets the face normal and (0, 0).
            const glm::vec3 face = glm::cross(piece->vertices[1] - piece->vertices[0], piece->vertices[2] - piece->vertices[0]);
            const glm::vec3 faceNormal = glm::length(face) > 0.f ? glm::normalize(face) : glm::vec3(0.f, 1.f, 0.f);
            for (unsigned k : v) {
                piece->normals.push_back(hasNormals ? mesh.normals[k] : faceNormal);
                piece->uvs.push_back(hasUvs ? mesh.uvs[k] : glm::vec2(0.f));
            }
            piece->submeshes.push_back(kTwoSided);

            engine::GameObject* go = e.createObject("Tri" + std::to_string(i / 3));
            go->transform().setPosition(origin);
            go->transform().setRotation(rotation);
            auto* r = go->addComponent<engine::MeshRenderer>();
            r->mesh = piece;
            r->material = material;
            auto* box = go->addComponent<engine::BoxCollider>();
            // A small box about the triangle's centroid, with a little thickness for the flat side. A box over the
            // whole triangle would overlap its neighbours (the two halves of a quad share one bounding box), and
            // the first physics step would shove every piece apart besides being far slower.
            const glm::vec3 lo = piece->boundsMin(), hi = piece->boundsMax();
            box->center = (piece->vertices[0] + piece->vertices[1] + piece->vertices[2]) / 3.f;
            box->size = glm::max((hi - lo) * 0.3f, glm::vec3(0.01f));
            auto* body = go->addComponent<engine::Rigidbody>();
            body->ignoreGroup = pieceGroup;
            body->addExplosionForce(100.f, origin, 100.f);
            body->addTorque(up * static_cast<float>(e.random().range(-10, 10)));
            body->useGravity = false;
        }
    }
    std::vector<std::string> problems;
    if (!hasNormals) problems.push_back("no normal for every vertex");
    if (!hasUvs) problems.push_back("no texture coordinate for every vertex");
    if (badTriangles) problems.push_back(fmt::format("{} triangles with indices past its {} vertices", badTriangles, vertexCount));
    if (trailingIndices) problems.push_back(fmt::format("{} trailing indices that make no triangle", trailingIndices));
    if (!problems.empty())
        logWarning("mesh '{}' has {}; shattered the valid triangles", mesh.name, fmt::join(problems, ", "));
    e.destroy(&gameObject());
}

void ExplodeMesh::describe(engine::TypeBuilder<ExplodeMesh>& t) { t.op("DivideMesh", &ExplodeMesh::DivideMesh); }

} // namespace range
