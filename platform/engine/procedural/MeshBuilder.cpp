/*
 * Turns simple shape descriptions into triangle meshes. Each shape works out positions, normals
 * and uvs in its own frame and passes them through vertex(), which applies the current placement,
 * and triangle(), which writes indices to the last sub-mesh. Placement and sub-mesh are therefore
 * state that a caller sets before adding a shape, and both hold until changed. build() hands the
 * finished mesh over and leaves an empty one behind.
 */
#include "MeshBuilder.h"

#include <cmath>
#include <map>
#include <utility>

namespace procedural {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Vectors too short to carry a direction give the fallback, so a collapsed triangle gets an upward
// normal instead of a division by zero.
glm::vec3 safeNormalize(glm::vec3 v, glm::vec3 fallback = {0, 1, 0}) {
    float len = glm::length(v);
    return len > 1e-12f ? v / len : fallback;
}

} // namespace

// The first sub-mesh is made here because triangle() writes to back(), which needs at least one
// entry.
MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<engine::Mesh>()) {
    mesh_->name = std::move(name);
    mesh_->submeshes.emplace_back();
}

// Only the index list is new. Vertices stay in one shared array, so indices keep counting across
// sub-meshes.
void MeshBuilder::nextSubmesh() { mesh_->submeshes.emplace_back(); }

// Replaces the previous placement and does not combine with it. The scale must have no zero
// component, because placeNormal() divides by it.
void MeshBuilder::setPlacement(glm::vec3 offset, glm::quat rotation, glm::vec3 scale) {
    offset_ = offset;
    rotation_ = glm::normalize(rotation);
    scale_ = scale;
    // An odd number of negative axes mirrors the shape: (-1, 1, 1) gives -1 and counts, while (-1,
    // -1, 1) gives 1 and is merely a half turn.
    mirrored_ = scale.x * scale.y * scale.z < 0.f;
}

// Scale comes first, along the shape's own axes, then rotation, then offset.
glm::vec3 MeshBuilder::placePoint(glm::vec3 p) const { return offset_ + rotation_ * (p * scale_); }

// Normals are divided by the scale so that they stay perpendicular to a stretched surface. With
// scale (2, 1, 1) a slope's normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
glm::vec3 MeshBuilder::placeNormal(glm::vec3 n) const { return safeNormalize(rotation_ * safeNormalize(n / scale_)); }

// The three arrays grow together, so one index serves position, normal and uv. The returned index
// counts from the start of the whole mesh.
unsigned MeshBuilder::vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh_->vertices.push_back(placePoint(position));
    mesh_->normals.push_back(placeNormal(normal));
    mesh_->uvs.push_back(uv);
    return static_cast<unsigned>(mesh_->vertices.size() - 1);
}

void MeshBuilder::triangle(unsigned a, unsigned b, unsigned c) {
    auto& idx = mesh_->submeshes.back();
    // Mirroring reverses the turning direction of a triangle. Swapping two corners turns its front
    // back outwards, so shapes need not care about negative scales.
    if (mirrored_) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
}

void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvScale) {
    // Taken from the unplaced corners, since vertex() places the normal itself. Only a, b and c
    // decide it, so d should lie in their plane.
    glm::vec3 n = safeNormalize(glm::cross(b - a, c - a));
    unsigned i0 = vertex(a, n, {0, 0});
    unsigned i1 = vertex(b, n, {uvScale.x, 0});
    unsigned i2 = vertex(c, n, uvScale);
    unsigned i3 = vertex(d, n, {0, uvScale.y});
    triangle(i0, i1, i2);
    triangle(i0, i2, i3);
}

void MeshBuilder::box(glm::vec3 center, glm::vec3 size, float uvPerMetre) {
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    glm::vec3 half = size * 0.5f;
    for (glm::vec3 n : normals) {
        glm::vec3 ta = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // With this order cross(ta, tb) equals n, which makes the corners passed to quad() face
        // outwards on all six sides.
        glm::vec3 tb = glm::cross(n, ta);
        glm::vec3 c = center + n * half;
        glm::vec3 a = ta * half, b = tb * half;
        // Twice the half edge is the full edge, so a 12 m side at 1/12 per metre spans exactly one
        // texture repeat.
        glm::vec2 uv{glm::length(a) * 2.f * uvPerMetre, glm::length(b) * 2.f * uvPerMetre};
        quad(c - a - b, c + a - b, c + a + b, c - a + b, uv);
    }
}

void MeshBuilder::lathe(const std::vector<ProfilePoint>& profile, int slices, float creaseDegrees,
                        const std::function<float(int, int)>& heightJitter) {
    // Fewer than two points or three slices span no surface, and the call adds nothing.
    if (profile.size() < 2 || slices < 3) return;
    struct Segment {
        int from, to;
        glm::vec2 normal;  // (radial, y)
        float v0, v1;
    };
    std::vector<Segment> segments;
    float total = 0.f;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        glm::vec2 d{profile[i + 1].radius - profile[i].radius, profile[i + 1].height - profile[i].height};
        float len = glm::length(d);
        // Repeated points have no direction, and dividing by their length would spoil the normals.
        // Neighbours are then looked up among the segments that remain.
        if (len < 1e-6f) continue;
        // The normal is the profile direction turned a quarter: a wall going up gives (1, 0),
        // outwards, and a base running out from the axis gives (0, -1), down. A profile that runs
        // back down therefore faces the axis, which is how hollow shapes get their inside.
        segments.push_back({static_cast<int>(i), static_cast<int>(i + 1), glm::vec2(d.y, -d.x) / len, total, total + len});
        total += len;
    }
    if (segments.empty()) return;
    const float creaseCos = std::cos(glm::radians(creaseDegrees));
    // Averages a segment's normal with its neighbour's when the bend is within the crease angle,
    // otherwise keeps its own. At 40 degrees the cosine is about 0.77, so a right angle with dot 0
    // stays hard. The first and last segments do not wrap round to each other.
    auto blendNormal = [&](size_t s, int neighbour) {
        glm::vec2 n = segments[s].normal;
        if (neighbour < 0 || neighbour >= static_cast<int>(segments.size())) return n;
        glm::vec2 m = segments[neighbour].normal;
        return glm::dot(n, m) >= creaseCos ? glm::normalize(n + m) : n;
    };
    for (size_t s = 0; s < segments.size(); ++s) {
        const Segment& seg = segments[s];
        glm::vec2 n0 = blendNormal(s, static_cast<int>(s) - 1);
        glm::vec2 n1 = blendNormal(s, static_cast<int>(s) + 1);
        const ProfilePoint& p0 = profile[seg.from];
        const ProfilePoint& p1 = profile[seg.to];
        const bool pole0 = p0.radius < 1e-6f, pole1 = p1.radius < 1e-6f;
        unsigned first = static_cast<unsigned>(mesh_->vertices.size());
        // One column more than there are slices: the last repeats the first position but has u =
        // 1, so the texture does not run backwards across the seam. The wrapped index gives both
        // columns the same angle and jitter.
        for (int j = 0; j <= slices; ++j) {
            int wrapped = j % slices;
            float a = kTwoPi * static_cast<float>(wrapped) / static_cast<float>(slices);
            float c = std::cos(a), sn = std::sin(a);
            float u = static_cast<float>(j) / static_cast<float>(slices);
            // Jitter is asked by profile point, not by segment, so two segments meeting at a point
            // move together. Normals still come from the unmoved profile.
            float y0 = p0.height + (heightJitter ? heightJitter(wrapped, seg.from) : 0.f);
            float y1 = p1.height + (heightJitter ? heightJitter(wrapped, seg.to) : 0.f);
            vertex({c * p0.radius, y0, sn * p0.radius}, {c * n0.x, n0.y, sn * n0.x}, {u, seg.v0 / total});
            vertex({c * p1.radius, y1, sn * p1.radius}, {c * n1.x, n1.y, sn * n1.x}, {u, seg.v1 / total});
        }
        for (int j = 0; j < slices; ++j) {
            unsigned a = first + 2 * j, d = a + 1, b = a + 2, c = a + 3;
            // On the axis one edge of the strip shrinks to a point, so one of its two triangles
            // would have no area and is left out.
            if (!pole0) triangle(a, d, b);
            if (!pole1) triangle(b, d, c);
        }
    }
}

void MeshBuilder::cylinder(float radius, float y0, float y1, int slices) {
    // The points on the axis make the end caps, and the right angles at the rims exceed the
    // default crease, so the edges stay hard.
    lathe({{0, y0}, {radius, y0}, {radius, y1}, {0, y1}}, slices);
}

void MeshBuilder::cone(float radius, float y0, float y1, int slices) { lathe({{0, y0}, {radius, y0}, {0, y1}}, slices); }

void MeshBuilder::sphere(glm::vec3 center, float radius, int rings, int slices) {
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float t = 3.14159265f * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::sin(t), -radius * std::cos(t)});
    }
    // The sine of a rounded pi is not exactly zero, so both ends are put on the axis by hand.
    profile.front().radius = profile.back().radius = 0.f;
    glm::vec3 savedOffset = offset_;
    // Lathes turn about the local y axis, so the centre is placed first and serves as the offset
    // for this one call. Rotation and scale still apply to the sphere, and the caller's offset is
    // restored below.
    offset_ = placePoint(center);
    lathe(profile, slices, 80.f);
    offset_ = savedOffset;
}

void MeshBuilder::blob(glm::vec3 center, glm::vec3 radii, int subdivisions,
                       const std::function<float(glm::vec3)>& displace) {
    const float t = 1.61803399f;
    std::vector<glm::vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                     {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : points) p = glm::normalize(p);
    std::vector<glm::uvec3> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                     {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                                     {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // Each level splits a face into four, so the 20 faces become 80 and then 320 at two
    // subdivisions.
    for (int level = 0; level < subdivisions; ++level) {
        std::map<std::pair<unsigned, unsigned>, unsigned> midpoints;
        auto mid = [&](unsigned a, unsigned b) {
            // Ordering the pair lets both faces at an edge find the same midpoint, which keeps the
            // surface closed. The key holds references to a and b and is good only within this
            // call, while the map stores copies.
            auto key = std::minmax(a, b);
            auto it = midpoints.find(key);
            if (it != midpoints.end()) return it->second;
            points.push_back(glm::normalize(points[a] + points[b]));
            unsigned index = static_cast<unsigned>(points.size() - 1);
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<glm::uvec3> next;
        for (auto f : faces) {
            unsigned ab = mid(f.x, f.y), bc = mid(f.y, f.z), ca = mid(f.z, f.x);
            next.insert(next.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(next);
    }
    std::vector<glm::vec3> placed(points.size());
    // Corners are displaced once, while still shared, so neighbouring faces keep meeting after the
    // push.
    for (size_t i = 0; i < points.size(); ++i) placed[i] = center + points[i] * radii * displace(points[i]);
    for (auto f : faces) {
        glm::vec3 a = placed[f.x], b = placed[f.y], c = placed[f.z];
        glm::vec3 n = safeNormalize(glm::cross(b - a, c - a));
        // Each face gets three vertices of its own to look flat. The uv maps the direction's x and
        // y from -1..1 to 0..1.
        unsigned i0 = vertex(a, n, {points[f.x].x * 0.5f + 0.5f, points[f.x].y * 0.5f + 0.5f});
        unsigned i1 = vertex(b, n, {points[f.y].x * 0.5f + 0.5f, points[f.y].y * 0.5f + 0.5f});
        unsigned i2 = vertex(c, n, {points[f.z].x * 0.5f + 0.5f, points[f.z].y * 0.5f + 0.5f});
        triangle(i0, i1, i2);
    }
}

void MeshBuilder::heightField(float sizeX, float sizeZ, int cellsX, int cellsZ,
                              const std::function<float(float, float)>& height, float uvPerMetre) {
    unsigned first = static_cast<unsigned>(mesh_->vertices.size());
    const float dx = sizeX / static_cast<float>(cellsX), dz = sizeZ / static_cast<float>(cellsZ);
    const float e = 0.05f;
    for (int iz = 0; iz <= cellsZ; ++iz) {
        for (int ix = 0; ix <= cellsX; ++ix) {
            float x = -sizeX * 0.5f + dx * static_cast<float>(ix);
            float z = -sizeZ * 0.5f + dz * static_cast<float>(iz);
            // The slope is measured 0.05 to either side of the vertex, so height() is also asked
            // slightly beyond the grid's edge and must give an answer there.
            float hx = (height(x + e, z) - height(x - e, z)) / (2 * e);
            float hz = (height(x, z + e) - height(x, z - e)) / (2 * e);
            vertex({x, height(x, z), z}, glm::normalize(glm::vec3(-hx, 1.f, -hz)), {x * uvPerMetre, z * uvPerMetre});
        }
    }
    const unsigned row = static_cast<unsigned>(cellsX + 1);
    for (int iz = 0; iz < cellsZ; ++iz) {
        for (int ix = 0; ix < cellsX; ++ix) {
            unsigned a = first + iz * row + ix, b = a + 1, d = a + row, c = d + 1;
            // The order a, c, b makes the cross product point to +y, so the ground is seen from
            // above.
            triangle(a, c, b);
            triangle(a, d, c);
        }
    }
}

void MeshBuilder::append(const engine::Mesh& other, size_t submesh) {
    if (submesh >= other.submeshes.size()) return;
    std::map<unsigned, unsigned> copied;
    auto copy = [&](unsigned i) {
        // Vertices shared in the source stay shared in the copy, and those this sub-mesh does not
        // use are not brought along.
        auto it = copied.find(i);
        if (it != copied.end()) return it->second;
        glm::vec3 n = i < other.normals.size() ? other.normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = i < other.uvs.size() ? other.uvs[i] : glm::vec2(0);
        unsigned v = vertex(other.vertices[i], n, uv);
        copied.emplace(i, v);
        return v;
    };
    const auto& idx = other.submeshes[submesh];
    // Stops at the last full group of three, so one or two leftover indices are ignored.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        unsigned a = copy(idx[i]), b = copy(idx[i + 1]), c = copy(idx[i + 2]);
        triangle(a, b, c);
    }
}

// Drops empty sub-meshes from the end but keeps at least one. Empty ones in between stay, because
// removing them would shift the later numbers. The fresh mesh has no name and the placement is
// kept, so a new builder is the way to start the next named mesh.
std::shared_ptr<engine::Mesh> MeshBuilder::build() {
    while (mesh_->submeshes.size() > 1 && mesh_->submeshes.back().empty()) mesh_->submeshes.pop_back();
    auto out = std::move(mesh_);
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->submeshes.emplace_back();
    return out;
}

} // namespace procedural
