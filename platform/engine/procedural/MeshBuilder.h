#pragma once

#include "engine/core/Assets.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace procedural {

// A point of a lathe profile: distance from the axis and height, in metres.
struct ProfilePoint {
    float radius;
    float height;
};

// Grows one mesh piece by piece. Front faces follow the engine's cube: for a triangle (a, b, c),
// cross(b - a, c - a) points out of the surface (clockwise seen from the front in our left-handed frame).
// Every shape goes into the current sub-mesh; nextSubmesh() starts the next one.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name);

    // Starts a new sub-mesh (one material each). The first one exists from the start.
    void nextSubmesh();
    // Placement applied to every vertex added from now on (positions and normals).
    void setPlacement(glm::vec3 offset, glm::quat rotation = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1));
    void resetPlacement() { setPlacement(glm::vec3(0)); }

    unsigned vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
    void triangle(unsigned a, unsigned b, unsigned c);
    // A flat quad a-b-c-d in front-face order; the normal comes from its corners.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvScale = glm::vec2(1));
    // An axis-aligned box (before placement), flat-shaded, uvs in metres times uvPerMetre.
    void box(glm::vec3 center, glm::vec3 size, float uvPerMetre = 1.f);
    // Turns a profile (bottom to top) about the y axis. Profile ends at radius 0 close the surface there.
    // Corners sharper than creaseDegrees get hard normals. heightJitter(slice, point), when given, lifts
    // single vertices (the same (slice, point) always moves the same way, so the surface stays closed).
    void lathe(const std::vector<ProfilePoint>& profile, int slices, float creaseDegrees = 40.f,
               const std::function<float(int, int)>& heightJitter = {});
    // A closed cylinder along y from y0 to y1.
    void cylinder(float radius, float y0, float y1, int slices);
    // A closed cone along y, base radius at y0, tip at y1.
    void cone(float radius, float y0, float y1, int slices);
    // A smooth sphere.
    void sphere(glm::vec3 center, float radius, int rings, int slices);
    // A flat-shaded closed blob: an icosphere whose corners are pushed by displace(direction) (>0).
    void blob(glm::vec3 center, glm::vec3 radii, int subdivisions, const std::function<float(glm::vec3)>& displace);
    // A square grid on the xz plane centred on the origin, heights from height(x, z), smooth normals.
    void heightField(float sizeX, float sizeZ, int cellsX, int cellsZ, const std::function<float(float, float)>& height,
                     float uvPerMetre = 0.25f);
    // Copies another mesh's triangles (all its sub-mesh into the current one) under the current placement.
    void append(const engine::Mesh& other, size_t submesh);

    size_t vertexCount() const { return mesh_->vertices.size(); }
    std::shared_ptr<engine::Mesh> build();

private:
    glm::vec3 placePoint(glm::vec3 p) const;
    glm::vec3 placeNormal(glm::vec3 n) const;

    std::shared_ptr<engine::Mesh> mesh_;
    glm::vec3 offset_{0};
    glm::quat rotation_{1, 0, 0, 0};
    glm::vec3 scale_{1};
    bool mirrored_ = false;
};

} // namespace procedural
