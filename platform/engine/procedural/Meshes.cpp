// Bottles, their broken pieces, range props, scenery, terrain patches, the plane, the rifle and primitives.

#include "MeshBuilder.h"
#include "Noise.h"
#include "Procedural.h"

#include "engine/base/MathConventions.h"

#include <algorithm>
#include <cmath>

namespace procedural {

namespace {

using engine::AssetRegistry;
using glm::vec2;
using glm::vec3;

constexpr float kPi = 3.14159265359f;

// Turns a shape built along +y so that it lies along +z (noses, barrels).
glm::quat yToZ() { return glm::angleAxis(kPi / 2, vec3(1, 0, 0)); }

// ---- bottles ----------------------------------------------------------------------------------------------------
// Profiles run from the centre of the base up to the centre of the mouth, so every bottle is closed.

const std::vector<ProfilePoint>& tallProfile() {
    // The broken pieces repeat these measures by hand: the wall radius 0.038 in makeShard and
    // BottleBase, the neck radius 0.0135 from height 0.25 and the lip 0.016 in BottleNeck. Change
    // them together, or the pieces no longer fit the bottle they replace.
    static const std::vector<ProfilePoint> p = {{0, 0},          {0.036f, 0},      {0.038f, 0.004f}, {0.038f, 0.19f},
                                                {0.034f, 0.215f}, {0.02f, 0.235f},  {0.0135f, 0.25f}, {0.0135f, 0.29f},
                                                {0.016f, 0.292f}, {0.016f, 0.30f},  {0, 0.30f}};
    return p;
}

void addBottles(AssetRegistry& r) {
    MeshBuilder b("BottleTall");
    b.lathe(tallProfile(), 20);
    r.add(b.build());

    // Assigning a fresh builder drops the old mesh, sub-meshes and placement together. The
    // finished mesh must therefore be built and added before this step, and a placement left set
    // at the end of one mesh does not leak into the next.
    b = MeshBuilder("BottleRound");
    b.lathe({{0, 0}, {0.03f, 0}, {0.042f, 0.01f}, {0.048f, 0.04f}, {0.048f, 0.09f}, {0.042f, 0.12f}, {0.025f, 0.145f},
             {0.013f, 0.16f}, {0.012f, 0.205f}, {0.015f, 0.21f}, {0.015f, 0.22f}, {0, 0.22f}},
            20);
    r.add(b.build());

    b = MeshBuilder("BottleSlim");
    b.lathe({{0, 0}, {0.028f, 0}, {0.03f, 0.006f}, {0.03f, 0.16f}, {0.024f, 0.19f}, {0.013f, 0.22f}, {0.011f, 0.25f},
             {0.013f, 0.252f}, {0.013f, 0.26f}, {0, 0.26f}},
            20);
    r.add(b.build());

    // Few triangles on purpose: shattering makes one physics piece per triangle.
    b = MeshBuilder("BottleLow");
    // Keeps the height and neck of BottleTall but has 8 slices of 7 profile points instead of 20
    // slices of 11. Each extra slice or point adds physics pieces when the bottle shatters.
    b.lathe({{0, 0}, {0.036f, 0}, {0.036f, 0.19f}, {0.02f, 0.235f}, {0.0135f, 0.25f}, {0.0135f, 0.30f}, {0, 0.30f}}, 8);
    r.add(b.build());
}

// A jagged edge: the same slice always breaks the same way.
std::function<float(int, int)> jaggedAt(std::vector<int> points, float depth, uint32_t seed) {
    // The list is captured by value because the returned function outlives this call. With depth
    // 0.03 a slice moves between -0.015 and 0.015, and each third slice drops a further 0.018,
    // which makes the deeper notches.
    return [points = std::move(points), depth, seed](int slice, int point) {
        // The offset depends on the slice but not on the point, so all listed points of a slice
        // move together. That keeps the outer and inner edge of a rim level, and keeps coinciding
        // profile points together.
        for (int p : points)
            if (p == point) return (hash2(slice, 0, seed) - 0.5f) * depth + ((slice % 3) == 0 ? -depth * 0.6f : 0.f);
        return 0.f;
    };
}

// A curved piece of the bottle wall with a ragged outline: outer and inner faces fanned from the centre, closed by
// walls. Flat-shaded, in the bottle's own frame, so it sits where the glass was.
std::shared_ptr<engine::Mesh> makeShard(const std::string& name, float angle, float height, float size, uint32_t seed) {
    // The outer radius is that of BottleTall's straight wall, and the difference makes the glass
    // 3.5 mm thick.
    const float outer = 0.038f, inner = 0.0345f;
    // Each corner takes two draws, first its angle and then its length. Adding, removing or
    // reordering draws changes the shape of every shard.
    Rng rng(seed);
    const int n = 7;
    std::vector<vec2> outline;  // (angle, height)
    for (int i = 0; i < n; ++i) {
        // Corners are spaced evenly, then shifted by up to 0.3 of a step. Neighbours thus stay at
        // least 0.4 of a step apart, about 20 degrees with seven corners, so they keep their order
        // and the fan from the centre does not fold over itself.
        float a = 2.f * kPi * (static_cast<float>(i) + rng.range(-0.3f, 0.3f)) / n;
        float rad = size * rng.range(0.45f, 1.f);
        // The outline lives on the unrolled wall, so a sideways distance becomes an angle by
        // dividing by the radius: 0.019 m on a radius of 0.038 is 0.5 radians.
        outline.push_back({angle + std::cos(a) * rad / outer, height + std::sin(a) * rad});
    }
    auto at = [](vec2 p, float radius) { return vec3(std::cos(p.x) * radius, p.y, std::sin(p.x) * radius); };
    const vec2 centre{angle, height};
    MeshBuilder b(name);
    // Adds one flat triangle facing the given side, so callers need not care about corner order.
    // If the normal points away from outward, two corners are swapped and the normal is computed
    // again. Only the sign of the dot product counts, so outward can have any length. Corners are
    // not shared between faces, which keeps the edges hard.
    auto face = [&](vec3 p0, vec3 p1, vec3 p2, vec3 outward) {
        vec3 nrm = glm::cross(p1 - p0, p2 - p0);
        if (glm::dot(nrm, outward) < 0.f) std::swap(p1, p2);
        nrm = glm::normalize(glm::cross(p1 - p0, p2 - p0));
        unsigned i0 = b.vertex(p0, nrm, {0, 0}), i1 = b.vertex(p1, nrm, {1, 0}), i2 = b.vertex(p2, nrm, {0, 1});
        b.triangle(i0, i1, i2);
    };
    const vec3 radial = vec3(std::cos(angle), 0, std::sin(angle));
    // Each outline edge gives four triangles: one on the outer face, one on the inner face and two
    // for the wall between them. Seven edges make 28 triangles and 84 vertices.
    for (int i = 0; i < n; ++i) {
        // The modulo joins the last corner to the first; without it the outline would stay open.
        vec2 p = outline[i], q = outline[(i + 1) % n];
        face(at(centre, outer), at(p, outer), at(q, outer), radial);
        face(at(centre, inner), at(p, inner), at(q, inner), -radial);
        // Runs from the shard's centre to the middle of this edge, so it points out of the shard
        // sideways and tells face which way the wall looks.
        vec3 mid = 0.5f * (at(p, outer) + at(q, outer)) - at(centre, outer);
        face(at(p, outer), at(q, outer), at(q, inner), mid);
        face(at(p, outer), at(q, inner), at(p, inner), mid);
    }
    return b.build();
}

void addBottlePieces(AssetRegistry& r) {
    // Angle in radians, then height, size and seed. All three shards stay on the straight part of
    // the wall, which ends at 0.19: the highest, BottleShard2, reaches at most 0.16 + 0.028 =
    // 0.188.
    r.add(makeShard("BottleShard0", 0.3f, 0.12f, 0.022f, 11));
    r.add(makeShard("BottleShard1", 2.4f, 0.07f, 0.016f, 12));
    r.add(makeShard("BottleShard2", 4.2f, 0.16f, 0.028f, 13));

    // The base as a cup: out along the bottom, up the outside, over the broken rim, down the inside.
    MeshBuilder b("BottleBase");
    // Points 3 and 4 are the outer and inner rim. The deepest notch is 0.015 + 0.018 = 0.033 below
    // 0.06, so the rim stays at 0.027 or higher, clear of the inner floor at 0.008.
    b.lathe({{0, 0}, {0.036f, 0}, {0.038f, 0.004f}, {0.038f, 0.06f}, {0.0345f, 0.06f}, {0.0345f, 0.008f}, {0, 0.008f}},
            20, 40.f, jaggedAt({3, 4}, 0.03f, 21));
    r.add(b.build());

    // The neck as a tube: the profile ends where it starts, broken along its lower edge.
    b = MeshBuilder("BottleNeck");
    // Points 0 and 6 are the same corner and must both be in the jagged list, or the tube would
    // tear open at its lower edge. Point 5 is the inner edge beside them. Notches stay between
    // 0.228 and 0.26, below the lip.
    b.lathe({{0.0135f, 0.25f}, {0.0135f, 0.29f}, {0.016f, 0.292f}, {0.016f, 0.30f}, {0.009f, 0.30f}, {0.009f, 0.25f},
             {0.0135f, 0.25f}},
            12, 40.f, jaggedAt({0, 5, 6}, 0.02f, 22));
    r.add(b.build());
}

// ---- range props ---------------------------------------------------------------------------------------------------

void addProps(AssetRegistry& r) {
    MeshBuilder b("Marker");
    b.cylinder(0.04f, 0.f, 1.2f, 12);
    b.lathe({{0, 1.2f}, {0.07f, 1.2f}, {0.07f, 1.3f}, {0, 1.3f}}, 12);
    b.nextSubmesh();
    b.cylinder(0.2f, 0.f, 0.05f, 16);
    r.add(b.build());

    b = MeshBuilder("Table");
    // The top spans 0.70 to 0.75 in height, and the legs below run from 0 to 0.7 to meet its
    // underside. Anything placed on the table stands at 0.75.
    b.box({0, 0.725f, 0}, {1.2f, 0.05f, 0.6f});
    for (float x : {-0.55f, 0.55f})
        for (float z : {-0.25f, 0.25f}) b.box({x, 0.35f, z}, {0.05f, 0.7f, 0.05f});
    b.box({0, 0.15f, -0.25f}, {1.1f, 0.04f, 0.02f});
    b.box({0, 0.15f, 0.25f}, {1.1f, 0.04f, 0.02f});
    r.add(b.build());

    b = MeshBuilder("Crate");
    b.box({0, 0.3f, 0}, {0.56f, 0.56f, 0.56f}, 1.6f);
    // Adds the twelve edge beams. The axis is the direction a beam runs in, and u and v choose one
    // of the four edges parallel to it. The length 0.62 is the 0.56 between beam centres plus one
    // beam width, so the beams fill the corners.
    for (int axis = 0; axis < 3; ++axis) {
        for (float u : {-0.28f, 0.28f}) {
            for (float v : {-0.28f, 0.28f}) {
                vec3 c{0, 0.3f, 0}, s{0.06f, 0.06f, 0.06f};
                c[(axis + 1) % 3] += u;
                c[(axis + 2) % 3] += v;
                s[axis] = 0.62f;
                b.box(c, s, 1.6f);
            }
        }
    }
    b.box({0, 0.3f, -0.29f}, {0.06f, 0.74f, 0.02f});
    b.box({0, 0.3f, 0.29f}, {0.06f, 0.74f, 0.02f});
    r.add(b.build());

    b = MeshBuilder("Fence");
    for (float x : {-1.f, 1.f}) b.box({x, 0.55f, 0}, {0.1f, 1.1f, 0.1f});
    for (float y : {0.4f, 0.85f}) b.box({0, y, 0}, {2.1f, 0.1f, 0.04f});
    for (int i = 0; i < 7; ++i) b.box({-0.75f + 0.25f * i, 0.5f, 0.04f}, {0.09f, 0.95f, 0.02f});
    r.add(b.build());

    b = MeshBuilder("Bollard");
    b.lathe({{0, 0}, {0.18f, 0}, {0.18f, 0.45f}, {0.15f, 0.5f}, {0.26f, 0.56f}, {0.26f, 0.64f}, {0, 0.66f}}, 16);
    r.add(b.build());

    b = MeshBuilder("RoofVent");
    b.box({0, 0.4f, 0}, {0.8f, 0.8f, 0.8f});
    b.cylinder(0.2f, 0.8f, 1.5f, 12);
    b.cone(0.35f, 1.5f, 1.75f, 12);
    r.add(b.build());
}

// ---- scenery -------------------------------------------------------------------------------------------------------

std::shared_ptr<engine::Mesh> makeRock(const std::string& name, vec3 radii, uint32_t seed) {
    MeshBuilder b(name);
    // The noise keeps each corner between 0.7 and 1.3 times the radii. The centre sits only 0.55
    // of the vertical radius above the ground, so the underside is always buried: Rock2 has its
    // centre at 0.99 m and reaches about 1.26 m or more downwards.
    b.blob({0, radii.y * 0.55f, 0}, radii, 2,
           [seed](vec3 d) { return 0.7f + 0.6f * fbm(d * 1.7f + vec3(static_cast<float>(seed)), 3, seed); });
    return b.build();
}

void addScenery(AssetRegistry& r) {
    r.add(makeRock("Rock0", {0.4f, 0.3f, 0.35f}, 31));
    r.add(makeRock("Rock1", {1.1f, 0.6f, 0.9f}, 32));
    r.add(makeRock("Rock2", {2.4f, 1.8f, 2.1f}, 33));

    // The trunk is the first sub-mesh and the three cones are the second, the order in which
    // environments() names their materials. Each cone starts below the tip of the one before it,
    // so no gap shows between them.
    MeshBuilder b("TreePine");
    b.cylinder(0.15f, 0.f, 2.f, 8);
    b.nextSubmesh();
    b.cone(1.6f, 1.2f, 3.6f, 10);
    b.cone(1.2f, 2.4f, 4.6f, 10);
    b.cone(0.8f, 3.6f, 5.6f, 10);
    r.add(b.build());

    b = MeshBuilder("TreeRound");
    b.lathe({{0, 0}, {0.26f, 0}, {0.18f, 0.4f}, {0.16f, 2.6f}, {0, 2.7f}}, 8);
    b.nextSubmesh();
    // The crown reaches down to about 2.4 m even where the noise is lowest, which hides the
    // trunk's end at 2.7 m.
    b.blob({0, 3.6f, 0}, {1.8f, 1.5f, 1.8f}, 2, [](vec3 d) { return 0.8f + 0.4f * fbm(d * 2.5f, 2, 41); });
    r.add(b.build());

    b = MeshBuilder("Cactus");
    std::vector<ProfilePoint> column = {{0, 0}, {0.2f, 0}, {0.2f, 2.0f}, {0.17f, 2.12f}, {0.1f, 2.19f}, {0, 2.2f}};
    b.lathe(column, 10);
    std::vector<ProfilePoint> arm = {{0, 0}, {0.12f, 0}, {0.12f, 0.7f}, {0.09f, 0.78f}, {0, 0.8f}};
    // Turning by -90 degrees about z lays the arm along +x. It starts at 0.15, inside the column's
    // radius of 0.2, so the joint is hidden; the upright arm placed next at x = 0.5 completes the
    // elbow. The other side mirrors this with +90 degrees.
    b.setPlacement({0.15f, 0.9f, 0}, glm::angleAxis(-kPi / 2, vec3(0, 0, 1)), vec3(1, 0.5f, 1));
    b.lathe(arm, 8);
    b.setPlacement({0.5f, 0.85f, 0});
    b.lathe(arm, 8);
    b.setPlacement({-0.15f, 1.3f, 0}, glm::angleAxis(kPi / 2, vec3(0, 0, 1)), vec3(1, 0.4f, 1));
    b.lathe(arm, 8);
    b.setPlacement({-0.45f, 1.25f, 0}, glm::quat(1, 0, 0, 0), vec3(1, 0.8f, 1));
    b.lathe(arm, 8);
    r.add(b.build());

    b = MeshBuilder("BuildingTall");
    // At 1/12 uv per metre the 12 m wide wall shows the texture once across and 2.5 times over its
    // 30 m height.
    b.box({0, 15.f, 0}, {12.f, 30.f, 12.f}, 1.f / 12.f);
    r.add(b.build());
    b = MeshBuilder("BuildingLow");
    b.box({0, 6.f, 0}, {16.f, 12.f, 14.f}, 1.f / 12.f);
    r.add(b.build());

    b = MeshBuilder("Roof");
    // The centre is half the thickness below zero, so the walking surface lies exactly at height
    // 0.
    b.box({0, -0.2f, 0}, {30.f, 0.4f, 30.f}, 0.25f);
    b.nextSubmesh();
    for (float s : {-1.f, 1.f}) {
        // These walls run the full 30 m, while the pair along the other sides is 29.2 m long to
        // fit between their inner faces at 14.6. The corners therefore do not overlap and flicker.
        b.box({s * 14.8f, 0.5f, 0}, {0.4f, 1.f, 30.f}, 0.5f);
        b.box({0, 0.5f, s * 14.8f}, {29.2f, 1.f, 0.4f}, 0.5f);
    }
    r.add(b.build());

    // A stone quay, its top at 0, standing 1.5 m over the sea (put "Water" at y = -1.5).
    b = MeshBuilder("Quay");
    b.box({0, -1.5f, 0}, {40.f, 3.f, 30.f}, 0.25f);
    r.add(b.build());

    b = MeshBuilder("Pier");
    // Planks 0.48 wide at a spacing of 0.5 leave gaps of 2 cm; their tops lie at height 0.
    for (int i = 0; i < 12; ++i) b.box({-2.75f + 0.5f * i, -0.05f, 0}, {0.48f, 0.1f, 20.f}, 0.5f);
    b.nextSubmesh();
    for (float x : {-2.9f, 2.9f})
        for (int k = 0; k < 5; ++k) {
            // Each placement replaces the one before, so the offset is measured from the origin.
            // The posts stand at z = -9 to 9 and go down to -2.5, a metre below the sea when the
            // water is at -1.5.
            b.setPlacement({x, 0, -9.f + 4.5f * k});
            b.cylinder(0.15f, -2.5f, 0.3f, 8);
        }
    b.resetPlacement();
    r.add(b.build());
}

// ---- ground ----------------------------------------------------------------------------------------------------------

// Flat where the range stands: along the lane from the shooter at the origin to the tables and the walker's path
// 23 to 27 m ahead (+z), and within ~11 m of it, rising into the scenery beyond.
float rangeMask(float x, float z) {
    // The nearest point of the lane to (x, z), held between z = -5 and 32. Measuring the distance
    // from it gives a flat strip with round ends.
    const float along = std::clamp(z, -5.f, 32.f);
    float d = std::sqrt(x * x + (z - along) * (z - along));
    // The rise starts 11 m from the lane and is complete at 23 m. At x = 17, z = 10 the distance
    // is 17, so the factor passed in is 0.5.
    return engine::smoothStep(0.f, 1.f, (d - 11.f) / 12.f);
}

void addTerrain(AssetRegistry& r) {
    MeshBuilder b("TerrainDunes");
    b.heightField(80.f, 80.f, 40, 40, [](float x, float z) {
        // Noise of up to 2 radians bends the sine so the ridges are not straight. Squaring the
        // result below widens the troughs and narrows the crests.
        float ridges = 0.5f + 0.5f * std::sin(x * 0.18f + 2.f * fbm(vec2(x, z) * 0.03f, 2, 51));
        return rangeMask(x, z) * (2.2f * ridges * ridges + 0.8f * fbm(vec2(x, z) * 0.06f, 3, 52));
    });
    r.add(b.build());

    b = MeshBuilder("TerrainMeadow");
    // The 0.02 is subtracted after the mask, so the flat lane of this terrain lies at -0.02 and
    // not at 0.
    b.heightField(80.f, 80.f, 40, 40,
                  [](float x, float z) { return rangeMask(x, z) * 1.6f * fbm(vec2(x, z) * 0.05f, 3, 53) - 0.02f; });
    r.add(b.build());

    b = MeshBuilder("TerrainSnow");
    b.heightField(80.f, 80.f, 40, 40, [](float x, float z) {
        float n = fbm(vec2(x, z) * 0.04f, 3, 54);
        return rangeMask(x, z) * 2.5f * n * n;
    });
    r.add(b.build());

    b = MeshBuilder("TerrainFlat");
    // A level surface needs no detail, so 8 cells of 10 m a side replace the 2 m cells of the
    // other terrains.
    b.heightField(80.f, 80.f, 8, 8, [](float, float) { return 0.f; });
    r.add(b.build());

    b = MeshBuilder("Water");
    // The two waves add up to at most 0.1 m either way, so water placed at -1.5 stays well below
    // the top of the quay.
    auto swell = [](float x, float z) { return 0.06f * std::sin(x * 0.7f + z * 0.3f) + 0.04f * std::sin(z * 1.1f); };
    b.heightField(200.f, 200.f, 40, 40, swell, 0.1f);
    r.add(b.build());
}

// ---- vehicles, the rifle, primitives ---------------------------------------------------------------------------------

void addMachines(AssetRegistry& r) {
    MeshBuilder b("Plane");
    // The body is turned on the y axis and then laid down, so the profile's height becomes z: the
    // tail is at -4 and the nose at 4.
    b.setPlacement(vec3(0), yToZ());
    b.lathe({{0, -4.f}, {0.25f, -3.9f}, {0.45f, -2.f}, {0.6f, 0.f}, {0.6f, 1.5f}, {0.45f, 3.f}, {0.2f, 3.8f}, {0, 4.f}},
            16, 50.f);
    b.resetPlacement();
    // Wings, tail plane and fin as tapered slabs.
    b.setPlacement({0, -0.1f, 0.2f}, glm::quat(1, 0, 0, 0));
    b.box({0, 0, 0}, {9.f, 0.12f, 1.6f});
    b.box({0, 0, -0.2f}, {3.f, 0.16f, 2.4f});
    b.setPlacement({0, 0.05f, -3.4f});
    b.box({0, 0, 0}, {3.2f, 0.08f, 0.8f});
    // Still uses the tail plane's placement, so the fin runs from 0.1 to 1.4 in height.
    b.box({0, 0.7f, -0.1f}, {0.08f, 1.3f, 1.0f});
    b.resetPlacement();
    b.nextSubmesh();
    // Stretches a unit sphere into the canopy. Its top is at 0.45 + 0.3 = 0.75, which leaves 0.15
    // showing above the body's radius of 0.6.
    b.setPlacement({0, 0.45f, 1.4f}, glm::quat(1, 0, 0, 0), vec3(0.35f, 0.3f, 0.9f));
    b.sphere(vec3(0), 1.f, 8, 12);
    b.resetPlacement();
    r.add(b.build());

    b = MeshBuilder("Rifle");
    b.box({0, -0.04f, -0.22f}, {0.045f, 0.12f, 0.34f}, 4.f);
    b.box({0, -0.08f, -0.05f}, {0.04f, 0.1f, 0.06f}, 4.f);
    b.box({0, 0.f, 0.2f}, {0.05f, 0.06f, 0.46f}, 4.f);
    b.nextSubmesh();
    b.setPlacement({0, 0.015f, 0.05f}, yToZ());
    b.cylinder(0.011f, 0.f, 0.72f, 10);
    // The profile goes up the outside and back down inside at radius 0.008, which makes the muzzle
    // hollow. The barrel's closed end at 0.72 forms the bottom of the hole, 4 cm in.
    b.lathe({{0, 0.7f}, {0.016f, 0.7f}, {0.016f, 0.76f}, {0.008f, 0.76f}, {0.008f, 0.7f}, {0, 0.7f}}, 10);
    b.setPlacement({0, 0.085f, -0.06f}, yToZ());
    b.lathe({{0, 0}, {0.026f, 0}, {0.026f, 0.06f}, {0.018f, 0.09f}, {0.018f, 0.26f}, {0.024f, 0.3f}, {0.024f, 0.36f},
             {0, 0.36f}},
            12);
    b.resetPlacement();
    b.box({0, 0.05f, 0.06f}, {0.015f, 0.03f, 0.04f});
    b.box({0, 0.05f, 0.22f}, {0.015f, 0.03f, 0.04f});
    b.box({0, -0.07f, 0.08f}, {0.035f, 0.1f, 0.07f});
    b.box({0.04f, 0.02f, 0.f}, {0.05f, 0.012f, 0.012f});
    r.add(b.build());

    // The arena's hand guns, each its own shape, origin at the grip, along +z; sub-meshes: body, metal.
    b = MeshBuilder("Pistol");
    b.box({0, 0.035f, 0.05f}, {0.032f, 0.04f, 0.19f}, 4.f);
    b.setPlacement({0, -0.035f, -0.02f}, glm::angleAxis(glm::radians(-12.f), vec3(1, 0, 0)));
    b.box({0, 0, 0}, {0.03f, 0.11f, 0.045f}, 4.f);
    b.resetPlacement();
    b.nextSubmesh();
    b.box({0, -0.005f, 0.04f}, {0.008f, 0.03f, 0.05f});
    b.box({0, 0.062f, 0.13f}, {0.008f, 0.012f, 0.01f});
    b.box({0, 0.062f, -0.03f}, {0.02f, 0.012f, 0.01f});
    b.setPlacement({0, 0.035f, 0.f}, yToZ());
    // Starts 5 mm inside the slide, whose front is at 0.145, and sticks out by 15 mm.
    b.cylinder(0.007f, 0.14f, 0.16f, 10);
    b.resetPlacement();
    r.add(b.build());

    b = MeshBuilder("Carbine");
    b.box({0, 0.01f, 0.05f}, {0.05f, 0.07f, 0.3f}, 4.f);
    b.box({0, -0.01f, 0.27f}, {0.055f, 0.06f, 0.16f}, 4.f);
    b.box({0, -0.01f, -0.2f}, {0.04f, 0.08f, 0.22f}, 4.f);
    b.setPlacement({0, -0.07f, -0.02f}, glm::angleAxis(glm::radians(-15.f), vec3(1, 0, 0)));
    b.box({0, 0, 0}, {0.035f, 0.09f, 0.045f}, 4.f);
    b.resetPlacement();
    b.nextSubmesh();
    b.setPlacement({0, -0.1f, 0.12f}, glm::angleAxis(glm::radians(12.f), vec3(1, 0, 0)));
    b.box({0, 0, 0}, {0.03f, 0.15f, 0.06f});
    b.setPlacement({0, 0.f, 0.f}, yToZ());
    b.cylinder(0.011f, 0.34f, 0.56f, 10);
    b.resetPlacement();
    // A red-dot sight on the rail.
    b.box({0, 0.065f, 0.06f}, {0.03f, 0.04f, 0.07f});
    b.box({0, 0.05f, 0.3f}, {0.01f, 0.04f, 0.01f});
    r.add(b.build());

    b = MeshBuilder("Shotgun");
    b.box({0, 0.f, 0.02f}, {0.05f, 0.075f, 0.2f}, 4.f);
    b.box({0, -0.03f, -0.25f}, {0.045f, 0.1f, 0.32f}, 4.f);
    b.box({0, -0.035f, 0.32f}, {0.055f, 0.05f, 0.15f}, 4.f);
    b.nextSubmesh();
    b.setPlacement({0, 0.015f, 0.f}, yToZ());
    b.cylinder(0.017f, 0.1f, 0.72f, 12);
    b.setPlacement({0, -0.02f, 0.f}, yToZ());
    b.cylinder(0.013f, 0.1f, 0.62f, 10);
    b.resetPlacement();
    b.box({0, 0.038f, 0.7f}, {0.008f, 0.01f, 0.01f});
    r.add(b.build());

    b = MeshBuilder("Bullet");
    b.setPlacement(vec3(0), yToZ());
    b.lathe({{0, -0.017f}, {0.004f, -0.017f}, {0.004f, 0.003f}, {0.0025f, 0.013f}, {0, 0.017f}}, 8);
    r.add(b.build());

    b = MeshBuilder("Sphere");
    // The sphere and the cylinder below are one unit across, and the cylinder one unit high, so a
    // scale applied to them equals their size.
    b.sphere(vec3(0), 0.5f, 12, 18);
    r.add(b.build());

    b = MeshBuilder("Cylinder");
    b.cylinder(0.5f, -0.5f, 0.5f, 18);
    r.add(b.build());
}

} // namespace

// Fills the registry group by group. No group reads back what another one added, so none depends
// on an earlier one.
void addMeshes(AssetRegistry& registry) {
    addBottles(registry);
    addBottlePieces(registry);
    addProps(registry);
    addScenery(registry);
    addTerrain(registry);
    addMachines(registry);
}

} // namespace procedural
