/*
 * Checks the shape of the generated meshes and the poses of the figures put together from them.
 * The mesh tests run from rules for every mesh, through watertightness of named solids, to sizes
 * and triangle budgets. The figure tests call poseFigure with a state name and a time and look at
 * where the parts end up; the last one steps an engine frame by frame to see which state and time
 * an animated object reports. Poses are indexed like the figure's parts, so one partIndex serves
 * both.
 */
#include "BuiltAssets.h"
#include "engine/procedural/Figure.h"
#include "engine/procedural/Procedural.h"

#include "engine/core/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/media/Animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace {

// Reports a missing mesh but can't stop the test, because ASSERT needs a function returning void.
// Null can therefore come back, and a caller that should carry on after a missing mesh has to
// check for it.
std::shared_ptr<engine::Mesh> mesh(const std::string& name) {
    auto m = built().find<engine::Mesh>(name);
    EXPECT_TRUE(m) << name;
    return m;
}

// Every mesh: full per-vertex arrays, indices in range, unit normals, no sliver triangles, and faces wound the way
// their normals point (the renderer culls back faces).
TEST(Meshes, AreWellFormed) {
    for (const auto& name : built().names<engine::Mesh>()) {
        SCOPED_TRACE(name);
        auto m = built().find<engine::Mesh>(name);
        ASSERT_FALSE(m->vertices.empty());
        // The triangle loop below reads normals with vertex indices, so the arrays must be equally
        // long before it starts.
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        ASSERT_EQ(m->uvs.size(), m->vertices.size());
        for (const auto& n : m->normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f);
        int misWound = 0, triangles = 0;
        for (const auto& idx : m->submeshes) {
            ASSERT_FALSE(idx.empty());
            ASSERT_EQ(idx.size() % 3, 0u);
            for (size_t i = 0; i < idx.size(); i += 3) {
                // Has to come before the corners are read, or a bad index would read outside the
                // arrays.
                for (int k = 0; k < 3; ++k) ASSERT_LT(idx[i + k], m->vertices.size());
                glm::vec3 a = m->vertices[idx[i]], b = m->vertices[idx[i + 1]], c = m->vertices[idx[i + 2]];
                glm::vec3 face = glm::cross(b - a, c - a);
                // The cross product is twice the triangle's area, so this refuses areas of 5e-11
                // or less, where the face direction would be mostly rounding error.
                ASSERT_GT(glm::length(face), 1e-10f) << "degenerate triangle " << i / 3;
                glm::vec3 n = m->normals[idx[i]] + m->normals[idx[i + 1]] + m->normals[idx[i + 2]];
                // Corner normals on a smooth surface lean away from the face, so only the side
                // counts: their sum must point to the same side as the winding. Cases are counted
                // instead of asserted, so the message can say how many of the triangles are wrong.
                if (glm::dot(face, n) <= 0.f) ++misWound;
                ++triangles;
            }
        }
        EXPECT_EQ(misWound, 0) << "of " << triangles;
    }
}

// Welds vertices by position and checks that every edge joins exactly two triangles running opposite ways round it:
// a watertight, consistently wound surface.
void expectClosed(const engine::Mesh& m) {
    std::map<std::tuple<long, long, long>, unsigned> weld;
    // Vertices are duplicated where normals or uvs change, yet they are one point of the surface.
    // Rounding to a grid of 1e-5 gives them one id: x of 0.1234561 and 0.1234564 both become
    // 12346.
    auto id = [&](unsigned v) {
        glm::vec3 p = m.vertices[v] * 1e5f;
        auto key = std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
        // emplace keeps an entry that is already there. The size is read before the insertion, so
        // new points are numbered 0, 1, 2 and so on.
        return weld.emplace(key, static_cast<unsigned>(weld.size())).first->second;
    };
    std::map<std::pair<unsigned, unsigned>, int> directed;
    for (const auto& idx : m.submeshes) {
        for (size_t i = 0; i < idx.size(); i += 3) {
            unsigned v[3] = {id(idx[i]), id(idx[i + 1]), id(idx[i + 2])};
            // Triangle 0, 1, 2 adds the edges 0-1, 1-2 and 2-0. Its neighbour across the first
            // edge must run 1-0 if both are wound alike.
            for (int k = 0; k < 3; ++k) ++directed[{v[k], v[(k + 1) % 3]}];
        }
    }
    int open = 0, doubled = 0;
    for (const auto& [edge, count] : directed) {
        // The same direction twice means that a neighbour is flipped or that more than two
        // triangles meet at the edge. A missing reverse means a hole: a lone triangle has three
        // such edges.
        if (count > 1) ++doubled;
        if (!directed.count({edge.second, edge.first})) ++open;
    }
    EXPECT_EQ(open, 0) << m.name << ": edges with no neighbour";
    EXPECT_EQ(doubled, 0) << m.name << ": edges wound the same way twice";
}

TEST(Meshes, SolidsAreClosed) {
    for (const char* name : {"BottleTall", "BottleRound", "BottleSlim", "BottleLow", "BottleShard0", "BottleShard1",
                             "BottleShard2", "BottleBase", "BottleNeck", "Rock0", "Rock1", "Rock2", "Sphere", "Cylinder",
                             "Bullet", "WalkerArm"}) {
        if (auto m = mesh(name)) expectClosed(*m);
    }
}

TEST(Meshes, SizesMatchTheList) {
    struct Case {
        const char* name;
        glm::vec3 size;
        float tolerance;
    };
    // Sizes are extents along x, y and z, and the tolerance applies to each axis: Walker may be
    // 1.52 to 1.92 tall.
    const Case cases[] = {
        {"BottleTall", {0.076f, 0.30f, 0.076f}, 0.002f},
        {"BottleRound", {0.096f, 0.22f, 0.096f}, 0.002f},
        {"Table", {1.2f, 0.75f, 0.6f}, 0.01f},
        {"Walker", {0.5f, 1.72f, 0.35f}, 0.2f},
        {"Enemy", {0.6f, 1.8f, 0.4f}, 0.2f},
        {"Plane", {9.f, 2.f, 8.f}, 0.5f},
        {"Rifle", {0.1f, 0.2f, 1.1f}, 0.12f},
    };
    for (const Case& c : cases) {
        auto m = mesh(c.name);
        if (!m) continue;
        // Only the extents are compared, so this says nothing about where the mesh sits; the
        // checks after the loop do that for some of them.
        glm::vec3 size = m->boundsMax() - m->boundsMin();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], c.size[k], c.tolerance) << c.name << " axis " << k;
    }
    // Bottles and people stand on their origin.
    for (const char* name : {"BottleTall", "BottleRound", "BottleSlim", "Walker", "Enemy", "Marker"})
        EXPECT_NEAR(mesh(name)->boundsMin().y, 0.f, 0.01f) << name;
    // The plane's nose points along +z.
    auto plane = mesh("Plane");
    // The front may reach up to 0.5 less far than the back: with the tail at -4.2 a nose at 3.9
    // passes, since 3.9 > 3.7, and one at 3.5 fails.
    EXPECT_GT(plane->boundsMax().z, -plane->boundsMin().z - 0.5f);
}

TEST(Meshes, ShatteringBottleIsCheap) {
    size_t triangles = 0;
    for (const auto& idx : mesh("BottleLow")->submeshes) triangles += idx.size() / 3;
    EXPECT_LE(triangles, 100u);
}

// ---- figures ---------------------------------------------------------------------------------------------------------

glm::vec3 handOf(const procedural::Figure& f, const std::vector<procedural::PartPose>& pose, const char* arm) {
    int i = f.partIndex(arm);
    auto m = built().find<engine::Mesh>(f.parts[i].mesh);
    // The hand is the lowest point of the arm in its rest frame.
    glm::vec3 hand{0, m->boundsMin().y, 0};
    // Rotates about the part's own origin first and then moves it into the figure's space; the
    // other order would swing the position round as well. With no rotation, a hand at (0, -0.6, 0)
    // on an arm at (0.2, 1.4, 0) ends at (0.2, 0.8, 0).
    return pose[i].position + pose[i].rotation * hand;
}

TEST(Figures, PartsAndMaterialsExist) {
    for (const auto* f : {&procedural::walkerFigure(), &procedural::enemyFigure()}) {
        SCOPED_TRACE(f->name);
        EXPECT_EQ(procedural::findFigure(f->name), f);
        for (const auto& part : f->parts) {
            auto m = built().find<engine::Mesh>(part.mesh);
            ASSERT_TRUE(m) << part.mesh;
            EXPECT_EQ(m->submeshes.size(), part.materials.size()) << part.mesh;
            for (const auto& mat : part.materials) EXPECT_TRUE(built().find<engine::Material>(mat)) << mat;
            // The pointer difference is the part's index. A parent with a smaller index lets one
            // forward pass place each part after its parent; the first part must therefore have a
            // negative parent.
            EXPECT_LT(part.parent, static_cast<int>(&part - f->parts.data())) << "parents come first";
        }
        // The figure's name is also the name of a mesh of the whole body, which has its own
        // material list, one per submesh.
        EXPECT_EQ(built().find<engine::Mesh>(f->name)->submeshes.size(), f->materials.size());
    }
    // A figure can be found by more than its own name: WalkerLeg leads to the walker, while a name
    // belonging to no figure gives null.
    EXPECT_EQ(procedural::findFigure("WalkerLeg"), &procedural::walkerFigure());
    EXPECT_EQ(procedural::findFigure("Crate"), nullptr);
}

TEST(Figures, WalkingSwingsTheLegsAgainstEachOther) {
    const auto& f = procedural::walkerFigure();
    int legL = f.partIndex("LegL"), legR = f.partIndex("LegR");
    // The gap between the feet along z, positive when the left one leads. Only rotation is
    // applied, so the hips' positions don't enter. Legs swung 0.2 radians to either side give 2 *
    // 0.85 * sin(0.2), about 0.34, just over the limit below.
    auto stride = [&](const char* state, float t) {
        auto pose = poseFigure(f, state, t);
        glm::vec3 footL = pose[legL].rotation * glm::vec3(0, -0.85f, 0);
        glm::vec3 footR = pose[legR].rotation * glm::vec3(0, -0.85f, 0);
        return footL.z - footR.z;
    };
    // A quarter of the step cycle in, one foot is well ahead of the other; the two walk states lead with opposite feet.
    float right = stride("step_right", 0.275f), left = stride("step_left", 0.275f);
    EXPECT_GT(std::abs(right), 0.3f);
    EXPECT_NEAR(right, -left, 1e-4f);
    // It loops.
    EXPECT_NEAR(stride("step_right", 0.275f + 1.1f), right, 1e-3f);
    auto running = stride("Run", 0.155f);
    // Magnitudes, because which foot leads at that moment of the run doesn't matter here.
    EXPECT_GT(std::abs(running), std::abs(right));
}

TEST(Figures, ClappingBringsTheHandsTogetherInFront) {
    const auto& f = procedural::walkerFigure();
    // The clap starts with the hands closed, so time 0 is the meeting point and 0.21 s is a moment
    // with them open.
    auto together = poseFigure(f, "clapping", 0.f), apart = poseFigure(f, "clapping", 0.21f);
    glm::vec3 l = handOf(f, together, "ArmL"), r = handOf(f, together, "ArmR");
    EXPECT_LT(glm::distance(l, r), 0.08f);
    EXPECT_GT(l.z, 0.4f) << "in front of her";
    EXPECT_GT(l.y, 1.1f) << "at chest height";
    EXPECT_GT(glm::distance(handOf(f, apart, "ArmL"), handOf(f, apart, "ArmR")), 0.2f);
}

TEST(Figures, DeathHoldsItsLastPoseAndUnknownStatesRest) {
    const auto& f = procedural::walkerFigure();
    auto rest = poseFigure(f, "", 0.f);
    auto unknown = poseFigure(f, "dance", 0.7f);
    for (size_t i = 0; i < rest.size(); ++i) {
        // Exact equality is meant: a state the figure doesn't know must give the same positions as
        // the empty state, not nearly the same.
        EXPECT_EQ(unknown[i].position, rest[i].position);
        EXPECT_EQ(rest[i].rotation, glm::quat(1, 0, 0, 0)) << "rest pose is the pose the part meshes are built in";
    }
    auto end = poseFigure(f, "death", 1.f), later = poseFigure(f, "death", 5.f);
    int torso = f.partIndex("Torso");
    // Compares the x, y and z of both rotations, with w set to 0 on each side, four seconds apart.
    EXPECT_NEAR(glm::length(glm::vec4(end[torso].rotation.x, end[torso].rotation.y, end[torso].rotation.z, 0) -
                            glm::vec4(later[torso].rotation.x, later[torso].rotation.y, later[torso].rotation.z, 0)),
                0.f, 1e-6f);
    EXPECT_LT(end[torso].position.y, rest[torso].position.y) << "she sags as she falls";
    // The head rides on the torso.
    int head = f.partIndex("Head");
    // A rotation keeps lengths, so however the torso tips, the head's origin stays as far from the
    // torso's as its joint offset is long.
    EXPECT_NEAR(glm::distance(end[head].position, end[torso].position), glm::length(f.parts[head].joint), 1e-5f);
}

TEST(Figures, TheClockComesFromTheObjectsAnimation) {
    engine::TypeRegistry types;
    engine::registerEngineTypes(types);
    engine::Log log;
    log.echoToStderr = false;
    engine::Engine e(types, log);
    e.enterScene(std::make_unique<engine::Scene>());

    auto* walker = e.createObject("walker");
    auto* animator = walker->addComponent<engine::Animator>();
    animator->states = {"step_right", "clapping"};
    // Time passes in another state before clapping is played, so the clock is compared with the
    // animator's own stateTime() and not with a fixed number.
    e.frame(0.25f);
    animator->play("clapping");
    e.frame(0.25f);
    auto clock = procedural::figureClockOf(*walker);
    EXPECT_EQ(clock.state, "clapping");
    EXPECT_FLOAT_EQ(clock.seconds, animator->stateTime());

    // An Animation: the clip with the most weight during a cross-fade.
    auto* enemy = e.createObject("enemy");
    auto* animation = enemy->addComponent<engine::Animation>();
    animation->clips = {{"Idle", 1.f, 1.f, true}, {"Run", 0.5f, 1.f, true}};
    animation->play("Idle");
    e.frame(0.25f);
    animation->crossFade("Run", 1.f);
    // A quarter of the way into the one-second fade Idle still outweighs Run. The half second
    // after that brings the fade to 0.75, where Run leads.
    e.frame(0.25f);
    EXPECT_EQ(procedural::figureClockOf(*enemy).state, "Idle");
    e.frame(0.5f);
    clock = procedural::figureClockOf(*enemy);
    EXPECT_EQ(clock.state, "Run");
    EXPECT_FLOAT_EQ(clock.seconds, animation->time("Run"));

    // An object with neither component gives an empty state, which poseFigure turns into the rest
    // pose.
    EXPECT_TRUE(procedural::figureClockOf(*e.createObject("statue")).state.empty());
}

} // namespace
